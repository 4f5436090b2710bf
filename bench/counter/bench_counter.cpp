// Posting a counter customer's 50 lines (存檔) as the window does: CounterSales::Post with its
// transaction, line inserts and stock updates, then the emptied buffer and the day's lines and
// totals read again; beside the floor, the same inserts and stock updates through raw prepared
// statements in one transaction. Each run posts into a header of its own (a day far ahead), made
// before the clock starts. It writes lines and lowers stock: run it on a copy of the data.
//
//   bench_counter (--sqlite FILE | --config DBSet.INI) [runs, default 20]

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include "bench/common/BenchHarness.h"
#include "data/CounterSales.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

namespace {

const QString Area = QStringLiteral("C0");
constexpr int Lines = 50;

struct Book
{
    QString no;
    double price;
};

bool exec(QSqlQuery& q, const QString& sql, const QVariantList& values, QTextStream& out)
{
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    ok = ok && q.exec();
    if (!ok)
        out << sql << ": " << q.lastError().text() << Qt::endl;
    return ok;
}

/// A new header of the branch on a day nobody sells; its number.
int newHeader(TMainDM& dm, QTextStream& out)
{
    QSqlQuery q(dm.MainADOCon.database());
    if (!exec(q, QStringLiteral("SELECT COALESCE(MAX(PNo), 0) + 1 FROM CounterM WHERE SArea = ?"), {Area}, out) ||
        !q.next())
        return 0;
    const int pno = q.value(0).toInt();
    const QDate day = QDate(2100, 1, 1).addDays(pno);
    if (!exec(q,
              QStringLiteral(
                  "INSERT INTO CounterM (SArea, PNo, EDate, EComplete) VALUES (?, ?, ?, 0)"),
              {Area, pno, SqlDialect::dateValue(day)}, out))
        return 0;
    if (!CounterSales::OpenDay(dm.CounterMDS, Area, day) || dm.CounterMDS.isEmpty())
        return 0;
    dm.CountDDS.open();
    dm.CountTDS.open();
    return pno;
}

void fillBuffer(TDataSet& buffer, const QList<Book>& books)
{
    CounterSales::ClearBuffer(buffer);
    for (const Book& b : books) {
        buffer.append();
        buffer.fieldByName(QStringLiteral("BookNo")).setValue(b.no);
        buffer.fieldByName(QStringLiteral("Price")).setValue(b.price);
        buffer.fieldByName(QStringLiteral("Qty")).setValue(1);
        buffer.post();
    }
}

/// The floor: the same rows and updates, statements prepared once per post, one transaction.
bool rawPost(Connection& con, int pno, const QList<CounterSales::Line>& lines)
{
    QSqlDatabase db = con.database();
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    QSqlQuery lower(db);
    bool ok = insert.prepare(QStringLiteral(
                  "INSERT INTO CountDetail (SArea, PNo, CustNo, BookNo, Price, Qty, Disc, ORI_CR, "
                  "rate, UnSum, ETime, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) &&
              lower.prepare(QStringLiteral("UPDATE Book SET StockC0 = StockC0 - ? WHERE BookNo = ?"));
    for (const CounterSales::Line& l : lines) {
        if (!ok)
            break;
        const QVariantList values{Area,    pno,     QStringLiteral("Guest"), l.bookNo, l.price, l.qty,
                                  l.disc,  l.oriCr, l.rate,                  l.unSum,  l.eTime, l.remark};
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        lower.bindValue(0, l.qty);
        lower.bindValue(1, l.bookNo);
        ok = insert.exec() && lower.exec() && lower.numRowsAffected() == 1;
    }
    insert.finish();
    lower.finish();
    return ok ? db.commit() : (db.rollback(), false);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Bench::Target target;
    if (!Bench::readCommandLine(&target, out))
        return 2;
    const int runs = target.rest.isEmpty() ? 20 : target.rest.first().toInt();
    Bench::Refusals refusals;
    TDialogs::setSink(&refusals);

    TMainDM dm(nullptr, QStringLiteral("MainADOCon"));
    Bench::login(dm, target, Area);
    QList<Book> books;
    {
        QSqlQuery q(dm.MainADOCon.database());
        if (!exec(q, QStringLiteral("SELECT BookNo, NTPrice FROM Book ORDER BY BookNo"), {}, out))
            return 1;
        while (books.size() < Lines && q.next())
            books << Book{q.value(0).toString(), q.value(1).toDouble()};
    }
    if (books.size() < Lines) {
        out << "fewer than " << Lines << " books" << Qt::endl;
        return 1;
    }

    QList<double> ours;
    QList<double> floor;
    for (int run = -3; run < runs; ++run) {
        // Ours: the buffer typed beforehand, the clock over the post alone.
        if (!newHeader(dm, out))
            return 1;
        fillBuffer(dm.CTempDS, books);
        const QList<CounterSales::Line> lines = CounterSales::LinesOf(dm.CTempDS);
        QElapsedTimer t;
        t.start();
        const bool posted = CounterSales::Post(dm, QString());
        const double ms = t.nsecsElapsed() / 1e6;
        if (!posted || refusals.problems || dm.CountDDS.recordCount() != Lines) {
            out << "post failed: " << refusals.last << Qt::endl;
            return 1;
        }
        const int pno = newHeader(dm, out);
        if (!pno)
            return 1;
        t.restart();
        if (!rawPost(dm.MainADOCon, pno, lines)) {
            out << "floor failed: " << dm.MainADOCon.database().lastError().text() << Qt::endl;
            return 1;
        }
        const double floorMs = t.nsecsElapsed() / 1e6;
        if (run >= 0) {
            ours << ms;
            floor << floorMs;
        }
    }
    // The copy goes back as it was: the headers, their lines and the stock.
    {
        TransactionGuard tx(dm.MainADOCon);
        QSqlQuery q(dm.MainADOCon.database());
        bool ok = tx.begin();
        for (const Book& b : books) {
            ok = ok && exec(q, QStringLiteral("UPDATE Book SET StockC0 = StockC0 + ? WHERE BookNo = ?"),
                            {2 * (runs + 3), b.no}, out);
        }
        const QVariant from = SqlDialect::dateValue(QDate(2100, 1, 1));
        // Generated PostgreSQL data has no references, so no cascade: lines first.
        ok = ok && exec(q, QStringLiteral("DELETE FROM CountDetail WHERE SArea = ? AND PNo IN "
                                          "(SELECT PNo FROM CounterM WHERE SArea = ? AND EDate >= ?)"),
                        {Area, Area, from}, out);
        ok = ok && exec(q, QStringLiteral("DELETE FROM CounterM WHERE SArea = ? AND EDate >= ?"),
                        {Area, from}, out);
        if (!ok || !tx.commit())
            out << "clean-up failed" << Qt::endl;
    }
    Bench::printHeader(out);
    Bench::printRow(out, target.backendName, QStringLiteral("post 50 counter lines"), Bench::median(ours),
                    Bench::median(floor),
                    QStringLiteral("%1 runs; ours re-reads the day's 50 lines and totals").arg(runs));
    return 0;
}
