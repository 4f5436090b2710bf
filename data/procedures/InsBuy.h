#pragma once

#include "data/procedures/Procedure.h"

namespace Procedures {

struct InsBuyResult : Status
{
    int pno = 0;         ///< the purchase order the line went to
    bool opened = false; ///< true when that order was made for this line
};

/**
 * Adds a book line, bought for customer custNo, to the newest uncompleted purchase order of
 * branch sArea with supplier vNo; makes a new order (numbered through AutoPNo kind 2) when none is
 * open. price1 is the book's NT$ list price, price2 its list price in its own currency bori
 * ("NT" or empty for New Taiwan dollars). Refuses an unknown supplier or book and a missing or
 * non-positive quantity. Writes two rows at most: runs inside the caller's transaction only.
 */
InsBuyResult InsBuy(Connection& con, const QString& sArea, const QString& vNo,
                    const QString& custNo, const QString& bookNo, const QVariant& price1,
                    const QVariant& price2, const QVariant& qty, const QString& bori,
                    const QString& eTime);

} // namespace Procedures
