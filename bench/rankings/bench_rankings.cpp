// The ranking lists on a database made by `heyu-db generate`, for a year over every branch: each
// kind (the four rankings by books and by partner, top 10 from threshold 0), beside the floor:
// the same statement written by hand, prepared once with QSqlQuery, bound, executed and read to
// the end, every value fetched. Read-only.
//
//   bench_rankings (--sqlite FILE | --config DBSet.INI) [runs, default 10]

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "bench/common/BenchHarness.h"
#include "data/Rankings.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"

using namespace Qt::StringLiterals;

namespace {

// Times, for each ranking case, Rankings::Select against hand-written SQL run through prepared
// QSqlQuery objects, over one year for every branch. Floor prepares one statement per entry of
// Cases in the same order, so a case's index picks both its Cases entry and its query. main
// prepares everything before any timing. It then alternates the two calls round by round and exits
// with 1 as soon as their row counts differ or a dialog message was recorded. Otherwise it prints
// the median times.
struct Case
{
    int kind;
    bool byPartner;
    QString name;
};

// Kinds 1 to 4 appear twice, ranked by books and by partner. Kinds 0 and 5 appear once, and
// Floor::statement returns before it reads byPartner for them.
const QList<Case> Cases = {
    {0, false, u"new books"_s},
    {1, false, u"purchase copies, books"_s},
    {1, true, u"purchase copies, suppliers"_s},
    {2, false, u"purchase NT, books"_s},
    {2, true, u"purchase NT, suppliers"_s},
    {3, false, u"sales copies, books"_s},
    {3, true, u"sales copies, customers"_s},
    {4, false, u"sales NT, books"_s},
    {4, true, u"sales NT, customers"_s},
    {5, false, u"customers without purchases"_s},
};

/// The statements as one would write them by hand for every branch, prepared once.
class Floor
{
public:
    Floor(Connection& con, QTextStream& out) : m_con(con), m_out(out) {}

    // Builds and prepares the statements in Cases order, each forward-only because it is read once
    // from front to back. On the first failure it prints the driver error and the SQL and returns
    // false, and main then exits without timing.
    bool prepare()
    {
        for (const Case& c : Cases) {
            auto q = std::make_unique<QSqlQuery>(m_con.database());
            q->setForwardOnly(true);
            const QString sql = statement(c);
            if (!q->prepare(sql)) {
                m_out << "prepare: " << q->lastError().text() << "\n  " << sql << Qt::endl;
                return false;
            }
            m_queries.push_back(std::move(q));
        }
        return true;
    }

    /// The rows of case `index`, -1 on failure.
    int run(int index, const QDate& from, const QDate& to)
    {
        QSqlQuery& q = *m_queries.at(size_t(index));
        const QVariant first = SqlDialect::dateValue(from);
        // The day after `to` is bound as an exclusive upper end, so `>= first AND < after` covers
        // all of the last day.
        const QVariant after = SqlDialect::dateValue(to.addDays(1));
        const int kind = Cases.at(index).kind;
        // Binds one date pair per period in the statement. Kind 0 filters In_Date once; kinds 1
        // and 2 union purchases and returns; kind 5 uses the period for exports and counter sales;
        // kinds 3 and 4 union exports, returns and counter sales. For kind 3, positions 0 to 5
        // take the dates and positions 6 and 7 take the threshold and the limit.
        const int periods = kind == 0 ? 1 : kind == 1 || kind == 2 ? 2 : kind == 5 ? 2 : 3;
        int i = 0;
        for (int p = 0; p < periods; ++p) {
            q.bindValue(i++, first);
            q.bindValue(i++, after);
        }
        // The threshold 0 fills HAVING and 10 fills LIMIT. Both come after every period
        // placeholder in the text, and kinds 0 and 5 have neither.
        if (kind >= 1 && kind <= 4) {
            q.bindValue(i++, 0);
            q.bindValue(i++, 10);
        }
        if (!q.exec()) {
            m_out << "exec: " << q.lastError().text() << Qt::endl;
            return -1;
        }
        int rows = 0;
        // Every statement selects exactly four columns, and all of them are fetched for each row.
        while (q.next()) {
            for (int c = 0; c < 4; ++c)
                (void)q.value(c);
            ++rows;
        }
        q.finish();
        return rows;
    }

private:
    QString collate(const QString& column) const
    {
        return m_con.isPostgres() ? column + u" COLLATE \"C\""_s : column;
    }

    QString statement(const Case& c) const
    {
        const QString period = u"h.EDate >= ? AND h.EDate < ?"_s;
        if (c.kind == 0)
            return u"SELECT BookNo, BookName, Author, ISBN FROM Book WHERE In_Date IS NULL OR "
                   "(In_Date >= ? AND In_Date < ?) ORDER BY "_s +
                   collate(u"BookNo"_s);
        // Lists customers whose completed-export and counter-sale quantities in the period sum to
        // zero. Customers with no lines at all are included, because the LEFT JOIN leaves a NULL
        // sum that COALESCE makes 0. The period fills both %1 slots, which gives the two date
        // pairs that run() binds.
        if (c.kind == 5)
            return u"SELECT c.CustNo, c.CustName, COALESCE(SUM(a.Qty), 0), 0 FROM Customer c "
                   "LEFT JOIN (SELECT h.CustNo AS Code, d.Qty AS Qty FROM ExportM h JOIN ExpDetail "
                   "d "
                   "ON h.SArea = d.SArea AND h.PNo = d.PNo WHERE h.EComplete = 1 AND %1 "
                   "UNION ALL SELECT d.CustNo, d.Qty FROM CounterM h JOIN CountDetail d "
                   "ON h.SArea = d.SArea AND h.PNo = d.PNo WHERE %1) a ON a.Code = c.CustNo "
                   "GROUP BY c.CustNo, c.CustName HAVING COALESCE(SUM(a.Qty), 0) = 0 ORDER BY %2"_s
                       .arg(period, collate(u"c.CustNo"_s));
        // Kinds 1 and 2 rank purchases and kinds 3 and 4 rank sales. Kinds 2 and 4 rank by
        // NTPrice, kinds 1 and 3 by quantity.
        const bool purchase = c.kind <= 2;
        const QString measure = c.kind == 2 || c.kind == 4 ? u"NTPrice"_s : u"Qty"_s;
        // Builds one union branch over a header h and its lines d. The sign "-" negates quantity
        // and amount, completed adds EComplete = 1, and the trailing period adds one date pair.
        const auto part = [&](const QString& header, const QString& lines, const QString& partner,
                              const QString& sign, bool completed) {
            return u"SELECT %1 AS Code, %2d.Qty AS Qty, %2Round(d.UnSum*d.rate,0) AS NTPrice "
                   "FROM %3 h JOIN %4 d ON h.SArea = d.SArea AND h.PNo = d.PNo WHERE %5%6"_s.arg(
                       c.byPartner ? partner : u"d.BookNo"_s, sign, header, lines,
                       completed ? u"h.EComplete = 1 AND "_s : QString(), period);
        };
        QString lines;
        if (purchase)
            lines = part(u"ImportM"_s, u"ImpDetail"_s, u"h.VNo"_s, {}, true) + u" UNION ALL "_s +
                    part(u"ImpRet"_s, u"IRDetail"_s, u"h.VNo"_s, u"-"_s, true);
        else
            lines = part(u"ExportM"_s, u"ExpDetail"_s, u"h.CustNo"_s, {}, true) + u" UNION ALL "_s +
                    part(u"ExpRet"_s, u"ERDetail"_s, u"h.CustNo"_s, u"-"_s, true) +
                    u" UNION ALL "_s +
                    part(u"CounterM"_s, u"CountDetail"_s, u"d.CustNo"_s, {}, false);
        const QString names = !c.byPartner ? u"Book n ON n.BookNo"_s
                              : purchase   ? u"Vendor n ON n.VNo"_s
                                           : u"Customer n ON n.CustNo"_s;
        const QString name = !c.byPartner ? u"n.BookName"_s
                             : purchase   ? u"n.VName"_s
                                          : u"n.CustName"_s;
        // Totals are summed per code, filtered by the threshold, and cut to the top rows by total
        // before the names are joined. The LEFT JOIN keeps codes that have no name row, and the
        // outer ORDER BY restores the ranking with the code as tie-break.
        return u"SELECT r.Code, %1, r.Qty, r.NTPrice FROM (SELECT a.Code AS Code, SUM(a.Qty) AS "
               u"Qty, "
               "SUM(a.NTPrice) AS NTPrice FROM (%2) a GROUP BY a.Code HAVING SUM(a.%3) >= ? "
               "ORDER BY SUM(a.%3) DESC, %4 LIMIT ?) r LEFT JOIN %5 = r.Code ORDER BY r.%3 DESC, %6"_s
                   .arg(name, lines, measure, collate(u"a.Code"_s), names, collate(u"r.Code"_s));
    }

    Connection& m_con;
    QTextStream& m_out;
    std::vector<std::unique_ptr<QSqlQuery>> m_queries;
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
    // The first extra argument sets the timed runs. A missing, non-numeric, zero or negative value
    // gives 10.
    const int runs = target.rest.value(0).toInt() > 0 ? target.rest.value(0).toInt() : 10;
    Bench::Refusals messages;
    TDialogs::setSink(&messages);
    TMainDM dm;
    // The head office with the branch-query right and no company chosen: every branch.
    Bench::login(dm, target, QStringLiteral("C0"));
    Connection& con = dm.MainADOCon;
    if (!con.isOpen() && !con.open()) {
        out << "connect: " << con.lastErrorText() << Qt::endl;
        return 1;
    }
    Floor floor(con, out);
    if (!floor.prepare())
        return 1;

    // The last whole year of the generated trade.
    const QDate from(2025, 12, 1), to(2026, 11, 30);
    Bench::printHeader(out);
    for (int index = 0; index < Cases.size(); ++index) {
        const Case& k = Cases.at(index);
        Rankings::Criteria c;
        c.kind = k.kind;
        c.rankBy = k.byPartner ? Rankings::RankBy::Partners : Rankings::RankBy::Books;
        c.from = from;
        c.to = to;
        int ours = -1, raw = -1;
        const std::function<bool()> oursCall = [&] {
            Rankings::Table table;
            if (Rankings::Select(dm, c, &table) != Rankings::Outcome::Listed)
                return false;
            ours = int(table.rows.size());
            return true;
        };
        const std::function<bool()> floorCall = [&] {
            raw = floor.run(index, from, to);
            return raw >= 0;
        };
        // Taking turns, each going first equally often, after two warm-up rounds.
        QList<double> oursMs, floorMs;
        // Rounds 0 and 1 are warm-up and are discarded. Even rounds run the library first and odd
        // rounds the floor first. With 10 runs, rounds 2 to 11 are kept, and each side leads five
        // of them. `a` always holds the time of the call that went first.
        for (int r = 0; r < runs + 2; ++r) {
            const bool oursFirst = r % 2 == 0;
            const QList<double> a = Bench::timeRuns(1, oursFirst ? oursCall : floorCall, 0);
            const QList<double> b = Bench::timeRuns(1, oursFirst ? floorCall : oursCall, 0);
            // An empty timing list, a row-count difference or any recorded message ends the
            // program with 1.
            if (a.isEmpty() || b.isEmpty() || ours != raw || messages.problems > 0) {
                out << k.name << ": failed (rows " << ours << " against " << raw << ") "
                    << messages.last << Qt::endl;
                return 1;
            }
            if (r < 2)
                continue;
            (oursFirst ? oursMs : floorMs) << a.first();
            (oursFirst ? floorMs : oursMs) << b.first();
        }
        Bench::printRow(out, target.backendName, u"kind %1: %2"_s.arg(k.kind).arg(k.name),
                        Bench::median(oursMs), Bench::median(floorMs), u"%1 rows"_s.arg(ours));
    }
    TDialogs::setSink(nullptr);
    return 0;
}
