/*
 * Stamps the books of one goods receipt with an entry date inside the caller's transaction. It
 * first checks that the receipt header exists in ImportM, then sets In_Date on each Book whose
 * number appears on that receipt's ImpDetail lines, and reports the number of rows the update
 * affected.
 */
#include "data/procedures/ImpUpdateBook.h"

#include "data/SqlDialect.h"

namespace Procedures {

CountResult ImpUpdateBook(Connection& con, const QString& sArea, int pno, const QDateTime& eDate)
{
    CountResult result;
    if (!detail::requireTransaction(con, "ImpUpdateBook", result))
        return result;
    QSqlQuery q(con.database());
    if (!detail::exec(q, QStringLiteral("SELECT 1 FROM ImportM WHERE SArea = ? AND PNo = ?"),
                      {sArea, pno}, result))
        return result;
    const bool found = q.next();
    // The result set is closed before the same query object is reused for the update.
    q.finish();
    if (!found) {
        result.error = DbError::refused(
            QStringLiteral("ImpUpdateBook: no goods receipt %1/%2").arg(sArea).arg(pno));
        return result;
    }
    if (!detail::exec(q,
                      QStringLiteral("UPDATE Book SET In_Date = ? WHERE BookNo IN "
                                     "(SELECT BookNo FROM ImpDetail WHERE SArea = ? AND PNo = ?)"),
                      {SqlDialect::dateTimeValue(eDate), sArea, pno}, result))
        return result;
    result.count = q.numRowsAffected();
    return result;
}

} // namespace Procedures
