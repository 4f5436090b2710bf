/*
 * Moves part of an outstanding book line from a source document to its follow-up document: a
 * purchase order into a goods receipt, or a customer order into a shipment. Each public call fills
 * a Movement for its pair and hands it to moveOutstanding. That function locks and reads the
 * source header, checks the quantity against the outstanding view and copies the pricing of the
 * source's first line of the book. It then finds or makes the open target document and appends the
 * line, all inside the caller's transaction.
 */
#include "data/procedures/InsYet.h"

#include <QTime>

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"

namespace Procedures {

namespace {

/// What differs between receiving a purchase and shipping an order.
struct Movement
{
    const char* procedure;
    DocKindCode sourceKind;
    DocKindCode targetKind;
    QString view; ///< the outstanding lines of the source kind
    /// Source header columns read (after partner and MKind) and their target columns, besides
    /// partner, MKind, ETime and SOrdNo.
    QStringList sourceExtras;
    // Matched to sourceExtras by position: the value read for the i-th source column fills the
    // i-th target column of a new document.
    QStringList targetExtras;
    QStringList fixedColumns; ///< target columns of a new document with fixed values
    QVariantList fixedValues;
};

Status moveOutstanding(Connection& con, const Movement& kind, const QString& sArea, int pno,
                       const QString& bookNo, int qty)
{
    Status result;
    const QString name = QLatin1String(kind.procedure);
    if (qty <= 0) {
        result.error = DbError::refused(QStringLiteral("%1: quantity %2").arg(name).arg(qty));
        return result;
    }
    if (!detail::requireTransaction(con, kind.procedure, result))
        return result;
    const DocKindDef& source = Schema::docKind(kind.sourceKind);
    const DocKindDef& target = Schema::docKind(kind.targetKind);

    // The source stays locked until the caller ends: a second user moving the same lines waits
    // and then reads what this call left outstanding.
    QStringList read = {source.partner, QStringLiteral("MKind")};
    // The header values come back in this order, so header[0] is the partner, header[1] MKind and
    // header[2] onward the extras used for a new target below.
    read << kind.sourceExtras;
    QVariantList header;
    if (!detail::readDocument(con, kind.procedure,
                              QStringLiteral("SELECT %1 FROM %2 WHERE SArea = ? AND PNo = ?%3")
                                  .arg(read.join(QStringLiteral(", ")), source.header,
                                       SqlDialect::forUpdate(con.backend())),
                              source.header, sArea, pno, int(read.size()), &header, result))
        return result;

    QSqlQuery* q = detail::execPrepared(
        con,
        QStringLiteral("SELECT SurQty FROM %1 WHERE SArea = ? AND PNo = ? AND BookNo = ?")
            .arg(kind.view),
        {sArea, pno, bookNo}, result);
    if (!q)
        return result;
    // A book the view does not list counts as 0 outstanding, so any qty is refused for it; with 5
    // outstanding, qty 5 passes and qty 6 is refused.
    const int outstanding = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    if (qty > outstanding) {
        result.error =
            DbError::refused(QStringLiteral("%1: %2 of %3 asked, %4 outstanding on %5/%6")
                                 .arg(name)
                                 .arg(qty)
                                 .arg(bookNo)
                                 .arg(outstanding)
                                 .arg(sArea)
                                 .arg(pno));
        return result;
    }

    // When the book stands on several source lines, the earliest by ETime, then PDNo, supplies the
    // price, discount, currency, rate and time.
    q = detail::execPrepared(con,
                             QStringLiteral("SELECT Price, Disc, ORI_CR, rate, ETime FROM %1 "
                                            "WHERE SArea = ? AND PNo = ? AND BookNo = ? "
                                            "ORDER BY ETime, PDNo LIMIT 1")
                                 .arg(source.detail),
                             {sArea, pno, bookNo}, result);
    if (!q)
        return result;
    // Reached only if the view showed a positive outstanding quantity for a book that has no line
    // on the source.
    if (!q->next()) {
        q->finish();
        result.error = DbError::refused(
            QStringLiteral("%1: %2 is not on %3/%4").arg(name, bookNo, sArea).arg(pno));
        return result;
    }
    const QVariant price = q->value(0);
    const QVariant disc = q->value(1);
    const QVariant currency = q->value(2);
    const QVariant rate = q->value(3);
    const QVariant eTime = q->value(4);
    q->finish();

    int targetNo = 0;
    // A targetNo still 0 after this call means no open target names the source in SOrdNo, so a new
    // one is made.
    if (!detail::openDocument(con, target.kind, sArea, QStringLiteral("SOrdNo"), pno, &targetNo,
                              result))
        return result;
    if (targetNo == 0) {
        QStringList columns = {target.partner, QStringLiteral("MKind"), QStringLiteral("ETime"),
                               QStringLiteral("SOrdNo")};
        // Any nonzero MKind becomes 1, so a source with MKind 2 yields a target with MKind 1;
        // SOrdNo records the source number.
        QVariantList values = {header[0], header[1].toInt() != 0 ? 1 : 0,
                               QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), pno};
        columns << kind.targetExtras << kind.fixedColumns;
        for (qsizetype i = 0; i < kind.targetExtras.size(); ++i)
            values << header[2 + i];
        values << kind.fixedValues;
        // No lines are copied here; a result of 0 means the document was not made and result holds
        // why.
        targetNo =
            detail::makeDocument(con, target.kind, sArea, columns, values, {}, {}, 0, result);
        if (targetNo == 0)
            return result;
    }

    // Priced as on the source; the amount is the one line entry gives for the quantity moved.
    detail::insertLine(con, target.detail, sArea, targetNo,
                       {bookNo, price, qty, disc, currency, rate,
                        TMainDM::LineAmount(qty, price, disc, currency.toString()), eTime},
                       result);
    // An error from insertLine is kept in result, which is returned either way.
    return result;
}

} // namespace

// Purchase orders go to goods receipts, checked against BuyYetImp, with no extra or fixed header
// columns.
Status InsYetImp(Connection& con, const QString& sArea, int pno, const QString& bookNo, int qty)
{
    return moveOutstanding(con,
                           {"InsYetImp",
                            DocKindCode::Purchase,
                            DocKindCode::Receipt,
                            QStringLiteral("BuyYetImp"),
                            {},
                            {},
                            {},
                            {}},
                           sArea, pno, bookNo, qty);
}

// A new shipment also gets FCharge and Sundries of 0.
Status InsYetExp(Connection& con, const QString& sArea, int pno, const QString& bookNo, int qty)
{
    // The order's SOrdNo is the branch purchase it came from, which the shipment names in SBuyNo.
    return moveOutstanding(con,
                           {"InsYetExp",
                            DocKindCode::Order,
                            DocKindCode::Shipment,
                            QStringLiteral("OrdYetExp"),
                            {QStringLiteral("SOrdNo")},
                            {QStringLiteral("SBuyNo")},
                            {QStringLiteral("FCharge"), QStringLiteral("Sundries")},
                            {0, 0}},
                           sArea, pno, bookNo, qty);
}

} // namespace Procedures
