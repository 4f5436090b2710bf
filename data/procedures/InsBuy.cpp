#include "data/procedures/InsBuy.h"

#include <QDate>
#include <QTime>

#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/procedures/AutoPNo.h"

namespace Procedures {

namespace {

const QString NT = QStringLiteral("NT");

/// The rate of a currency in the exchange-rate table, ignoring letter case; 1 when it has none,
/// as line entry takes it.
bool rateOf(Connection& con, const QString& currency, double* rate, Status& status)
{
    QSqlQuery* q = detail::execPrepared(
        con, QStringLiteral("SELECT rate FROM ExRate WHERE upper(ORI_CR) = ?"), {currency}, status);
    if (!q)
        return false;
    *rate = 1;
    if (q->next() && !q->value(0).isNull())
        *rate = q->value(0).toDouble();
    q->finish();
    return true;
}

} // namespace

InsBuyResult InsBuy(Connection& con, const QString& sArea, const QString& vNo,
                    const QString& custNo, const QString& bookNo, const QVariant& price1,
                    const QVariant& price2, const QVariant& qty, const QString& bori,
                    const QString& eTime)
{
    InsBuyResult result;
    if (sArea.trimmed().isEmpty()) {
        result.error = DbError::refused(QStringLiteral("InsBuy: no branch given"));
        return result;
    }
    if (qty.isNull() || !qty.isValid() || qty.toInt() <= 0) {
        result.error =
            DbError::refused(QStringLiteral("InsBuy: no quantity to buy of book %1").arg(bookNo));
        return result;
    }
    if (!detail::requireTransaction(con, "InsBuy", result))
        return result;

    QSqlQuery* q = detail::execPrepared(
        con,
        QStringLiteral("SELECT MKind, DiscA, DiscB, DiscC, DiscD, DiscE, DiscF FROM Vendor "
                       "WHERE VNo = ?"),
        {vNo}, result);
    if (!q)
        return result;
    if (!q->next()) {
        q->finish();
        result.error = DbError::refused(QStringLiteral("InsBuy: no supplier %1").arg(vNo));
        return result;
    }
    const bool supplierForeign = q->value(0).toInt() != 0;
    QVariantList discounts;
    for (int i = 1; i <= 6; ++i)
        discounts << q->value(i);
    q->finish();

    q = detail::execPrepared(con, QStringLiteral("SELECT KDiscount FROM Book WHERE BookNo = ?"),
                             {bookNo}, result);
    if (!q)
        return result;
    if (!q->next()) {
        q->finish();
        result.error = DbError::refused(QStringLiteral("InsBuy: no book %1").arg(bookNo));
        return result;
    }
    const QString discountClass = q->value(0).toString().trimmed().toUpper();
    q->finish();

    // The line is priced as the purchase window prices a book typed in: the book's own currency
    // (its list price there, at the exchange-rate table's rate) or New Taiwan dollars, with the
    // supplier's discount for the book's discount class (1 when the class or factor is unusable),
    // and the amount rounded by the one rule of line entry.
    QString currency = bori.trimmed().toUpper();
    if (currency.isEmpty())
        currency = NT;
    const bool foreign = currency != NT;
    const QVariant price = foreign ? price2 : price1;
    double rate = 1;
    if (foreign && !rateOf(con, currency, &rate, result))
        return result;
    double disc = 1;
    if (discountClass.size() == 1 && discountClass.at(0) >= QLatin1Char('A') &&
        discountClass.at(0) <= QLatin1Char('F')) {
        const QVariant d = discounts.at(discountClass.at(0).unicode() - 'A');
        if (!d.isNull() && d.toDouble() > 0 && d.toDouble() <= 1)
            disc = d.toDouble();
    }
    const double unSum = TMainDM::LineAmount(qty, price, disc, currency);

    // The newest open order of the branch and supplier collects the lines; a completed one is
    // never added to.
    q = detail::execPrepared(con,
                             QStringLiteral("SELECT PNo FROM BuyM WHERE SArea = ? AND VNO = ? "
                                            "AND EComplete = 0 ORDER BY PNo DESC LIMIT 1%1")
                                 .arg(SqlDialect::forUpdate(con.backend())),
                             {sArea, vNo}, result);
    if (!q)
        return result;
    if (q->next())
        result.pno = q->value(0).toInt();
    q->finish();

    if (result.pno == 0) {
        const AutoPNoResult number = AutoPNo(con, sArea, 2);
        if (!number) {
            result.error = number.error;
            return result;
        }
        result.pno = number.pno;
        result.opened = true;
        // As a purchase order typed in starts: today, domestic, open and followed up; in the
        // supplier's currency of dealings. The customer stays on the lines, since one order
        // collects the books of several customers.
        if (!detail::execPrepared(
                con,
                QStringLiteral("INSERT INTO BuyM (SArea, PNo, VNO, EDate, MKind, CArea, EComplete, "
                               "YetFlag) VALUES (?, ?, ?, ?, ?, 0, 0, 0)"),
                {sArea, result.pno, vNo, SqlDialect::dateValue(QDate::currentDate()),
                 supplierForeign ? 1 : 0},
                result))
            return result;
    }

    const QString time = eTime.trimmed().isEmpty()
                             ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                             : eTime;
    const QVariant customer = custNo.trimmed().isEmpty() ? QVariant() : QVariant(custNo);
    if (!detail::execPrepared(
            con,
            QStringLiteral("INSERT INTO BuyDetail (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, "
                           "rate, UnSum, ETime, CustNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {sArea, result.pno, bookNo, price.isNull() ? QVariant(0) : price, qty.toInt(), disc,
             currency, rate, unSum, time, customer},
            result))
        return result;
    return result;
}

} // namespace Procedures
