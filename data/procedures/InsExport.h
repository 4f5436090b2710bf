#pragma once

#include "data/procedures/Procedure.h"

namespace Procedures {

struct InsExportResult : Status
{
    int pno = 0; ///< Return_Value: the number of the shipment made
};

/**
 * Makes an uncompleted shipment of branch sArea from its quotation (insFlag 1) or customer order
 * (insFlag 7) number tempNo: the source's customer, currency and lines, numbered through AutoPNo
 * kind 3. An order's number goes into the shipment's SOrdNo (what the outstanding-orders list
 * counts as shipped) and the branch purchase it came from, if any, into SBuyNo. Moves no stock:
 * that happens when the shipment is completed. Refuses an unknown source and a locked customer.
 * Runs inside the caller's transaction only.
 */
InsExportResult InsExport(Connection& con, const QString& sArea, int tempNo, int insFlag);

} // namespace Procedures
