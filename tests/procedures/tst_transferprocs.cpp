/*
 * Tests the procedures that copy a document from one group company to another, and the two
 * procedures that add single lines to purchase or sales returns. For each backend, a Fixture
 * builds a fresh database with companies, books and source documents. callOf then runs a named
 * procedure inside a TransactionGuard. transfers checks the made header, that lines are copied in
 * time order, and that stock and StockPost stay untouched. refusals checks that each refused call
 * writes no row. returnsGather checks that lines added to the same source collect into one open
 * return.
 */
#include <functional>
#include <memory>

#include <QDate>
#include <QSqlQuery>
#include <QtTest>

#include "data/Connection.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/procedures/Procedures.h"
#include "tests/support/TestDb.h"

namespace {

// One seeded detail row, written by Fixture::lines to the columns BookNo, Price, Qty, Disc,
// ORI_CR, rate, UnSum and ETime in that order; in the seeded rows UnSum is price × qty × disc,
// e.g. B1 gives 10 × 2 × 0.8 = 16.
struct Line
{
    const char* book;
    double price;
    int qty;
    double disc;
    const char* currency;
    double rate;
    double unSum;
    const char* time;
};

/// What any of the transfer procedures made: the branch and number of the new document.
struct Made
{
    // Kind None on success; the refusal cases expect Refused.
    DbError error;
    QString area;
    // Stays 0 for InsImpRet and InsExpRet, which report no document number, and refusals expect 0
    // on every refused call.
    int pno = 0;
};

using Call = std::function<Made(Connection&, const QString&, int)>;

// Takes only the error from a procedure result, whatever its type; the caller supplies the area
// and number because the result types report them differently.
template <typename R> Made made(const R& r, const QString& area, int pno)
{
    return {r.error, area, pno};
}

/// The procedures by name, so that one table can drive them all.
Call callOf(const QString& name)
{
    // One return line shared by the return procedures in the refusal table; its UnSum is 10 × 1 ×
    // 1 = 10.
    const Procedures::ReturnLine line{QStringLiteral("B1"), 10, 1,  1,
                                      QStringLiteral("NT"), 1,  10, QStringLiteral("10:00:00")};
    // Rebuilt on each call; a name that is no key yields an empty Call from value().
    const QHash<QString, Call> calls = {
        {QStringLiteral("InsImport"),
         [](Connection& con, const QString& area, int pno) {
             // The receipt is made in the same branch as the purchase order, so the calling area
             // is reported with the result's number.
             const auto r = Procedures::InsImport(con, area, pno);
             return made(r, area, r.pno);
         }},
        {QStringLiteral("NetOrder"),
         [](Connection& con, const QString& area, int pno) {
             const auto r = Procedures::NetOrder(con, area, pno);
             // The made document belongs to another company, so its area is taken from the result,
             // not from the argument.
             return made(r, r.sArea, r.pno);
         }},
        {QStringLiteral("NetImport"),
         [](Connection& con, const QString& area, int pno) {
             const auto r = Procedures::NetImport(con, area, pno);
             return made(r, r.sArea, r.pno);
         }},
        {QStringLiteral("NetExpRet"),
         [](Connection& con, const QString& area, int pno) {
             const auto r = Procedures::NetExpRet(con, area, pno);
             return made(r, r.sArea, r.pno);
         }},
        {QStringLiteral("InsImpRet"),
         [line](Connection& con, const QString& area, int pno) {
             // These procedures return no document number, so the number is reported as 0.
             return made(Procedures::InsImpRet(con, area, pno, line), area, 0);
         }},
        {QStringLiteral("InsExpRet"),
         [line](Connection& con, const QString& area, int pno) {
             return made(Procedures::InsExpRet(con, area, pno, line), area, 0);
         }},
        {QStringLiteral("InsImpRetNoBook"),
         [line](Connection& con, const QString& area, int pno) {
             // Same line with the book number set to one space; the refusal table expects this
             // line to be refused.
             Procedures::ReturnLine blank = line;
             blank.bookNo = QStringLiteral(" ");
             return made(Procedures::InsImpRet(con, area, pno, blank), area, 0);
         }},
    };
    return calls.value(name);
}

/**
 * The head office C0 and the branches C1 and C2, all companies of the group; C1 is also a
 * customer of the head office, C2 is not. Documents that the transfers start from, and some
 * already numbered ones so that new numbers show whose counter they came from.
 */
struct Fixture
{
    // Declared before con, so con is destroyed first and never outlives the database it came from.
    std::unique_ptr<TestDb> db;
    std::unique_ptr<Connection> con;

    // True when the statement executed, judged by the query being active afterwards.
    bool run(const QString& sql, const QVariantList& values = {})
    {
        return TestDb::exec(*con, sql, values).isActive();
    }

    // Inserts a header with SArea, PNo and a fixed EDate, plus the given columns, using one
    // placeholder per column. For example, two extra columns give five names and "?,?,?,?,?".
    // Because the seeded date is fixed, a made header dated today shows that the procedure set its
    // own date.
    bool header(const QString& table, const QString& area, int pno, const QVariantMap& columns)
    {
        QStringList names{QStringLiteral("SArea"), QStringLiteral("PNo"), QStringLiteral("EDate")};
        QVariantList values{area, pno, SqlDialect::dateValue(QDate(2026, 3, 1))};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            values << it.value();
        }
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        return run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   values);
    }

    // Inserts each line in list order, which fixes the entry order that linesOf(..., false) reads
    // back by PDNo. PDNo is not supplied here and is left to the schema. Stops at the first failed
    // insert; an empty list returns true.
    bool lines(const QString& table, const QString& area, int pno, const QList<Line>& lines)
    {
        for (const Line& l : lines) {
            if (!run(QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, "
                                    "rate, UnSum, ETime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(table),
                     {area, pno, QString::fromLatin1(l.book), l.price, l.qty, l.disc,
                      QString::fromLatin1(l.currency), l.rate, l.unSum,
                      QString::fromLatin1(l.time)}))
                return false;
        }
        return true;
    }

    // Builds a fresh database for the backend with the schema for C0, C1 and C2, then seeds it.
    // Each step is joined with &&, so the first failure skips the rest and returns false.
    bool make(Backend backend)
    {
        db = TestDb::create(backend);
        QString error;
        if (!db ||
            !db->createSchema({QStringLiteral("C0"), QStringLiteral("C1"), QStringLiteral("C2")},
                              &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        con = db->connect(QStringLiteral("transfer"));
        // Entered out of time order: the copies must follow the times, not the entry.
        const QList<Line> two = {{"B2", 120, 3, 1, "NT", 1, 360, "10:00:00"},
                                 {"B1", 10, 2, 0.8, "US", 30.5, 16, "09:00:00"}};
        // A single line dated after both lines of two.
        const QList<Line> one = {{"B3", 80, 1, 1, "NT", 1, 80, "11:00:00"}};
        // Written as MKind on some source headers; the transfer cases expect 1 to be copied to the
        // made header.
        const QVariant foreign = 1;
        // Alliance 1 marks C0, C1 and C2 as group vendors, and V1 is an outside supplier. Only C0
        // and C1 appear as customers, which is what the "branch not customer" refusals rely on.
        // Each book starts with a stock of 10 in C0 and C1, and stocks() compares against that.
        return run(QStringLiteral("INSERT INTO Vendor (VNo, VName, Alliance) VALUES "
                                  "('C0', 'HQ', 1), ('C1', 'Taichung', 1), ('C2', 'Kaohsiung', 1), "
                                  "('V1', 'Supplier', 0)")) &&
               run(QStringLiteral("INSERT INTO Customer (CustNo, CustName) VALUES "
                                  "('A1', 'Customer'), ('C0', 'HQ'), ('C1', 'Taichung')")) &&
               run(QStringLiteral("INSERT INTO Book (BookNo, BookName, StockC0, StockC1) VALUES "
                                  "('B1', 'One', 10, 10), ('B2', 'Two', 10, 10), "
                                  "('B3', 'Three', 10, 10)")) &&
               // Purchase orders: C1's to the head office, one without lines; C2's and C0's.
               header(QStringLiteral("BuyM"), QStringLiteral("C1"), 5,
                      {{QStringLiteral("VNO"), QStringLiteral("C0")},
                       {QStringLiteral("MKind"), foreign}}) &&
               lines(QStringLiteral("BuyDetail"), QStringLiteral("C1"), 5, two) &&
               header(QStringLiteral("BuyM"), QStringLiteral("C1"), 6,
                      {{QStringLiteral("VNO"), QStringLiteral("C0")}}) &&
               header(QStringLiteral("BuyM"), QStringLiteral("C2"), 1,
                      {{QStringLiteral("VNO"), QStringLiteral("C0")}}) &&
               lines(QStringLiteral("BuyDetail"), QStringLiteral("C2"), 1, one) &&
               header(QStringLiteral("BuyM"), QStringLiteral("C0"), 1,
                      {{QStringLiteral("VNO"), QStringLiteral("V1")}}) &&
               lines(QStringLiteral("BuyDetail"), QStringLiteral("C0"), 1, one) &&
               header(QStringLiteral("OrderM"), QStringLiteral("C0"), 3,
                      {{QStringLiteral("CustNo"), QStringLiteral("A1")}}) &&
               // Head-office shipments: to branch C1 for its purchase order 5, to an ordinary
               // customer, to the head office itself.
               header(QStringLiteral("ExportM"), QStringLiteral("C0"), 8,
                      {{QStringLiteral("CustNo"), QStringLiteral("C1")},
                       {QStringLiteral("SBuyNo"), 5},
                       {QStringLiteral("MKind"), foreign}}) &&
               lines(QStringLiteral("ExpDetail"), QStringLiteral("C0"), 8, two) &&
               header(QStringLiteral("ExportM"), QStringLiteral("C0"), 9,
                      {{QStringLiteral("CustNo"), QStringLiteral("A1")}}) &&
               lines(QStringLiteral("ExpDetail"), QStringLiteral("C0"), 9, one) &&
               header(QStringLiteral("ExportM"), QStringLiteral("C0"), 10,
                      {{QStringLiteral("CustNo"), QStringLiteral("C0")}}) &&
               // C1's receipts: 7 came over the network from shipment 8, 3 did not.
               header(QStringLiteral("ImportM"), QStringLiteral("C1"), 3,
                      {{QStringLiteral("VNo"), QStringLiteral("V1")}}) &&
               header(QStringLiteral("ImportM"), QStringLiteral("C1"), 7,
                      {{QStringLiteral("VNo"), QStringLiteral("C0")},
                       {QStringLiteral("SExpNo"), 8}}) &&
               // Purchase returns of those receipts, of C2 and of the head office.
               header(QStringLiteral("ImpRet"), QStringLiteral("C1"), 2,
                      {{QStringLiteral("VNo"), QStringLiteral("C0")},
                       {QStringLiteral("ImpNo"), 7},
                       {QStringLiteral("MKind"), foreign}}) &&
               lines(QStringLiteral("IRDetail"), QStringLiteral("C1"), 2, two) &&
               header(
                   QStringLiteral("ImpRet"), QStringLiteral("C1"), 4,
                   {{QStringLiteral("VNo"), QStringLiteral("V1")}, {QStringLiteral("ImpNo"), 3}}) &&
               lines(QStringLiteral("IRDetail"), QStringLiteral("C1"), 4, one) &&
               header(QStringLiteral("ImpRet"), QStringLiteral("C2"), 1,
                      {{QStringLiteral("VNo"), QStringLiteral("C0")}}) &&
               header(QStringLiteral("ImpRet"), QStringLiteral("C0"), 1,
                      {{QStringLiteral("VNo"), QStringLiteral("V1")}}) &&
               header(QStringLiteral("ExpRet"), QStringLiteral("C0"), 1,
                      {{QStringLiteral("CustNo"), QStringLiteral("A1")}});
    }

    /// The lines of a document as text, in time order or in the order they were written.
    QStringList linesOf(const QString& table, const QString& area, int pno, bool byTime = true)
    {
        // Sorts by ETime and breaks ties by PDNo; with byTime false it sorts by PDNo only, which
        // gives the order the rows were written in.
        QSqlQuery q = TestDb::exec(
            *con,
            QStringLiteral("SELECT BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, ETime FROM %1 "
                           "WHERE SArea = ? AND PNo = ? ORDER BY %2")
                .arg(table, byTime ? QStringLiteral("ETime, PDNo") : QStringLiteral("PDNo")),
            {area, pno});
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i)
                row << (i == 0 || i == 4 || i == 7 ? q.value(i).toString()
                                                   : QString::number(q.value(i).toDouble()));
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }

    /// Every header and line the transfers could write, and every stock posting.
    int documentRows()
    {
        // Counts only the tables the procedures may write to, not the source tables they read;
        // refusals compares this total before and after a call.
        int rows = 0;
        for (const QString& table :
             {QStringLiteral("ImportM"), QStringLiteral("ImpDetail"), QStringLiteral("OrderM"),
              QStringLiteral("OrdDetail"), QStringLiteral("ImpRet"), QStringLiteral("IRDetail"),
              QStringLiteral("ExpRet"), QStringLiteral("ERDetail"), QStringLiteral("StockPost")})
            rows +=
                TestDb::scalar(*con, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
        return rows;
    }

    // Book stocks flattened in book order, e.g. "10,10,10,10,10,10" as seeded; equal strings
    // before and after mean no stock moved.
    QString stocks()
    {
        QSqlQuery q =
            TestDb::exec(*con, QStringLiteral("SELECT StockC0, StockC1 FROM Book ORDER BY BookNo"));
        QStringList values;
        while (q.next())
            values << q.value(0).toString() << q.value(1).toString();
        return values.join(QLatin1Char(','));
    }
};

/// Compares the stated header columns; a null expectation means an empty column.
void verifyHeader(Connection& con, int kind, const QString& area, int pno,
                  const QVariantMap& expected)
{
    // Schema::docKind supplies the header table name for the kind.
    const DocKindDef* def = Schema::docKind(kind);
    const QStringList columns = expected.keys();
    // EComplete and EDate come first, so the expected columns start at result index 2.
    QSqlQuery q = TestDb::exec(con,
                               QStringLiteral("SELECT EComplete, EDate, %1 FROM %2 "
                                              "WHERE SArea = ? AND PNo = ?")
                                   .arg(columns.join(QStringLiteral(", ")), def->header),
                               {area, pno});
    // A failed QVERIFY only leaves this helper, so callers must check QTest::currentTestFailed()
    // themselves.
    QVERIFY2(q.next(), qPrintable(QStringLiteral("no %1 %2/%3").arg(def->header, area).arg(pno)));
    // A made document must be open, with EComplete 0.
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(SqlDialect::toDate(q.value(1)), QDate::currentDate());
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant want = expected.value(columns[i]);
        const QVariant got = q.value(i + 2);
        // Values are compared as text, so an expected integer 5 matches however the backend
        // returns the column. A null expectation needs a null value, not an empty string.
        QVERIFY2(want.isNull() ? got.isNull() : got.toString() == want.toString(),
                 qPrintable(QStringLiteral("%1: %2").arg(columns[i], got.toString())));
    }
}

} // namespace

// Each _data slot adds its rows once per backend through TestDb::addBackendCases, and the matching
// slot fetches the columns in the order they were added.
class TestTransferProcs : public QObject
{
    Q_OBJECT

private slots:
    void transfers_data();
    void transfers();
    void refusals_data();
    void refusals();
    void returnsGather_data();
    void returnsGather();
};

void TestTransferProcs::transfers_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("pno");
    QTest::addColumn<int>("sourceKind");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("madeArea");
    QTest::addColumn<int>("madePNo");
    QTest::addColumn<QVariantMap>("header");
    // A null QVariant, meaning the made column must be empty.
    const QVariant none;
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        // Numbered after C1's receipt 7.
        row("purchase_order_to_receipt")
            << QStringLiteral("InsImport") << QStringLiteral("C1") << 5 << 2 << 4
            << QStringLiteral("C1") << 8
            << QVariantMap{{QStringLiteral("VNo"), QStringLiteral("C0")},
                           {QStringLiteral("SOrdNo"), 5},
                           {QStringLiteral("SExpNo"), none},
                           {QStringLiteral("MKind"), 1}};
        // Numbered after the head office's order 3.
        row("branch_purchase_to_head_office_order")
            << QStringLiteral("NetOrder") << QStringLiteral("C1") << 5 << 2 << 7
            << QStringLiteral("C0") << 4
            << QVariantMap{{QStringLiteral("CustNo"), QStringLiteral("C1")},
                           {QStringLiteral("SOrdNo"), 5},
                           {QStringLiteral("MKind"), 1}};
        // A receipt of the branch it was shipped to, numbered there.
        row("shipment_to_branch_receipt")
            << QStringLiteral("NetImport") << QStringLiteral("C0") << 8 << 3 << 4
            << QStringLiteral("C1") << 8
            << QVariantMap{{QStringLiteral("VNo"), QStringLiteral("C0")},
                           {QStringLiteral("SExpNo"), 8},
                           {QStringLiteral("SOrdNo"), 5},
                           {QStringLiteral("MKind"), 1}};
        // C0 already has sales return 1, so the new one is 2. Return 2 names receipt 7, whose
        // SExpNo is 8, so ExpNo becomes 8.
        row("network_receipt_return_to_sales_return")
            << QStringLiteral("NetExpRet") << QStringLiteral("C1") << 2 << 6 << 5
            << QStringLiteral("C0") << 2
            << QVariantMap{{QStringLiteral("CustNo"), QStringLiteral("C1")},
                           {QStringLiteral("SIRNo"), 2},
                           {QStringLiteral("ExpNo"), 8},
                           {QStringLiteral("MKind"), 1}};
        // Return 4 names receipt 3, which has no SExpNo, so ExpNo stays empty. Return 4's header
        // sets no MKind, and the made return expects 0.
        row("local_receipt_return_to_sales_return")
            << QStringLiteral("NetExpRet") << QStringLiteral("C1") << 4 << 6 << 5
            << QStringLiteral("C0") << 2
            << QVariantMap{{QStringLiteral("CustNo"), QStringLiteral("C1")},
                           {QStringLiteral("SIRNo"), 4},
                           {QStringLiteral("ExpNo"), none},
                           {QStringLiteral("MKind"), 0}};
    });
}

void TestTransferProcs::transfers()
{
    QFETCH(Backend, backend);
    QFETCH(QString, procedure);
    QFETCH(QString, area);
    QFETCH(int, pno);
    QFETCH(int, sourceKind);
    QFETCH(int, kind);
    QFETCH(QString, madeArea);
    QFETCH(int, madePNo);
    QFETCH(QVariantMap, header);
    Fixture f;
    QVERIFY(f.make(backend));
    // Snapshot taken before the call, so the test can show the transfer moved no stock.
    const QString stocks = f.stocks();

    // Calls must run inside a transaction; the *_outside_transaction refusals show that a call
    // made without one is refused.
    TransactionGuard tx(*f.con);
    QVERIFY(tx.begin());
    const Made first = callOf(procedure)(*f.con, area, pno);
    QVERIFY2(first.error.kind == DbError::Kind::None, qPrintable(first.error.text));
    QCOMPARE(first.area, madeArea);
    QCOMPARE(first.pno, madePNo);
    // A repeated call makes another document.
    const Made again = callOf(procedure)(*f.con, area, pno);
    QVERIFY2(again.error.kind == DbError::Kind::None, qPrintable(again.error.text));
    QCOMPARE(again.area, madeArea);
    QCOMPARE(again.pno, madePNo + 1);
    // Committed before the checks so they read the finished state.
    QVERIFY(tx.commit());

    verifyHeader(*f.con, kind, madeArea, madePNo, header);
    if (QTest::currentTestFailed())
        return;
    // Detail table names for the source and made kinds, as given by Schema.
    const QString sourceLines = Schema::docKind(sourceKind)->detail;
    const QString madeLines = Schema::docKind(kind)->detail;
    const QStringList expected = f.linesOf(sourceLines, area, pno);
    // Guards against two empty lists comparing equal.
    QVERIFY(!expected.isEmpty());
    // Written in time order, every value as on the source.
    QCOMPARE(f.linesOf(madeLines, madeArea, madePNo, false), expected);
    // The second copy is checked too, sorted by time, with the same values as the source.
    QCOMPARE(f.linesOf(madeLines, madeArea, madePNo + 1), expected);
    QCOMPARE(f.stocks(), stocks);
    // A transfer creates documents only; it posts no stock movement.
    QCOMPARE(TestDb::scalar(*f.con, QStringLiteral("SELECT COUNT(*) FROM StockPost")).toInt(), 0);
}

void TestTransferProcs::refusals_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("pno");
    QTest::addColumn<bool>("inTransaction");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("receipt_of_unknown_order")
            << QStringLiteral("InsImport") << QStringLiteral("C1") << 99 << true;
        // Order 6 exists but has no lines.
        row("receipt_of_order_without_lines")
            << QStringLiteral("InsImport") << QStringLiteral("C1") << 6 << true;
        row("receipt_outside_transaction")
            << QStringLiteral("InsImport") << QStringLiteral("C1") << 5 << false;
        // Purchase 1 of C0 is from outside supplier V1, and C0 is the head office itself.
        row("order_from_head_office")
            << QStringLiteral("NetOrder") << QStringLiteral("C0") << 1 << true;
        row("order_of_unknown_purchase")
            << QStringLiteral("NetOrder") << QStringLiteral("C1") << 99 << true;
        // C2 is a group vendor but no Customer row exists for it.
        row("order_of_branch_not_customer")
            << QStringLiteral("NetOrder") << QStringLiteral("C2") << 1 << true;
        row("order_outside_transaction")
            << QStringLiteral("NetOrder") << QStringLiteral("C1") << 5 << false;
        row("receipt_of_unknown_shipment")
            << QStringLiteral("NetImport") << QStringLiteral("C0") << 99 << true;
        // Shipment 9 goes to A1, which is no group company.
        row("shipment_to_ordinary_customer")
            << QStringLiteral("NetImport") << QStringLiteral("C0") << 9 << true;
        // Shipment 10 is addressed to C0 itself.
        row("shipment_to_itself") << QStringLiteral("NetImport") << QStringLiteral("C0") << 10
                                  << true;
        row("network_receipt_outside_transaction")
            << QStringLiteral("NetImport") << QStringLiteral("C0") << 8 << false;
        row("sales_return_from_head_office")
            << QStringLiteral("NetExpRet") << QStringLiteral("C0") << 1 << true;
        row("sales_return_of_unknown_return")
            << QStringLiteral("NetExpRet") << QStringLiteral("C1") << 99 << true;
        row("sales_return_of_branch_not_customer")
            << QStringLiteral("NetExpRet") << QStringLiteral("C2") << 1 << true;
        row("sales_return_outside_transaction")
            << QStringLiteral("NetExpRet") << QStringLiteral("C1") << 2 << false;
        row("purchase_return_of_unknown_receipt")
            << QStringLiteral("InsImpRet") << QStringLiteral("C1") << 99 << true;
        // Receipt 3 exists, so only the blank book number can cause the refusal.
        row("purchase_return_line_without_book")
            << QStringLiteral("InsImpRetNoBook") << QStringLiteral("C1") << 3 << true;
        row("purchase_return_outside_transaction")
            << QStringLiteral("InsImpRet") << QStringLiteral("C1") << 3 << false;
        row("sales_return_of_unknown_shipment")
            << QStringLiteral("InsExpRet") << QStringLiteral("C0") << 99 << true;
        // Shipment 8 exists, so only the missing transaction can cause the refusal.
        row("sales_return_line_outside_transaction")
            << QStringLiteral("InsExpRet") << QStringLiteral("C0") << 8 << false;
    });
}

void TestTransferProcs::refusals()
{
    QFETCH(Backend, backend);
    QFETCH(QString, procedure);
    QFETCH(QString, area);
    QFETCH(int, pno);
    QFETCH(bool, inTransaction);
    Fixture f;
    QVERIFY(f.make(backend));
    // Baseline total of writable rows before the call.
    const int rows = f.documentRows();

    TransactionGuard tx(*f.con);
    // When inTransaction is false the guard is never begun, which is the refused case.
    if (inTransaction)
        QVERIFY(tx.begin());
    const Made result = callOf(procedure)(*f.con, area, pno);
    QCOMPARE(result.error.kind, DbError::Kind::Refused);
    QCOMPARE(result.pno, 0);
    // Refused before writing anything, even inside the caller's transaction.
    QCOMPARE(f.documentRows(), rows);
}

void TestTransferProcs::returnsGather_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("sourceKind");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sourceColumn");
    QTest::addColumn<QString>("partner");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        // Receipts gather into purchase returns to supplier V1; shipments gather into sales
        // returns to customer A1.
        row("receipt_lines_to_purchase_return")
            << 4 << 6 << QStringLiteral("ImpNo") << QStringLiteral("V1");
        row("shipment_lines_to_sales_return")
            << 3 << 5 << QStringLiteral("ExpNo") << QStringLiteral("A1");
    });
}

void TestTransferProcs::returnsGather()
{
    QFETCH(Backend, backend);
    QFETCH(int, sourceKind);
    QFETCH(int, kind);
    QFETCH(QString, sourceColumn);
    QFETCH(QString, partner);
    Fixture f;
    QVERIFY(f.make(backend));
    // Kind definitions give the header and detail tables and the partner column of each side.
    const DocKindDef* source = Schema::docKind(sourceKind);
    const DocKindDef* target = Schema::docKind(kind);
    const QString c1 = QStringLiteral("C1");
    // Both procedures share the ReturnLine signature, so one callable serves both rows.
    const auto add = sourceKind == 4 ? Procedures::InsImpRet : Procedures::InsExpRet;
    // Both seeded sources carry the partner and MKind 1, which the made return must copy.
    const QVariantMap sourceHeader{{source->partner, partner}, {QStringLiteral("MKind"), 1}};
    // Source 22 already has a completed return and two open ones; another branch's open return
    // naming number 21 is no return of C1's source 21.
    QVERIFY(f.header(source->header, c1, 21, sourceHeader));
    QVERIFY(f.header(source->header, c1, 22, sourceHeader));
    // Return 30 is complete and 31 and 32 are open, all naming source 22 of C1. C0's return 40
    // names number 21 but belongs to another branch. Each header is written with a partner, a
    // source number and an EComplete flag.
    for (const auto& [area, pno, from, complete] :
         {std::tuple{c1, 30, 22, 1}, std::tuple{c1, 31, 22, 0}, std::tuple{c1, 32, 22, 0},
          std::tuple{QStringLiteral("C0"), 40, 21, 0}})
        QVERIFY(f.header(target->header, area, pno,
                         {{target->partner, partner},
                          {sourceColumn, from},
                          {QStringLiteral("EComplete"), complete}}));
    const QString stocks = f.stocks();
    const auto count = [&](const QString& table) {
        return TestDb::scalar(*f.con, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    };
    // Counts taken after seeding, so the final checks measure only what the add calls wrote.
    const int headers = count(target->header);
    const int lineRows = count(target->detail);

    // Three lines in time order; B3's UnSum is 80 × 4 × 0.9 = 288.
    const QList<Procedures::ReturnLine> lines = {
        {QStringLiteral("B1"), 10, 2, 0.8, QStringLiteral("US"), 30.5, 16,
         QStringLiteral("09:00:00")},
        {QStringLiteral("B2"), 120, 1, 1, QStringLiteral("NT"), 1, 120, QStringLiteral("09:30:00")},
        {QStringLiteral("B3"), 80, 4, 0.9, QStringLiteral("NT"), 1, 288,
         QStringLiteral("10:00:00")}};
    TransactionGuard tx(*f.con);
    // Two lines in one transaction, the third in another: one return.
    QVERIFY(tx.begin());
    // Each call adds one line; the first creates the return for source 21 and the second joins it.
    for (int i = 0; i < 2; ++i) {
        const Procedures::Status r = add(*f.con, c1, 21, lines[i]);
        QVERIFY2(r, qPrintable(r.error.text));
    }
    QVERIFY(tx.commit());
    QVERIFY(tx.begin());
    // In a new transaction, source 21's line still joins the return made earlier; source 22's line
    // goes to an open return that already exists.
    QVERIFY(add(*f.con, c1, 21, lines[2]));
    QVERIFY(add(*f.con, c1, 22, lines[0]));
    QVERIFY(tx.commit());

    // A new return, numbered after C1's returns, with the source's partner and currency.
    verifyHeader(*f.con, kind, c1, 33,
                 {{target->partner, partner}, {sourceColumn, 21}, {QStringLiteral("MKind"), 1}});
    if (QTest::currentTestFailed())
        return;
    // All three lines sit in return 33, in time order, with values exactly as passed.
    QCOMPARE(f.linesOf(target->detail, c1, 33),
             QStringList({"B1|10|2|0.8|US|30.5|16|09:00:00", "B2|120|1|1|NT|1|120|09:30:00",
                          "B3|80|4|0.9|NT|1|288|10:00:00"}));
    // The lowest open return of source 22 took its line; nothing else changed.
    QCOMPARE(f.linesOf(target->detail, c1, 31).size(), 1);
    // Only the return for source 21 is new; source 22 reused return 31.
    QCOMPARE(count(target->header), headers + 1);
    // Four lines in all: three in return 33 and one in return 31.
    QCOMPARE(count(target->detail), lineRows + 4);
    QCOMPARE(f.stocks(), stocks);
    // Adding return lines posts no stock movement.
    QCOMPARE(TestDb::scalar(*f.con, QStringLiteral("SELECT COUNT(*) FROM StockPost")).toInt(), 0);
}

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestTransferProcs)
#include "tst_transferprocs.moc"
