#pragma once

#include "data/procedures/Procedure.h"

namespace Procedures {

/// One line of a goods receipt or shipment as it goes to a return.
struct ReturnLine
{
    QString bookNo;
    QVariant price, qty, disc;
    QString oriCr;
    QVariant rate, unSum;
    QString eTime; ///< empty: the time of the call
};

/**
 * Adds the line to the branch's uncompleted purchase return of goods receipt impNo: the one with
 * the lowest number when there is one, else a new one with the receipt's supplier and currency,
 * dated today and numbered through AutoPNo kind 6. So the lines of one receipt handed over in
 * several calls gather on one return. Moves no stock. Refuses an unknown receipt and a line
 * without a book. Runs inside the caller's transaction only.
 */
Status InsImpRet(Connection& con, const QString& sArea, int impNo, const ReturnLine& line);

/// The same for a sales return (ExpNo = expNo) of shipment expNo, with the shipment's customer.
Status InsExpRet(Connection& con, const QString& sArea, int expNo, const ReturnLine& line);

} // namespace Procedures
