#include "data/procedures/InsExport.h"

#include <QTime>

#include "data/Schema.h"

namespace Procedures {

InsExportResult InsExport(Connection& con, const QString& sArea, int tempNo, int insFlag)
{
    InsExportResult result;
    const bool fromOrder = insFlag == kindNumber(DocKindCode::Order);
    const DocKindDef* source = Schema::docKind(insFlag);
    const DocKindDef& shipment = Schema::docKind(DocKindCode::Shipment);
    if ((insFlag != kindNumber(DocKindCode::Quote) && !fromOrder) || !source) {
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
    QVariantList sourceRow;
    if (!detail::readDocument(con, "InsExport",
                              QStringLiteral("SELECT h.CustNo, h.MKind, c.CLock, c.CustNo, %1 FROM %2 h "
                                             "LEFT JOIN Customer c ON c.CustNo = h.CustNo "
                                             "WHERE h.SArea = ? AND h.PNo = ?")
                                  .arg(extra, source->header),
                              source->header, sArea, tempNo, 7, &sourceRow, result))
        return result;
    const QVariant custNo = sourceRow[0];
    const bool locked = sourceRow[2].toInt() != 0;
    if (sourceRow[3].isNull() || locked) {
        result.error =
            DbError::refused((locked ? QStringLiteral("InsExport: customer %1 is locked")
                                     : QStringLiteral("InsExport: the source names no customer %1"))
                                 .arg(custNo.toString()));
        return result;
    }
    // Dated and timed now, as a shipment typed in; completed later by the user, which posts the
    // stock. The lines go as they are, priced and timed as on the source, in its order.
    result.pno = detail::makeDocument(
        con, shipment.kind, sArea,
        {QStringLiteral("CustNo"), QStringLiteral("ETime"), QStringLiteral("FCharge"),
         QStringLiteral("Sundries"), QStringLiteral("SOrdNo"), QStringLiteral("SBuyNo"),
         QStringLiteral("MKind")},
        {custNo, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
         sourceRow[4].isNull() ? QVariant(0) : sourceRow[4],
         sourceRow[5].isNull() ? QVariant(0) : sourceRow[5],
         fromOrder ? QVariant(tempNo) : QVariant(), sourceRow[6],
         sourceRow[1].toInt() != 0 ? 1 : 0},
        source->detail, sArea, tempNo, result);
    return result;
}

} // namespace Procedures
