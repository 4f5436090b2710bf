// Catalogue making on a database made by `heyu-db generate`:
// - the question over 500 books for a condition every book meets (years 1990 to 2025): the time
//   from the button to the question, answered No, beside the floor (the same count, prepared
//   once, bound and read);
// - a catalogue of about 10,000 books (one subject class over a span of years): the selection
//   answered Yes, then the Word and the Excel catalogue filled and saved (medians of 5 runs).
//
//   bench_catalogue (--sqlite FILE | --config DBSet.INI) [runs, default 9]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include "bench/ReportBench.h"
#include "bench/common/BenchHarness.h"
#include "data/Catalogue.h"
#include "data/TMainDM.h"

namespace {

/// Answers the question, noting when it was asked; any other message is a problem of the run.
class Asked : public TDialogs::Sink
{
public:
    TDialogs::Answer show(TDialogs::Kind kind, const QString& text) override
    {
        if (kind != TDialogs::Kind::Question) {
            problem = text;
            return TDialogs::Answer::No;
        }
        askedAfterMs = double(timer.nsecsElapsed()) / 1e6;
        return yes ? TDialogs::Answer::Yes : TDialogs::Answer::No;
    }
    QElapsedTimer timer;
    double askedAfterMs = -1;
    bool yes = false;
    QString problem;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Bench::Target target;
    if (!Bench::readCommandLine(&target, out))
        return 2;
    const int runs = target.rest.isEmpty() ? 9 : target.rest.first().toInt();
    TMainDM dm;
    Bench::login(dm, target, QStringLiteral("C0"));
    Asked asked;
    TDialogs::setSink(&asked);
    Bench::printHeader(out);

    // Every book: the question comes after the count alone.
    Catalogue::Criteria all;
    all.yearFrom = QStringLiteral("1990");
    all.yearTo = QStringLiteral("2025");
    QList<double> ours;
    if (Catalogue::SelectBooks(dm, dm.ComDS, all) != 0 || !asked.problem.isEmpty()) {
        out << "the question did not come: " << asked.problem << Qt::endl;
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        asked.timer.start();
        Catalogue::SelectBooks(dm, dm.ComDS, all);
        ours << asked.askedAfterMs;
    }
    QSqlQuery floor(dm.MainADOCon.database());
    floor.prepare(QStringLiteral("SELECT COUNT(*) FROM Book WHERE Book.PubYear between ? and ?"));
    qint64 books = 0;
    const QList<double> floorMs = Bench::timeRuns(runs, [&] {
        floor.addBindValue(1990);
        floor.addBindValue(2025);
        if (!floor.exec() || !floor.next())
            return false;
        books = floor.value(0).toLongLong();
        return true;
    });
    Bench::printRow(out, target.backendName, QStringLiteral("question for every book"),
                    Bench::median(ours), Bench::median(floorMs),
                    QStringLiteral("%1 books").arg(books));

    // About 10,000 books: the first subject class over its first years of publication.
    QSqlQuery years(dm.MainADOCon.database());
    if (!years.exec(QStringLiteral("SELECT ClsNo, PubYear, COUNT(*) FROM Book WHERE ClsNo = "
                                   "(SELECT MIN(ClsNo) FROM Book) GROUP BY ClsNo, PubYear ORDER "
                                   "BY PubYear")))
        return 1;
    Catalogue::Criteria some;
    for (qint64 selected = 0; selected < 10000 && years.next();) {
        some.subjects = {years.value(0).toString()};
        if (some.yearFrom.isEmpty())
            some.yearFrom = years.value(1).toString();
        some.yearTo = years.value(1).toString();
        selected += years.value(2).toLongLong();
    }
    years.finish();
    asked.yes = true;
    int count = 0;
    const QList<double> selection = Bench::timeRuns(
        runs,
        [&] {
            asked.timer.start();
            count = Catalogue::SelectBooks(dm, dm.ComDS, some);
            return count > 0;
        },
        1);
    Bench::printRow(out, target.backendName, QStringLiteral("catalogue selection"),
                    Bench::median(selection), 0, QStringLiteral("%1 books").arg(count));
    out.flush();

    // The report module signs in on its own; it reads the books from the dataset alone.
    ReportBenchSetup setup({});
    TReportDM& reports = setup.reports;
    const QString start = QStringLiteral("    /  /  ");
    if (!measure("PrintCatalogue (Word)", count, reports,
                 [&] { reports.PrintCatalogue(dm.ComDS, nullptr, start, start); }))
        return 1;
    if (!measure("ExportCatalogueToExcel", count, reports,
                 [&] { reports.ExportCatalogueToExcel(dm.ComDS, nullptr, start, start); }))
        return 1;
    return asked.problem.isEmpty() ? 0 : 1;
}
