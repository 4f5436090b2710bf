#include "data/procedures/UpdateStock.h"

#include "data/Schema.h"
#include "data/SqlDialect.h"

namespace Procedures {

namespace {

/**
 * Moves the stock of every book posted for the document `key` (branch, kind, number) by its
 * posted quantity times `sign`, in one update whatever the number of books. On PostgreSQL the
 * books' rows are locked first in the order of their numbers, as every posting locks them, so
 * that two postings sharing books wait for each other instead of deadlocking; SQLite's write
 * transaction already holds the whole database. The number of books moved, or -1 with the
 * reason in `status`.
 */
int movePostedStock(Connection& con, const QString& stockColumn, const QVariantList& key, int sign,
                    Status& status)
{
    const QString posted = QStringLiteral(
        "SELECT BookNo FROM StockPostLine WHERE SArea = ? AND DocKind = ? AND PNo = ?");
    if (con.isPostgres()) {
        QSqlQuery* q = detail::execPrepared(
            con,
            // The lock an update of a stock column takes: one that lets lines referring to the
            // books be written meanwhile, as those hold a key-share lock on them.
            QStringLiteral("SELECT BookNo FROM Book WHERE BookNo IN (%1) ORDER BY BookNo "
                           "FOR NO KEY UPDATE")
                .arg(posted),
            key, status);
        if (!q)
            return -1;
        q->finish();
    }
    QSqlQuery* q = detail::execPrepared(
        con,
        QStringLiteral(
            "UPDATE Book SET %1 = COALESCE(%1, 0) + ? * p.Qty FROM StockPostLine p "
            "WHERE p.SArea = ? AND p.DocKind = ? AND p.PNo = ? AND Book.BookNo = p.BookNo")
            .arg(stockColumn),
        QVariantList{sign} + key, status);
    return q ? q->numRowsAffected() : -1;
}

/// A posting whose books are not all there any more is refused whole.
bool allBooksMoved(int moved, int posted, Status& status)
{
    if (moved == posted)
        return true;
    if (moved >= 0)
        status.error = DbError::refused(
            QStringLiteral("UpdateStock: %1 of %2 posted books found").arg(moved).arg(posted));
    return false;
}

} // namespace

UpdateStockResult UpdateStock(Connection& con, int eComplete, int docKind, int pno,
                              const QString& sArea)
{
    UpdateStockResult result;
    const DocKindDef* kind = Schema::docKind(docKind);
    // +1: the document brings books into the branch, -1: it takes them out.
    const int sign = kind ? kind->stockSign : 0;
    if (sign == 0) {
        result.error = DbError::refused(
            QStringLiteral("UpdateStock: document kind %1 holds no stock").arg(docKind));
        return result;
    }
    if (eComplete != 0 && eComplete != -1 && eComplete != 1) {
        result.error = DbError::refused(
            QStringLiteral("UpdateStock: EComplete must be -1 or 0, not %1").arg(eComplete));
        return result;
    }
    if (!Schema::isValidBranchCode(sArea)) {
        result.error =
            DbError::refused(QStringLiteral("UpdateStock: invalid branch \"%1\"").arg(sArea));
        return result;
    }
    if (!detail::requireTransaction(con, "UpdateStock", result))
        return result;
    const QString stockColumn = QStringLiteral("Stock") + sArea;
    const QVariantList key = {sArea, docKind, pno};
    // Every statement stays prepared on the connection: a posting runs them for each document.
    QSqlQuery* q = detail::execPrepared(
        con, QStringLiteral("SELECT 1 FROM %1 WHERE SArea = ? AND PNo = ?").arg(kind->header),
        {sArea, pno}, result);
    if (!q)
        return result;
    const bool found = q->next();
    q->finish();
    if (!found) {
        result.error = DbError::refused(QStringLiteral("UpdateStock: no document %1/%2 of kind %3")
                                            .arg(sArea)
                                            .arg(pno)
                                            .arg(docKind));
        return result;
    }

    if (eComplete != 0) {
        // The posting record is the lock: a second poster of the same document waits for the
        // first and then finds it posted.
        q = detail::execPrepared(
            con,
            QStringLiteral(
                "INSERT INTO StockPost (SArea, DocKind, PNo, PostTime) VALUES (?, ?, ?, %1) "
                "ON CONFLICT (SArea, DocKind, PNo) DO NOTHING")
                .arg(SqlDialect::now(con.backend())),
            key, result);
        if (!q || q->numRowsAffected() == 0)
            return result;
        // One posting line per book of the document, its copies summed and signed.
        q = detail::execPrepared(
            con,
            QStringLiteral("INSERT INTO StockPostLine (SArea, DocKind, PNo, BookNo, Qty) "
                           "SELECT ?, ?, ?, BookNo, ? * SUM(Qty) FROM %1 "
                           "WHERE SArea = ? AND PNo = ? AND BookNo IS NOT NULL "
                           "GROUP BY BookNo HAVING SUM(Qty) <> 0")
                .arg(kind->detail),
            QVariantList(key) << sign << sArea << pno, result);
        if (!q)
            return result;
        const int books = q->numRowsAffected();
        if (!allBooksMoved(movePostedStock(con, stockColumn, key, 1, result), books, result))
            return result;
        result.changed = true;
        result.books = books;
        return result;
    }

    // Take back exactly what was posted, under the posting record's lock.
    q = detail::execPrepared(
        con,
        QStringLiteral("SELECT PNo FROM StockPost WHERE SArea = ? AND DocKind = ? AND PNo = ?%1")
            .arg(SqlDialect::forUpdate(con.backend())),
        key, result);
    if (!q)
        return result;
    const bool posted = q->next();
    q->finish();
    if (!posted)
        return result;
    const int moved = movePostedStock(con, stockColumn, key, -1, result);
    if (moved < 0)
        return result;
    q = detail::execPrepared(
        con,
        QStringLiteral("DELETE FROM StockPostLine WHERE SArea = ? AND DocKind = ? AND PNo = ?"),
        key, result);
    if (!q)
        return result;
    const int books = q->numRowsAffected();
    if (!allBooksMoved(moved, books, result) ||
        !detail::execPrepared(
            con,
            QStringLiteral("DELETE FROM StockPost WHERE SArea = ? AND DocKind = ? AND PNo = ?"),
            key, result))
        return result;
    result.changed = true;
    result.books = books;
    return result;
}

} // namespace Procedures
