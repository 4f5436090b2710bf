#include "data/procedures/InsImport.h"

#include <QDate>
#include <QTime>

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/procedures/AutoPNo.h"

namespace Procedures {

InsImportResult InsImport(Connection& con, const QString& sArea, int sOrdNo)
{
    InsImportResult result;
    if (!detail::requireTransaction(con, "InsImport", result))
        return result;
    const DocKindDef* purchase = Schema::docKind(2);
    const DocKindDef* receipt = Schema::docKind(4);

    QSqlQuery* q =
        detail::execPrepared(con,
                             QStringLiteral("SELECT h.VNO, h.MKind, (SELECT COUNT(*) FROM %1 d "
                                            "WHERE d.SArea = h.SArea AND d.PNo = h.PNo) FROM %2 h "
                                            "WHERE h.SArea = ? AND h.PNo = ?")
                                 .arg(purchase->detail, purchase->header),
                             {sArea, sOrdNo}, result);
    if (!q)
        return result;
    if (!q->next()) {
        q->finish();
        result.error = DbError::refused(
            QStringLiteral("InsImport: no purchase order %1/%2").arg(sArea).arg(sOrdNo));
        return result;
    }
    const QVariant vNo = q->value(0);
    const int mKind = q->value(1).toInt() != 0 ? 1 : 0;
    const int lineCount = q->value(2).toInt();
    q->finish();
    // An empty receipt would only have to be deleted again.
    if (lineCount == 0) {
        result.error = DbError::refused(
            QStringLiteral("InsImport: purchase order %1/%2 has no lines").arg(sArea).arg(sOrdNo));
        return result;
    }

    const AutoPNoResult number = AutoPNo(con, sArea, receipt->kind);
    if (!number) {
        result.error = number.error;
        return result;
    }
    // Dated and timed now, as a receipt typed in; completed later by the user, which posts the
    // stock and dates the books.
    if (!detail::execPrepared(
            con,
            QStringLiteral("INSERT INTO %1 (SArea, PNo, VNo, EDate, ETime, SOrdNo, MKind, "
                           "EComplete) VALUES (?, ?, ?, ?, ?, ?, ?, 0)")
                .arg(receipt->header),
            {sArea, number.pno, vNo, SqlDialect::dateValue(con.backend(), QDate::currentDate()),
             QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), sOrdNo, mKind},
            result))
        return result;
    if (!detail::copyLines(con, purchase->detail, sArea, sOrdNo, receipt->detail, sArea, number.pno,
                           result))
        return result;
    result.pno = number.pno;
    return result;
}

} // namespace Procedures
