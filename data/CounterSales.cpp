#include "data/CounterSales.h"

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

namespace CounterSales {

namespace {

const QString Select = QStringLiteral("Select * from CounterM where CounterM.SArea = :SArea and ");
const QString NoDocument = QStringLiteral("請新增櫃台單號或查詢欲修改資料的櫃台單號");
const QString PostFailed = QStringLiteral("無法轉入櫃台檔或無法修正書籍庫存");

const QString InsertLine =
    QStringLiteral("INSERT INTO CountDetail (SArea, PNo, CustNo, BookNo, Price, Qty, Disc, ORI_CR, "
                   "rate, UnSum, ETime, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

/**
 * The header's day equals the bound day, as a whole day. PostgreSQL holds a timestamp: the day's
 * range, which its index serves. SQLite holds text: date() reads every date-time text it knows
 * (with or without a time, a "T" or seconds' fractions), where a range of texts would miss
 * "2026-12-13" stored without a time. A branch has one header a day, so its rows are few.
 */
void addDay(QString* where, QVariantMap* values, Backend backend, const QDate& day)
{
    if (backend == Backend::Sqlite) {
        *where = QStringLiteral("date(CounterM.EDate) = :day");
        values->insert(QStringLiteral("day"), day.toString(Qt::ISODate));
        return;
    }
    *where = QStringLiteral("CounterM.EDate >= :dayFrom and CounterM.EDate < :dayTo");
    values->insert(QStringLiteral("dayFrom"), SqlDialect::dateValue(day));
    values->insert(QStringLiteral("dayTo"), SqlDialect::dateValue(day.addDays(1)));
}

void setWhere(TDataSet& header, const QString& sArea, const QString& where,
              const QVariantMap& values)
{
    header.close();
    header.clearParams();
    header.setSql(Select + where + QStringLiteral(" order by CounterM.PNo"));
    header.setParam(QStringLiteral("SArea"), sArea);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        header.setParam(it.key(), it.value());
}

void reread(TDataSet& ds)
{
    if (ds.isActive())
        ds.requery();
}

} // namespace

bool OpenDay(TDataSet& header, const QString& sArea, const QDate& day)
{
    QString where;
    QVariantMap values;
    addDay(&where, &values, header.connection().backend(), day);
    setWhere(header, sArea, where, values);
    return header.open();
}

bool Apply(TDataSet& header, const QString& sArea, const QString& number, const QDate& day)
{
    QString where;
    QVariantMap values;
    const QString typed = number.trimmed();
    if (!typed.isEmpty()) {
        bool isNumber = false;
        const int pno = typed.toInt(&isNumber);
        // A text that is no number names no document; it never reaches the statement.
        where = isNumber ? QStringLiteral("CounterM.PNo = :pno") : QStringLiteral("0=1");
        if (isNumber)
            values.insert(QStringLiteral("pno"), pno);
    } else if (day.isValid()) {
        addDay(&where, &values, header.connection().backend(), day);
    } else {
        return false;
    }
    setWhere(header, sArea, where, values);
    return true;
}

Totals Sum(const TDataSet& lines)
{
    Totals t;
    if (!lines.isActive())
        return t;
    for (int row = 0; row < lines.recordCount(); ++row) {
        t.qty += lines.value(row, QStringLiteral("QTY")).toLongLong();
        t.amount += TMainDM::RoundAmount(lines.value(row, QStringLiteral("UnSum")).toDouble() *
                                             lines.value(row, QStringLiteral("rate")).toDouble(),
                                         0);
    }
    return t;
}

QString Text(double value)
{
    return QString::number(value, 'f', 0);
}

QString StoredCustomer(Connection& con, const QString& typed)
{
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return {};
    QSqlError e;
    QSqlQuery* q = con.execPrepared(
        QStringLiteral("SELECT CustNo FROM Customer WHERE %1 = lower(?)")
            .arg(SqlDialect::searchKey(con.backend(), QStringLiteral("CustNo"))),
        {number}, &e);
    if (!q)
        return {};
    QString found;
    while (q->next()) {
        const QString stored = q->value(0).toString();
        if (found.isEmpty() || stored == number)
            found = stored;
    }
    q->finish();
    return found;
}

QString CustomerNumber(const TDataSet& custDS, const QString& typed)
{
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return Guest;
    if (custDS.isActive() && custDS.recNo() >= 0) {
        const QString stored = custDS.value(custDS.recNo(), QStringLiteral("CustNo")).toString();
        if (stored.compare(number, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return number;
}

QList<Line> LinesOf(const TDataSet& buffer)
{
    QList<Line> lines;
    if (!buffer.isActive())
        return lines;
    const auto v = [&buffer](int row, const char* field) {
        return buffer.value(row, QLatin1String(field));
    };
    for (int row = 0; row < buffer.recordCount(); ++row) {
        lines << Line{v(row, "BookNo"), v(row, "Price"), v(row, "Qty"),   v(row, "Disc"),
                      v(row, "ORI_CR"), v(row, "rate"),  v(row, "UnSum"), v(row, "ETime"),
                      v(row, "Remark")};
    }
    return lines;
}

bool PostLines(Connection& con, const QString& sArea, int pno, const QString& custNo,
               const QList<Line>& lines, DbError* error)
{
    DbError failure;
    const auto fail = [&](const QSqlError& e) {
        failure = DbError::from(e);
        if (error)
            *error = failure;
        return false;
    };
    // The branch code becomes part of a column name only when it is a plain code.
    if (!Schema::isValidBranchCode(sArea))
        return fail(QSqlError(QString(), QStringLiteral("invalid branch code"), QSqlError::UnknownError));
    // An empty stock counts as none, as in the posting of documents.
    const QString lowerStock =
        QStringLiteral("UPDATE Book SET Stock%1 = COALESCE(Stock%1, 0) - ? WHERE BookNo = ?")
            .arg(sArea);
    for (const Line& line : lines) {
        QSqlError e;
        QSqlQuery* q = con.execPrepared(InsertLine,
                                        {sArea, pno, custNo, line.bookNo, line.price, line.qty,
                                         line.disc, line.oriCr, line.rate, line.unSum, line.eTime,
                                         line.remark},
                                        &e);
        if (!q)
            return fail(e);
        q->finish();
        // The stock is lowered where it is stored, so a sale by another clerk meanwhile counts.
        q = con.execPrepared(lowerStock, {line.qty.isNull() ? 0 : line.qty.toInt(), line.bookNo}, &e);
        if (!q)
            return fail(e);
        const int touched = q->numRowsAffected();
        q->finish();
        if (touched != 1)
            return fail(QSqlError(QString(), QStringLiteral("no stock of book %1").arg(line.bookNo.toString()),
                                  QSqlError::StatementError));
    }
    return true;
}

bool Post(TMainDM& dm, const QString& customerField)
{
    TDataSet& header = dm.CounterMDS;
    TDataSet& buffer = dm.CTempDS;
    if (!header.isActive() || header.recNo() < 0 || header.fieldByName(QStringLiteral("PNo")).isNull()) {
        TDialogs::error(NoDocument);
        return false;
    }
    // A line still being typed belongs to the batch; one its rules refuse stops the post.
    if (buffer.isEditing() && !buffer.post())
        return false;
    const QList<Line> lines = LinesOf(buffer);
    if (lines.isEmpty())
        return true;

    const QString sArea = header.fieldByName(QStringLiteral("SArea")).asString();
    const int pno = int(header.fieldByName(QStringLiteral("PNo")).asInteger());
    const QString custNo = CustomerNumber(dm.CustDS, customerField);
    DbError error;
    bool ok = false;
    {
        TransactionGuard tx(dm.MainADOCon);
        ok = tx.begin() && PostLines(dm.MainADOCon, sArea, pno, custNo, lines, &error) &&
             tx.commit();
        if (!ok && !error.isError())
            error = DbError::from(dm.MainADOCon.lastError());
    }
    if (!ok) {
        TDialogs::error(dm.MainADOCon.failure(error).told(PostFailed));
        // What is shown is what the database holds: no line of the batch taken back.
        reread(dm.CountDDS);
        reread(dm.CountTDS);
        return false;
    }
    ClearBuffer(buffer);
    reread(dm.CountDDS);
    reread(dm.CountTDS);
    return true;
}

void ClearBuffer(TDataSet& buffer)
{
    if (buffer.isEditing())
        buffer.cancel();
    // Re-opening reads the empty query: the lines never were in the database.
    buffer.close();
    buffer.open();
}

} // namespace CounterSales
