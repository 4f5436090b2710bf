#include "data/procedures/InsReturn.h"

#include <QDate>
#include <QTime>

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/procedures/AutoPNo.h"

namespace Procedures {

namespace {

/// What differs between the two returns: which document they come from and where its number goes.
struct ReturnKind
{
    const char* procedure;
    int sourceKind;
    int returnKind;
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
    const DocKindDef* source = Schema::docKind(kind.sourceKind);
    const DocKindDef* target = Schema::docKind(kind.returnKind);

    // The source stays locked until the caller ends, so two users handing over lines of the
    // same document at once still fill one return.
    QSqlQuery* q = detail::execPrepared(
        con,
        QStringLiteral("SELECT %1, MKind FROM %2 WHERE SArea = ? AND PNo = ?%3")
            .arg(source->partner, source->header, SqlDialect::forUpdate(con.backend())),
        {sArea, sourceNo}, result);
    if (!q)
        return result;
    if (!q->next()) {
        q->finish();
        result.error = DbError::refused(
            QStringLiteral("%1: no %2 %3/%4").arg(name, source->header, sArea).arg(sourceNo));
        return result;
    }
    const QVariant partner = q->value(0);
    const int mKind = q->value(1).toInt() != 0 ? 1 : 0;
    q->finish();

    q = detail::execPrepared(con,
                             QStringLiteral("SELECT PNo FROM %1 WHERE SArea = ? AND %2 = ? "
                                            "AND EComplete = 0 ORDER BY PNo LIMIT 1")
                                 .arg(target->header, kind.sourceColumn),
                             {sArea, sourceNo}, result);
    if (!q)
        return result;
    int pno = 0;
    if (q->next())
        pno = q->value(0).toInt();
    q->finish();

    if (pno == 0) {
        const AutoPNoResult number = AutoPNo(con, sArea, target->kind);
        if (!number) {
            result.error = number.error;
            return result;
        }
        pno = number.pno;
        if (!detail::execPrepared(
                con,
                QStringLiteral("INSERT INTO %1 (SArea, PNo, %2, EDate, %3, MKind, EComplete) "
                               "VALUES (?, ?, ?, ?, ?, ?, 0)")
                    .arg(target->header, target->partner, kind.sourceColumn),
                {sArea, pno, partner, SqlDialect::dateValue(con.backend(), QDate::currentDate()),
                 sourceNo, mKind},
                result))
            return result;
    }

    // The line as it stands on the source; its time keeps the source's order on the return.
    const QString time = line.eTime.trimmed().isEmpty()
                             ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                             : line.eTime;
    detail::execPrepared(
        con,
        QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, "
                       "UnSum, ETime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(target->detail),
        {sArea, pno, line.bookNo, line.price, line.qty, line.disc,
         line.oriCr.isNull() ? QVariant() : QVariant(line.oriCr), line.rate, line.unSum, time},
        result);
    return result;
}

} // namespace

Status InsImpRet(Connection& con, const QString& sArea, int impNo, const ReturnLine& line)
{
    return addReturnLine(con, {"InsImpRet", 4, 6, QStringLiteral("ImpNo")}, sArea, impNo, line);
}

Status InsExpRet(Connection& con, const QString& sArea, int expNo, const ReturnLine& line)
{
    return addReturnLine(con, {"InsExpRet", 3, 5, QStringLiteral("ExpNo")}, sArea, expNo, line);
}

} // namespace Procedures
