#pragma once

#include "data/procedures/Procedure.h"

namespace Procedures {

struct InsImportResult : Status
{
    int pno = 0; ///< Return_Value: the number of the goods receipt made
};

/**
 * Makes an uncompleted goods receipt of branch sArea from its purchase order sOrdNo: the order's
 * supplier, currency and lines, SOrdNo = the order, dated and timed now, numbered through AutoPNo
 * kind 4. Moves no stock: that happens when the receipt is completed. Refuses an unknown order and
 * one without lines. Runs inside the caller's transaction only.
 */
InsImportResult InsImport(Connection& con, const QString& sArea, int sOrdNo);

} // namespace Procedures
