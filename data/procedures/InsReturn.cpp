#include "data/procedures/InsReturn.h"

#include <QTime>

#include "data/Schema.h"
#include "data/SqlDialect.h"

namespace Procedures {

namespace {

/// What differs between the two returns: which document they come from and where its number goes.
struct ReturnKind
{
    const char* procedure;
    DocKindCode sourceKind;
    DocKindCode returnKind;
    QString sourceColumn; ///< column of the return holding the source's number
};

Status addReturnLine(Connection& con, const ReturnKind& kind, const QString& sArea, int sourceNo,
                     const ReturnLine& line)
{
    Status result;
    const QString name = QLatin1String(kind.procedure);
    if (line.bookNo.trimmed().isEmpty()) {
        result.error = DbError::refused(QStringLiteral("%1: the line names no book").arg(name));
        return result;
    }
    if (!detail::requireTransaction(con, kind.procedure, result))
        return result;
    const DocKindDef& source = Schema::docKind(kind.sourceKind);
    const DocKindDef& target = Schema::docKind(kind.returnKind);

    // The source stays locked until the caller ends, so two users handing over lines of the
    // same document at once still fill one return.
    QVariantList header;
    if (!detail::readDocument(
            con, kind.procedure,
            QStringLiteral("SELECT %1, MKind FROM %2 WHERE SArea = ? AND PNo = ?%3")
                .arg(source.partner, source.header, SqlDialect::forUpdate(con.backend())),
            source.header, sArea, sourceNo, 2, &header, result))
        return result;

    int pno = 0;
    if (!detail::openDocument(con, target.kind, sArea, kind.sourceColumn, sourceNo, &pno, result))
        return result;
    if (pno == 0) {
        pno = detail::makeDocument(
            con, target.kind, sArea, {target.partner, kind.sourceColumn, QStringLiteral("MKind")},
            {header[0], sourceNo, header[1].toInt() != 0 ? 1 : 0}, {}, {}, 0, result);
        if (pno == 0)
            return result;
    }

    // The line as it stands on the source; its time keeps the source's order on the return.
    const QString time = line.eTime.trimmed().isEmpty()
                             ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                             : line.eTime;
    detail::insertLine(con, target.detail, sArea, pno,
                       {line.bookNo, line.price, line.qty, line.disc,
                        line.oriCr.isNull() ? QVariant() : QVariant(line.oriCr), line.rate,
                        line.unSum, time},
                       result);
    return result;
}

} // namespace

Status InsImpRet(Connection& con, const QString& sArea, int impNo, const ReturnLine& line)
{
    return addReturnLine(
        con,
        {"InsImpRet", DocKindCode::Receipt, DocKindCode::PurchaseReturn, QStringLiteral("ImpNo")},
        sArea, impNo, line);
}

Status InsExpRet(Connection& con, const QString& sArea, int expNo, const ReturnLine& line)
{
    return addReturnLine(
        con,
        {"InsExpRet", DocKindCode::Shipment, DocKindCode::SalesReturn, QStringLiteral("ExpNo")},
        sArea, expNo, line);
}

} // namespace Procedures
