#pragma once

#include <QDate>

#include "data/procedures/Procedure.h"

namespace Procedures {

/**
 * Brings the branch's settle-able receipts (進貨) and purchase returns (退出) of the days
 * from..to (whole days) of every supplier whose VNo is like `vendorPattern` (a LIKE pattern
 * escaped as SearchCondition::LikePattern makes it, "%" = all, letter case ignored) into
 * write-offs: per supplier one new open ImpWOff (BDate = from, EDate = to) with one IWODetail
 * line per source document.
 *
 * A source is taken when it is completed, is on no open write-off of the branch and is not fully
 * settled: its NT total (SPay, returns negative) less what completed write-offs already settled
 * on it (SumPay) is not 0. A supplier without such a source gets no write-off. `count` = the
 * lines made; 0 makes nothing. Runs inside the caller's transaction only.
 */
CountResult ImpToWOff(Connection& con, const QString& sArea, const QString& vendorPattern,
                      const QDate& from, const QDate& to);

/// The same for customers (ExpWOff/EWODetail): completed shipments (出貨) and sales returns
/// (退回), and counter sales (櫃台) of named customers on file (not "Guest" in any letter case),
/// one source per day's counter document and customer, settled per customer.
CountResult ExpToWOff(Connection& con, const QString& sArea, const QString& customerPattern,
                      const QDate& from, const QDate& to);

} // namespace Procedures
