// The reconciliation selection on a database made by `heyu-db generate`, for a year of every
// partner of the branch: kind 2 (receipts by number, with their currencies) and kind 5 (receipts
// at what is outstanding in the write-offs), beside the floor: the same statements on the same
// views, prepared once with QSqlQuery, every value read. Nothing is written.
//
//   bench_reconciliation (--sqlite FILE | --config DBSet.INI) [runs, default 15]

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "bench/common/BenchHarness.h"
#include "data/Reconciliation.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

namespace {

// Times Reconciliation::Select, which fills two read-only datasets, against hand-written prepared
// statements on the same views, for one year of branch Area, first for kind 2 and then for kind 5.
// Area is both the branch logged in as and the first bound value of every Floor statement. For
// kind 2 Floor runs the receipts and currency statements, and for kind 5 only the write-off
// statement, reading every column. After alternating rounds, main requires the library's result to
// equal the floor's count and no message to have been recorded.
const QString Area = QStringLiteral("C0");

/// The statements written by hand as one would without the selection, prepared once.
class Floor
{
public:
    Floor(Connection& con, QTextStream& out) : m_con(con), m_out(out) {}

    // The && chain stops at the first statement that fails to prepare, and main then exits. All
    // three statements take the same three values in the same order: branch, first day, and the
    // day after the last.
    bool prepare()
    {
        const bool pg = m_con.isPostgres();
        const auto o = [pg](const QString& column) {
            return pg ? column + QStringLiteral(" COLLATE \"C\"") : column;
        };
        const QString period = QStringLiteral("SArea = ? AND EDate >= ? AND EDate < ?");
        // A receipt in an open write-off (EComplete = 0) is listed whatever its date, at the
        // amount still outstanding, SPay less SumPay less OffMoney. A receipt in no write-off is
        // listed only if it falls in the period, at its NTPrice. Receipts found only in completed
        // write-offs are left out. Because the inner join is in parentheses, a write-off head
        // matches only together with its line. Rows are ordered by aNo, then write-off rows first.
        return check(m_receipts,
                     QStringLiteral("SELECT * FROM ImpComView WHERE %1 ORDER BY %2 DESC, PNo")
                         .arg(period, o(QStringLiteral("UKind")))) &&
               check(m_currencies,
                     QStringLiteral("SELECT UKind, PNo, aNo, Ori_cr, sumprice FROM ImpORIComView "
                                    "WHERE %1 ORDER BY %2, PNo, %3, %4")
                         .arg(period, o(QStringLiteral("UKind")), o(QStringLiteral("aNo")),
                              o(QStringLiteral("Ori_cr")))) &&
               check(m_writeOff,
                     QStringLiteral(
                         "SELECT a.UKind, a.PNo, a.EDate, a.aNo, CASE WHEN b.EComplete IS NULL "
                         "THEN a.NTPrice ELSE c.SPay - c.SumPay - c.OffMoney END AS NTPrice, "
                         "b.EComplete, a.aName, a.aTel, a.aAdd FROM ImpComView a LEFT JOIN "
                         "(ImpWOff b INNER JOIN IWODetail c ON b.SArea = c.SArea AND b.PNo = "
                         "c.PNo) ON a.SArea = b.SArea AND a.UKind = c.SKind AND a.PNo = c.SNo "
                         "WHERE a.SArea = ? AND (b.EComplete = 0 OR (b.EComplete IS NULL AND "
                         "a.EDate >= ? AND a.EDate < ?)) ORDER BY %1, CASE WHEN b.EComplete IS "
                         "NULL THEN 1 ELSE 0 END, %2, a.PNo")
                         .arg(o(QStringLiteral("a.aNo")), o(QStringLiteral("a.UKind"))));
    }

    /// The statement's rows, -1 on failure.
    int select(int kind, const QDate& from, const QDate& to)
    {
        const QVariantList values{Area, SqlDialect::dateValue(from),
                                  SqlDialect::dateValue(to.addDays(1))};
        // Kind 5 returns the write-off row count. Any other kind runs receipts and then
        // currencies, and returns only the receipt count, or -1 if either statement fails.
        if (kind == 5)
            return read(m_writeOff, values);
        const int rows = read(m_receipts, values);
        return rows >= 0 && read(m_currencies, values) >= 0 ? rows : -1;
    }

private:
    bool check(QSqlQuery& q, const QString& sql)
    {
        q = QSqlQuery(m_con.database());
        q.setForwardOnly(true);
        if (q.prepare(sql))
            return true;
        m_out << "prepare: " << q.lastError().text() << "\n  " << sql << Qt::endl;
        return false;
    }
    int read(QSqlQuery& q, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec()) {
            m_out << "exec: " << q.lastError().text() << Qt::endl;
            return -1;
        }
        int rows = 0;
        // The column count is taken from the executed result because the receipts statement
        // selects *.
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                (void)q.value(c);
            ++rows;
        }
        // Releases the result so that the prepared statement can be executed again in the next
        // round.
        q.finish();
        return rows;
    }

    Connection& m_con;
    QTextStream& m_out;
    QSqlQuery m_receipts, m_currencies, m_writeOff;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Bench::Target target;
    if (!Bench::readCommandLine(&target, out)) {
        out << "options: [runs]" << Qt::endl;
        return 2;
    }
    // The first extra argument sets the runs, defaulting to 15 when it is missing or not positive.
    const int runs = target.rest.value(0).toInt() > 0 ? target.rest.value(0).toInt() : 15;
    Bench::Refusals messages;
    TDialogs::setSink(&messages);
    TMainDM dm;
    Bench::login(dm, target, Area);
    Connection& con = dm.MainADOCon;
    if (!con.isOpen() && !con.open()) {
        out << "connect: " << con.lastErrorText() << Qt::endl;
        return 1;
    }
    Floor floor(con, out);
    if (!floor.prepare())
        return 1;
    // The datasets persist across rounds. For kind 2, the currency record count left by the last
    // round goes into the printed note.
    TDataSet statement(con, QStringLiteral("CompDS"));
    TDataSet currencies(con, QStringLiteral("CompORIDS"));
    statement.setReadOnly(true);
    currencies.setReadOnly(true);

    // The last whole year of the generated trade.
    const QDate from(2025, 12, 1), to(2026, 11, 30);
    Bench::printHeader(out);
    bool ok = true;
    for (int kind : {2, 5}) {
        Reconciliation::Criteria c;
        c.kind = kind;
        c.from = from;
        c.to = to;
        int ours = -1, raw = -1;
        const std::function<bool()> oursCall = [&] {
            ours = Reconciliation::Select(dm, statement, currencies, c);
            return ours >= 0;
        };
        const std::function<bool()> floorCall = [&] {
            raw = floor.select(kind, from, to);
            return raw >= 0;
        };
        // Taking turns, each going first equally often, after two warm-up rounds.
        QList<double> oursMs, floorMs;
        // Two warm-up rounds are discarded. Even rounds start with the library and odd rounds with
        // the floor. An empty timing list stops the rounds and then the program.
        for (int r = 0; r < runs + 2 && ok; ++r) {
            const bool oursFirst = r % 2 == 0;
            const QList<double> a = Bench::timeRuns(1, oursFirst ? oursCall : floorCall, 0);
            const QList<double> b = Bench::timeRuns(1, oursFirst ? floorCall : oursCall, 0);
            if (a.isEmpty() || b.isEmpty()) {
                ok = false;
                break;
            }
            if (r < 2)
                continue;
            (oursFirst ? oursMs : floorMs) << a.first();
            (oursFirst ? floorMs : oursMs) << b.first();
        }
        // This check runs once per kind, after all rounds, so it compares the counts from the last
        // round.
        if (!ok || ours != raw || messages.problems > 0) {
            out << "kind " << kind << ": failed (rows " << ours << " against " << raw << ") "
                << messages.last << Qt::endl;
            ok = false;
            break;
        }
        const QString notes = kind == 2 ? QStringLiteral("%1 rows, %2 currency rows")
                                              .arg(ours)
                                              .arg(currencies.recordCount())
                                        : QStringLiteral("%1 rows").arg(ours);
        Bench::printRow(out, target.backendName,
                        QStringLiteral("kind %1: a year of every partner").arg(kind),
                        Bench::median(oursMs), Bench::median(floorMs), notes);
    }
    TDialogs::setSink(nullptr);
    return ok ? 0 : 1;
}
