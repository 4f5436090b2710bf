#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/Connection.h"

/**
 * @brief The server procedures, one C++ function per procedure contract.
 *
 * Every procedure runs its statements on the caller's Connection, inside the caller's
 * transaction: it never begins, commits or rolls back. Procedures that write several rows
 * refuse to run outside a transaction, so that a failure can never leave half a posting.
 * On failure the caller rolls its transaction back (on PostgreSQL nothing more can be done in
 * it anyway).
 *
 * Conventions, for the procedures still to come:
 *  - one header and source per procedure, named as the procedure (data/procedures/AutoPNo.h),
 *    listed in data/procedures/Procedures.h;
 *  - the function is named as the procedure and takes the contract's parameters, typed, in the
 *    contract's order, after the connection;
 *  - it returns a struct derived from Status: `error` is empty on success, a database error
 *    (DbError::from) or the procedure's own refusal (DbError::Kind::Refused);
 *  - a return value or an output parameter is a field of the struct (`pno`, `count`, ...);
 *  - a result set is a ResultSet of detached rows with the column names of the contract,
 *    spelled the same on both backends, ready to be loaded into a dataset.
 *
 * @code
 * TransactionGuard tx(con);
 * if (!tx.begin()) return false;
 * const Procedures::AutoPNoResult n = Procedures::AutoPNo(con, loginArea, docKind);
 * if (!n) { show(n.error); return false; }   // the guard rolls back
 * ...
 * return tx.commit();
 * @endcode
 */
namespace Procedures {

/// Success, or why the procedure failed.
struct Status
{
    DbError error;
    bool ok() const { return !error.isError(); }
    explicit operator bool() const { return ok(); }
};

/// The rows of one result set, read to the end so that the transaction can commit.
struct ResultSet
{
    QStringList columns;
    QList<QVariantList> rows;

    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    /// Column position ignoring letter case, -1 when absent.
    int indexOf(const QString& column) const;
    QVariant value(int row, const QString& column) const;
};

struct RowsResult : Status
{
    ResultSet rows;
};

struct CountResult : Status
{
    int count = 0;
};

/// Helpers shared by the procedure implementations.
namespace detail {

/// Fills status with the query's error and returns false when the statement fails.
bool exec(QSqlQuery& query, Status& status);
/// Prepares, binds in order and executes.
bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values, Status& status);
/// Runs a statement kept prepared on the connection (Connection::execPrepared); null with
/// status filled when it fails. Read it to the end or finish() it before the procedure returns.
QSqlQuery* execPrepared(Connection& con, const QString& sql, const QVariantList& values,
                        Status& status);
/// Refuses a call that writes several rows outside a transaction.
bool requireTransaction(Connection& con, const char* procedure, Status& status);
/// Reads the query to its end under the given column names.
ResultSet readAll(QSqlQuery& query, const QStringList& columns);
/// Copies the lines of document (fromArea, fromPNo) in table fromTable to the document
/// (toArea, toPNo) in table toTable as they are: book, price, quantity, discount, currency, rate,
/// amount and time, in the source's order. Table names come from Schema::docKind, never from input.
bool copyLines(Connection& con, const QString& fromTable, const QString& fromArea, int fromPNo,
               const QString& toTable, const QString& toArea, int toPNo, Status& status);
/// Reads `columns` values of the first row of `sql` run on (sArea, pno); refuses, naming the
/// procedure and the document of `table`, when there is none.
bool readDocument(Connection& con, const char* procedure, const QString& sql, const QString& table,
                  const QString& sArea, int pno, int columns, QVariantList* values, Status& status);
/// Makes an uncompleted document of `kind` at branch `area`, numbered through AutoPNo and dated
/// today, with the header columns given and the lines of the source document (copyLines); an
/// empty `sourceLines` makes it without lines. Returns its number, 0 with status filled on failure.
int makeDocument(Connection& con, int kind, const QString& area, const QStringList& columns,
                 const QVariantList& values, const QString& sourceLines, const QString& sourceArea,
                 int sourcePNo, Status& status);
/// Adds a book line to document `pno` of branch `area` in line table `table`: `values` are its
/// BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum and ETime, in that order.
bool insertLine(Connection& con, const QString& table, const QString& area, int pno,
                const QVariantList& values, Status& status);
/// The lowest-numbered uncompleted document of `kind` at branch `area` whose `sourceColumn`
/// holds `sourceNo`, in *pno (0 when there is none); false with status filled when the read fails.
/// So lines handed over in several calls gather on one document.
bool openDocument(Connection& con, int kind, const QString& area, const QString& sourceColumn,
                  int sourceNo, int* pno, Status& status);

} // namespace detail
} // namespace Procedures
