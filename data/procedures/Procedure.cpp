/*
 * Gives ResultSet case-insensitive column lookup and provides the helpers the procedures share.
 * The helpers run statements and turn driver errors into Status, check for a transaction, read
 * rows to the end, and build documents. readDocument reads a source header; makeDocument numbers a
 * document through AutoPNo, inserts its header and copies lines with copyLines; insertLine adds
 * one line; openDocument finds an uncompleted document. Statements go through
 * Connection::execPrepared, and any failure is recorded in status.error before the helper returns
 * false, null or 0.
 */
#include "data/procedures/Procedure.h"

#include <QDate>

#include <QSqlError>
#include <QSqlRecord>

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/procedures/AutoPNo.h"

namespace Procedures {

// A linear scan returns the first name equal when case is ignored, so "bookno" finds "BookNo".
int ResultSet::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An out-of-range row or an unknown column yields an invalid QVariant instead of failing.
QVariant ResultSet::value(int row, const QString& column) const
{
    const int i = indexOf(column);
    if (row < 0 || row >= rows.size() || i < 0)
        return {};
    return rows[row].value(i);
}

namespace detail {

bool exec(QSqlQuery& query, Status& status)
{
    if (query.exec())
        return true;
    status.error = DbError::from(query.lastError());
    return false;
}

// A prepare failure is reported before anything is bound. Values bind positionally, in list order.
bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values, Status& status)
{
    if (!query.prepare(sql)) {
        status.error = DbError::from(query.lastError());
        return false;
    }
    for (const QVariant& v : values)
        query.addBindValue(v);
    return exec(query, status);
}

// If the connection returns no query but reports no error, a generic error naming the SQL is set,
// so a failed statement never leaves status ok.
QSqlQuery* execPrepared(Connection& con, const QString& sql, const QVariantList& values,
                        Status& status)
{
    QSqlError error;
    QSqlQuery* query = con.execPrepared(sql, values, &error);
    if (!query) {
        status.error = DbError::from(error);
        if (!status.error.isError())
            status.error = {
                DbError::Kind::Other, {}, QStringLiteral("statement failed: %1").arg(sql)};
    }
    return query;
}

bool requireTransaction(Connection& con, const char* procedure, Status& status)
{
    if (con.inTransaction())
        return true;
    status.error = DbError::refused(
        QStringLiteral("%1 must run inside a transaction").arg(QLatin1String(procedure)));
    return false;
}

// The caller's column names are not checked against the record; each row holds as many values as
// the query returns. The query is finished once read.
ResultSet readAll(QSqlQuery& query, const QStringList& columns)
{
    ResultSet set;
    set.columns = columns;
    const int count = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << query.value(i);
        set.rows << row;
    }
    query.finish();
    return set;
}

// ORDER BY ETime, PDNo inserts the lines in the source's order. Target area and number are bound
// first, then the source's.
bool copyLines(Connection& con, const QString& fromTable, const QString& fromArea, int fromPNo,
               const QString& toTable, const QString& toArea, int toPNo, Status& status)
{
    QSqlQuery* q = execPrepared(
        con,
        QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, "
                       "ETime) "
                       "SELECT ?, ?, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, ETime "
                       "FROM %2 WHERE SArea = ? AND PNo = ? ORDER BY ETime, PDNo")
            .arg(toTable, fromTable),
        {toArea, toPNo, fromArea, fromPNo}, status);
    return q != nullptr;
}

// The SQL must take sArea and then pno as its only placeholders. Only the first row is read, and
// finish() discards the rest.
bool readDocument(Connection& con, const char* procedure, const QString& sql, const QString& table,
                  const QString& sArea, int pno, int columns, QVariantList* values, Status& status)
{
    QSqlQuery* q = execPrepared(con, sql, {sArea, pno}, status);
    if (!q)
        return false;
    if (!q->next()) {
        q->finish();
        status.error = DbError::refused(
            QStringLiteral("%1: no %2 %3/%4").arg(QLatin1String(procedure), table, sArea).arg(pno));
        return false;
    }
    // Values are appended to *values, which is not cleared first.
    for (int i = 0; i < columns; ++i)
        *values << q->value(i);
    q->finish();
    return true;
}

int makeDocument(Connection& con, int kind, const QString& area, const QStringList& columns,
                 const QVariantList& values, const QString& sourceLines, const QString& sourceArea,
                 int sourcePNo, Status& status)
{
    const DocKindDef* def = Schema::docKind(kind);
    // The number is drawn before the insert, and a numbering failure returns 0 with its error.
    const AutoPNoResult number = AutoPNo(con, area, kind);
    if (!number) {
        status.error = number.error;
        return 0;
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // With columns {CustNo, SOrdNo, MKind} this runs "INSERT INTO <header> (SArea, PNo, EDate,
    // CustNo, SOrdNo, MKind, EComplete) VALUES (?, ?, ?, ?, ?, ?, 0)". values must match columns
    // by position. Lines are copied only when sourceLines is non-empty.
    if (!execPrepared(con,
                      QStringLiteral("INSERT INTO %1 (SArea, PNo, EDate, %2, EComplete) "
                                     "VALUES (?, ?, ?, %3, 0)")
                          .arg(def->header, columns.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))),
                      QVariantList{area, number.pno, SqlDialect::dateValue(QDate::currentDate())} +
                          values,
                      status) ||
        (!sourceLines.isEmpty() && !copyLines(con, sourceLines, sourceArea, sourcePNo, def->detail,
                                              area, number.pno, status)))
        return 0;
    return number.pno;
}

// values must hold exactly the eight columns after SArea and PNo, in the listed order.
bool insertLine(Connection& con, const QString& table, const QString& area, int pno,
                const QVariantList& values, Status& status)
{
    return execPrepared(con,
                        QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, "
                                       "ORI_CR, rate, UnSum, ETime) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(table),
                        QVariantList{area, pno} + values, status) != nullptr;
}

// *pno is cleared first, so it reads 0 both when no document matches and when the read fails.
bool openDocument(Connection& con, int kind, const QString& area, const QString& sourceColumn,
                  int sourceNo, int* pno, Status& status)
{
    *pno = 0;
    QSqlQuery* q = execPrepared(con,
                                QStringLiteral("SELECT PNo FROM %1 WHERE SArea = ? AND %2 = ? "
                                               "AND EComplete = 0 ORDER BY PNo LIMIT 1")
                                    .arg(Schema::docKind(kind)->header, sourceColumn),
                                {area, sourceNo}, status);
    if (!q)
        return false;
    if (q->next())
        *pno = q->value(0).toInt();
    q->finish();
    return true;
}

} // namespace detail
} // namespace Procedures
