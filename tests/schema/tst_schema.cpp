/*
 * Tests the database schema on every backend row from TestDb::addBackendRows, through one fresh
 * TestDb per test. The schema starts from one of three sources: the admin tool's init or upgrade,
 * createSchema or loadDemo, or a version-one script run by makeVersionOne. Constraint tests run
 * each statement in a TransactionGuard and compare row counts before and after. View tests compare
 * rows rendered as slash-joined strings. Before the admin tool alters the schema, each test closes
 * its Connection and then queries through it again, so later reads see the changed columns.
 * decimalRound and storedDateTime check SqlDialect conversions without any database.
 */
#include <memory>

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "../support/AdminRun.h"
#include "../support/TestDb.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/procedures/Procedures.h"

namespace {

QStringList columnsOf(Connection& con, const QString& relation)
{
    // WHERE 0=1 returns no rows but still yields the full record. The column names therefore come
    // in the relation's own order without reading any data.
    QSqlQuery q = TestDb::exec(con, QStringLiteral("SELECT * FROM %1 WHERE 0=1").arg(relation));
    QStringList names;
    // Names are lowercased because the backends report them in different letter cases; the lists
    // compared against them are lowercase too.
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i).toLower();
    return names;
}

// Lowercases every entry so the relation list can be searched without regard to case.
QStringList lower(const QStringList& list)
{
    QStringList out;
    for (const QString& s : list)
        out << s.toLower();
    return out;
}

/// A database of the first version, with rows in every table that version had.
bool makeVersionOne(const TestDb& db, Connection& con)
{
    // HEYU_SCHEMA_FIXTURES is a build-time path. The SQLite backend gets its own script, and every
    // other backend gets the PostgreSQL one.
    const QString file =
        QStringLiteral(HEYU_SCHEMA_FIXTURES) + (db.settings().backend == Backend::Sqlite
                                                    ? QStringLiteral("/v1_sqlite.sql")
                                                    : QStringLiteral("/v1_postgres.sql"));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString script = QString::fromUtf8(f.readAll());
    // Everything below runs in one transaction, and nothing is committed unless every statement
    // succeeds.
    TransactionGuard tx(con);
    if (!tx.begin())
        return false;
    QSqlQuery q(con.database());
    // A statement ends where a semicolon ends a line, so a semicolon in the middle of a line stays
    // inside its statement.
    for (QString statement : script.split(QStringLiteral(";\n"))) {
        // Without the multiline option ^ matches only at the start, so only one leading comment
        // line is removed from each statement.
        statement.remove(QRegularExpression(QStringLiteral("^--[^\n]*\n")));
        // Text that was only a comment, or the blank tail after the last semicolon, is skipped.
        if (statement.trimmed().isEmpty())
            continue;
        if (!q.exec(statement)) {
            qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            return false;
        }
    }
    // Later tests read these values: B1's price 2274.43, its StockC1 of 4 and LocC0 'A-01', and
    // the two log rows that the next log number continues after. Vendor V1 is named by both books,
    // so deleting it must be refused.
    const QStringList rows = {
        QStringLiteral("INSERT INTO Vendor (VNo, VName, Alliance) VALUES ('C0', '禾嶼', 1), ('C1', "
                       "'台中', 1), ('V1', '青禾', 0)"),
        QStringLiteral(
            "INSERT INTO Clases (ClsNo, ClsENm, ClsCNm) VALUES ('LIT', 'Literature', '文學')"),
        QStringLiteral("INSERT INTO Customer (CustNo, CustName, VIPNo, DiscA) VALUES ('A1', "
                       "'晨光書店', '886001', 0.7), ('A2', '綠野', '', 1)"),
        QStringLiteral("INSERT INTO CustClsNo (CustNo, ClsNo) VALUES ('A1', 'LIT')"),
        QStringLiteral("INSERT INTO Book (BookNo, BookName, VNo, ClsNo, NTPrice, StockC0, "
                       "SStockC0, LocC0, StockC1) VALUES "
                       "('B1', '島嶼的風', 'V1', 'LIT', 2274.43, 12, 3, 'A-01', 4), ('B2', '海岸', "
                       "'V1', NULL, 10, 0, 0, NULL, 9)"),
        QStringLiteral("INSERT INTO Forwarder (FNo, FName) VALUES ('F1', 'Agent')"),
        QStringLiteral("INSERT INTO ExRate (ORI_CR, rate) VALUES ('US', 31.5)"),
        QStringLiteral("INSERT INTO UserPass (UsCode, UsName, SArea, UsPriv, UsHash) VALUES "
                       "('ADMIN', '陳', 'C0', '1FFFFF7777771727', 'h')"),
        QStringLiteral(
            "INSERT INTO LogRec (OPDTime, OPUserC, OPItem, OPKind, OPRemark, SArea) VALUES "
            "('2026-01-02 10:00:00', 'ADMIN', '書籍檔管理作業', '新增', 'B1/島嶼的風', 'C0'), "
            "('2026-01-02 10:05:00', 'ADMIN', '書籍檔管理作業', '更新', 'B2/海岸', 'C0')"),
        QStringLiteral("INSERT INTO BRStock (BookNo, SArea, EDate, Qty, UsCode, BRReason) VALUES "
                       "('B1', 'C0', '2026-01-03 00:00:00', 2, 'ADMIN', '盤點')"),
    };
    for (const QString& sql : rows) {
        if (!q.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return tx.commit();
}

// The tables whose row counts must survive an upgrade unchanged.
const QStringList VersionOneTables = {QStringLiteral("Customer"),  QStringLiteral("CustClsNo"),
                                      QStringLiteral("Vendor"),    QStringLiteral("Book"),
                                      QStringLiteral("Forwarder"), QStringLiteral("Clases"),
                                      QStringLiteral("ExRate"),    QStringLiteral("UserPass"),
                                      QStringLiteral("LogRec"),    QStringLiteral("BRStock")};

} // namespace

// Each _data function that calls TestDb::addBackendRows makes its test run once per backend.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initCreatesEverything_data() { TestDb::addBackendRows(); }
    void initCreatesEverything();
    void decimalRound_data();
    void decimalRound();
    void storedDateTime_data();
    void storedDateTime();
    void totals_data() { TestDb::addBackendRows(); }
    void totals();
    void refusedValues_data() { TestDb::addBackendRows(); }
    void refusedValues();
    void references_data() { TestDb::addBackendRows(); }
    void references();
    void outstandingViews_data() { TestDb::addBackendRows(); }
    void outstandingViews();
    void reconciliationViews_data() { TestDb::addBackendRows(); }
    void reconciliationViews();
    void addBranch_data() { TestDb::addBackendRows(); }
    void addBranch();
    void upgrade_data() { TestDb::addBackendRows(); }
    void upgrade();
    void upgradeFromPreviousVersion_data() { TestDb::addBackendRows(); }
    void upgradeFromPreviousVersion();
    void upgradeRefusedKeepsDatabase_data() { TestDb::addBackendRows(); }
    void upgradeRefusedKeepsDatabase();
};

void TestSchema::initCreatesEverything()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    // Runs the admin tool's init against this database, and a status of 0 means success.
    const AdminRun r = admin(QStringList{QStringLiteral("init")} << db->heyuDbTarget());
    QVERIFY2(r.status == 0, qPrintable(r.err));
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    QCOMPARE(Schema::storedVersion(*con), Schema::version());

    // QSql::AllTables includes views, so the same list serves both the table checks and the view
    // checks.
    const QStringList relations = lower(con->database().tables(QSql::AllTables));
    for (const TableDef& t : Schema::tables()) {
        QVERIFY2(relations.contains(t.name.toLower()), qPrintable(t.name));
        QStringList expected;
        for (const ColumnDef& c : t.columns)
            expected << c.name.toLower();
        // A freshly initialised Book carries exactly one set of branch columns, those of C0, after
        // its defined columns. Columns for any other branch would make the comparison fail.
        if (t.name == QLatin1String("Book")) {
            for (const ColumnDef& c : Schema::branchBookColumns(QStringLiteral("C0")))
                expected << c.name.toLower();
        }
        // The comparison is ordered, so the columns must match in both name and position, not just
        // as a set.
        QCOMPARE(columnsOf(*con, t.name), expected);
    }
    const QMap<QString, QStringList> viewColumns = {
        {QStringLiteral("SumQuoteDetail"), {"sarea", "pno", "sumqty", "sumprice"}},
        {QStringLiteral("SumExpDetail"), {"sarea", "pno", "sumqty", "sumprice"}},
        {QStringLiteral("OrdYetExp"),
         {"pno", "sarea", "custno", "custname", "edate", "bookno", "sumqty", "surqty"}},
        {QStringLiteral("BuyYetImp"),
         {"pno", "sarea", "vno", "vname", "edate", "bookno", "sumqty", "surqty", "predate"}},
        {QStringLiteral("BuyYetImpCust"),
         {"pno", "sarea", "vno", "vname", "edate", "bookno", "sumqty", "surqty", "predate",
          "custno"}},
        {QStringLiteral("ImpComView"),
         {"sarea", "ukind", "pno", "edate", "ano", "aname", "atel", "aadd", "sumqty", "ntprice",
          "ori_cr"}},
        {QStringLiteral("ExpComView"),
         {"sarea", "ukind", "pno", "edate", "ano", "aname", "atel", "aadd", "sumqty", "ntprice",
          "ori_cr"}},
        {QStringLiteral("BuyComView"),
         {"sarea", "ukind", "pno", "edate", "ano", "aname", "atel", "aadd", "carea", "sumqty",
          "ntprice", "ori_cr"}},
        {QStringLiteral("ImpComView2"),
         {"sarea", "ukind", "pno", "edate", "invoice", "ano", "aname", "atel", "aadd", "ori_cr",
          "sumqty", "ntprice", "sumprice"}},
        {QStringLiteral("ImpORIComView"),
         {"sarea", "ukind", "pno", "edate", "ano", "aname", "ori_cr", "sumprice"}},
        {QStringLiteral("ExpORIComView"),
         {"sarea", "ukind", "pno", "edate", "ano", "aname", "ori_cr", "sumprice"}},
        {QStringLiteral("BuyORIComView"),
         {"sarea", "ukind", "pno", "edate", "ano", "aname", "carea", "ori_cr", "sumprice"}},
    };
    // The count check makes a view added to Schema without an entry here fail.
    QCOMPARE(Schema::views().size(), viewColumns.size());
    for (auto it = viewColumns.begin(); it != viewColumns.end(); ++it)
        QCOMPARE(columnsOf(*con, it.key()), it.value());

    // A second init refuses to touch the database.
    QCOMPARE(admin(QStringList{QStringLiteral("init")} << db->heyuDbTarget()).status, 1);
    // The stored version still matches after the refused second init.
    QCOMPARE(Schema::storedVersion(*con), Schema::version());
}

void TestSchema::decimalRound_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    // The decimal product is 113721.5, and half rounds up to 113722.
    QTest::newRow("unsum_2274.43_rate_50") << 2274.43 * 50 << 0 << 113722.0;
    // 12.34 × 30.5 = 376.37, which rounds down to 376.
    QTest::newRow("unsum_12.34_rate_30.5") << 12.34 * 30.5 << 0 << 376.0;
    // The expected 12 means the value is rounded as the decimal 11.5, whatever the double nearest
    // 1.15 × 10 is.
    QTest::newRow("binary_just_below_half") << 1.15 * 10 << 0 << 12.0;
    // -113721.5 goes to -113722, so halves round away from zero rather than upward.
    QTest::newRow("negative_half_away_from_zero") << -2274.43 * 50 << 0 << -113722.0;
    QTest::newRow("cents_1.005") << 1.005 << 2 << 1.01;
    // 999.995 to two places carries into the thousands, giving 1000.00.
    QTest::newRow("cents_carry_999.995") << 999.995 << 2 << 1000.0;
    QTest::newRow("below_half") << 0.49 << 0 << 0.0;
    QTest::newRow("tiny") << 0.0004 << 0 << 0.0;
    // Negative digits round to the left of the point: 1250 to hundreds is 1300.
    QTest::newRow("tens") << 1250.0 << -2 << 1300.0;
    QTest::newRow("already_whole") << 726.0 << 0 << 726.0;
}

void TestSchema::decimalRound()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, expected);
    QCOMPARE(SqlDialect::decimalRound(value, digits), expected);
}

void TestSchema::storedDateTime_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDateTime>("expected");
    // A leap day is used, so the calendar checks below have a valid day to compare against.
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 5, 9));
    QTest::newRow("sqlite_text") << QVariant(QStringLiteral("2024-02-29 12:05:09")) << noon;
    QTest::newRow("iso_text") << QVariant(QStringLiteral("2024-02-29T12:05:09")) << noon;
    QTest::newRow("server_timestamp") << QVariant(noon) << noon;
    // A bare date, stored or as text, reads as the start of that day.
    QTest::newRow("day_only") << QVariant(QDate(2024, 2, 29)) << QDate(2024, 2, 29).startOfDay();
    // 2023 has no 29 February, so the text gives an invalid result rather than a shifted day.
    QTest::newRow("no_such_day") << QVariant(QStringLiteral("2023-02-29 12:05:09")) << QDateTime();
    QTest::newRow("no_such_hour") << QVariant(QStringLiteral("2024-02-29 24:05:09")) << QDateTime();
    QTest::newRow("day_text") << QVariant(QStringLiteral("2024-02-29"))
                              << QDate(2024, 2, 29).startOfDay();
    QTest::newRow("letters_in_the_year")
        << QVariant(QStringLiteral("abcd-02-29 12:05:09")) << QDateTime();
    QTest::newRow("letters_in_place_of_digits")
        << QVariant(QStringLiteral("2024-0a-29 12:05:09")) << QDateTime();
    // A null QString variant, as a NULL column arrives, gives an invalid date and time.
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << QDateTime();
}

void TestSchema::storedDateTime()
{
    QFETCH(QVariant, stored);
    QFETCH(QDateTime, expected);
    const QDateTime read = SqlDialect::toDateTime(stored);
    // Two invalid values carry nothing further to compare, so the values themselves are compared
    // only when a valid one is expected.
    QCOMPARE(read.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(read, expected);
    // toDate must agree with toDateTime. For the invalid rows expected.date() is a null QDate.
    QCOMPARE(SqlDialect::toDate(stored), expected.date());
}

void TestSchema::totals()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    // Only the schema is created, with no demo data, so the vendor and two books below are all the
    // detail lines can refer to.
    QVERIFY(db->createSchema());
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    QVERIFY(TestDb::exec(*con, QStringLiteral("INSERT INTO Vendor (VNo, VName) VALUES ('V1', 'S')"))
                .isActive());
    QVERIFY(TestDb::exec(
                *con,
                QStringLiteral("INSERT INTO Book (BookNo, VNo) VALUES ('B1', 'V1'), ('B2', 'V1')"))
                .isActive());

    struct Case
    {
        const char* name;
        QList<std::pair<double, double>> lines; ///< UnSum, rate
        qint64 sumPrice;
    };
    // Each total is the sum of per-line rounded UnSum × rate. The first case gives 376 + 100 + 250
    // = 726. The third gives 12 + 12 = 24. The last gives -113722 + 101, where 100.5 rounds to
    // 101.
    const QList<Case> cases = {
        {"receipt_of_three_lines", {{12.34, 30.5}, {100, 1}, {250, 1}}, 726},
        {"unsum_2274.43_at_rate_50", {{2274.43, 50}}, 113722},
        {"binary_just_below_half", {{1.15, 10}, {1.15, 10}}, 24},
        {"return_amounts", {{-2274.43, 50}, {100.5, 1}}, -113722 + 101},
    };
    int pno = 0;
    for (const Case& c : cases) {
        ++pno;
        // The same header number goes into three document tables, so the inline query and the two
        // views all total identical lines.
        for (const QString& head :
             {QStringLiteral("ImportM"), QStringLiteral("Quote"), QStringLiteral("ExportM")})
            QVERIFY(TestDb::exec(
                        *con,
                        QStringLiteral("INSERT INTO %1 (SArea, PNo) VALUES ('C0', ?)").arg(head),
                        {pno})
                        .isActive());
        int qty = 0;
        for (const auto& [unSum, rate] : c.lines) {
            // Each line has Qty 1, so the expected SumQty is simply the number of lines in the
            // case.
            ++qty;
            for (const QString& lines : {QStringLiteral("ImpDetail"), QStringLiteral("QuoteDetail"),
                                         QStringLiteral("ExpDetail")}) {
                QSqlQuery q = TestDb::exec(
                    *con,
                    QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, "
                                   "ORI_CR, rate, UnSum, ETime) "
                                   "VALUES ('C0', ?, 'B1', ?, 1, 1, 'X', ?, ?, '10:00:00')")
                        .arg(lines),
                    {pno, unSum, rate, unSum});
                QVERIFY2(q.isActive(), c.name);
            }
        }
        // The literal query, with its CRLF line endings, must run unchanged on every backend and
        // give the same totals as the two views.
        const QString totalQuery = QStringLiteral(
            "Select SArea,PNo,SUM(qty) AS SumQty, SUM(Round(UnSum*rate,0)) AS SumPrice\r\n"
            "from ImpDetail\r\nwhere SArea=? and PNO=?\r\nGroup by SArea,PNo\r\n");
        for (const QString& sql :
             {totalQuery, QStringLiteral("select * from SumQuoteDetail\r\nwhere SArea=? and PNo=?"),
              QStringLiteral("Select * from SumExpDetail\r\nwhere SArea=? and PNO=?")}) {
            QSqlQuery q = TestDb::exec(*con, sql, {QStringLiteral("C0"), pno});
            QVERIFY2(q.next(), c.name);
            QCOMPARE(q.value(QStringLiteral("SumQty")).toInt(), qty);
            // qRound64 makes the comparison independent of whether the backend returns the sum as
            // a float or an exact numeric.
            QVERIFY2(qRound64(q.value(QStringLiteral("SumPrice")).toDouble()) == c.sumPrice,
                     qPrintable(QStringLiteral("%1: %2").arg(
                         QLatin1String(c.name), q.value(QStringLiteral("SumPrice")).toString())));
        }
    }
    // A document without lines has no total row.
    QVERIFY(TestDb::exec(*con, QStringLiteral("INSERT INTO Quote (SArea, PNo) VALUES ('C0', 99)"))
                .isActive());
    // The header exists but has no detail rows, and the view groups over detail rows, so no total
    // row appears.
    QVERIFY(!TestDb::exec(
                 *con, QStringLiteral("select * from SumQuoteDetail where SArea='C0' and PNo=99"))
                 .next());
}

void TestSchema::refusedValues()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    // The demo data supplies the rows that the duplicate cases collide with and that the reference
    // cases name.
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    // The date a demo counter row already holds. PNo 77 is new, so that case's expected duplicate
    // error rests on the branch and the day.
    const QVariant day = SqlDialect::dateValue(QDate(2026, 11, 21));

    struct Case
    {
        const char* name;
        QString table;
        QString sql;
        QVariantList values;
        bool duplicate;
    };
    const QString line = QStringLiteral(
        "INSERT INTO OrdDetail (SArea, PNo, BookNo, Qty, Disc) VALUES ('C0', 1, ?, 1, ?)");
    const QList<Case> cases = {
        {"text_too_long",
         "Customer",
         "INSERT INTO Customer (CustNo, CustName) VALUES ('Z1', ?)",
         {QString(71, QChar(u'名'))},
         false},
        {"key_too_long",
         "Customer",
         "INSERT INTO Customer (CustNo) VALUES ('ABCDEFGHIJK')",
         {},
         false},
        {"missing_key", "Customer", "INSERT INTO Customer (CustName) VALUES ('nobody')", {}, false},
        {"empty_key", "Customer", "INSERT INTO Customer (CustNo) VALUES ('')", {}, false},
        {"price_not_a_number",
         "Book",
         "INSERT INTO Book (BookNo, NTPrice) VALUES ('Z1', ?)",
         {QStringLiteral("abc")},
         false},
        {"year_not_a_number",
         "Book",
         "INSERT INTO Book (BookNo, PubYear) VALUES ('Z1', ?)",
         {QStringLiteral("x")},
         false},
        {"price_too_large",
         "Book",
         "INSERT INTO Book (BookNo, NTPrice) VALUES ('Z1', ?)",
         {1000000},
         false},
        {"date_not_a_date",
         "Customer",
         "INSERT INTO Customer (CustNo, MDate) VALUES ('Z1', ?)",
         {QStringLiteral("someday")},
         false},
        {"unknown_customer",
         "OrderM",
         "INSERT INTO OrderM (SArea, PNo, CustNo) VALUES ('C0', 900, 'NOBODY')",
         {},
         false},
        {"unknown_book", "OrdDetail", line, {QStringLiteral("NOBOOK"), 1}, false},
        {"discount_above_one", "OrdDetail", line, {QStringLiteral("HY0001"), 1.5}, false},
        {"duplicate_customer",
         "Customer",
         "INSERT INTO Customer (CustNo) VALUES ('A0001')",
         {},
         true},
        {"duplicate_vip_card",
         "Customer",
         "INSERT INTO Customer (CustNo, VIPNo) VALUES ('Z1', '8860000000017')",
         {},
         true},
        {"duplicate_document",
         "Quote",
         "INSERT INTO Quote (SArea, PNo) VALUES ('C0', 1)",
         {},
         true},
        {"duplicate_counter_day",
         "CounterM",
         "INSERT INTO CounterM (SArea, PNo, EDate) VALUES ('C0', 77, ?)",
         {day},
         true},
        {"duplicate_class_link",
         "CustClsNo",
         "INSERT INTO CustClsNo (CustNo, ClsNo) VALUES ('A0002', 'LIT')",
         {},
         true},
        {"duplicate_user_other_case",
         "UserPass",
         "INSERT INTO UserPass (UsCode) VALUES ('admin')",
         {},
         true},
    };
    for (const Case& c : cases) {
        // Counted outside the transaction, so the check after the rollback compares against the
        // committed state.
        const int before =
            TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)).toInt();
        TransactionGuard tx(*con);
        QVERIFY(tx.begin());
        QSqlQuery q(con->database());
        QVERIFY(q.prepare(c.sql));
        for (const QVariant& v : c.values)
            q.addBindValue(v);
        // Every case must be refused by the database itself; nothing in the test validates the
        // values first.
        QVERIFY2(!q.exec(), c.name);
        // DbError sorts the failure into duplicate or not. Each case must land on the side given
        // by its flag, whatever native code the backend uses.
        const DbError e = DbError::from(q.lastError());
        QVERIFY2(e.isDuplicate() == c.duplicate,
                 qPrintable(
                     QStringLiteral("%1: %2 %3").arg(QLatin1String(c.name), e.nativeCode, e.text)));
        // Both the native code and the text must be filled in on every backend.
        QVERIFY2(!e.nativeCode.isEmpty() && !e.text.isEmpty(), c.name);
        // On PostgreSQL a failed statement leaves the transaction aborted, so it must be rolled
        // back before the connection can count rows again.
        tx.rollback();
        QVERIFY2(
            TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)).toInt() ==
                before,
            c.name);
    }
}

void TestSchema::references()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    const auto count = [&](const QString& sql) { return TestDb::scalar(*con, sql).toInt(); };
    // Commits only if the statement succeeds; a failed statement makes the lambda return false
    // without committing.
    const auto change = [&](const QString& sql) {
        TransactionGuard tx(*con);
        if (!tx.begin())
            return false;
        QSqlQuery q(con->database());
        return q.exec(sql) && tx.commit();
    };

    // A change of number follows into every row that names it.
    const int orders = count(QStringLiteral("SELECT COUNT(*) FROM OrderM WHERE CustNo = 'A0002'"));
    const int links =
        count(QStringLiteral("SELECT COUNT(*) FROM CustClsNo WHERE CustNo = 'A0002'"));
    // Both counts must be non-zero, or the checks after the rename would pass with nothing
    // renamed.
    QVERIFY(orders > 0 && links > 0);
    // Renaming the customer key must carry the new number into its orders and class links.
    // Afterwards no order keeps the old number.
    QVERIFY(change(QStringLiteral("UPDATE Customer SET CustNo = 'A0902' WHERE CustNo = 'A0002'")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM OrderM WHERE CustNo = 'A0902'")), orders);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustClsNo WHERE CustNo = 'A0902'")), links);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM OrderM WHERE CustNo = 'A0002'")), 0);

    const int lines =
        count(QStringLiteral("SELECT COUNT(*) FROM ExpDetail WHERE BookNo = 'HY0001'"));
    const int posted =
        count(QStringLiteral("SELECT COUNT(*) FROM StockPostLine WHERE BookNo = 'HY0001'"));
    QVERIFY(lines > 0 && posted > 0);
    // A book number change reaches both the shipment lines and the posted stock lines.
    QVERIFY(change(QStringLiteral("UPDATE Book SET BookNo = 'HY9001' WHERE BookNo = 'HY0001'")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ExpDetail WHERE BookNo = 'HY9001'")),
             lines);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM StockPostLine WHERE BookNo = 'HY9001'")),
             posted);
    QVERIFY(change(QStringLiteral("UPDATE Clases SET ClsNo = 'LT' WHERE ClsNo = 'LIT'")));
    // The two demo books in class LIT follow the class renamed to LT.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Book WHERE ClsNo = 'LT'")), 2);

    // Deleting a row that is still named is refused and changes nothing.
    for (const char* sql :
         {"DELETE FROM Customer WHERE CustNo = 'A0902'", "DELETE FROM Book WHERE BookNo = 'QH0102'",
          "DELETE FROM Clases WHERE ClsNo = 'LT'", "DELETE FROM Vendor WHERE VNo = 'V101'",
          "DELETE FROM Forwarder WHERE FNo = 'none'"}) {
        const QString statement = QString::fromLatin1(sql);
        // The table name is the third space-separated word of each DELETE statement.
        const QString table = statement.section(QLatin1Char(' '), 2, 2);
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        if (table == QLatin1String("Forwarder"))
            continue;
        // Every other listed row is still referenced, so the delete must fail and the row count
        // must stay the same.
        QVERIFY2(!change(statement), sql);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), before);
    }
    // A customer's subject links go with the customer.
    QVERIFY(change(QStringLiteral("INSERT INTO Customer (CustNo) VALUES ('Z9')")));
    QVERIFY(change(QStringLiteral("INSERT INTO CustClsNo (CustNo, ClsNo) VALUES ('Z9', 'LT')")));
    // Unlike the deletes above, this one succeeds, and the customer's class links go with it.
    QVERIFY(change(QStringLiteral("DELETE FROM Customer WHERE CustNo = 'Z9'")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CustClsNo WHERE CustNo = 'Z9'")), 0);
}

void TestSchema::outstandingViews()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));

    // One book on two lines of an order, shipped in two shipments: each quantity counts once.
    const QStringList setup = {
        QStringLiteral("INSERT INTO OrderM (SArea, PNo, CustNo) VALUES ('C0', 50, 'A0001')"),
        QStringLiteral("INSERT INTO OrdDetail (SArea, PNo, BookNo, Qty) VALUES ('C0', 50, "
                       "'HY0002', 3), ('C0', 50, 'HY0002', 2), ('C0', 50, 'HW0202', 1)"),
        QStringLiteral("INSERT INTO ExportM (SArea, PNo, CustNo, SOrdNo) VALUES ('C0', 50, "
                       "'A0001', 50), ('C0', 51, 'A0001', 50)"),
        QStringLiteral("INSERT INTO ExpDetail (SArea, PNo, BookNo, Qty) VALUES ('C0', 50, "
                       "'HY0002', 1), ('C0', 51, 'HY0002', 1), ('C0', 51, 'HW0202', 1)"),
        // The same number at another branch is another order.
        QStringLiteral(
            "INSERT INTO ExportM (SArea, PNo, CustNo, SOrdNo) VALUES ('C1', 50, 'A0001', 50)"),
        QStringLiteral(
            "INSERT INTO ExpDetail (SArea, PNo, BookNo, Qty) VALUES ('C1', 50, 'HY0002', 4)"),
        // A purchase not to be followed up is not outstanding.
        QStringLiteral("INSERT INTO BuyM (SArea, PNo, VNO, YetFlag) VALUES ('C0', 50, 'V001', 1)"),
        QStringLiteral(
            "INSERT INTO BuyDetail (SArea, PNo, BookNo, Qty) VALUES ('C0', 50, 'QH0101', 9)"),
    };
    for (const QString& sql : setup)
        QVERIFY(TestDb::exec(*con, sql).isActive());

    const auto rows = [&](const QString& sql) {
        QStringList out;
        QSqlQuery q = TestDb::exec(*con, sql);
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString()}
                       .join(QLatin1Char('/'));
        return out;
    };
    // HW0202, ordered once and shipped once, has nothing outstanding and must not appear.
    QCOMPARE(rows(QStringLiteral("SELECT PNo, BookNo, SumQty, SurQty FROM OrdYetExp WHERE SArea = "
                                 "'C0' ORDER BY PNo, BookNo")),
             (QStringList{"1/HY0001/10/6", "1/QH0101/5/5", "50/HY0002/5/3"}));
    QCOMPARE(rows(QStringLiteral("SELECT PNo, BookNo, SumQty, SurQty FROM BuyYetImp WHERE SArea = "
                                 "'C0' ORDER BY PNo, BookNo")),
             (QStringList{"1/HA1001/5/5"}));
    QCOMPARE(rows(QStringLiteral("SELECT PNo, BookNo, SurQty, CustNo FROM BuyYetImpCust WHERE "
                                 "SArea = 'C0' AND CustNo = 'A0001'")),
             (QStringList{"1/HA1001/5/A0001"}));

    // The list window's query, whose first and sixth columns go into the change log.
    QSqlQuery q = TestDb::exec(
        *con, QStringLiteral(
                  "Select OrdYetExp.*,Book.BookName,Book.Author,Book.StockC0 as "
                  "Stocks,Book.SStockC0 as SafeStock "
                  "from OrdYetExp Left outer join Book on (OrdYetExp.Bookno=Book.Bookno) "
                  "where (OrdYetExp.SArea='C0') and OrdYetExp.PNO = 50 order by OrdYetExp.PNo"));
    QVERIFY(q.next());
    // The position checks hold the view's column order: PNo first and BookNo sixth, as in
    // OrdYetExp's definition.
    QCOMPARE(q.record().fieldName(0).toLower(), QStringLiteral("pno"));
    QCOMPARE(q.record().fieldName(5).toLower(), QStringLiteral("bookno"));
    // The Stocks alias reads StockC0 of HY0002 from the demo data through the outer join.
    QCOMPARE(q.value(QStringLiteral("Stocks")).toInt(), 47);
}

void TestSchema::reconciliationViews()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    const auto rows = [&](const QString& sql) {
        QStringList out;
        QSqlQuery q = TestDb::exec(*con, sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            out << fields.join(QLatin1Char('/'));
        }
        // Rows are sorted so the comparison ignores the order the backend returns them in.
        out.sort();
        return out;
    };
    const auto money = [](const QStringList& list) {
        QStringList out; // 896.0 on SQLite is 896 on PostgreSQL
        for (QString s : list)
            out << s.replace(QStringLiteral(".0/"), QStringLiteral("/"))
                       .remove(QRegularExpression(QStringLiteral("\\.0$")));
        return out;
    };
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    // Completed receipts and returns only; the return counts against the supplier.
    QCOMPARE(
        money(rows(QStringLiteral(
            "SELECT UKind, PNo, aNo, aName, SumQty, NTPrice FROM ImpComView WHERE SArea = 'C0'"))),
        sorted(QStringList{"進貨/1/V101/Harbor Academic Press/10/6818",
                           "退出/1/V001/青禾出版社/-1/-720"}));
    // Sums the per-currency amounts of supplier V101's receipts, all in GBP.
    QCOMPARE(
        money(rows(QStringLiteral("Select Ori_cr,Sum(sumprice) as SumPrice from ImpORIComView "
                                  "where SArea='C0' and aNo='V101' group by SArea,aNo,Ori_cr"))),
        sorted(QStringList{"GBP/165"}));
    // An empty invoice shows as an empty field between the slashes.
    QCOMPARE(money(rows(QStringLiteral(
                 "SELECT PNo, Invoice, ori_cr, NTPrice FROM ImpComView2 WHERE SArea = 'C1'"))),
             sorted(QStringList{"1//NT/972"}));
    // Purchases count open or not, with their area.
    QCOMPARE(money(rows(QStringLiteral(
                 "SELECT PNo, aNo, CArea, SumQty, NTPrice FROM BuyComView WHERE SArea = 'C0'"))),
             sorted(QStringList{"1/V101/1/15/13630", "2/V001/0/3/2160"}));
    // Rounded to two places so that float sums from either backend compare as text.
    QCOMPARE(money(rows(QStringLiteral("SELECT PNo, Ori_cr, Round(sumprice, 2) FROM BuyORIComView "
                                       "WHERE SArea = 'C0' AND aNo = 'V101'"))),
             sorted(QStringList{"1/GBP/329.85"}));
    // Shipments and returns once completed; a counter day per customer served.
    QCOMPARE(money(rows(QStringLiteral(
                 "SELECT UKind, PNo, aNo, SumQty, NTPrice FROM ExpComView WHERE SArea = 'C0'"))),
             sorted(QStringList{"出貨/1/A0002/4/896", "出貨/2/A0003/20/4250", "櫃台/1/A0004/1/360",
                                "櫃台/1/Guest/2/450", "退回/1/A0002/-1/-224"}));
    QCOMPARE(money(rows(QStringLiteral("SELECT aNo, Ori_cr, sumprice FROM ExpORIComView WHERE "
                                       "SArea = 'C0' AND UKind = '退回'"))),
             sorted(QStringList{"A0002/NT/-224"}));
}

void TestSchema::addBranch()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    const QStringList where = db->heyuDbTarget();
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    const int books = TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM Book")).toInt();

    // Runs add-branch twice. The second run must succeed as well and report "already present"
    // instead of adding again.
    for (int run = 0; run < 2; ++run) {
        const AdminRun r = admin(QStringList{QStringLiteral("add-branch"), QStringLiteral("C3"),
                                             QStringLiteral("禾嶼圖書台南分公司")}
                                 << where);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(
            r.out.contains(run == 0 ? QStringLiteral("added") : QStringLiteral("already present")),
            qPrintable(r.out));
    }
    con->close(); // see the new columns
    // The branch becomes a vendor row with Alliance 1, under the given name.
    QCOMPARE(
        TestDb::scalar(
            *con, QStringLiteral("SELECT COUNT(*) FROM Vendor WHERE VNo = 'C3' AND Alliance = 1"))
            .toInt(),
        1);
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT VName FROM Vendor WHERE VNo = 'C3'"))
                 .toString(),
             QStringLiteral("禾嶼圖書台南分公司"));
    // Every existing book gets the new columns with stock 0, safe stock 0 and no location. The
    // count must equal all books.
    QCOMPARE(
        TestDb::scalar(
            *con,
            QStringLiteral(
                "SELECT COUNT(*) FROM Book WHERE StockC3 = 0 AND SStockC3 = 0 AND LocC3 IS NULL"))
            .toInt(),
        books);
    // The C0 stock of HY0001 is untouched by adding the C3 columns.
    QCOMPARE(
        TestDb::scalar(*con, QStringLiteral("SELECT StockC0 FROM Book WHERE BookNo = 'HY0001'"))
            .toInt(),
        117);
    // The list is expected in code order, with the new branch last.
    QCOMPARE(Schema::branchCodesInDatabase(*con), (QStringList{"C0", "C1", "C2", "C3"}));
    // The new branch is the head office's customer, once.
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT CustName || '/' || SArea FROM Customer "
                                                 "WHERE CustNo = 'C3'"))
                 .toString(),
             QStringLiteral("禾嶼圖書台南分公司/C0"));
    // A database whose branch lacks its customer row gets it under the branch's own name; the
    // head office never becomes a customer of itself.
    QVERIFY(
        TestDb::exec(*con, QStringLiteral("DELETE FROM Customer WHERE CustNo = 'C1'")).isActive());
    // C1 gets its customer row back and reports "added". C0 reports "already present" and never
    // gets one.
    for (const auto& [code, outcome] :
         {std::pair{"C1", "added"}, std::pair{"C0", "already present"}}) {
        const AdminRun r =
            admin(QStringList{QStringLiteral("add-branch"), QString::fromLatin1(code),
                              QStringLiteral("另一個名稱")}
                  << where);
        QVERIFY2(r.status == 0 && r.out.contains(QString::fromLatin1(outcome)),
                 qPrintable(r.out + r.err));
    }
    // The restored customer keeps the branch's own name, not the name passed on the command line.
    QCOMPARE(
        TestDb::scalar(*con, QStringLiteral("SELECT CustName FROM Customer WHERE CustNo = 'C1'"))
            .toString(),
        QStringLiteral("禾嶼圖書台中分公司"));
    QCOMPARE(
        TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM Customer WHERE CustNo = 'C0'"))
            .toInt(),
        0);
    // CheckBook run at the new branch reads that branch's stock columns, which start at 0.
    const Procedures::RowsResult book = Procedures::CheckBook(
        *con, QStringLiteral("C3"), QStringLiteral("BookNo"), QStringLiteral("HY0001"));
    QVERIFY2(book, qPrintable(book.error.text));
    QCOMPARE(book.rows.value(0, QStringLiteral("Stocks")).toInt(), 0);

    // Codes that could not be column names, or are longer than a branch number, are refused.
    for (const char* code : {"C-3", "C12345678901", "C4;DROP", "台南", ""}) {
        const AdminRun r = admin(
            QStringList{QStringLiteral("add-branch"), QString::fromUtf8(code), QStringLiteral("x")}
            << where);
        QVERIFY2(r.status != 0 && r.err.contains(QStringLiteral("invalid branch code")), code);
    }
    // A name too long for the Vendor row leaves neither the row nor the columns behind.
    const AdminRun tooLong = admin(QStringList{QStringLiteral("add-branch"), QStringLiteral("C5"),
                                               QString(41, QLatin1Char('n'))}
                                   << where);
    QVERIFY(tooLong.status != 0);
    con->close();
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM Vendor WHERE VNo = 'C5'"))
                 .toInt(),
             0);
    // The failed run leaves no Vendor row for C5 and no C5 columns in Book.
    QVERIFY(!Schema::branchCodesInDatabase(*con).contains(QStringLiteral("C5")));
}

void TestSchema::upgrade()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    // No init is run; makeVersionOne builds the old schema directly, and the stored version reads
    // 1.
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    QVERIFY(makeVersionOne(*db, *con));
    QCOMPARE(Schema::storedVersion(*con), 1);
    QMap<QString, int> counts;
    for (const QString& t : VersionOneTables)
        counts[t] = TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt();
    // Closed so the admin tool is the only user of the database while it upgrades.
    con->close();

    const QStringList where = db->heyuDbTarget();
    AdminRun r = admin(QStringList{QStringLiteral("upgrade")} << where);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The tool reports the version it started from and the one it reached.
    QVERIFY2(r.out.contains(QStringLiteral("from version 1 to %1").arg(Schema::version())),
             qPrintable(r.out));

    QCOMPARE(Schema::storedVersion(*con), Schema::version());
    for (const QString& t : VersionOneTables)
        QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(),
                 counts[t]);
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT StockC1 FROM Book WHERE BookNo = 'B1'"))
                 .toInt(),
             4);
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT LocC0 FROM Book WHERE BookNo = 'B1'"))
                 .toString(),
             QStringLiteral("A-01"));
    // The exact price survives the upgrade; 2274.43 is the value the fixture inserted.
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT NTPrice FROM Book WHERE BookNo = 'B1'"))
                 .toDouble(),
             2274.43);
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT OPRemark FROM LogRec WHERE LogNo = 2"))
                 .toString(),
             QStringLiteral("B2/海岸"));
    // The branches come out as the fixture's two branches, C0 and C1.
    QCOMPARE(Schema::branchCodesInDatabase(*con), (QStringList{"C0", "C1"}));
    // Every view must be queryable after the upgrade, not just present.
    for (const ViewDef& v : Schema::views())
        QVERIFY2(TestDb::exec(*con, QStringLiteral("SELECT * FROM %1").arg(v.name)).isActive(),
                 qPrintable(v.name));

    // New rows continue the old numbers, and the new rules hold.
    {
        TransactionGuard tx(*con);
        QVERIFY(tx.begin());
        const Procedures::InsLogRecResult log =
            Procedures::InsLogRec(*con, "C0", "ADMIN", "陳", "x", "新增", "after");
        QVERIFY2(log, qPrintable(log.error.text));
        // The fixture holds two log rows, so the next log number is 3.
        QCOMPARE(log.logNo, qint64(3));
        // The document counter for kind 7 starts at 1 in an upgraded database.
        const Procedures::AutoPNoResult n = Procedures::AutoPNo(*con, "C0", 7);
        QCOMPARE(n.pno, 1);
        QVERIFY(tx.commit());
    }
    {
        TransactionGuard tx(*con);
        QVERIFY(tx.begin());
        // Both fixture books name V1, so the upgraded schema must refuse the delete. The block
        // ends without a commit.
        QVERIFY(
            !TestDb::exec(*con, QStringLiteral("DELETE FROM Vendor WHERE VNo = 'V1'")).isActive());
    }
    // The vendor count still matches the count taken before the upgrade.
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM Vendor")).toInt(),
             counts[QStringLiteral("Vendor")]);

    r = admin(QStringList{QStringLiteral("upgrade")} << where);
    // Running upgrade again succeeds and reports that the database is already current.
    QVERIFY2(r.status == 0 && r.out.contains(QStringLiteral("current")), qPrintable(r.out + r.err));
}

void TestSchema::upgradeFromPreviousVersion()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    // Moves the stored version one step back so that upgrade runs only its last step.
    QVERIFY(
        TestDb::exec(
            *con, QStringLiteral("UPDATE SchemaInfo SET Version = %1").arg(Schema::version() - 1))
            .isActive());
    con->close();

    // Every view is made again, also those other views read.
    const AdminRun r = admin(QStringList{QStringLiteral("upgrade")} << db->heyuDbTarget());
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(Schema::storedVersion(*con), Schema::version());
    // Reads columns of a view that other views depend on, so it must be recreated along with them.
    QVERIFY(
        TestDb::exec(*con, QStringLiteral("SELECT EDate, aName FROM ImpORIComView")).isActive());
}

void TestSchema::upgradeRefusedKeepsDatabase()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("schema"));
    QVERIFY(makeVersionOne(*db, *con));
    // A book of a supplier that no longer exists cannot enter the new schema.
    QVERIFY(TestDb::exec(
                *con,
                QStringLiteral("INSERT INTO Book (BookNo, VNo, StockC0) VALUES ('B9', 'GONE', 3)"))
                .isActive());
    const int books = TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM Book")).toInt();
    con->close();

    const AdminRun r = admin(QStringList{QStringLiteral("upgrade")} << db->heyuDbTarget());
    // The tool must exit with a failure and write an error message.
    QVERIFY(r.status != 0);
    QVERIFY2(!r.err.isEmpty(), qPrintable(r.out));
    // The version, the book count and B9's stock are all unchanged after the refused upgrade.
    QCOMPARE(Schema::storedVersion(*con), 1);
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM Book")).toInt(), books);
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT StockC0 FROM Book WHERE BookNo = 'B9'"))
                 .toInt(),
             3);
    // No PNoCounter table is left behind by the refused upgrade.
    QVERIFY(!con->database().tables().contains(QStringLiteral("PNoCounter"), Qt::CaseInsensitive));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
