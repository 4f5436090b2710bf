/*
 * Checks the procedures that gather a branch's completed documents within a date window into new
 * write-offs, one per party, for suppliers (ImpToWOff) and for customers (ExpToWOff). Each case
 * builds a Fixture on SQLite and, when the test server is configured, on PostgreSQL. It then runs
 * a conversion inside a transaction and reads the write-offs back as text lines to compare with
 * the expected lists. conversion covers party patterns and a second run, settlement seeds earlier
 * write-offs to see what is left to settle, and failure covers refusals and a rollback after a
 * failing line.
 */
#include <memory>

#include <QtTest>

#include "../support/TestDb.h"
#include "data/SqlDialect.h"
#include "data/procedures/ToWOff.h"

namespace {

// The November window used by every conversion. The lines of earlier write-offs are dated on its
// first day too.
const QDate From(2026, 11, 1);
const QDate To(2026, 11, 30);

// One document to seed: a header row plus one detail line for each amount.
struct Source
{
    const char* table; ///< header table; its lines are the matching detail table
    int pno;
    const char* party;
    QDateTime when;
    bool completed;
    QList<double> ntAmounts; ///< one line each, NT (counter: of the same customer)
    // "C1" marks a document of the other branch, which conversions for C0 must skip.
    const char* area = "C0";
};

/**
 * A bare schema with branches C0 and C1 and the documents every case starts from: for suppliers
 * A01 and B01 receipts and purchase returns in and around November, for customers shipments,
 * sales returns and a counter day with named customers and walk-ins.
 */
struct Fixture
{
    // QVERIFY here returns from the constructor only. For that reason each test checks
    // QTest::currentTestFailed() right after it builds the fixture.
    explicit Fixture(Backend onBackend) : backend(onBackend)
    {
        db = TestDb::create(onBackend);
        QVERIFY(db);
        QString error;
        QVERIFY2(db->createSchema({QStringLiteral("C0"), QStringLiteral("C1")}, &error),
                 qPrintable(error));
        con = db->connect(QStringLiteral("towoff"));
        for (const char* v : {"A01", "A02", "B01"})
            run("INSERT INTO Vendor (VNo, VName) VALUES (?, ?)", {v, v});
        // "Guest" is on file as a customer, yet the cases expect its counter lines to be left out
        // as walk-ins.
        for (const char* c : {"A0001", "A0002", "B0001", "Guest"})
            run("INSERT INTO Customer (CustNo, CustName) VALUES (?, ?)", {c, c});
        run("INSERT INTO Book (BookNo, BookName) VALUES ('BK1', 'Book')");
        const auto day = [](int m, int d, int h = 0, int min = 0) {
            return QDateTime(QDate(2026, m, d), QTime(h, min));
        };
        // These documents lie around the window. Receipt 102 at 23:00 on the last day is inside.
        // Receipt 105 on 1 December and 106 at 23:59 on 31 October are outside. Receipt 103,
        // return ImpRet 202 and shipment ExportM 102 are not completed, and receipt 107 belongs to
        // C1. A01's receipt 101 sums to 120 + 80 = 200.
        const QList<Source> sources = {
            {"ImportM", 101, "A01", day(11, 5, 14, 30), true, {120, 80}},
            {"ImportM", 102, "A01", day(11, 30, 23, 0), true, {1525}},
            {"ImportM", 103, "A02", day(11, 10), false, {500}},
            {"ImportM", 104, "B01", day(11, 12), true, {300}},
            {"ImportM", 105, "A01", day(12, 1), true, {10}},
            {"ImportM", 106, "A01", day(10, 31, 23, 59), true, {10}},
            {"ImportM", 107, "A01", day(11, 5), true, {10}, "C1"},
            {"ImpRet", 201, "A01", day(11, 6), true, {80}},
            {"ImpRet", 202, "B01", day(11, 6), false, {40}},
            {"ExportM", 101, "A0001", day(11, 3), true, {1000}},
            {"ExportM", 102, "A0002", day(11, 4), false, {900}},
            {"ExportM", 103, "B0001", day(11, 9), true, {450, 50}},
            {"ExpRet", 201, "A0001", day(11, 8), true, {200}},
            {"ExpRet", 202, "A0002", day(11, 20), true, {60}},
        };
        for (const Source& s : sources)
            write(s);
        // One counter day with two named customers, walk-ins in any letter case, and a line of a
        // name not on file.
        write({"CounterM", 301, nullptr, day(11, 7), false, {}});
        // The counter header has no customer and is written with EComplete 0, yet the expected
        // lists hold its named customers' lines. A0001 gets 100 + 50 = 150 and A0002 gets 70,
        // while the walk-ins in any letter case and NOBODY give nothing.
        for (const auto& [cust, amount] : QList<std::pair<const char*, double>>{{"A0001", 100},
                                                                                {"Guest", 999},
                                                                                {"A0002", 70},
                                                                                {"A0001", 50},
                                                                                {"GUEST", 999},
                                                                                {"guest", 999},
                                                                                {"NOBODY", 999}})
            line("CountDetail", "C0", 301, amount, cust);
    }

    void run(const char* sql, const QVariantList& values = {})
    {
        // QVERIFY2 returns only from this helper, so a failed insert still shows in the test's
        // result.
        QSqlQuery q = TestDb::exec(*con, QString::fromUtf8(sql), values);
        QVERIFY2(q.isActive(), sql);
    }

    void write(const Source& s)
    {
        const QString table = QString::fromLatin1(s.table);
        const QString partner = table == u"ImportM" || table == u"ImpRet"
                                    ? QStringLiteral("VNo")
                                    : QStringLiteral("CustNo");
        const QVariant when = SqlDialect::dateTimeValue(s.when);
        // A counter header has no amounts, so the detail table chosen below never receives a line
        // for it.
        if (table == u"CounterM")
            run("INSERT INTO CounterM (SArea, PNo, EDate, EComplete) VALUES (?, ?, ?, 0)",
                {s.area, s.pno, when});
        else
            TestDb::exec(*con,
                         QStringLiteral("INSERT INTO %1 (SArea, PNo, %2, EDate, EComplete) "
                                        "VALUES (?, ?, ?, ?, ?)")
                             .arg(table, partner),
                         {s.area, s.pno, s.party, when, s.completed ? 1 : 0});
        const QString lines = table == u"ImportM"   ? QStringLiteral("ImpDetail")
                              : table == u"ImpRet"  ? QStringLiteral("IRDetail")
                              : table == u"ExportM" ? QStringLiteral("ExpDetail")
                                                    : QStringLiteral("ERDetail");
        for (double amount : s.ntAmounts)
            line(lines, s.area, s.pno, amount);
    }

    /// A line of `ntAmount` NT, or in US dollars at 30.5 when the amount is 1525.
    void line(const QString& table, const char* area, int pno, double ntAmount,
              const char* custNo = nullptr)
    {
        // Price, Qty and Disc stay 1, so UnSum alone carries the amount. The amount 1525 is stored
        // as 50 USD at rate 30.5, and the expected lists show 1525 for it. The procedures
        // therefore turn a foreign line into NT as UnSum × rate: 50 × 30.5 = 1525.
        const bool dollars = ntAmount == 1525;
        const double unSum = dollars ? 50 : ntAmount;
        TestDb::exec(*con,
                     QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, "
                                    "rate, UnSum, ETime%2) VALUES (?, ?, 'BK1', 1, 1, 1, ?, ?, ?, "
                                    "'10:00:00'%3)")
                         .arg(table, custNo ? QStringLiteral(", CustNo") : QString(),
                              custNo ? QStringLiteral(", ?") : QString()),
                     QVariantList{area, pno, dollars ? "USD" : "NT", dollars ? 30.5 : 1, unSum}
                         << (custNo ? QVariantList{custNo} : QVariantList{}));
    }

    /// A write-off made earlier, with lines "SKind|SNo|OffMoney".
    void writeOff(bool payables, const QString& party, bool completed, const QStringList& lines)
    {
        const QString head = payables ? QStringLiteral("ImpWOff") : QStringLiteral("ExpWOff");
        // The earlier write-off covers October. RETURNING hands back its number, which both
        // backends accept, so that its lines can refer to it.
        const QVariant pno = TestDb::scalar(
            *con,
            QStringLiteral("INSERT INTO %1 (SArea, %2, BDate, EDate, POff, EComplete) "
                           "VALUES ('C0', ?, ?, ?, 0, ?) RETURNING PNo")
                .arg(head, payables ? QStringLiteral("VNo") : QStringLiteral("CustNo")),
            {party, SqlDialect::dateValue(QDate(2026, 10, 1)),
             SqlDialect::dateValue(QDate(2026, 10, 31)), completed ? 1 : 0});
        for (const QString& l : lines) {
            // Each line is split at '|' into kind, document number and settled amount, and dated
            // on From with SPay and SumPay left 0.
            const QStringList f = l.split(u'|');
            TestDb::exec(
                *con,
                QStringLiteral("INSERT INTO %1 (SArea, PNo, SKind, SNo, EDate, SPay, "
                               "SumPay, OffMoney) VALUES ('C0', ?, ?, ?, ?, 0, 0, ?)")
                    .arg(payables ? QStringLiteral("IWODetail") : QStringLiteral("EWODetail")),
                {pno, f[0], f[1].toInt(), SqlDialect::dateValue(From), f[2].toDouble()});
        }
    }

    int lastPNo(bool payables)
    {
        // COALESCE gives 0 while the table is empty, so 0 means that side has no write-off.
        return TestDb::scalar(
                   *con, QStringLiteral("SELECT COALESCE(MAX(PNo), 0) FROM %1")
                             .arg(payables ? QStringLiteral("ImpWOff") : QStringLiteral("ExpWOff")))
            .toInt();
    }

    /// The write-offs numbered above `after`, a header as "party from..to POff EComplete" followed
    /// by its lines "  SKind SNo day SPay SumPay OffMoney" in the order of its window.
    QStringList writeOffs(bool payables, int after)
    {
        const QString head = payables ? QStringLiteral("ImpWOff") : QStringLiteral("ExpWOff");
        const QString partner = payables ? QStringLiteral("VNo") : QStringLiteral("CustNo");
        const QString lines = payables ? QStringLiteral("IWODetail") : QStringLiteral("EWODetail");
        QStringList out;
        QSqlQuery h = TestDb::exec(
            *con,
            QStringLiteral("SELECT PNo, %1, BDate, EDate, POff, EComplete FROM %2 WHERE SArea = "
                           "'C0' AND PNo > ? ORDER BY PNo")
                .arg(partner, head),
            {after});
        const auto day = [](const QVariant& v) {
            return SqlDialect::toDate(v).toString(QStringLiteral("MM-dd"));
        };
        // QString::number drops a zero fraction, so 200.0 prints as "200" and 150.5 as "150.5",
        // matching the expected strings.
        const auto num = [](const QVariant& v) { return QString::number(v.toDouble()); };
        // Headers come in PNo order, and each one is followed at once by its own lines, so the
        // list reads like the expected constants.
        while (h.next()) {
            out << QStringLiteral("%1 %2..%3 %4 %5")
                       .arg(h.value(1).toString(), day(h.value(2)), day(h.value(3)),
                            num(h.value(4)), h.value(5).toString());
            QSqlQuery l = TestDb::exec(
                *con,
                QStringLiteral("SELECT SKind, SNo, EDate, SPay, SumPay, OffMoney FROM %1 "
                               "WHERE SArea = 'C0' AND PNo = ? ORDER BY EDate, PDNo")
                    .arg(lines),
                {h.value(0)});
            while (l.next())
                out << QStringLiteral("  %1 %2 %3 %4 %5 %6")
                           .arg(l.value(0).toString(), l.value(1).toString(), day(l.value(2)),
                                num(l.value(3)), num(l.value(4)), num(l.value(5)));
        }
        return out;
    }

    Procedures::CountResult convert(bool payables, const QString& pattern, const QDate& from = From,
                                    const QDate& to = To)
    {
        // Both procedures run for branch C0 only.
        return payables ? Procedures::ImpToWOff(*con, QStringLiteral("C0"), pattern, from, to)
                        : Procedures::ExpToWOff(*con, QStringLiteral("C0"), pattern, from, to);
    }

    Backend backend;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<Connection> con;
};

int lineCount(const QStringList& writeOffs)
{
    // Detail lines are the ones indented by two spaces. Their number is what CountResult::count is
    // compared with.
    return int(std::count_if(writeOffs.cbegin(), writeOffs.cend(),
                             [](const QString& s) { return s.startsWith(u"  "); }));
}

/// Payables of A01 and B01 in November as the fixture has them, no settlement before.
const QStringList A01 = {
    QStringLiteral("A01 11-01..11-30 0 0"),
    QStringLiteral("  進貨 101 11-05 200 0 0"),
    QStringLiteral("  退出 201 11-06 -80 0 0"),
    QStringLiteral("  進貨 102 11-30 1525 0 0"),
};
const QStringList B01 = {QStringLiteral("B01 11-01..11-30 0 0"),
                         QStringLiteral("  進貨 104 11-12 300 0 0")};
// A0001's counter line is the sum of its two counter rows, 100 + 50. Lines follow their dates, and
// the sales return shows as a negative amount.
const QStringList A0001 = {
    QStringLiteral("A0001 11-01..11-30 0 0"),
    QStringLiteral("  出貨 101 11-03 1000 0 0"),
    QStringLiteral("  櫃台 301 11-07 150 0 0"),
    QStringLiteral("  退回 201 11-08 -200 0 0"),
};
const QStringList A0002 = {
    QStringLiteral("A0002 11-01..11-30 0 0"),
    QStringLiteral("  櫃台 301 11-07 70 0 0"),
    QStringLiteral("  退回 202 11-20 -60 0 0"),
};
// B0001's shipment 103 is its two lines added together, 450 + 50.
const QStringList B0001 = {QStringLiteral("B0001 11-01..11-30 0 0"),
                           QStringLiteral("  出貨 103 11-09 500 0 0")};

} // namespace

class TestToWOff : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void settlement_data();
    void settlement();
    // Only the backend column is needed here.
    void failure_data() { TestDb::addBackendRows(); }
    void failure();
};

void TestToWOff::conversion_data()
{
    // backend must be the first column, because addBackendCases fills it in first.
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("payables");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        // "" becomes "%": every party, each its own write-off, returns negative, foreign lines at
        // their NT value, whole days, completed documents of the branch only.
        row("payables_all") << true << QStringLiteral("%") << (A01 + B01);
        row("payables_prefix") << true << QStringLiteral("A%") << A01;
        // The pattern matches regardless of letter case, so "a%" still finds A01.
        row("payables_prefix_any_case") << true << QStringLiteral("a%") << A01;
        // No party matches, so nothing is written and the count is 0.
        row("payables_none") << true << QStringLiteral("C%") << QStringList();
        // Counter sales per customer of the day's document; walk-ins and names not on file left
        // out.
        row("receivables_all") << false << QStringLiteral("%") << (A0001 + A0002 + B0001);
        row("receivables_prefix") << false << QStringLiteral("A%") << (A0001 + A0002);
        row("receivables_one") << false << QStringLiteral("A0002") << A0002;
        // Naming the walk-in customer directly still gives nothing.
        row("receivables_walk_in") << false << QStringLiteral("Guest") << QStringList();
    });
}

void TestToWOff::conversion()
{
    QFETCH(Backend, backend);
    QFETCH(bool, payables);
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    Fixture f(backend);
    // A Fixture failure returns only from its constructor, so the test stops here.
    if (QTest::currentTestFailed())
        return;

    TransactionGuard tx(*f.con);
    QVERIFY(tx.begin());
    const Procedures::CountResult r = f.convert(payables, pattern);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QVERIFY(tx.commit());
    // The count reported equals the number of detail lines written; headers are not counted.
    QCOMPARE(r.count, lineCount(expected));
    QCOMPARE(f.writeOffs(payables, 0), expected);
    // Nothing of the other side.
    QCOMPARE(f.lastPNo(!payables), 0);

    // The documents now on open write-offs are not taken a second time.
    TransactionGuard again(*f.con);
    QVERIFY(again.begin());
    // Only the write-offs numbered above last belong to the second run. After payables_prefix, for
    // example, that run may take B01's receipt 104 but none of A01's documents.
    const int last = f.lastPNo(payables);
    const Procedures::CountResult second = f.convert(payables, QStringLiteral("%"));
    QVERIFY2(second.ok(), qPrintable(second.error.text));
    QVERIFY(again.commit());
    const QStringList rest = f.writeOffs(payables, last);
    QCOMPARE(second.count, lineCount(rest));
    // Headers are skipped because a party's header text is the same on any run. Only a repeated
    // detail line would show that a document was taken twice.
    for (const QString& l : expected) {
        if (l.startsWith(u"  "))
            QVERIFY2(!rest.contains(l), qPrintable(l));
    }
}

void TestToWOff::settlement_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("payables");
    QTest::addColumn<QString>("party");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QStringList>("expected");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        QStringList partly = A01;
        // A completed earlier write-off settled 100.25 + 50.25 = 150.5 of receipt 101. This shows
        // as SumPay, while SPay stays 200.
        partly[1] = QStringLiteral("  進貨 101 11-05 200 150.5 0");
        row("partly_settled") << true << QStringLiteral("A01") << true
                              << QStringList{QStringLiteral("進貨|101|100.25"),
                                             QStringLiteral("進貨|101|50.25")}
                              << (partly + B01);
        QStringList returned = A01;
        // The settled part of a purchase return keeps its sign: -30 of -80.
        returned[2] = QStringLiteral("  退出 201 11-06 -80 -30 0");
        row("return_partly_settled")
            << true << QStringLiteral("A01") << true << QStringList{QStringLiteral("退出|201|-30")}
            << (returned + B01);
        // 100.1 + 199.9 settles all 300 of B01's receipt 104, so B01 gets no header and only A01's
        // write-off is made.
        row("fully_settled_no_header")
            << true << QStringLiteral("B01") << true
            << QStringList{QStringLiteral("進貨|104|100.1"), QStringLiteral("進貨|104|199.9")}
            << A01;
        // A label of the other kind with the same number is another document.
        row("other_kind_same_number") << true << QStringLiteral("A01") << true
                                      << QStringList{QStringLiteral("退出|101|200")} << (A01 + B01);
        QStringList open = A01;
        // A write-off that is still open holds receipt 101 whatever amount it settled. A01's other
        // documents still get their write-off.
        open.removeAt(1);
        row("on_open_write_off") << true << QStringLiteral("A01") << false
                                 << QStringList{QStringLiteral("進貨|101|50")} << (open + B01);
        // Counter sales are settled per customer of the day's document.
        QStringList counterA = A0001;
        // The 40 is settled against A0001's share of 150 on counter day 301. A0002's 70 on the
        // same day stays unsettled.
        counterA[2] = QStringLiteral("  櫃台 301 11-07 150 40 0");
        row("counter_partly_settled_per_customer")
            << false << QStringLiteral("A0001") << true
            << QStringList{QStringLiteral("櫃台|301|40")} << (counterA + A0002 + B0001);
        QStringList counterOpen = A0001;
        // An open write-off of A0001 that holds counter day 301 removes only A0001's counter line.
        // A0002 still gets its own.
        counterOpen.removeAt(2);
        row("counter_open_for_one_customer")
            << false << QStringLiteral("A0001") << false
            << QStringList{QStringLiteral("櫃台|301|0")} << (counterOpen + A0002 + B0001);
    });
}

void TestToWOff::settlement()
{
    QFETCH(Backend, backend);
    QFETCH(bool, payables);
    QFETCH(QString, party);
    QFETCH(bool, completed);
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, expected);
    Fixture f(backend);
    if (QTest::currentTestFailed())
        return;
    // The earlier write-off is made before last is read, so writeOffs() below shows only what the
    // conversion adds.
    f.writeOff(payables, party, completed, earlier);
    const int last = f.lastPNo(payables);

    TransactionGuard tx(*f.con);
    QVERIFY(tx.begin());
    const Procedures::CountResult r = f.convert(payables, QStringLiteral("%"));
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QVERIFY(tx.commit());
    QCOMPARE(f.writeOffs(payables, last), expected);
    QCOMPARE(r.count, lineCount(expected));
}

void TestToWOff::failure()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    if (QTest::currentTestFailed())
        return;

    // Outside a transaction: refused before anything is written.
    Procedures::CountResult r = f.convert(true, QStringLiteral("%"));
    // The procedure refuses to run when no transaction is open, and it writes nothing.
    QCOMPARE(r.error.kind, DbError::Kind::Refused);
    QCOMPARE(f.lastPNo(true), 0);

    {
        TransactionGuard tx(*f.con);
        QVERIFY(tx.begin());
        // An invalid start date is refused as well, here on the receivables side.
        r = f.convert(false, QStringLiteral("%"), QDate(), To);
        QCOMPARE(r.error.kind, DbError::Kind::Refused);
    }

    // B01's receipt is too large for a write-off line: A01's write-off is made first, and goes
    // with the caller's rollback.
    f.write({"ImportM",
             108,
             "B01",
             QDateTime(QDate(2026, 11, 20), QTime()),
             true,
             {99999999, 99999999}});
    {
        // Leaving this block without commit() must undo A01's write-off, as the checks after the
        // block show.
        TransactionGuard tx(*f.con);
        QVERIFY(tx.begin());
        r = f.convert(true, QStringLiteral("%"));
        QVERIFY(!r.ok());
        // PostgreSQL reads nothing more in the failed transaction.
        if (backend == Backend::Sqlite)
            QVERIFY(f.lastPNo(true) > 0);
    }
    // Neither the header nor any detail line of the failed run remains.
    QCOMPARE(f.lastPNo(true), 0);
    QCOMPARE(TestDb::scalar(*f.con, QStringLiteral("SELECT COUNT(*) FROM IWODetail")).toInt(), 0);
}

// Runs without a GUI application, since these tests use no widgets.
QTEST_GUILESS_MAIN(TestToWOff)
#include "tst_towoff.moc"
