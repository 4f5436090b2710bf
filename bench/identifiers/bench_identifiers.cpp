// A scanned book number in each of its forms: the bar code as stored, an ISBN-10, an ISBN-13 with
// hyphens and an EAN-13 with its 5-digit add-on, looked up through CheckBook by bar code, beside
// the same statements prepared once and run straight; then the identifier report over the whole
// catalogue. Run it on a database made by `heyu-db generate`.
//
//   bench_identifiers (--sqlite FILE | --config DBSet.INI) [calls]

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "bench/common/BenchHarness.h"
#include "data/BookIdentifier.h"
#include "data/TMainDM.h"
#include "data/procedures/CheckBook.h"
#include "tools/Generator.h"
#include "tools/IdentifierCheck.h"

namespace {

const QString Area = QStringLiteral("C0");
const QString Op = QStringLiteral("BarCode");

qint64 countBooks(Connection& con)
{
    QSqlQuery q(con.database());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM Book")) && q.next() ? q.value(0).toLongLong()
                                                                           : 0;
}

/// One form of a bar code as a scanner or a clerk gives it; empty when the number has none.
struct Form
{
    const char* name;
    std::function<QString(const QString& ean)> of;
};

const Form Forms[] = {
    {"exact bar code", [](const QString& ean) { return ean; }},
    {"ISBN-10", [](const QString& ean) { return BookIdentifier::isbn13To10(ean); }},
    {"ISBN-13 with hyphens",
     [](const QString& ean) {
         return QStringLiteral("%1-%2-%3-%4-%5")
             .arg(ean.left(3), ean.mid(3, 3), ean.mid(6, 2), ean.mid(8, 4), ean.right(1));
     }},
    {"EAN-13 + 5-digit add-on", [](const QString& ean) { return ean + QStringLiteral(" 51995"); }},
};

/// Bar codes spread over the whole catalogue (books with an ISBN), so that no run is served from
/// one warm page.
QStringList keys(qint64 books, int count, const Form& form)
{
    QStringList out;
    for (qint64 k = 0; out.size() < count; ++k) {
        const qint64 i = (k * 7919 + 13) % books;
        if (i % 20 == 19)
            continue; // house EANs
        const QString typed = form.of(Generator::isbn(i));
        if (!typed.isEmpty())
            out << typed;
    }
    return out;
}

/// One way of looking a key up; each counts the rows it found.
struct Series
{
    using Call = std::function<bool(const QString&, qint64&)>;
    explicit Series(Call c) : call(std::move(c)) {}
    Call call;
    int next = 0;
    qint64 found = 0;
    QList<double> ms;
};

bool readAll(QSqlQuery& q, qint64& found)
{
    if (!q.exec())
        return false;
    const int columns = q.record().count();
    QVariantList row;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        ++found;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Bench::Target target;
    if (!Bench::readCommandLine(&target, out))
        return 2;
    const int calls = target.rest.isEmpty() ? 2000 : target.rest.first().toInt();

    TMainDM dm;
    Bench::login(dm, target, Area);
    Connection& con = dm.MainADOCon;
    const qint64 books = countBooks(con);
    if (books == 0) {
        out << "no books: " << con.lastErrorText() << Qt::endl;
        return 1;
    }

    // The floor: the statements CheckBook needs, prepared once, bound and read to the end on
    // every call: the stored text first, then (for another form) the keys of the number.
    const QString select =
        QStringLiteral("SELECT BookNo, BookName, Author, BPublisher, BarCode, NTPrice, FPrice, "
                       "ORI_CR, KDiscount, Stock%1 AS Stocks, SStock%1 AS SafeStock FROM Book ")
            .arg(Area);
    QSqlQuery exact(con.database());
    QSqlQuery byKey(con.database());
    exact.setForwardOnly(true); // before the prepare, or the driver keeps every row read
    byKey.setForwardOnly(true);
    if (!exact.prepare(select + QStringLiteral("WHERE BarCode = ? ORDER BY BookNo")) ||
        !byKey.prepare(select +
                       QStringLiteral("WHERE BarCodeKey = ? OR ISBNKey = ? ORDER BY BookNo"))) {
        out << "prepare: " << exact.lastError().text() << byKey.lastError().text() << Qt::endl;
        return 1;
    }

    Bench::printHeader(out);
    for (const Form& form : Forms) {
        const QStringList k = keys(books, calls, form);
        Series floorSeries{[&](const QString& typed, qint64& found) {
            exact.bindValue(0, typed);
            const qint64 before = found;
            if (!readAll(exact, found))
                return false;
            if (found > before)
                return true;
            const QString key = BookIdentifier::key(typed);
            byKey.bindValue(0, key);
            byKey.bindValue(1, key);
            return readAll(byKey, found);
        }};
        Series procSeries{[&](const QString& typed, qint64& found) {
            const Procedures::RowsResult r = Procedures::CheckBook(con, Area, Op, typed);
            found += r.rows.rows.size();
            return r.ok();
        }};
        Series dmSeries{[&](const QString& typed, qint64& found) {
            if (!dm.CheckBook(Op, typed))
                return false;
            found += dm.ChBookDS.recordCount();
            return true;
        }};
        Series* all[] = {&floorSeries, &procSeries, &dmSeries};

        // Every series first visits every key unmeasured; then they take turns in rounds, each
        // going first equally often, each round's keys the same for all.
        constexpr int Rounds = 20;
        constexpr int SeriesCount = int(std::size(all));
        const int perRound = std::max(1, calls / Rounds);
        for (int round = -1; round < Rounds; ++round) {
            for (int turn = 0; turn < SeriesCount; ++turn) {
                Series* s = all[(turn + std::max(round, 0)) % SeriesCount];
                const int n = round < 0 ? int(k.size()) : perRound;
                const auto one = [&] { return s->call(k.at(s->next++ % k.size()), s->found); };
                const QList<double> ms = Bench::timeRuns(n, one, 0);
                if (ms.size() < n) {
                    out << "CheckBook failed: " << con.lastErrorText() << Qt::endl;
                    return 1;
                }
                if (round >= 0)
                    s->ms << ms;
            }
        }
        const double floorMs = Bench::median(floorSeries.ms);
        const QString notes = QStringLiteral("%1 measured calls in %2 rounds, %3 rows read")
                                  .arg(Rounds * perRound)
                                  .arg(Rounds);
        Bench::printRow(out, target.backendName,
                        QStringLiteral("Procedures::CheckBook, %1").arg(QLatin1String(form.name)),
                        Bench::median(procSeries.ms), floorMs, notes.arg(procSeries.found));
        Bench::printRow(out, target.backendName,
                        QStringLiteral("TMainDM::CheckBook, %1").arg(QLatin1String(form.name)),
                        Bench::median(dmSeries.ms), floorMs, notes.arg(dmSeries.found));
        for (const Series* s : all) {
            if (s->found != floorSeries.found)
                out << "rows differ from the floor's (" << floorSeries.found << ")" << Qt::endl;
        }
    }

    // The report reads every book once; two runs, the second with a warm cache.
    for (int run = 0; run < 2; ++run) {
        IdentifierCheck::Report report;
        QString error;
        QElapsedTimer t;
        t.start();
        if (!IdentifierCheck::read(con, &report, &error)) {
            out << "check-identifiers: " << error << Qt::endl;
            return 1;
        }
        Bench::printRow(
            out, target.backendName,
            QStringLiteral("check-identifiers over %1 books, run %2").arg(books).arg(run + 1),
            double(t.nsecsElapsed()) / 1e6, 0,
            QStringLiteral("%1 wrong check digits, %2 ISBN/bar code pairs, %3 shared ISBNs")
                .arg(report.wrongChecks.size())
                .arg(report.mismatches.size())
                .arg(report.shared.size()));
    }
    return 0;
}
