#include "data/procedures/InsImport.h"

#include <QTime>

#include "data/Schema.h"

namespace Procedures {

InsImportResult InsImport(Connection& con, const QString& sArea, int sOrdNo)
{
    InsImportResult result;
    if (!detail::requireTransaction(con, "InsImport", result))
        return result;
    const DocKindDef& purchase = Schema::docKind(DocKindCode::Purchase);
    const DocKindDef& receipt = Schema::docKind(DocKindCode::Receipt);

    QVariantList order;
    if (!detail::readDocument(con, "InsImport",
                              QStringLiteral("SELECT h.VNO, h.MKind, (SELECT COUNT(*) FROM %1 d "
                                             "WHERE d.SArea = h.SArea AND d.PNo = h.PNo) FROM %2 h "
                                             "WHERE h.SArea = ? AND h.PNo = ?")
                                  .arg(purchase.detail, purchase.header),
                              purchase.header, sArea, sOrdNo, 3, &order, result))
        return result;
    // An empty receipt would only have to be deleted again.
    if (order[2].toInt() == 0) {
        result.error = DbError::refused(
            QStringLiteral("InsImport: purchase order %1/%2 has no lines").arg(sArea).arg(sOrdNo));
        return result;
    }
    // Dated and timed now, as a receipt typed in; completed later by the user, which posts the
    // stock and dates the books.
    result.pno =
        detail::makeDocument(con, receipt.kind, sArea,
                             {QStringLiteral("VNo"), QStringLiteral("ETime"),
                              QStringLiteral("SOrdNo"), QStringLiteral("MKind")},
                             {order[0], QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                              sOrdNo, order[1].toInt() != 0 ? 1 : 0},
                             purchase.detail, sArea, sOrdNo, result);
    return result;
}

} // namespace Procedures
