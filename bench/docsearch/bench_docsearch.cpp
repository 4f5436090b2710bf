// The search bar of a document window over the generated company, taken the way the window takes
// it: the filled fields through DocumentSearch::Apply into the kind's header dataset of TMainDM,
// opened, and the rows a maximized grid shows read through its model. Beside it the floor: the
// same statement with the same values and ordering, prepared once, run and read to the end. Once
// per search, the statement of the joined form (DISTINCT over the header joined to its lines and
// party) is timed too and must return the same rows.
//
//   bench_docsearch (--sqlite FILE | --config DBSet.INI) [runs] [--kind K]

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "bench/common/BenchHarness.h"
#include "data/DocumentSearch.h"
#include "data/Schema.h"
#include "data/SearchCondition.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSetModel.h"
#include "tools/Generator.h"

namespace {

/// Rows a maximized document list shows without scrolling.
constexpr int VisibleRows = 40;

// A search as the benchmark runs it: the title labels the printed row and any error line, and the
// fields are what the search bar would hold.
struct Search
{
    QString title;
    DocumentSearch::Fields fields;
};

// Binds the values positionally in order and returns the first column of the first row, or an
// invalid QVariant when the statement fails to run or returns no row.
QVariant scalar(Connection& con, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(con.database());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

/// Searches of the head office's documents of `kind`, on values read from the generated data.
QList<Search> searches(Connection& con, const DocKindDef& kind, QString* error)
{
    const QString h = kind.header;
    const int count =
        scalar(con, QStringLiteral("select count(*) from %1 where SArea='C0'").arg(h)).toInt();
    // The middle header number picks one real document; for example 1000 headers at C0 give PNo
    // 500, whose date and smallest line book number seed the searches below.
    const int middle = count / 2;
    const QDate day = SqlDialect::toDate(scalar(
        con, QStringLiteral("select EDate from %1 where SArea='C0' and PNo=?").arg(h), {middle}));
    const QString book =
        scalar(con,
               QStringLiteral("select min(BookNo) from %1 where SArea='C0' and PNo=?")
                   .arg(kind.detail),
               {middle})
            .toString();
    const qint64 books = scalar(con, QStringLiteral("select count(*) from Book")).toLongLong();
    // Any empty read (no headers, no header numbered `middle`, no lines on it, or no books) ends
    // here with an empty list, which main reports before exiting with 1.
    if (count == 0 || !day.isValid() || book.isEmpty() || books == 0) {
        *error = QStringLiteral("no documents of %1 at C0: %2").arg(h, con.lastErrorText());
        return {};
    }
    // Each search starts from default Fields and sets only what its filler names, so every other
    // field stays empty.
    const auto fields = [](auto fill) {
        DocumentSearch::Fields f;
        fill(f);
        return f;
    };
    const QDate monthStart(day.year(), day.month(), 1);
    return {
        {QStringLiteral("number %1").arg(middle),
         fields([&](auto& f) { f.number = QString::number(middle); })},
        {QStringLiteral("number \"12*\""),
         fields([](auto& f) { f.number = QStringLiteral("12*"); })},
        {QStringLiteral("one day %1").arg(day.toString(QStringLiteral("yyyy/MM/dd"))),
         fields([&](auto& f) { f.from = day; })},
        {QStringLiteral("month %1").arg(monthStart.toString(QStringLiteral("yyyy/MM"))),
         fields([&](auto& f) {
             // The month runs from its first day to the day before the next month's first; a day
             // of 2023-02-14 gives 2023-02-01 to 2023-02-28.
             f.from = monthStart;
             f.to = monthStart.addMonths(1).addDays(-1);
         })},
        {QStringLiteral("year %1").arg(day.year()), fields([&](auto& f) {
             f.from = QDate(day.year(), 1, 1);
             f.to = QDate(day.year(), 12, 31);
         })},
        {QStringLiteral("uncompleted"), fields([](auto& f) { f.uncompleted = true; })},
        {QStringLiteral("book %1").arg(book), fields([&](auto& f) { f.bookNo = book.toLower(); })},
        {QStringLiteral("book %1 (in every year)")
             .arg(Generator::bookNo(Generator::HistoryBook, books)),
         fields([&](auto& f) { f.bookNo = Generator::bookNo(Generator::HistoryBook, books); })},
        {QStringLiteral("book \"AB*\""), fields([](auto& f) { f.bookNo = QStringLiteral("AB*"); })},
        {QStringLiteral("book \"*%1\"").arg(book.right(5)),
         fields([&](auto& f) { f.bookNo = QLatin1Char('*') + book.right(5); })},
    };
}

/// The joined form of the same search: every header once through DISTINCT.
QString joinedForm(Backend backend, const DocKindDef& kind, const DocumentSearch::Fields& f,
                   QVariantMap* values)
{
    const QString h = kind.header;
    const QString d = kind.detail;
    // The party side of the kind chooses both the table and its key column: Customer with CustNo,
    // otherwise Vendor with VNo.
    const bool customer = kind.party == PartySide::Customer;
    const QString t = customer ? QStringLiteral("Customer") : QStringLiteral("Vendor");
    const QString key = customer ? QStringLiteral("CustNo") : QStringLiteral("VNo");
    SearchCondition c(backend, h);
    // Conditions are qualified with their table names because the header, line and party tables
    // share column names once joined.
    c.addText(h + QStringLiteral(".PNo"), f.number);
    c.addText(t + (customer ? QStringLiteral(".CustName") : QStringLiteral(".VName")), f.partyName);
    c.addText(d + QStringLiteral(".BookNo"), f.bookNo);
    // A one-sided range becomes a single day; with only from = 2023-02-14 both ends are that day,
    // so dayFrom is 2023-02-14 and dayAfter is 2023-02-15, and the test is half-open on the day
    // after the last.
    const QDate first = f.from.isValid() ? f.from : f.to;
    const QDate last = f.to.isValid() ? f.to : f.from;
    if (first.isValid())
        c.add(QStringLiteral("%1.EDate >= :dayFrom and %1.EDate < :dayAfter").arg(h),
              {{QStringLiteral("dayFrom"), SqlDialect::dateValue(first)},
               {QStringLiteral("dayAfter"), SqlDialect::dateValue(last.addDays(1))}});
    if (f.uncompleted)
        c.add(QStringLiteral("%1.EComplete = 0").arg(h));
    *values = c.values();
    // The branch value is added after the condition's values, under the name the statement's
    // `:area` uses.
    values->insert(QStringLiteral("area"), QStringLiteral("C0"));
    // DISTINCT over the header's columns keeps a header once even when several of its lines match;
    // the outer joins keep headers that have no lines or no matching party.
    return QStringLiteral(
               "select distinct %1.* from %1 left outer join %2 on (%1.SArea=%2.SArea and "
               "%1.PNo=%2.PNo) left outer join %3 on (%1.%4=%3.%5) where %1.SArea = :area "
               "and %6 order by %1.PNo")
        .arg(h, d, t, kind.partner, key, c.where());
}

/// Runs a prepared statement with its values and reads every value of every row; -1 on failure.
int readAll(QSqlQuery& q, const QVariantMap& values)
{
    // The map's keys carry no colon, so one is prefixed to match the named placeholders.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        return -1;
    const int columns = q.record().count();
    // Every value is copied into `held` so that reading cost is part of the measured time; only
    // the row count is returned.
    QVariantList held;
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            held << q.value(c);
        ++rows;
    }
    // Finishing releases the result set so the same prepared query can be executed again on the
    // next run.
    q.finish();
    return rows;
}

/// Reads what the grid paints first: the model's row count and every cell of its visible rows.
qint64 readVisibleRows(const TDataSetModel& model)
{
    qint64 cells = 0;
    // At most VisibleRows rows are read, and each cell with a non-empty text adds one to the
    // count.
    const int rows = std::min(model.rowCount(), VisibleRows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            cells += model.data(model.index(r, c)).toString().isEmpty() ? 0 : 1;
    }
    return cells;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Bench::Target target;
    if (!Bench::readCommandLine(&target, out))
        return 2;
    int runs = 5;
    int kindCode = 3;
    // `--kind K` sets the kind code and any other token sets the run count, the last one winning;
    // "3 --kind 7" gives 3 runs of kind 7, and a token that is not a number gives 0.
    for (int i = 0; i < target.rest.size(); ++i) {
        if (target.rest.at(i) == QLatin1String("--kind") && i + 1 < target.rest.size())
            kindCode = target.rest.at(++i).toInt();
        else
            runs = target.rest.at(i).toInt();
    }
    const DocKindDef* kind = Schema::docKind(kindCode);
    // The joined form needs both a line table and a partner column, so kinds lacking either are
    // refused.
    if (!kind || kind->detail.isEmpty() || kind->partner.isEmpty()) {
        out << "not a document kind with lines and a partner: " << kindCode << Qt::endl;
        return 2;
    }

    TMainDM dm;
    Bench::login(dm, target, QStringLiteral("C0"));
    Connection& con = dm.MainADOCon;
    TDataSet* header = dm.DataSetByName(kind->headerDataSet);
    if (!header) {
        out << "no dataset " << kind->headerDataSet << Qt::endl;
        return 2;
    }
    QString error;
    const QList<Search> all = searches(con, *kind, &error);
    if (all.isEmpty()) {
        out << error << Qt::endl;
        return 1;
    }

    Bench::printHeader(out);
    // The model is built once over the header dataset and reads whatever the dataset holds after
    // each reopen.
    TDataSetModel model(header);
    int failed = 0;
    for (const Search& s : all) {
        int shown = 0;
        // A run whose lambda returns false is not timed, so a list shorter than `runs` is treated
        // as a failed search.
        const QList<double> ours = Bench::timeRuns(
            runs,
            [&] {
                // Apply is given the closed dataset; opening it afterwards runs the statement and
                // parameters Apply set.
                header->close();
                if (!DocumentSearch::Apply(*header, *kind, QStringLiteral("C0"), s.fields) ||
                    !header->open())
                    return false;
                readVisibleRows(model);
                // This record count is the figure the floor and the joined form must both match.
                shown = header->recordCount();
                return true;
            },
            1);
        if (ours.size() < runs) {
            out << s.title << ": " << header->lastError().text() << Qt::endl;
            ++failed;
            continue;
        }

        // The floor: the statement Apply made, with its values.
        QVariantMap values;
        // The floor copies the dataset's statement and parameter values as they stand after the
        // last timed run, so it runs exactly what Apply built.
        for (const QString& name : header->paramNames())
            values.insert(name, header->param(name));
        QSqlQuery floorQuery(con.database());
        floorQuery.setForwardOnly(true);
        int floorRows = 0;
        // Preparation happens once outside the timing, and a failure here stops the whole
        // benchmark, unlike a row mismatch, which only counts as failed.
        if (!floorQuery.prepare(header->sql())) {
            out << "prepare: " << floorQuery.lastError().text() << Qt::endl;
            return 1;
        }
        const QList<double> floor = Bench::timeRuns(
            runs, [&] { return (floorRows = readAll(floorQuery, values)) >= 0; }, 1);
        if (floor.size() < runs) {
            out << "floor: " << floorQuery.lastError().text() << Qt::endl;
            return 1;
        }

        // The joined form, once: its time, and the same rows.
        QVariantMap joinedValues;
        QSqlQuery joined(con.database());
        joined.setForwardOnly(true);
        QElapsedTimer t;
        // Unlike the floor, this single timing includes preparing the statement as well as running
        // and reading it.
        t.start();
        const bool prepared =
            joined.prepare(joinedForm(con.backend(), *kind, s.fields, &joinedValues));
        const int joinedRows = prepared ? readAll(joined, joinedValues) : -1;
        const double joinedMs = t.nsecsElapsed() / 1e6;
        // A mismatch is reported and counted, but the row is still printed below.
        if (joinedRows != shown || floorRows != shown) {
            out << s.title << ": " << shown << " rows, floor " << floorRows << ", joined form "
                << joinedRows << " " << joined.lastError().text() << Qt::endl;
            ++failed;
        }

        Bench::printRow(
            out, target.backendName,
            QStringLiteral("%1 search, %2: first %3 rows on screen")
                .arg(kind->header, s.title)
                .arg(VisibleRows),
            Bench::median(ours), Bench::median(floor),
            QStringLiteral("%1 rows; joined form %2 ms, same rows; %3 runs, worst %4 ms")
                .arg(shown)
                .arg(joinedMs, 0, 'f', 1)
                .arg(runs)
                .arg(*std::max_element(ours.begin(), ours.end()), 0, 'f', 1));
    }
    // Any failed or mismatched search makes the exit status 1.
    return failed ? 1 : 0;
}
