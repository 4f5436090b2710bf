// Transaction histories on a large trading record: CustomerDetail, BookDetail and VendorDetail
// for many partners and books, one branch and all companies, against documents of ten years.
//
//   bench_history [documents] [--config DBSet.INI]
//   bench_history --generated (--sqlite FILE | --config DBSet.INI)
//
// Without --config the figures are taken on a fresh SQLite file; with it, on the (empty) database
// the file names, PostgreSQL or SQLite. With --generated, on a database made by `heyu-db generate`:
// BookDetail of its history book over the five years, for one branch and for every company, each
// beside the same statement prepared once and read straight. Build without sanitizers for real
// figures.

#include <algorithm>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/common/BenchHarness.h"
#include "data/Connection.h"
#include "data/DbConfig.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/procedures/Procedures.h"
#include "tools/Generator.h"

namespace {

// Sizes of the generated record. Branch, customer, supplier and book codes wrap modulo these
// counts, so any index maps onto an existing row.
constexpr int Branches = 5;
constexpr int Customers = 2000;
constexpr int Suppliers = 200;
constexpr int Books = 50000;
constexpr int LinesPerDocument = 5;
// Every document and stock date lies in the Days days starting at FirstDay, and measure also picks
// its windows inside that span.
const QDate FirstDay(2016, 1, 1);
constexpr int Days = 3650;

QString branch(int i)
{
    // Gives "C" plus the index modulo Branches, so index 7 gives "C2". The same codes are passed
    // to Schema::create in main.
    return QStringLiteral("C%1").arg(i % Branches);
}
QString customer(int i)
{
    // Customer codes wrap at Customers and are zero-padded to five digits, so index 2003 gives
    // "A00003".
    return QStringLiteral("A%1").arg(i % Customers, 5, 10, QLatin1Char('0'));
}
QString supplier(int i)
{
    // Supplier codes wrap at Suppliers and are padded to four digits, so index 205 gives "V0005".
    return QStringLiteral("V%1").arg(i % Suppliers, 4, 10, QLatin1Char('0'));
}
QString book(int i)
{
    // Book codes wrap at Books and are padded to seven digits, so index 50001 gives "B0000001".
    return QStringLiteral("B%1").arg(i % Books, 7, 10, QLatin1Char('0'));
}

// Inserts rows through one QSqlQuery, preparing again only when the statement text changes. It
// keeps the text of the last failure for the caller.
class Filler
{
public:
    explicit Filler(Connection& con) : m_con(con), m_q(con.database()) {}

    // Binds values by position, so their order must match the ? placeholders. A repeated statement
    // skips prepare because lastQuery still holds its text. Returns false with error() set when
    // prepare or exec fails.
    bool run(const QString& sql, const QVariantList& values)
    {
        if (m_q.lastQuery() != sql && !m_q.prepare(sql))
            return fail();
        for (int i = 0; i < values.size(); ++i)
            m_q.bindValue(i, values.at(i));
        // fail() always returns false, so this yields exec's result and records the error text
        // only when exec fails.
        return m_q.exec() || fail();
    }

    /// Headers of one kind over ten years, each with its lines; partner(i) names the partner, who
    /// trades with every branch.
    bool documents(const QString& head, const QString& lines, const QString& partnerColumn,
                   const std::function<QString(int)>& partner, int count, int seed)
    {
        // The header insert takes the branch, the document number, the partner column named by the
        // caller and the date, in that order.
        const QString h =
            QStringLiteral("INSERT INTO %1 (SArea, PNo, %2, EDate) VALUES (?, ?, ?, ?)")
                .arg(head, partnerColumn);
        // Price 100 and discount 1 are fixed in the statement, so UnSum is bound as qty * 100 to
        // agree with them.
        const QString d =
            QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, "
                           "UnSum, ETime) VALUES (?, ?, ?, 100, ?, 1, 'NT', 1, ?, ?)")
                .arg(lines);
        for (int i = 0; i < count; ++i) {
            // Spreads the documents evenly over the span. The product is taken in qint64 because i
            // * Days overflows int once i passes about 588,000. With count 100000, document 50000
            // falls on day 1825.
            const QDate day = FirstDay.addDays(i * qint64(Days) / count);
            // The branch cycles with i and PNo is i + 1, so each (branch, PNo) pair is unique
            // within a kind. Five consecutive documents, one per branch, share the partner index i
            // / Branches * 7 + seed: documents 0 to 4 get partner(seed) and 5 to 9 get partner(7 +
            // seed).
            if (!run(h, {branch(i), i + 1, partner(i / Branches * 7 + seed),
                         SqlDialect::dateValue(day)}))
                return false;
            // Lines carry their header's branch and PNo, the pair floorSql joins on.
            for (int k = 0; k < LinesPerDocument; ++k) {
                // Quantities run from 1 to 9, shifted by the line number.
                const int qty = 1 + (i + k) % 9;
                // The book index i * 131 + k * 977 + seed wraps at Books, which scatters a
                // document's lines over the catalogue. ETime gives each line a distinct time,
                // "10:00:03" for k = 3.
                if (!run(d, {branch(i), i + 1, book(i * 131 + k * 977 + seed), qty, qty * 100,
                             QStringLiteral("10:00:%1").arg(k, 2, 10, QLatin1Char('0'))}))
                    return false;
            }
        }
        return true;
    }

    QString error() const { return m_error; }

private:
    // Copies the query's last error text and returns false, so callers can write return fail().
    bool fail()
    {
        m_error = m_q.lastError().text();
        return false;
    }

    Connection& m_con;
    QSqlQuery m_q;
    QString m_error;
};

// Loads the whole record in one write transaction: branches and suppliers as vendors, then
// customers, books, five document kinds and stock adjustments, committed at the end. It returns
// false at the first failed insert, with *error set to that statement's error text.
bool fill(Connection& con, int documents, QString* error)
{
    Filler f(con);
    // Passes ok through unchanged and, on failure, copies the filler's error into *error, so each
    // step reads as if (!done(...)) return false.
    const auto done = [&](bool ok) {
        if (!ok)
            *error = f.error();
        return ok;
    };
    if (!con.beginWrite())
        return false;
    // Branches go in as vendors with Alliance 1, and the suppliers below with Alliance 0.
    for (int i = 0; i < Branches; ++i) {
        if (!done(
                f.run(QStringLiteral("INSERT INTO Vendor (VNo, VName, Alliance) VALUES (?, ?, 1)"),
                      {branch(i), QStringLiteral("公司%1").arg(i)})))
            return false;
    }
    for (int i = 0; i < Suppliers; ++i) {
        if (!done(
                f.run(QStringLiteral("INSERT INTO Vendor (VNo, VName, Alliance) VALUES (?, ?, 0)"),
                      {supplier(i), QStringLiteral("供應商%1").arg(i)})))
            return false;
    }
    for (int i = 0; i < Customers; ++i) {
        if (!done(f.run(QStringLiteral("INSERT INTO Customer (CustNo, CustName) VALUES (?, ?)"),
                        {customer(i), QStringLiteral("客戶%1").arg(i)})))
            return false;
    }
    // Book i names supplier(i) as its vendor, so book index 250 is supplied by "V0050".
    for (int i = 0; i < Books; ++i) {
        if (!done(f.run(QStringLiteral("INSERT INTO Book (BookNo, BookName, VNo) VALUES (?, ?, ?)"),
                        {book(i), QStringLiteral("書名%1").arg(i), supplier(i)})))
            return false;
    }
    // Shipments take the full count, returns a tenth, and quotations, receipts and purchases half
    // each. The distinct seeds move each kind's partners and books apart, and the && chain stops
    // at the first kind that fails.
    const bool ok = f.documents(QStringLiteral("ExportM"), QStringLiteral("ExpDetail"),
                                QStringLiteral("CustNo"), customer, documents, 0) &&
                    f.documents(QStringLiteral("ExpRet"), QStringLiteral("ERDetail"),
                                QStringLiteral("CustNo"), customer, documents / 10, 3) &&
                    f.documents(QStringLiteral("Quote"), QStringLiteral("QuoteDetail"),
                                QStringLiteral("CustNo"), customer, documents / 2, 5) &&
                    f.documents(QStringLiteral("ImportM"), QStringLiteral("ImpDetail"),
                                QStringLiteral("VNo"), supplier, documents / 2, 1) &&
                    f.documents(QStringLiteral("BuyM"), QStringLiteral("BuyDetail"),
                                QStringLiteral("VNO"), supplier, documents / 2, 2);
    if (!done(ok))
        return false;
    // Adds documents / 2 stock adjustments spread over the span like the documents. With fewer
    // than two documents the bound is zero, so the loop and its division by documents / 2 never
    // run.
    for (int i = 0; i < documents / 2; ++i) {
        if (!done(f.run(
                QStringLiteral("INSERT INTO BRStock (BookNo, SArea, EDate, Qty, UsCode) "
                               "VALUES (?, ?, ?, 1, 'BENCH')"),
                {book(i * 37), branch(i),
                 SqlDialect::dateValue(FirstDay.addDays(i * qint64(Days) / (documents / 2)))})))
            return false;
    }
    // A failed commit returns false without setting *error; main then prints the connection's last
    // error.
    if (!con.commit())
        return false;
    // PostgreSQL gathers statistics by itself soon after a load; SQLite is left without, as the
    // program never gathers them.
    QSqlQuery q(con.database());
    // Only PostgreSQL is analysed. On any other backend this yields true without running a
    // statement.
    return con.backend() != Backend::Postgres || q.exec(QStringLiteral("ANALYZE"));
}

using Call = std::function<Procedures::DetailResult(Connection&, int, const QDate&, const QDate&,
                                                    const QString&, const QString&)>;

// Times 50 calls of one procedure and prints the mean, median and max in milliseconds with the
// average row count. On the first failed call it prints the error and no summary.
void measure(QTextStream& out, Connection& con, const char* title, const Call& call, int opf,
             const std::function<QString(int)>& key, const QString& area, int months)
{
    constexpr int Calls = 50;
    QList<double> ms;
    qlonglong lines = 0;
    QElapsedTimer t;
    for (int i = 0; i < Calls; ++i) {
        // Each window ends within the last 1000 days of the span, stepping back 53 days per call:
        // call 1 ends on day 3596 and call 19 on day 3642, since 19 * 53 % 1000 is 7. A window of
        // 120 months reaches back to the start of the span.
        const QDate to = FirstDay.addDays(Days - 1 - (i * 53) % 1000);
        t.start();
        const Procedures::DetailResult r =
            call(con, opf, to.addMonths(-months), to, key(i * 17), area);
        // The time is taken before the result is checked, so a failing call's time is recorded but
        // never printed.
        ms << t.nsecsElapsed() / 1e6;
        if (!r) {
            out << title << ": " << r.error.text << Qt::endl;
            return;
        }
        lines += r.lines.size();
    }
    // After sorting, element 25 of the 50 is the median and the last element is the max.
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms)
        sum += m;
    // Titles are left-aligned in 44 columns, and lines per call is an integer average.
    out << qSetFieldWidth(44) << Qt::left << title << qSetFieldWidth(0) << " mean "
        << QString::number(sum / Calls, 'f', 2) << " ms, median "
        << QString::number(ms[Calls / 2], 'f', 2) << " ms, max "
        << QString::number(ms.last(), 'f', 2) << " ms, " << lines / Calls << " lines per call"
        << Qt::endl;
}

// --- on a generated database -------------------------------------------------------------------

/// The document lines BookDetail reads for one kind: header table, line table, partner column.
struct Lines
{
    // The header table; its rows are joined to the lines on SArea and PNo.
    const char* head;
    const char* lines;
    // The partner column with its alias. "h." means it lives on the header and "d." on the line.
    const char* partner;
};

// Maps a kind to the tables read, following the kinds table below: 1 quotations, 2 orders, 3
// purchases, 4 receipts with their returns, and 5 shipments, returns and counter. Any other value,
// 6 included, gives an empty list, so floorSql handles 6 before calling this.
QList<Lines> linesOf(int opf)
{
    switch (opf) {
    case 1:
        return {{"Quote", "QuoteDetail", "h.CustNo"}};
    case 2:
        return {{"OrderM", "OrdDetail", "h.CustNo"}};
    case 3:
        return {{"BuyM", "BuyDetail", "h.VNO"}};
    case 4:
        return {{"ImportM", "ImpDetail", "h.VNo"}, {"ImpRet", "IRDetail", "h.VNo"}};
    case 5:
        return {{"ExportM", "ExpDetail", "h.CustNo"},
                {"ExpRet", "ERDetail", "h.CustNo"},
                {"CounterM", "CountDetail", "d.CustNo"}};
    default:
        return {};
    }
}

/// The statement BookDetail runs for a kind, written out, with its values in order.
QString floorSql(Connection& con, int opf, const QDate& from, const QDate& to, const QString& book,
                 const QString& area, QVariantList* values)
{
    // Appends the date and branch conditions for one select and pushes their values in the same
    // order. The range is half-open up to the day after to, so rows of the last day count whatever
    // their time. An area of "%" means all companies and adds no branch condition.
    const auto period = [&](const QString& alias, const QString& areaAlias) {
        QString sql = QStringLiteral(" AND %1.EDate >= ? AND %1.EDate < ?").arg(alias);
        *values << SqlDialect::dateValue(from) << SqlDialect::dateValue(to.addDays(1));
        if (area != QLatin1String("%")) {
            sql += QStringLiteral(" AND %1.SArea = ?").arg(areaAlias);
            *values << area;
        }
        return sql;
    };
    // Adjustments read BRStock alone, with no header to join. The values are the book, the two
    // dates and the branch if one is given.
    if (opf == 6) {
        *values << book;
        return QStringLiteral("SELECT s.PNo, s.EDate, s.Qty, s.BRReason, s.UsCode, s.SArea "
                              "FROM BRStock s WHERE s.BookNo = ?") +
               period(QStringLiteral("s"), QStringLiteral("s")) +
               QStringLiteral(" ORDER BY s.EDate, s.PNo");
    }
    // Builds one select per header and line pair and joins them with UNION ALL. For each select in
    // turn the values get the book first, then the period's values, matching the placeholder
    // order.
    QStringList selects;
    const QList<Lines> sources = linesOf(opf);
    for (int i = 0; i < sources.size(); ++i) {
        const Lines& s = sources.at(i);
        const QString partner = QString::fromLatin1(s.partner);
        // The test ignores case because purchases name the column "h.VNO". A supplier partner is
        // looked up in Vendor and a customer in Customer.
        const bool supplier = partner.endsWith(QLatin1String("VNo"), Qt::CaseInsensitive);
        *values << book;
        // On PostgreSQL each line looks its header up (a LATERAL subquery kept apart by OFFSET 0),
        // the branch taken on the lines; SQLite keeps the lines outer by its CROSS JOIN.
        const QString lines = QString::fromLatin1(s.lines);
        const QString head = QString::fromLatin1(s.head);
        // The LATERAL subquery returns the partner column only when it is on the header. For the
        // counter, whose partner is "d.CustNo", the line's own column is used.
        const QString joined =
            con.isPostgres()
                ? QStringLiteral("%1 d CROSS JOIN LATERAL (SELECT h.SArea, h.PNo, h.EDate%3 FROM "
                                 "%2 h WHERE h.SArea = d.SArea AND h.PNo = d.PNo OFFSET 0) h")
                      .arg(lines, head,
                           partner.startsWith(QLatin1String("h.")) ? QStringLiteral(", ") + partner
                                                                   : QString())
                : QStringLiteral("%1 d CROSS JOIN %2 h").arg(lines, head);
        // On SQLite the header join condition sits in the WHERE clause, since the CROSS JOIN
        // carries none.
        const QString filter = con.isPostgres()
                                   ? QStringLiteral("d.BookNo = ?")
                                   : QStringLiteral("h.SArea = d.SArea AND h.PNo = d.PNo AND "
                                                    "d.BookNo = ?");
        // The chained arg calls fill the lowest placeholders first. Partner and name column go to
        // %1 (used twice) and %2, the source index to %3, then the join, partner table, key column
        // and filter to %4 to %7. src numbers the sources so that tied rows sort in a fixed order.
        selects
            << QStringLiteral(
                   "SELECT h.PNo AS pno, h.EDate AS edate, %1, p.%2, d.Price, d.Qty, d.Disc, "
                   "d.ORI_CR, d.rate, d.UnSum, Round(d.UnSum*d.rate,0) AS nt, h.SArea AS sarea, "
                   "%3 AS src, d.ETime AS etime, d.PDNo AS pdno FROM %4 "
                   "LEFT JOIN %5 p ON p.%6 = %1 WHERE %7")
                       .arg(partner,
                            supplier ? QStringLiteral("VName") : QStringLiteral("CustName"))
                       .arg(i)
                       .arg(joined,
                            supplier ? QStringLiteral("Vendor") : QStringLiteral("Customer"),
                            supplier ? QStringLiteral("VNo") : QStringLiteral("CustNo"), filter) +
                   period(QStringLiteral("h"),
                          con.isPostgres() ? QStringLiteral("d") : QStringLiteral("h"));
    }
    // The ORDER BY uses the first select's aliases, so it applies to the whole union.
    return selects.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(" ORDER BY edate, pno, src, sarea, etime, pdno");
}

// Times BookDetail against floorSql's statement, prepared once and read to the end, on a generated
// database. It covers kinds 1 to 6 for one branch and for all companies, returning 2 on bad
// arguments and 1 on any failure.
int measureGenerated(QTextStream& out, const QStringList& arguments)
{
    Bench::Target target;
    QString error;
    if (!Bench::parseArguments(arguments, &target, &error)) {
        out << error << Qt::endl;
        return 2;
    }
    Connection con(QStringLiteral("bench"));
    con.configure(target.settings);
    QSqlQuery books(con.database());
    // The book count is needed to name the generated history book, so an empty result or a failed
    // query ends the run.
    if (!books.exec(QStringLiteral("SELECT COUNT(*) FROM Book")) || !books.next()) {
        out << "no books: " << books.lastError().text() << con.lastErrorText() << Qt::endl;
        return 1;
    }
    // Generator derives the history book's number from the size of the catalogue.
    const QString book = Generator::bookNo(Generator::HistoryBook, books.value(0).toLongLong());
    // Releases the counting statement before the measured statements run.
    books.finish();
    // The generated trade's five years.
    const QDate from(2021, 12, 1);
    // The window ends one day short of five years after from.
    const QDate to = from.addYears(5).addDays(-1);
    // With Rounds at 5, each series takes 4 timed calls per round, 20 in all.
    constexpr int Runs = 20;
    // Indexed by opf, so entry 0 is never used.
    const char* kinds[] = {"",           "quotations",           "orders",
                           "purchases",  "receipts and returns", "shipments, returns, counter",
                           "adjustments"};

    // PostgreSQL plans the first calls of a kept statement for their values, later ones maybe
    // once for all: ours is also measured planned for each call, as a session's first calls run.
    const auto setPlanning = [&](const char* mode) {
        // Called only when seriesCount is 3, that is on PostgreSQL, where plan_cache_mode exists.
        QSqlQuery set(con.database());
        return set.exec(QStringLiteral("SET plan_cache_mode = %1").arg(QLatin1String(mode)));
    };
    constexpr int Rounds = 5;

    Bench::printHeader(out);
    // "C1" is one branch; "%" asks for all companies, as floorSql's period treats it.
    for (const QString& area : {QStringLiteral("C1"), QStringLiteral("%")}) {
        for (int opf = 1; opf <= 6; ++opf) {
            qsizetype lines = 0;
            // Keeps the row count of the last call and the error text of a failed one, which the
            // report and the failure message below read.
            const auto oursCall = [&] {
                const Procedures::DetailResult r =
                    Procedures::BookDetail(con, opf, from, to, book, area);
                lines = r.lines.rows.size();
                if (!r)
                    error = r.error.text;
                return bool(r);
            };
            QVariantList values;
            QSqlQuery q(con.database());
            q.setForwardOnly(true);
            // Bound values are collected while the SQL is built, so values matches this
            // statement's placeholders.
            if (!q.prepare(floorSql(con, opf, from, to, book, area, &values))) {
                out << "prepare: " << q.lastError().text() << Qt::endl;
                return 1;
            }
            qsizetype floorLines = 0;
            // Binds the same values on every call and reads each column of every row. floorLines
            // is reset so that it holds only the last call's count.
            const auto floorCall = [&] {
                for (int i = 0; i < values.size(); ++i)
                    q.bindValue(i, values.at(i));
                if (!q.exec())
                    return false;
                floorLines = 0;
                const int columns = q.record().count();
                QVariantList row;
                while (q.next()) {
                    for (int c = 0; c < columns; ++c)
                        row << q.value(c);
                    ++floorLines;
                }
                return true;
            };
            // Turns in rounds, each series warmed up in the first, so that a change of the
            // machine's load falls on all alike.
            QList<double> ours, floor, oursCustom;
            // Which goes first changes from round to round.
            const int seriesCount = con.isPostgres() ? 3 : 2;
            for (int round = 0; round < Rounds; ++round) {
                // Only round 0 warms up, with three untimed calls per series.
                const int warmUp = round == 0 ? 3 : 0;
                for (int turn = 0; turn < seriesCount; ++turn) {
                    // The rotation by round changes which series goes first. On PostgreSQL rounds
                    // 0 to 4 open with ours, floor, custom, ours and floor.
                    switch ((turn + round) % seriesCount) {
                    case 0:
                        ours << Bench::timeRuns(Runs / Rounds, oursCall, warmUp);
                        break;
                    case 1:
                        floor << Bench::timeRuns(Runs / Rounds, floorCall, warmUp);
                        break;
                    default:
                        // If the setting fails, this round's custom series is skipped and the size
                        // check below reports it. auto is restored right after, so the other
                        // series run under the default.
                        if (setPlanning("force_custom_plan")) {
                            oursCustom << Bench::timeRuns(Runs / Rounds, oursCall, warmUp);
                            setPlanning("auto");
                        }
                    }
                }
            }
            // Fewer than Runs timings means timeRuns stopped at a failed call. The custom series
            // is checked only on PostgreSQL.
            if (ours.size() < Runs || (con.isPostgres() && oursCustom.size() < Runs)) {
                out << "BookDetail " << opf << ": " << error << Qt::endl;
                return 1;
            }
            if (floor.size() < Runs) {
                out << "floor " << opf << ": " << q.lastError().text() << Qt::endl;
                return 1;
            }
            // The line counts are those of each series' last call.
            QString notes = QStringLiteral("%1 lines (floor %2), %3 runs in %4 rounds")
                                .arg(lines)
                                .arg(floorLines)
                                .arg(Runs)
                                .arg(Rounds);
            // The per-call planning median goes into the notes, not into a column of its own.
            if (con.isPostgres())
                notes += QStringLiteral(", planned for each call: %1 ms")
                             .arg(Bench::median(oursCustom), 0, 'f', 3);
            // Each row names the book, the branch (all companies shown as a quoted "%") and the
            // kind's name.
            Bench::printRow(out, target.backendName,
                            QStringLiteral("BookDetail %1, %2, 5 years: %3")
                                .arg(book,
                                     area == QLatin1String("%") ? QStringLiteral("\"%\"") : area,
                                     QString::fromLatin1(kinds[opf])),
                            Bench::median(ours), Bench::median(floor), notes);
        }
    }
    return 0;
}

} // namespace

// Without --generated, builds a database on a fresh SQLite file or on the one the INI file names.
// It then fills it and times eight history queries.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (app.arguments().contains(QLatin1String("--generated"))) {
        // Drops the program name and the flag and passes the rest to Bench::parseArguments.
        QStringList rest = app.arguments().mid(1);
        rest.removeAll(QStringLiteral("--generated"));
        return measureGenerated(out, rest);
    }
    int documents = 100000;
    QString config;
    const QStringList args = app.arguments().mid(1);
    // --config takes the next argument as the INI path. Any other argument is read as the document
    // count, and toInt gives 0 for text that is not a number.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--config") && i + 1 < args.size())
            config = args[++i];
        else
            documents = args[i].toInt();
    }

    // The temporary directory holds the SQLite file and is removed when main returns.
    QTemporaryDir dir;
    DbSettings settings;
    if (config.isEmpty()) {
        settings.backend = Backend::Sqlite;
        settings.sqliteFile = dir.filePath(QStringLiteral("bench.db"));
        // Opening the file for writing creates it empty before the connection is configured.
        QFile(settings.sqliteFile).open(QIODevice::WriteOnly);
    } else {
        QString one, two, error;
        if (!DbConfig::readIniFile(config, &one, &two, &error)) {
            out << error << Qt::endl;
            return 1;
        }
        // FixedPrefix is put before the first value read, and resolve turns both values into
        // settings.
        settings = DbConfig::resolve(DbConfig::FixedPrefix + one, two);
    }
    Connection con(QStringLiteral("bench"));
    con.configure(settings);
    QStringList branches;
    for (int i = 0; i < Branches; ++i)
        branches << branch(i);
    QString error;
    QElapsedTimer t;
    t.start();
    // Schema creation gets the branch codes. If either step fails, its error text is printed
    // followed by the connection's last error.
    if (!Schema::create(con, branches, &error) || !fill(con, documents, &error)) {
        out << "set-up: " << error << con.lastErrorText() << Qt::endl;
        return 1;
    }
    // The fill time is printed in whole seconds.
    out << (settings.backend == Backend::Sqlite ? "SQLite" : "PostgreSQL") << ", " << documents
        << " shipments of " << LinesPerDocument << " lines (and returns, quotations, receipts, "
        << "purchases, adjustments) over ten years, filled in " << t.elapsed() / 1000 << " s"
        << Qt::endl;

    const QString c1 = QStringLiteral("C1");
    const QString all = QStringLiteral("%");
    // The kind numbers match measureGenerated's kinds table: 5 shipments, 1 quotations, 6
    // adjustments, 4 receipts, 3 purchases. The months argument sets each window's length, and 120
    // covers the whole span.
    measure(out, con, "customer shipments, one branch, 3 months", Procedures::CustomerDetail, 5,
            customer, c1, 3);
    measure(out, con, "customer shipments, all companies, 12 months", Procedures::CustomerDetail, 5,
            customer, all, 12);
    measure(out, con, "customer quotations, all companies, 10 years", Procedures::CustomerDetail, 1,
            customer, all, 120);
    measure(out, con, "book shipments, one branch, 3 months", Procedures::BookDetail, 5, book, c1,
            3);
    measure(out, con, "book shipments, all companies, 10 years", Procedures::BookDetail, 5, book,
            all, 120);
    measure(out, con, "book adjustments, one branch, 12 months", Procedures::BookDetail, 6, book,
            c1, 12);
    measure(out, con, "supplier receipts, one branch, 3 months", Procedures::VendorDetail, 4,
            supplier, c1, 3);
    measure(out, con, "supplier purchases, all companies, 12 months", Procedures::VendorDetail, 3,
            supplier, all, 12);
    return 0;
}
