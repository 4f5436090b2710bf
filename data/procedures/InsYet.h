#pragma once

#include "data/procedures/Procedure.h"

namespace Procedures {

/**
 * Receives `qty` of book `bookNo` of branch sArea's purchase order `pno`: the line goes to the
 * branch's uncompleted goods receipt whose SOrdNo is the order (the lowest-numbered one), or to a
 * new one with the order's supplier and currency, dated and timed now and numbered through
 * AutoPNo kind 4. The line is priced as the order's first line of the book, its amount worked out
 * for `qty`. Moves no stock and completes nothing.
 *
 * Refuses a qty below 1 and one above what is still outstanding of the book on the order at the
 * time of the call (BuyYetImp, which counts every receipt naming the order, this transaction's
 * included), so a list read before is never received twice. The order stays locked until the
 * caller ends, so two users cannot both pass that check. Runs inside the caller's transaction only.
 */
Status InsYetImp(Connection& con, const QString& sArea, int pno, const QString& bookNo, int qty);

/// The same for customer order `pno` (OrdYetExp): the line goes to the uncompleted shipment of
/// the order, or a new one with the order's customer and currency (kind 3).
Status InsYetExp(Connection& con, const QString& sArea, int pno, const QString& bookNo, int qty);

} // namespace Procedures
