/*
 * Tests SearchCondition, which turns text typed for a column into a where clause of placeholders
 * plus bound values. search inserts the books of Rows into a demo database for each backend and
 * checks which of them each typed pattern finds through a TDataSet. prefixUsesIndex reads the
 * query plan of a prefix search. positionalKeepsTheOrderOfValues turns the named placeholders into
 * positional ones. qualifiedColumns runs conditions on alias- or table-qualified columns against
 * an Orders fixture that is built once per backend in m_orders and reused by every row of that
 * backend.
 */
#include <map>
#include <memory>
#include <tuple>

#include <QSqlQuery>
#include <QtTest>

#include "../support/DemoEnv.h"
#include "../support/TestDb.h"
#include "data/SearchCondition.h"
#include "data/dataset/TDataSet.h"

namespace {

// One book of the fixture; search inserts a null name or a zero year as SQL NULL.
struct BookRow
{
    const char* no;
    const char* name;
    int year;
};

/// Numbers and titles that tell letter case, prefixes and typed wildcards apart.
const BookRow Rows[] = {
    {"AB001", "唐詩三百首", 1998},  {"ab002", "Poems of TANG", 1999}, {"ABC-1", "詩經", 2001},
    {"XAB01", "宋詞", 2001},        {"A%B01", "100% Sure", 1998},     {"A_B01", "Under_score", 1998},
    {"ÉTÉ01", "Été", 2002},         {"N0001", nullptr, 0}, // no title, no year
};

/// The rows of the table above that the dataset holds (the demo books around them are ignored).
QStringList found(TDataSet& ds)
{
    // Only the numbers listed in Rows are kept, so the demo books that DemoEnv already holds never
    // change the result.
    QStringList ours;
    for (const BookRow& r : Rows)
        ours << QString::fromUtf8(r.no);
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row) {
        const QString no = ds.value(row, QStringLiteral("BookNo")).toString();
        if (ours.contains(no))
            out << no;
    }
    // Sorted so the comparison with the sorted expected lists of search_data does not depend on
    // the order the database returns rows in.
    out.sort();
    return out;
}

/// Orders of one branch with lines, for conditions on columns qualified by table or alias.
struct Orders
{
    // Members are destroyed in reverse order of declaration, so con is released before db.
    std::unique_ptr<TestDb> db;
    std::unique_ptr<Connection> con;

    explicit Orders(Backend backend)
    {
        // The schema is made for area C0 only, the area every order and line below uses; any
        // failure stops the whole run.
        db = TestDb::create(backend);
        QString error;
        if (!db || !db->createSchema({QStringLiteral("C0")}, &error))
            qFatal("schema: %s", qPrintable(error));
        con = db->connect(QStringLiteral("orders"));
        exec("INSERT INTO Customer (CustNo, CustName) VALUES ('A001', 'Reader')", {});
        for (const char* book : {"B001", "B002", "X12"})
            exec("INSERT INTO Book (BookNo) VALUES (?)", {book});
        // (number, source purchase number): 3 was entered here and has none
        const QList<std::pair<int, QVariant>> orders = {
            {1, 12}, {2, 15}, {3, QVariant(QMetaType(QMetaType::Int))}, {4, 112}, {5, 212}};
        // SOrdNo values 12, 15, 112 and 212 give the qualified cases their numbers: prefix "1*"
        // finds orders 1, 2 and 4, and suffix "*12" finds orders 1, 4 and 5.
        for (const auto& [pno, sOrdNo] : orders)
            exec("INSERT INTO OrderM (SArea, PNo, CustNo, SOrdNo, EComplete) VALUES ('C0', ?, 'A001', ?, 0)",
                 {pno, sOrdNo});
        // Order 2 has two B002 lines, so only the distinct in qualifiedColumns keeps it to one
        // row; order 3 has no line and joins to nulls.
        const QList<std::tuple<int, const char*, double>> lines = {
            {1, "B001", 12.5}, {2, "B002", 3}, {2, "B002", 4}, {4, "B001", 7}, {5, "X12", 12}};
        int n = 0;
        // n is incremented before use, so the five lines get ETime "10:00:01" through "10:00:05".
        for (const auto& [pno, book, price] : lines)
            exec("INSERT INTO OrdDetail (SArea, PNo, BookNo, Price, ETime) VALUES ('C0', ?, ?, ?, ?)",
                 {pno, book, price, QStringLiteral("10:00:%1").arg(++n, 2, 10, QLatin1Char('0'))});
    }

    // Any failing fixture statement ends the test run with qFatal instead of failing one case.
    void exec(const char* sql, const QVariantList& values)
    {
        if (!TestDb::exec(*con, QString::fromUtf8(sql), values).isActive())
            qFatal("fixture statement failed");
    }
};


} // namespace

using Numbers = QList<int>;

class TestSearchCondition : public QObject
{
    Q_OBJECT

    /// Made once per backend, on first use; dropped before the application ends.
    std::map<Backend, std::unique_ptr<Orders>> m_orders;
    // operator[] inserts an empty pointer on the first lookup for a backend, which is then filled;
    // later calls return the same fixture.
    Orders& orders(Backend backend)
    {
        auto& made = m_orders[backend];
        if (!made)
            made = std::make_unique<Orders>(backend);
        return *made;
    }

private slots:
    void cleanupTestCase() { m_orders.clear(); }
    void search_data();
    void search();
    void prefixUsesIndex_data() { TestDb::addBackendRows(); }
    void prefixUsesIndex();
    void positionalKeepsTheOrderOfValues();
    void qualifiedColumns_data();
    void qualifiedColumns();
};

// Each case yields a row whose values fill the columns after backend; expected is sorted to match
// what found returns.
void TestSearchCondition::search_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    struct Case
    {
        const char* name;
        const char* column;
        const char* typed;
        QStringList expected;
    };
    // Typed text is trimmed (" ab001 " finds AB001), and a star counts as a wildcard only at
    // either end: "A*1" and "***" find nothing, while "*" alone skips rows where the column is
    // NULL, as N0001 shows for title and year.
    const QList<Case> cases = {
        {"exact ignores case", "BookNo", " ab001 ", {"AB001"}},
        {"prefix ignores case", "BookNo", "aB*", {"AB001", "ABC-1", "ab002"}},
        {"suffix", "BookNo", "*01", {"A%B01", "AB001", "A_B01", "XAB01", "ÉTÉ01", "N0001"}},
        {"inside", "BookName", "*詩*", {"AB001", "ABC-1"}},
        {"star inside matches itself", "BookNo", "A*1", {}},
        {"typed percent matches itself", "BookNo", "A%*", {"A%B01"}},
        {"typed underscore matches itself", "BookNo", "*_B01", {"A_B01"}},
        {"star alone matches all", "BookNo", "*", {"A%B01", "AB001", "ABC-1", "A_B01", "XAB01", "ab002", "ÉTÉ01", "N0001"}},
        {"star alone skips a missing title", "BookName", "*", {"A%B01", "AB001", "ABC-1", "A_B01", "XAB01", "ab002", "ÉTÉ01"}},
        {"two stars skip a missing title", "BookName", " ** ", {"A%B01", "AB001", "ABC-1", "A_B01", "XAB01", "ab002", "ÉTÉ01"}},
        {"star alone skips a missing year", "PubYear", "*", {"A%B01", "AB001", "ABC-1", "A_B01", "XAB01", "ab002", "ÉTÉ01"}},
        {"a star between stars matches itself", "BookName", "***", {}},
        {"letters beyond ASCII", "BookNo", "été*", {"ÉTÉ01"}},
        {"number column exact", "PubYear", "2001", {"ABC-1", "XAB01"}},
        {"number column pattern", "PubYear", "199*", {"A%B01", "AB001", "A_B01", "ab002"}},
        {"quote cannot end the text", "BookName", "x' or '1'='1", {}},
    };
    // The callback receives row, which starts a named data row that the streamed values complete.
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        for (const Case& c : cases) {
            QStringList expected = c.expected;
            expected.sort();
            row(c.name) << QString::fromLatin1(c.column) << QString::fromUtf8(c.typed) << expected;
        }
    });
}

void TestSearchCondition::search()
{
    QFETCH(Backend, backend);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    // A fresh DemoEnv per row, so inserts from one case never reach another.
    DemoEnv env(backend);
    for (const BookRow& r : Rows)
        env.exec(QStringLiteral("INSERT INTO Book (BookNo, BookName, PubYear) VALUES (?, ?, ?)"),
                 {QString::fromUtf8(r.no), r.name ? QVariant(QString::fromUtf8(r.name)) : QVariant(),
                  r.year ? QVariant(r.year) : QVariant()});

    SearchCondition condition(backend, QStringLiteral("Book"));
    // addText returns true once it has added a term for the column.
    QVERIFY(condition.addText(column, typed));
    // The trimmed typed text must not appear in the clause, so quotes and percent signs cannot
    // alter the statement.
    QVERIFY(!condition.where().contains(typed.trimmed())); // only placeholders reach the statement
    TDataSet ds(env.dm->MainADOCon, QStringLiteral("SearchDS"));
    // applyTo receives the start of the statement; the condition supplies the clause after "where"
    // and its values.
    condition.applyTo(ds, QStringLiteral("select * from Book where "));
    QVERIFY2(ds.open(), qPrintable(ds.lastError().text()));
    QCOMPARE(found(ds), expected);
}

void TestSearchCondition::prefixUsesIndex()
{
    QFETCH(Backend, backend);
    DemoEnv env(backend);
    SearchCondition condition(backend, QStringLiteral("Book"));
    // Text of blanks only adds nothing, returns false and leaves the condition empty.
    QVERIFY(!condition.addText(QStringLiteral("BookNo"), QStringLiteral("  ")));
    QVERIFY(condition.isEmpty());
    condition.addText(QStringLiteral("BookNo"), QStringLiteral("AB*"));

    // The plan of the statement as the dataset runs it, with the values written in.
    QString sql = QStringLiteral("select BookNo from Book where ") + condition.where();
    // EXPLAIN runs the statement text without bound values, so each named placeholder is replaced
    // by its value in quotes.
    const QVariantMap values = condition.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sql.replace(QLatin1Char(':') + it.key(), QLatin1Char('\'') + it.value().toString() + QLatin1Char('\''));
    QSqlQuery q(env.check->database());
    // Disabling sequential scans makes Postgres pick the index whenever it can use one, even on a
    // small table.
    if (backend == Backend::Postgres)
        VERIFY_SQL(q, q.exec(QStringLiteral("SET enable_seqscan = off")));
    // SQLite's EXPLAIN QUERY PLAN puts the plan text in column 3; for other backends the first
    // column of EXPLAIN is read.
    VERIFY_SQL(q, q.exec((backend == Backend::Sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ")
                                                      : QStringLiteral("EXPLAIN "))
                         + sql));
    QString plan;
    while (q.next())
        plan += q.value(backend == Backend::Sqlite ? 3 : 0).toString() + QLatin1Char('\n');
    QVERIFY2(plan.contains(QStringLiteral("ix_book_bookno_search"), Qt::CaseInsensitive), qPrintable(plan));
}

// Each "h*" adds two values and "*" on BookName adds none, so values grows from 1 to 11.
void TestSearchCondition::positionalKeepsTheOrderOfValues()
{
    // Ten values and more: ":w1" must not take the place of the start of ":w10".
    DemoEnv env(Backend::Sqlite);
    SearchCondition condition(Backend::Sqlite, QStringLiteral("Book"));
    for (int i = 0; i < 5; ++i)
        condition.addText(QStringLiteral("BookNo"), QStringLiteral("h*")); // two values each
    condition.addText(QStringLiteral("BookName"), QStringLiteral("*"));
    // The list starts with "NONE", so positional must append after existing values; the first
    // appended value is "h", at index 1.
    QVariantList values{QStringLiteral("NONE")};
    const QString where = condition.positional(&values);
    QVERIFY(!where.contains(QLatin1Char(':')));
    QCOMPARE(values.size(), 1 + 10);
    QCOMPARE(values.at(1), QVariant(QStringLiteral("h")));
    TDataSet named(env.dm->MainADOCon, QStringLiteral("SearchDS"));
    condition.applyTo(named, QStringLiteral("select * from Book where "));
    QVERIFY(named.open());
    QVERIFY(named.recordCount() > 0);
    // The count query consumes "NONE" with its leading BookNo<>? and then the condition's values
    // in order; it must match the dataset that bound the values by name.
    QCOMPARE(TestDb::scalar(*env.check,
                            QStringLiteral("select count(*) from Book where BookNo<>? and ") + where,
                            values)
                 .toInt(),
             named.recordCount());
}

// Number columns take the typed text as a number: "012" finds order 1 through SOrdNo 12, while
// text with SQL, letters or a value too large finds no order.
void TestSearchCondition::qualifiedColumns_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("aliased");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Numbers>("expected");
    struct Case
    {
        const char* name;
        bool aliased;
        const char* column;
        const char* typed;
        Numbers expected;
    };
    const QList<Case> cases = {
        {"alias_number_whole", true, "m.SOrdNo", "12", {1}},
        {"alias_number_prefix", true, "m.SOrdNo", "1*", {1, 2, 4}},
        {"alias_number_leading_zero_is_the_number", true, "m.SOrdNo", "012", {1}},
        {"alias_number_with_sql_finds_nothing", true, "m.SOrdNo", "12 or 1=1", {}},
        {"alias_number_pattern_of_letters_finds_nothing", true, "m.SOrdNo", "*x1*", {}},
        {"alias_number_too_big_finds_nothing", true, "m.SOrdNo", "99999999999999999999", {}},
        {"alias_ignores_case", true, "M.SORDNO", "15", {2}},
        {"alias_key_suffix", true, "m.PNo", "*2", {2}},
        {"alias_text_prefix", true, "d.BookNo", "b00*", {1, 2, 4}},
        {"alias_decimal_whole", true, "d.Price", "12.50", {1}},
        {"table_number_whole", false, "OrderM.PNo", "3", {3}},
        {"table_number_suffix", false, "OrderM.SOrdNo", "*12", {1, 4, 5}},
        {"table_text_whole", false, "OrdDetail.BookNo", "b001", {1, 4}},
    };
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        for (const Case& c : cases)
            row(c.name) << c.aliased << QString::fromLatin1(c.column) << QString::fromLatin1(c.typed)
                        << c.expected;
    });
}

// The alias map lets "m." and "d." columns, in any letter case, stand for OrderM and OrdDetail;
// without it the columns carry table names.
void TestSearchCondition::qualifiedColumns()
{
    QFETCH(Backend, backend);
    QFETCH(bool, aliased);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(Numbers, expected);

    // The joined search of the order window, written both ways.
    SearchCondition condition = aliased
        ? SearchCondition(backend, {}, {{QStringLiteral("m"), QStringLiteral("OrderM")},
                                        {QStringLiteral("d"), QStringLiteral("OrdDetail")}})
        : SearchCondition(backend);
    QVERIFY(condition.addText(column, typed));
    const QString sql = aliased
        ? QStringLiteral("select distinct m.PNo from OrderM m left outer join OrdDetail d on "
                         "(m.SArea=d.SArea and m.PNo=d.PNo) where m.SArea='C0' and %1 order by m.PNo")
        : QStringLiteral("select distinct OrderM.PNo from OrderM left outer join OrdDetail on "
                         "(OrderM.SArea=OrdDetail.SArea and OrderM.PNo=OrdDetail.PNo) "
                         "where OrderM.SArea='C0' and %1 order by OrderM.PNo");
    // Only texts longer than two characters are checked here, so "3", "15" and "12" skip the
    // check.
    if (typed.size() > 2)
        QVERIFY(!condition.where().contains(typed)); // only placeholders reach the statement
    QVariantList values;
    // positional fills values in the order the clause uses them, matching the ? marks of the
    // statement.
    const QString where = condition.positional(&values);
    QSqlQuery q = TestDb::exec(*orders(backend).con, sql.arg(where), values);
    VERIFY_SQL(q, q.isActive());
    Numbers found;
    // Rows come in order of PNo, so found compares directly with the ascending lists in the cases.
    while (q.next())
        found << q.value(0).toInt();
    QCOMPARE(found, expected);
}

// Runs without a widget application, since only datasets and queries are used.
QTEST_GUILESS_MAIN(TestSearchCondition)
#include "tst_searchcondition.moc"
