#include "data/procedures/InsExport.h"

#include <QDate>
#include <QTime>

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/procedures/AutoPNo.h"

namespace Procedures {

InsExportResult InsExport(Connection& con, const QString& sArea, int tempNo, int insFlag)
{
    InsExportResult result;
    const bool fromOrder = insFlag == 7;
    const DocKindDef* source = Schema::docKind(insFlag);
    const DocKindDef* shipment = Schema::docKind(3);
    if ((insFlag != 1 && !fromOrder) || !source || !shipment) {
        result.error = DbError::refused(
            QStringLiteral("InsExport: a shipment is not made from kind %1").arg(insFlag));
        return result;
    }
    if (!detail::requireTransaction(con, "InsExport", result))
        return result;

    // The quotation's charges go with it; an order has none of its own. The order's SOrdNo is the
    // branch purchase it was received for.
    const QString extra = fromOrder ? QStringLiteral("0, 0, h.SOrdNo")
                                    : QStringLiteral("h.FCharge, h.Sundries, NULL");
    QSqlQuery* q = detail::execPrepared(
        con,
        QStringLiteral("SELECT h.CustNo, h.MKind, c.CLock, c.CustNo, %1 FROM %2 h "
                       "LEFT JOIN Customer c ON c.CustNo = h.CustNo "
                       "WHERE h.SArea = ? AND h.PNo = ?")
            .arg(extra, source->header),
        {sArea, tempNo}, result);
    if (!q)
        return result;
    if (!q->next()) {
        q->finish();
        result.error = DbError::refused(
            QStringLiteral("InsExport: no %1 %2/%3").arg(source->header, sArea).arg(tempNo));
        return result;
    }
    const QVariant custNo = q->value(0);
    const int mKind = q->value(1).toInt() != 0 ? 1 : 0;
    const bool locked = q->value(2).toInt() != 0;
    const bool customerKnown = !q->value(3).isNull();
    const QVariant fCharge = q->value(4).isNull() ? QVariant(0) : q->value(4);
    const QVariant sundries = q->value(5).isNull() ? QVariant(0) : q->value(5);
    const QVariant sBuyNo = q->value(6);
    q->finish();
    if (!customerKnown || locked) {
        result.error =
            DbError::refused((locked ? QStringLiteral("InsExport: customer %1 is locked")
                                     : QStringLiteral("InsExport: the source names no customer %1"))
                                 .arg(custNo.toString()));
        return result;
    }

    const AutoPNoResult number = AutoPNo(con, sArea, 3);
    if (!number) {
        result.error = number.error;
        return result;
    }
    // Dated and timed now, as a shipment typed in; completed later by the user, which posts the
    // stock.
    if (!detail::execPrepared(
            con,
            QStringLiteral("INSERT INTO ExportM (SArea, PNo, CustNo, EDate, ETime, FCharge, "
                           "Sundries, SOrdNo, SBuyNo, MKind, EComplete) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {sArea, number.pno, custNo, SqlDialect::dateValue(con.backend(), QDate::currentDate()),
             QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), fCharge, sundries,
             fromOrder ? QVariant(tempNo) : QVariant(), sBuyNo, mKind},
            result))
        return result;
    // The lines as they are, priced and timed as on the source, in its order.
    if (!detail::copyLines(con, source->detail, sArea, tempNo, shipment->detail, sArea, number.pno,
                           result))
        return result;
    result.pno = number.pno;
    return result;
}

} // namespace Procedures
