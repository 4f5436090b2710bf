/*
 * Exercises the Procedures operations against a test database once per backend row that each data
 * function supplies. Each test builds a Fixture, which creates a schema with branch columns C0 and
 * C1, seeds two alliance vendors, a supplier, a customer and three books, and opens a Connection;
 * Fixture::document then writes header-and-lines documents of a chosen kind. Procedures that write
 * are called inside a TransactionGuard begun on that connection, and several tests also call them
 * without one to see them refused. Result error kinds tell refusals (Refused) apart from database
 * failures (Other). The concurrency tests open one Connection per thread through Fixture::open,
 * share only atomics and per-thread vectors, and check the totals after joining.
 */
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "data/Connection.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/procedures/Procedures.h"
#include "tests/support/TestDb.h"

namespace {

// Success is whether the query from TestDb::exec is active, so a failed statement gives false and
// callers can chain several inserts with && and stop at the first failure.
bool run(Connection& con, const QString& sql, const QVariantList& values = {})
{
    return TestDb::exec(con, sql, values).isActive();
}

/// Connections need distinct names, also across threads.
QString connectionName()
{
    // A function-local static atomic, so worker threads in the concurrency tests never draw the
    // same name; pre-increment makes the first name proc-1.
    static std::atomic<int> counter{0};
    return QStringLiteral("proc-%1").arg(++counter);
}

// The column name is formed by appending the area to Stock, so area C1 reads StockC1; the area
// goes into the statement text rather than a bound value, so only fixed codes from the tests are
// passed here.
int stock(Connection& con, const QString& book, const QString& area = QStringLiteral("C0"))
{
    return TestDb::scalar(
               con, QStringLiteral("SELECT Stock%1 FROM Book WHERE BookNo = ?").arg(area), {book})
        .toInt();
}

/// A schema with the head office and one branch, a supplier, a customer and three books.
struct Fixture
{
    // Owns the test database; open() reads its settings, so make() must have succeeded before
    // open() is called.
    std::unique_ptr<TestDb> db;
    // The connection the main thread uses; worker threads open their own through open() instead of
    // sharing this one.
    std::unique_ptr<Connection> con;

    // Logs the schema error and returns false when the database can't be created or given the C0
    // and C1 columns. The seed values are the baselines later checks use: B1 has 100 in stock at
    // C0 and 7 at C1, B2 has 50, B3 has 10, B1 and B3 share a bar code, and B1 alone is priced in
    // US with discount class B.
    bool make(Backend backend)
    {
        db = TestDb::create(backend);
        QString error;
        // When create gives null, || stops at !db and createSchema is never called on it; the
        // warning then prints an empty error text.
        if (!db || !db->createSchema({QStringLiteral("C0"), QStringLiteral("C1")}, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        con = open();
        // C0 and C1 appear as vendors with Alliance 1 next to the ordinary supplier V1, and the
        // three inserts run only while the previous one succeeded.
        return run(*con, QStringLiteral("INSERT INTO Vendor (VNo, VName, Alliance) VALUES ('C0', "
                                        "'HQ', 1), ('C1', 'Branch', 1), ('V1', 'Supplier', 0)")) &&
               run(*con,
                   QStringLiteral(
                       "INSERT INTO Customer (CustNo, CustName) VALUES ('A1', 'Customer')")) &&
               run(*con, QStringLiteral("INSERT INTO Book (BookNo, BookName, Author, BPublisher, "
                                        "BarCode, VNo, NTPrice, FPrice, ORI_CR, KDiscount, "
                                        "StockC0, SStockC0, StockC1, SStockC1) VALUES "
                                        "('B1', 'First', 'Ann', 'Pub', '4710000000011', 'V1', 300, "
                                        "10, 'US', 'B', 100, 5, 7, 2), "
                                        "('B2', 'Second', 'Bob', 'Pub', '4710000000028', 'V1', "
                                        "120, 120, 'NT', 'A', 50, 3, 0, 0), "
                                        "('B3', 'Third', 'Cy', 'Pub', '4710000000011', 'V1', 80, "
                                        "80, 'NT', 'A', 10, 1, 0, 0)"));
    }

    // Each Connection gets a fresh name from connectionName, so several of them, also on different
    // threads, can be open at once, and each is configured with the same settings as the main one.
    std::unique_ptr<Connection> open() const
    {
        auto c = std::make_unique<Connection>(connectionName());
        c->configure(db->settings());
        return c;
    }

    /// A document of a header-and-lines kind with the given (book, qty) lines.
    bool document(int kind, const QString& area, int pno,
                  const QList<std::pair<QString, int>>& lines, bool complete = false)
    {
        // The kind's definition supplies the header and detail table names and the partner column,
        // if the kind has one.
        const DocKindDef* def = Schema::docKind(kind);
        // With no partner column both extras stay empty, so the header insert names only SArea,
        // PNo and EComplete.
        QString partner = def->partner.isEmpty() ? QString() : QStringLiteral(", ") + def->partner;
        // A partner column named CustNo, in any letter case, is filled with customer A1; any other
        // partner column gets supplier V1.
        QString partnerValue =
            def->partner.isEmpty() ? QString()
            : def->partner.compare(QLatin1String("CustNo"), Qt::CaseInsensitive) == 0
                ? QStringLiteral(", 'A1'")
                : QStringLiteral(", 'V1'");
        // Table and column names are spliced into the text, while area, number and the 1 or 0 for
        // complete are bound values.
        if (!run(*con,
                 QStringLiteral("INSERT INTO %1 (SArea, PNo, EComplete%2) VALUES (?, ?, ?%3)")
                     .arg(def->header, partner, partnerValue),
                 {area, pno, complete ? 1 : 0}))
            return false;
        // Lines are written in the order given, duplicates included, which lets tests put one book
        // on two lines; an empty list writes the header alone.
        for (const auto& [book, qty] : lines) {
            // Kinds 10 and 11 take quantity-only inquiry lines, kinds 8 and 9 take rows without a
            // book, and every other kind gets a priced line.
            const bool inquiry = kind == 10 || kind == 11;
            const bool writeOff = kind == 8 || kind == 9;
            QString sql;
            QVariantList values;
            // Kind 11 lines carry no SArea, so they are tied to their header by PNo alone.
            if (kind == 11) {
                sql = QStringLiteral("INSERT INTO %1 (PNo, BookNo, Qty) VALUES (?, ?, ?)");
                values = {pno, book, qty};
            } else if (inquiry) {
                sql =
                    QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Qty) VALUES (?, ?, ?, ?)");
                values = {area, pno, book, qty};
            } else if (writeOff) {
                // Write-off rows store the quantity as SPay beside fixed SKind X and SNo 1, with
                // no BookNo.
                sql = QStringLiteral(
                    "INSERT INTO %1 (SArea, PNo, SKind, SNo, SPay) VALUES (?, ?, 'X', 1, ?)");
                values = {area, pno, qty};
            } else {
                // Priced lines use price 100 at discount 1 and rate 1 in NT, so UnSum is qty x
                // 100; a line of 3 books gets 300.
                sql = QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, "
                                     "ORI_CR, rate, UnSum, ETime) "
                                     "VALUES (?, ?, ?, 100, ?, 1, 'NT', 1, ?, '10:00:00')");
                values = {area, pno, book, qty, qty * 100};
            }
            // The detail table fills %1 only now, after the statement text for the kind has been
            // chosen.
            if (!run(*con, sql.arg(def->detail), values))
                return false;
        }
        return true;
    }
};

} // namespace

// Each slot with a _data companion runs once per row that companion adds, and reads that row's
// backend with QFETCH.
class TestProcedures : public QObject
{
    Q_OBJECT

private slots:
    void autoPNo_data() { TestDb::addBackendRows(); }
    void autoPNo();
    void autoPNoConcurrent_data() { TestDb::addBackendRows(); }
    void autoPNoConcurrent();
    void insLogRec_data() { TestDb::addBackendRows(); }
    void insLogRec();
    void checkBook_data() { TestDb::addBackendRows(); }
    void checkBook();
    void impUpdateBook_data() { TestDb::addBackendRows(); }
    void impUpdateBook();
    void updateStock_data();
    void updateStock();
    void updateStockRefusals_data() { TestDb::addBackendRows(); }
    void updateStockRefusals();
    void updateStockThousandLines_data() { TestDb::addBackendRows(); }
    void updateStockThousandLines();
    void updateStockConcurrent_data() { TestDb::addBackendRows(); }
    void updateStockConcurrent();
    void masterDelete_data() { TestDb::addBackendRows(); }
    void masterDelete();
    void masterDeleteRefusals_data() { TestDb::addBackendRows(); }
    void masterDeleteRefusals();
    void preparedStatements_data() { TestDb::addBackendRows(); }
    void preparedStatements();
    void preparedAfterTableChange_data() { TestDb::addBackendRows(); }
    void preparedAfterTableChange();
    void insBuy_data() { TestDb::addBackendRows(); }
    void insBuy();
    void insBuyRefusals_data() { TestDb::addBackendRows(); }
    void insBuyRefusals();
    void insExport_data() { TestDb::addBackendRows(); }
    void insExport();
};

void TestProcedures::autoPNo()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // Gives -1 after logging when AutoPNo fails, so a QCOMPARE against an expected number also
    // fails on an error rather than passing silently.
    const auto next = [&](const QString& area, int kind) {
        const Procedures::AutoPNoResult r = Procedures::AutoPNo(con, area, kind);
        if (!r)
            qWarning("%s", qPrintable(r.error.text));
        return r.ok() ? r.pno : -1;
    };

    // The numbers are drawn inside a transaction; the rollback part further down shows they belong
    // to it.
    TransactionGuard tx(con);
    QVERIFY(tx.begin());
    // Each branch and kind counts on its own.
    QCOMPARE(next(QStringLiteral("C0"), 1), 1);
    QCOMPARE(next(QStringLiteral("C0"), 1), 2);
    QCOMPARE(next(QStringLiteral("C1"), 1), 1);
    QCOMPARE(next(QStringLiteral("C0"), 3), 1);
    // Numbers already in the header table are stepped over.
    QVERIFY(f.document(7, QStringLiteral("C0"), 40, {}));
    // Header C0 kind 7 already holds PNo 40, so the next number handed out is 41 rather than 1.
    QCOMPARE(next(QStringLiteral("C0"), 7), 41);
    QVERIFY(tx.commit());

    // A rolled-back number is given again.
    QVERIFY(tx.begin());
    // Kind 1 at C0 already committed 1 and 2, so this transaction gets 3.
    QCOMPARE(next(QStringLiteral("C0"), 1), 3);
    tx.rollback();
    QVERIFY(tx.begin());
    // After the rollback the same 3 comes back: nothing of the undone transaction's counting
    // survives.
    QCOMPARE(next(QStringLiteral("C0"), 1), 3);
    // Head-office inquiries are numbered across branches.
    QCOMPARE(next(QStringLiteral("C1"), 11), 1);
    QCOMPARE(next(QStringLiteral("C2"), 11), 2);
    QVERIFY(tx.commit());

    // Kinds 0, 8, 9, 13 and -1 are refused by AutoPNo rather than failing in the database; the
    // kind is printed with a failing check.
    for (int kind : {0, 8, 9, 13, -1}) {
        const Procedures::AutoPNoResult r = Procedures::AutoPNo(con, QStringLiteral("C0"), kind);
        QVERIFY2(!r && r.error.kind == DbError::Kind::Refused, qPrintable(QString::number(kind)));
    }
}

void TestProcedures::autoPNoConcurrent()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    // 8 threads run 25 transactions each against kind 3 at C0, each inserting its number into
    // ExportM.
    constexpr int Threads = 8;
    constexpr int PerThread = 25;
    std::vector<std::vector<int>> committed(Threads);
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        // Each worker captures t by value and the rest by reference; it writes only its own slot
        // of committed, so the vectors need no lock, while failures is atomic.
        workers.emplace_back([&, t] {
            // A connection per thread; none of the Connection objects is shared between threads.
            std::unique_ptr<Connection> con = f.open();
            for (int i = 0; i < PerThread; ++i) {
                TransactionGuard tx(*con);
                if (!tx.begin()) {
                    ++failures;
                    continue;
                }
                const Procedures::AutoPNoResult r =
                    Procedures::AutoPNo(*con, QStringLiteral("C0"), 3);
                // The header's key would refuse a number given twice.
                if (!r ||
                    !run(*con,
                         QStringLiteral(
                             "INSERT INTO ExportM (SArea, PNo, CustNo) VALUES ('C0', ?, 'A1')"),
                         {r.pno})) {
                    ++failures;
                    continue;
                }
                if (i % 5 == 4) { // some transactions give up; their numbers come round again
                    // The ExportM row inserted with the number is undone with it, so another
                    // transaction can draw that number and insert it again without a key clash.
                    tx.rollback();
                    continue;
                }
                // A number is recorded only once its commit succeeds; a failed commit counts as a
                // failure instead.
                if (tx.commit())
                    committed[std::size_t(t)].push_back(r.pno);
                else
                    ++failures;
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    QCOMPARE(failures.load(), 0);
    std::set<int> all;
    int count = 0;
    for (const auto& list : committed) {
        count += int(list.size());
        all.insert(list.begin(), list.end());
    }
    // i % 5 == 4 rolls back one iteration in five, so 8 x 25 x 4 / 5 = 160 commits are expected.
    QCOMPARE(count, Threads * PerThread * 4 / 5);
    // The set being as large as the count shows no number was committed twice.
    QCOMPARE(int(all.size()), count);
    // ExportM holds exactly one row per committed number, so rolled-back inserts left nothing
    // behind.
    QCOMPARE(TestDb::scalar(*f.con, QStringLiteral("SELECT COUNT(*) FROM ExportM")).toInt(), count);
}

void TestProcedures::insLogRec()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    TransactionGuard tx(con);
    QVERIFY(tx.begin());
    // The time is not passed to InsLogRec, so OPDTime is checked against a window reaching two
    // seconds before and after the call.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const Procedures::InsLogRecResult first = Procedures::InsLogRec(
        con, QStringLiteral("C0"), QStringLiteral("ADMIN"), QStringLiteral("陳總經理"),
        QStringLiteral("客戶檔管理作業"), QStringLiteral("新增"), QStringLiteral("A1/Customer"));
    QVERIFY2(first, qPrintable(first.error.text));
    // The second entry has an empty user name and a 300-character remark; only its success and a
    // LogNo different from the first are checked.
    const Procedures::InsLogRecResult second = Procedures::InsLogRec(
        con, QStringLiteral("C1"), QStringLiteral("TC"), QString(), QStringLiteral("x"),
        QStringLiteral("刪除"), QString(300, QLatin1Char('r')));
    QVERIFY2(second, qPrintable(second.error.text));
    QVERIFY(second.logNo != first.logNo);
    QVERIFY(tx.commit());

    // Read back on a plain query after the commit, so the values come from the stored row.
    QSqlQuery q(con.database());
    QVERIFY(q.prepare(QStringLiteral("SELECT OPDTime, SArea, OPUserC, OPUserN, OPItem, OPKind, "
                                     "OPRemark FROM LogRec WHERE LogNo = ?")));
    q.addBindValue(first.logNo);
    VERIFY_SQL(q, q.exec());
    QVERIFY(q.next());
    const QDateTime stamped = SqlDialect::toDateTime(q.value(0));
    QVERIFY2(stamped >= before && stamped <= QDateTime::currentDateTime().addSecs(2),
             qPrintable(stamped.toString()));
    QCOMPARE(q.value(1).toString(), QStringLiteral("C0"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("ADMIN"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("陳總經理"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("客戶檔管理作業"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("新增"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("A1/Customer"));
}

void TestProcedures::checkBook()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;

    // Looked up by book number at branch C1; the result carries the eleven listed columns in this
    // order.
    const Procedures::RowsResult byNo = Procedures::CheckBook(
        con, QStringLiteral("C1"), QStringLiteral("BookNo"), QStringLiteral("B1"));
    QVERIFY2(byNo, qPrintable(byNo.error.text));
    QCOMPARE(byNo.rows.columns,
             (QStringList{"BookNo", "BookName", "Author", "BPublisher", "BarCode", "NTPrice",
                          "FPrice", "ORI_CR", "KDiscount", "Stocks", "SafeStock"}));
    QCOMPARE(byNo.rows.size(), 1);
    QCOMPARE(byNo.rows.value(0, QStringLiteral("BookName")).toString(), QStringLiteral("First"));
    QCOMPARE(byNo.rows.value(0, QStringLiteral("Author")).toString(), QStringLiteral("Ann"));
    // rows.value finds a column whatever its letter case: bpublisher matches BPublisher.
    QCOMPARE(byNo.rows.value(0, QStringLiteral("bpublisher")).toString(), QStringLiteral("Pub"));
    QCOMPARE(byNo.rows.value(0, QStringLiteral("NTPrice")).toDouble(), 300.0);
    QCOMPARE(byNo.rows.value(0, QStringLiteral("ORI_CR")).toString(), QStringLiteral("US"));
    QCOMPARE(byNo.rows.value(0, QStringLiteral("KDiscount")).toString(), QStringLiteral("B"));
    // The stock columns are those of the asked branch.
    QCOMPARE(byNo.rows.value(0, QStringLiteral("Stocks")).toInt(), 7);
    // SafeStock comes from SStockC1, which the fixture set to 2 for B1.
    QCOMPARE(byNo.rows.value(0, QStringLiteral("SafeStock")).toInt(), 2);
    const Procedures::RowsResult atHead = Procedures::CheckBook(
        con, QStringLiteral("C0"), QStringLiteral("BookNo"), QStringLiteral("B1"));
    // The same book asked at C0 reports StockC0, 100.
    QCOMPARE(atHead.rows.value(0, QStringLiteral("Stocks")).toInt(), 100);

    // A bar code shared by two books finds both, by number; the operation ignores letter case.
    const Procedures::RowsResult byBar = Procedures::CheckBook(
        con, QStringLiteral("C0"), QStringLiteral("barcode"), QStringLiteral("4710000000011"));
    QVERIFY2(byBar, qPrintable(byBar.error.text));
    QCOMPARE(byBar.rows.size(), 2);
    QCOMPARE(byBar.rows.value(0, QStringLiteral("BookNo")).toString(), QStringLiteral("B1"));
    QCOMPARE(byBar.rows.value(1, QStringLiteral("BookNo")).toString(), QStringLiteral("B3"));

    // A book number that matches nothing is a success with no rows, not an error.
    const Procedures::RowsResult none = Procedures::CheckBook(
        con, QStringLiteral("C0"), QStringLiteral("BookNo"), QStringLiteral("NOPE"));
    QVERIFY(none);
    QVERIFY(none.rows.isEmpty());

    // An operation name other than BookNo or BarCode (in any case) is refused.
    const Procedures::RowsResult badOp = Procedures::CheckBook(
        con, QStringLiteral("C0"), QStringLiteral("ISBN"), QStringLiteral("B1"));
    QVERIFY(!badOp);
    QCOMPARE(badOp.error.kind, DbError::Kind::Refused);
    // A branch code never reaches the statement unchecked.
    const Procedures::RowsResult badArea = Procedures::CheckBook(
        con, QStringLiteral("C0 FROM Book;--"), QStringLiteral("BookNo"), QStringLiteral("B1"));
    QCOMPARE(badArea.error.kind, DbError::Kind::Refused);
    // A branch without its columns fails as a database error.
    const Procedures::RowsResult noColumns = Procedures::CheckBook(
        con, QStringLiteral("C9"), QStringLiteral("BookNo"), QStringLiteral("B1"));
    // C9 passes the code check, but Book has no StockC9 column, so the statement itself fails and
    // the kind is Other, not Refused.
    QCOMPARE(noColumns.error.kind, DbError::Kind::Other);
}

void TestProcedures::impUpdateBook()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // Receipt (kind 4) C0/1 lists B1 twice and B2 once: three lines, two distinct books.
    QVERIFY(f.document(
        4, QStringLiteral("C0"), 1,
        {{QStringLiteral("B1"), 2}, {QStringLiteral("B2"), 1}, {QStringLiteral("B1"), 1}}));

    const QDateTime date(QDate(2026, 10, 20), QTime(0, 0));
    QCOMPARE(Procedures::ImpUpdateBook(con, QStringLiteral("C0"), 1, date).error.kind,
             DbError::Kind::Refused); // no transaction

    TransactionGuard tx(con);
    QVERIFY(tx.begin());
    const Procedures::CountResult r = Procedures::ImpUpdateBook(con, QStringLiteral("C0"), 1, date);
    QVERIFY2(r, qPrintable(r.error.text));
    // The count is of distinct books, 2, not of the three lines.
    QCOMPARE(r.count, 2);
    const Procedures::CountResult missing =
        Procedures::ImpUpdateBook(con, QStringLiteral("C1"), 1, date);
    // No kind 4 document C1/1 exists, so that call is refused inside the same transaction.
    QCOMPARE(missing.error.kind, DbError::Kind::Refused);
    QVERIFY(tx.commit());
    QCOMPARE(SqlDialect::toDateTime(TestDb::scalar(
                 con, QStringLiteral("SELECT In_Date FROM Book WHERE BookNo = 'B1'"))),
             date);
    QCOMPARE(SqlDialect::toDateTime(TestDb::scalar(
                 con, QStringLiteral("SELECT In_Date FROM Book WHERE BookNo = 'B2'"))),
             date);
    // B3 had no line in the receipt, so its In_Date stays NULL.
    QVERIFY(TestDb::scalar(
                con,
                QStringLiteral("SELECT COUNT(*) FROM Book WHERE BookNo = 'B3' AND In_Date IS NULL"))
                .toInt() == 1);
}

// Builds its own rows instead of the shared ones: each backend is crossed with four stock kinds
// and the sign of their posting, receipts and sales returns adding, shipments and purchase returns
// subtracting. PostgreSQL rows are added only when TestDb reports it available.
void TestProcedures::updateStock_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sign");
    const QList<std::tuple<const char*, int, int>> kinds = {{"receipt_adds", 4, 1},
                                                            {"sales_return_adds", 5, 1},
                                                            {"shipment_subtracts", 3, -1},
                                                            {"purchase_return_subtracts", 6, -1}};
    QList<std::pair<const char*, Backend>> backends = {{"sqlite", Backend::Sqlite}};
    if (TestDb::postgresAvailable())
        backends.append({"postgres", Backend::Postgres});
    for (const auto& [bname, backend] : backends) {
        for (const auto& [name, kind, sign] : kinds)
            QTest::addRow("%s/%s", bname, name) << backend << kind << sign;
    }
}

void TestProcedures::updateStock()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    QFETCH(int, sign);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // Two lines of the same book add up; the other branch's stock is not touched.
    QVERIFY(f.document(
        kind, QStringLiteral("C0"), 1,
        {{QStringLiteral("B1"), 3}, {QStringLiteral("B2"), 4}, {QStringLiteral("B1"), 2}}));

    // Runs UpdateStock in its own transaction and commits only on success; a failed commit is
    // turned into a refused error carrying the connection's last error text.
    const auto post = [&](int eComplete) {
        TransactionGuard tx(con);
        if (!tx.begin())
            return Procedures::UpdateStockResult{};
        Procedures::UpdateStockResult r =
            Procedures::UpdateStock(con, eComplete, kind, 1, QStringLiteral("C0"));
        if (r && !tx.commit())
            r.error = DbError::refused(con.lastErrorText());
        return r;
    };

    // eComplete -1 posts the document: B1 moves by 3 + 2 = 5 in the kind's direction (95 for a
    // shipment), B2 by 4, and books counts the two distinct books.
    Procedures::UpdateStockResult r = post(-1);
    QVERIFY2(r, qPrintable(r.error.text));
    QVERIFY(r.changed);
    QCOMPARE(r.books, 2);
    QCOMPARE(stock(con, QStringLiteral("B1")), 100 + sign * 5);
    QCOMPARE(stock(con, QStringLiteral("B2")), 50 + sign * 4);
    QCOMPARE(stock(con, QStringLiteral("B1"), QStringLiteral("C1")), 7);

    // A second completion (another user's cached flag) posts nothing more.
    r = post(-1);
    QVERIFY(r);
    // changed is false because the document is already posted, and B1 stays at 100 + sign x 5.
    QVERIFY(!r.changed);
    QCOMPARE(stock(con, QStringLiteral("B1")), 100 + sign * 5);

    // Taking back reverses what was posted, even after the lines were changed.
    QVERIFY(run(con, QStringLiteral("UPDATE %1 SET Qty = 50 WHERE SArea = 'C0' AND PNo = 1")
                         .arg(Schema::docKind(kind)->detail)));
    // Reversal with eComplete 0 restores the seeded 100 and 50 although each line now says 50, so
    // it undoes the quantities recorded at posting, not those in the current lines.
    r = post(0);
    QVERIFY2(r, qPrintable(r.error.text));
    QVERIFY(r.changed);
    QCOMPARE(stock(con, QStringLiteral("B1")), 100);
    QCOMPARE(stock(con, QStringLiteral("B2")), 50);
    // A second reversal finds nothing posted and changes nothing.
    r = post(0);
    QVERIFY(r);
    QVERIFY(!r.changed);
    QCOMPARE(stock(con, QStringLiteral("B1")), 100);

    // Posting again takes the lines as they are now; 1 counts as completed too.
    r = post(1);
    QVERIFY(r.changed);
    // Each of B1's two lines now holds 50, so the new posting moves B1 by 2 x 50 = 100.
    QCOMPARE(stock(con, QStringLiteral("B1")), 100 + sign * 100);
}

void TestProcedures::updateStockRefusals()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // A kind 3 shipment and a kind 1 document, both C0/1 with a B1 line, give the refused calls
    // real documents to find.
    QVERIFY(f.document(3, QStringLiteral("C0"), 1, {{QStringLiteral("B1"), 3}}));
    QVERIFY(f.document(1, QStringLiteral("C0"), 1, {{QStringLiteral("B1"), 3}}));

    QCOMPARE(Procedures::UpdateStock(con, -1, 3, 1, QStringLiteral("C0")).error.kind,
             DbError::Kind::Refused); // no transaction
    TransactionGuard tx(con);
    QVERIFY(tx.begin());
    for (int kind : {0, 1, 2, 7, 12}) // no stock in these kinds
        QCOMPARE(Procedures::UpdateStock(con, -1, kind, 1, QStringLiteral("C0")).error.kind,
                 DbError::Kind::Refused);
    // eComplete 2 is refused, unlike the -1, 0 and 1 used in updateStock.
    QCOMPARE(Procedures::UpdateStock(con, 2, 3, 1, QStringLiteral("C0")).error.kind,
             DbError::Kind::Refused);
    // PNo 99 names no document.
    QCOMPARE(Procedures::UpdateStock(con, -1, 3, 99, QStringLiteral("C0")).error.kind,
             DbError::Kind::Refused);
    // A branch code containing a quote is refused.
    QCOMPARE(Procedures::UpdateStock(con, -1, 3, 1, QStringLiteral("C0'")).error.kind,
             DbError::Kind::Refused);
    tx.rollback();
    QCOMPARE(stock(con, QStringLiteral("B1")), 100);
}

void TestProcedures::updateStockThousandLines()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // 500 books on two lines each make the thousand lines the test is named for.
    constexpr int Books = 500;
    // Padded to three digits: book 7 is M007.
    const auto bookNo = [](int i) { return QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')); };
    // Every book on two lines; every fifth with an empty stock, which counts as none.
    QList<std::pair<QString, int>> lines;
    {
        // The 500 books and the document go in under one transaction and commit together.
        TransactionGuard tx(con);
        QVERIFY(tx.begin());
        for (int i = 0; i < Books; ++i) {
            QVERIFY(
                run(con,
                    QStringLiteral(
                        "INSERT INTO Book (BookNo, BookName, VNo, StockC0) VALUES (?, ?, 'V1', ?)"),
                    {bookNo(i), QStringLiteral("Title"), i % 5 == 0 ? QVariant() : QVariant(10)}));
            // Lines of 1 and 2 per book, so each book moves by 3 in all.
            lines << std::pair{bookNo(i), 1} << std::pair{bookNo(i), 2};
        }
        QVERIFY(f.document(3, QStringLiteral("C0"), 1, lines));
        QVERIFY(tx.commit());
    }
    const auto post = [&](int eComplete) {
        TransactionGuard tx(con);
        if (!tx.begin())
            return Procedures::UpdateStockResult{};
        Procedures::UpdateStockResult r =
            Procedures::UpdateStock(con, eComplete, 3, 1, QStringLiteral("C0"));
        if (r && !tx.commit())
            r.error = DbError::refused(con.lastErrorText());
        return r;
    };
    // StockPostLine counts one row per posted book of PNo 1: 500 after posting, none after
    // reversal.
    const QString posted = QStringLiteral("SELECT COUNT(*) FROM StockPostLine WHERE PNo = 1");

    Procedures::UpdateStockResult r = post(-1);
    QVERIFY2(r, qPrintable(r.error.text));
    QCOMPARE(r.books, Books);
    QCOMPARE(TestDb::scalar(con, posted).toInt(), Books);
    // A NULL stock (i % 5 == 0, as for 0 and 250) counts as 0 and ends at -3; the others go from
    // 10 to 7.
    for (int i : {0, 1, 250, Books - 1})
        QCOMPARE(stock(con, bookNo(i)), (i % 5 == 0 ? 0 : 10) - 3);

    r = post(0);
    QVERIFY2(r, qPrintable(r.error.text));
    QCOMPARE(r.books, Books);
    QCOMPARE(TestDb::scalar(con, posted).toInt(), 0);
    // After reversal the 400 books seeded with 10 sum to 4000; the 100 books whose stock was NULL
    // add nothing, whether they come back as 0 or NULL.
    QCOMPARE(
        TestDb::scalar(con, QStringLiteral("SELECT SUM(StockC0) FROM Book WHERE BookNo LIKE 'M%'"))
            .toInt(),
        10 * (Books - Books / 5));
}

void TestProcedures::updateStockConcurrent()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    constexpr int Threads = 8;
    // 8 threads post 12 documents each, every document on its own transaction and number.
    constexpr int PerThread = 12;
    std::atomic<int> failures{0};
    // Running totals of the stock change the committed documents should have made; they are added
    // to only after a successful commit.
    std::atomic<int> expectedB1{0};
    std::atomic<int> expectedB2{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            std::unique_ptr<Connection> con = f.open();
            for (int i = 0; i < PerThread; ++i) {
                const int kind = (t + i) % 2 == 0 ? 4 : 3; // receipts and shipments interleaved
                const int sign = kind == 4 ? 1 : -1;
                // q1 cycles through 1, 2 and 3 with t + i, while q2 stays 2.
                const int q1 = 1 + (t + i) % 3;
                const int q2 = 2;
                TransactionGuard tx(*con);
                if (!tx.begin()) {
                    ++failures;
                    continue;
                }
                const DocKindDef* def = Schema::docKind(kind);
                // The number is drawn inside the transaction that inserts the header and posts it.
                const Procedures::AutoPNoResult n =
                    Procedures::AutoPNo(*con, QStringLiteral("C0"), kind);
                // Receipts (kind 4) name supplier V1 in VNo, shipments (kind 3) customer A1 in
                // CustNo.
                const QString partner =
                    kind == 4 ? QStringLiteral("VNo") : QStringLiteral("CustNo");
                const QString who = kind == 4 ? QStringLiteral("V1") : QStringLiteral("A1");
                const QString line = QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Qty, "
                                                    "ETime) VALUES ('C0', ?, ?, ?, '10:00:00')")
                                         .arg(def->detail);
                // Lines in both book orders: the procedure must lock in one order.
                const bool reversed = (t + i) % 2 == 1;
                // A failure of the number, the header or either line ends the chain and counts as
                // a failure.
                const bool ok =
                    n &&
                    run(*con,
                        QStringLiteral("INSERT INTO %1 (SArea, PNo, %2) VALUES ('C0', ?, ?)")
                            .arg(def->header, partner),
                        {n.pno, who}) &&
                    run(*con, line,
                        {n.pno, reversed ? QStringLiteral("B2") : QStringLiteral("B1"),
                         reversed ? q2 : q1}) &&
                    run(*con, line,
                        {n.pno, reversed ? QStringLiteral("B1") : QStringLiteral("B2"),
                         reversed ? q1 : q2});
                if (!ok) {
                    ++failures;
                    continue;
                }
                // Posted on the transaction that holds the new rows; with other threads listing
                // the books in the opposite order, the final totals match only if no update is
                // lost.
                const Procedures::UpdateStockResult r =
                    Procedures::UpdateStock(*con, -1, kind, n.pno, QStringLiteral("C0"));
                if (!r) {
                    qWarning("%s", qPrintable(r.error.text));
                    ++failures;
                    continue;
                }
                if (!tx.commit()) {
                    ++failures;
                    continue;
                }
                expectedB1 += sign * q1;
                expectedB2 += sign * q2;
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    // No failures means all 96 documents were posted; B1 and B2 end at their seeds plus the signed
    // sums.
    QCOMPARE(failures.load(), 0);
    QCOMPARE(stock(*f.con, QStringLiteral("B1")), 100 + expectedB1.load());
    QCOMPARE(stock(*f.con, QStringLiteral("B2")), 50 + expectedB2.load());
}

void TestProcedures::masterDelete()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // Every kind from 1 to 11 gets documents 5 and 6; only 5 is deleted, and each check names the
    // header table when it fails.
    for (int kind = 1; kind <= 11; ++kind) {
        const DocKindDef* def = Schema::docKind(kind);
        const QByteArray what = def->header.toUtf8();
        // Kind 11 rows carry the asking branch; the head office finds them by number alone.
        const QString area = kind == 11 ? QStringLiteral("C1") : QStringLiteral("C0");
        QVERIFY2(f.document(kind, area, 5, {{QStringLiteral("B1"), 2}, {QStringLiteral("B2"), 1}}),
                 what);
        QVERIFY2(f.document(kind, area, 6, {{QStringLiteral("B1"), 1}}), what);

        TransactionGuard tx(con);
        QVERIFY(tx.begin());
        const Procedures::Status r = Procedures::MasterDelete(con, QStringLiteral("C0"), kind, 5);
        QVERIFY2(r, qPrintable(def->header + QLatin1Char(' ') + r.error.text));
        QVERIFY(tx.commit());
        // Neither count filters by SArea, so they also cover the C1 rows of kind 11.
        QVERIFY2(TestDb::scalar(
                     con, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PNo = 5").arg(def->header))
                         .toInt() == 0,
                 what);
        QVERIFY2(TestDb::scalar(
                     con, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PNo = 5").arg(def->detail))
                         .toInt() == 0,
                 what);
        // The other document is untouched.
        QVERIFY2(TestDb::scalar(
                     con, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PNo = 6").arg(def->detail))
                         .toInt() == 1,
                 what);
    }
}

void TestProcedures::masterDeleteRefusals()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    QVERIFY(f.document(7, QStringLiteral("C0"), 1, {{QStringLiteral("B1"), 2}}, true)); // completed
    QVERIFY(f.document(11, QStringLiteral("C1"), 2, {{QStringLiteral("B1"), 2}},
                       true)); // completed head-office inquiry
    QVERIFY(f.document(3, QStringLiteral("C0"), 3, {{QStringLiteral("B1"), 2}}));
    {
        // Posted, then reopened behind the procedures' back: its stock is still out.
        TransactionGuard tx(con);
        QVERIFY(tx.begin());
        // Posting with -1 moves B1's stock for shipment 3, whose header was written with EComplete
        // 0.
        QVERIFY(Procedures::UpdateStock(con, -1, 3, 3, QStringLiteral("C0")));
        QVERIFY(tx.commit());
    }

    // Refused: completed order 7/1, completed inquiry 11/2, posted shipment 3/3, missing order
    // 7/99, and kinds 0, 12 and 13.
    const QList<std::pair<int, int>> refused = {{7, 1}, {11, 2}, {3, 3}, {7, 99},
                                                {0, 1}, {12, 1}, {13, 1}};
    for (const auto& [kind, pno] : refused) {
        TransactionGuard tx(con);
        QVERIFY(tx.begin());
        const Procedures::Status r = Procedures::MasterDelete(con, QStringLiteral("C0"), kind, pno);
        QVERIFY2(!r && r.error.kind == DbError::Kind::Refused,
                 qPrintable(QStringLiteral("kind %1 pno %2").arg(kind).arg(pno)));
        // Each attempt is rolled back before the next begins.
        tx.rollback();
    }
    // The rows of all three documents are still there.
    QCOMPARE(TestDb::scalar(con, QStringLiteral("SELECT COUNT(*) FROM OrdDetail")).toInt(), 1);
    QCOMPARE(TestDb::scalar(con, QStringLiteral("SELECT COUNT(*) FROM InqDetail")).toInt(), 1);
    QCOMPARE(TestDb::scalar(con, QStringLiteral("SELECT COUNT(*) FROM ExportM")).toInt(), 1);
    QCOMPARE(Procedures::MasterDelete(con, QStringLiteral("C0"), 7, 1).error.kind,
             DbError::Kind::Refused); // no transaction
}

// Runs the test object without a GUI application; the moc include below supplies the meta-object
// code the private slots need.
QTEST_GUILESS_MAIN(TestProcedures)
#include "tst_procedures.moc"

void TestProcedures::preparedStatements()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    const QString insert = QStringLiteral("INSERT INTO Customer (CustNo, CustName) VALUES (?, ?)");
    const QString name = QStringLiteral("SELECT CustName FROM Customer WHERE CustNo = ?");
    // Gives <failed> after logging when execPrepared returns no query, and an empty string when no
    // row matches; finish() ends the result on the query the connection keeps before its next use.
    const auto nameOf = [&](Connection& c, const QString& no) {
        QSqlError error;
        QSqlQuery* q = c.execPrepared(name, {no}, &error);
        if (!q) {
            qWarning("%s", qPrintable(error.text()));
            return QStringLiteral("<failed>");
        }
        const QString found = q->next() ? q->value(0).toString() : QString();
        q->finish();
        return found;
    };

    // One prepared query per text, handed out again.
    QSqlQuery* first = con.preparedQuery(name);
    QVERIFY(first);
    QCOMPARE(con.preparedQuery(name), first);
    QCOMPARE(nameOf(con, QStringLiteral("A1")), QStringLiteral("Customer"));
    QCOMPARE(con.preparedQuery(name), first);
    // Only the name look-up has been prepared so far.
    QCOMPARE(con.preparedCount(), 1);

    // A statement that does not prepare is not kept.
    QSqlError error;
    QVERIFY(
        !con.execPrepared(QStringLiteral("SELECT Nothing FROM Nowhere WHERE x = ?"), {1}, &error));
    QVERIFY(error.isValid());
    // The count stays 1 after the statement that failed to prepare.
    QCOMPARE(con.preparedCount(), 1);

    // A failed run reports its own error, also inside a transaction (where PostgreSQL refuses
    // everything after it), and the same statement runs again afterwards.
    QVERIFY(con.execPrepared(insert, {QStringLiteral("A2"), QStringLiteral("Second")}));
    {
        TransactionGuard tx(con);
        QVERIFY(tx.begin());
        // A1 exists, so the insert fails as a duplicate inside the transaction, and the guard
        // leaves scope without a commit.
        QVERIFY(!con.execPrepared(insert, {QStringLiteral("A1"), QStringLiteral("Again")}, &error));
        QVERIFY2(DbError::from(error).isDuplicate(), qPrintable(error.text()));
    }
    // Outside a transaction the statement reports its own duplicate too, and then A3 goes in, so
    // the earlier failures left it usable.
    QVERIFY(!con.execPrepared(insert, {QStringLiteral("A2"), QStringLiteral("Again")}, &error));
    QVERIFY2(DbError::from(error).isDuplicate(), qPrintable(error.text()));
    QVERIFY2(con.execPrepared(insert, {QStringLiteral("A3"), QStringLiteral("Third")}, &error),
             qPrintable(error.text()));
    {
        // Prepared inside a transaction that rolls back, it still runs after.
        TransactionGuard tx(con);
        QVERIFY(tx.begin());
        QCOMPARE(nameOf(con, QStringLiteral("A3")), QStringLiteral("Third"));
        // No commit follows: once the guard leaves scope the change is gone, as A3 reading Third
        // below shows.
        QVERIFY(
            con.execPrepared(QStringLiteral("UPDATE Customer SET CustName = ? WHERE CustNo = ?"),
                             {QStringLiteral("Changed"), QStringLiteral("A3")}));
    }
    QVERIFY(con.execPrepared(QStringLiteral("UPDATE Customer SET CustName = ? WHERE CustNo = ?"),
                             {QStringLiteral("Kept"), QStringLiteral("A2")}));
    QCOMPARE(nameOf(con, QStringLiteral("A3")), QStringLiteral("Third"));
    QCOMPARE(nameOf(con, QStringLiteral("A2")), QStringLiteral("Kept"));

    // Two connections keep statements of their own: closing one leaves the other's working.
    std::unique_ptr<Connection> other = f.open();
    QCOMPARE(nameOf(*other, QStringLiteral("A1")), QStringLiteral("Customer"));
    // The two connections hold different query objects for the same text.
    QVERIFY(other->preparedQuery(name) != con.preparedQuery(name));
    other->close();
    // close() empties other's cache, and con still answers from its own statement.
    QCOMPARE(other->preparedCount(), 0);
    QCOMPARE(nameOf(con, QStringLiteral("A1")), QStringLiteral("Customer"));

    // Closing drops them; the next call opens again and prepares anew, as does a new
    // configuration.
    con.close();
    QCOMPARE(con.preparedCount(), 0);
    // The look-up reopens the closed connection and prepares again, so the count is back to 1.
    QCOMPARE(nameOf(con, QStringLiteral("A2")), QStringLiteral("Kept"));
    QCOMPARE(con.preparedCount(), 1);
    // Configuring again, even with the same settings, also empties the cache.
    con.configure(f.db->settings());
    QCOMPARE(con.preparedCount(), 0);
    QCOMPARE(nameOf(con, QStringLiteral("A1")), QStringLiteral("Customer"));

    // The procedures keep theirs: a look-up repeated finds the same book each time.
    for (int i = 0; i < 3; ++i) {
        const Procedures::RowsResult r =
            Procedures::CheckBook(con, QStringLiteral("C0"), QStringLiteral("BookNo"),
                                  i == 1 ? QStringLiteral("B2") : QStringLiteral("B1"));
        QVERIFY2(r, qPrintable(r.error.text));
        QCOMPARE(r.rows.value(0, QStringLiteral("BookNo")).toString(),
                 i == 1 ? QStringLiteral("B2") : QStringLiteral("B1"));
    }
    // 2: the name look-up plus a single statement CheckBook reused for its three calls with
    // different books.
    QCOMPARE(con.preparedCount(), 2);
}

void TestProcedures::preparedAfterTableChange()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // A second connection makes the table changes, as another client would.
    std::unique_ptr<Connection> admin = f.open();
    const auto alter = [&](const QString& sql) {
        QSqlQuery q(admin->database()); // not prepared: PostgreSQL prepares no ALTER
        if (!q.exec(sql))
            qWarning("%s", qPrintable(q.lastError().text()));
        return q.isActive();
    };
    QVERIFY(alter(QStringLiteral("CREATE TABLE Probe (K VARCHAR(5) PRIMARY KEY, V VARCHAR(10))")));
    QVERIFY(alter(QStringLiteral("INSERT INTO Probe (K, V) VALUES ('a', 'first')")));
    const QString value = QStringLiteral("SELECT K, V FROM Probe WHERE K = ?");
    const auto valueOf = [&]() {
        QSqlError error;
        QSqlQuery* q = con.execPrepared(value, {QStringLiteral("a")}, &error);
        if (!q) {
            qWarning("%s", qPrintable(error.text()));
            return QStringLiteral("<failed>");
        }
        // Gives <wrong> when the row is missing or the result has a column count other than two.
        const QString found = q->next() && q->record().count() == 2 ? q->value(1).toString()
                                                                    : QStringLiteral("<wrong>");
        q->finish();
        return found;
    };
    QCOMPARE(valueOf(), QStringLiteral("first"));

    // Another client adds a column (as a new branch adds its stock columns to Book): the kept
    // statement gives its two columns as before.
    QVERIFY(alter(QStringLiteral("ALTER TABLE Probe ADD COLUMN Extra INTEGER")));
    // The kept statement still returns its two columns after Extra is added.
    QCOMPARE(valueOf(), QStringLiteral("first"));
    // Every column (*) would change with the table: such a statement is not kept.
    QSqlError error;
    // execPrepared refuses the SELECT * text with an error set, while COUNT(*) is accepted.
    QVERIFY(!con.execPrepared(QStringLiteral("SELECT * FROM Probe WHERE K = ?"),
                              {QStringLiteral("a")}, &error));
    QVERIFY(error.isValid());
    QVERIFY(con.execPrepared(QStringLiteral("SELECT COUNT(*) FROM Probe WHERE K = ?"),
                             {QStringLiteral("a")}));

    if (backend != Backend::Postgres)
        return; // SQLite prepares a statement again itself when its tables change
    // A changed column type makes PostgreSQL refuse the old plan: prepared anew and run again.
    QVERIFY(alter(QStringLiteral("ALTER TABLE Probe ALTER COLUMN V TYPE VARCHAR(20)")));
    QCOMPARE(valueOf(), QStringLiteral("first"));
    // Within a transaction the failure can only be reported; the next call recovers.
    QVERIFY(alter(QStringLiteral("ALTER TABLE Probe ALTER COLUMN V TYPE VARCHAR(30)")));
    {
        TransactionGuard tx(con);
        QVERIFY(tx.begin());
        QVERIFY(!con.execPrepared(value, {QStringLiteral("a")}, &error));
        // 0A000 is the SQLSTATE PostgreSQL reports for a cached plan whose result type changed;
        // inside a transaction the call can't prepare and retry, so it passes the error up.
        QCOMPARE(error.nativeErrorCode(), QStringLiteral("0A000"));
    }
    QCOMPARE(valueOf(), QStringLiteral("first"));
}

void TestProcedures::insBuy()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // The US rate 30.5, and supplier V1 with DiscB 0.5 and MKind 1, feed the line's rate and
    // discount and the new order's MKind.
    QVERIFY(run(con, QStringLiteral("INSERT INTO ExRate (ORI_CR, rate) VALUES ('US', 30.5)")));
    QVERIFY(run(con, QStringLiteral("UPDATE Vendor SET DiscB = 0.5, MKind = 1 WHERE VNo = 'V1'")));
    // Fixed supplier V1, customer A1 and prices 300 NT and 10 foreign; ETime ends in the quantity,
    // so qty 3 gives 10:00:03 and the lines can be told apart.
    const auto buy = [&](const QString& area, const QString& book, const QVariant& qty,
                         const QString& bori) {
        return Procedures::InsBuy(con, area, QStringLiteral("V1"), QStringLiteral("A1"), book,
                                  300, 10, qty, bori, QStringLiteral("10:00:0%1").arg(qty.toInt()));
    };
    // One line's fields as text, numbers through QString::number so 15.0 reads 15 on either
    // backend; an empty list when no line matches.
    const auto line = [&](int pno, const QString& book) {
        QSqlQuery q = TestDb::exec(
            con,
            QStringLiteral("SELECT Price, ORI_CR, rate, Disc, UnSum, CustNo, ETime FROM BuyDetail "
                           "WHERE SArea = 'C0' AND PNo = ? AND BookNo = ?"),
            {pno, book});
        if (!q.next())
            return QStringList();
        return QStringList{QString::number(q.value(0).toDouble()), q.value(1).toString(),
                           QString::number(q.value(2).toDouble()),
                           QString::number(q.value(3).toDouble()),
                           QString::number(q.value(4).toDouble()), q.value(5).toString(),
                           q.value(6).toString()};
    };

    TransactionGuard tx(con);
    QVERIFY(tx.begin());
    // No open order: a new one, as a purchase order typed in starts, in the supplier's currency.
    const Procedures::InsBuyResult first = buy(QStringLiteral("C0"), QStringLiteral("B1"), 3,
                                               QStringLiteral("US"));
    QVERIFY2(first, qPrintable(first.error.text));
    QVERIFY(first.opened);
    // The first order number at C0 is 1.
    QCOMPARE(first.pno, 1);
    // The new header: supplier V1, no customer, open, MKind 1 taken from the supplier, CArea 0,
    // dated today.
    QSqlQuery head = TestDb::exec(
        con, QStringLiteral("SELECT VNO, CustNo, EComplete, MKind, CArea, EDate FROM BuyM "
                            "WHERE SArea = 'C0' AND PNo = 1"));
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toString(), QStringLiteral("V1"));
    QVERIFY(head.value(1).isNull());
    QCOMPARE(head.value(2).toInt(), 0);
    QCOMPARE(head.value(3).toInt(), 1);
    QCOMPARE(head.value(4).toInt(), 0);
    QCOMPARE(SqlDialect::toDate(head.value(5)), QDate::currentDate());
    head.finish();
    // Foreign book: its own price and currency at the table's rate, the supplier's class B
    // discount, the amount to two places (3 x 10 x 0.5).
    QCOMPARE(line(1, QStringLiteral("B1")),
             QStringList({"10", "US", "30.5", "0.5", "15", "A1", "10:00:03"}));

    // The open order collects the next line; a book in NT$ takes its NT$ price, whole dollars.
    const Procedures::InsBuyResult second = buy(QStringLiteral("C0"), QStringLiteral("B2"), 2,
                                                QStringLiteral(""));
    QVERIFY(second);
    QVERIFY(!second.opened);
    QCOMPARE(second.pno, 1);
    // An empty bori still records NT, the book's own currency: price 300 at rate 1 and discount 1,
    // UnSum 2 x 300 = 600.
    QCOMPARE(line(1, QStringLiteral("B2")),
             QStringList({"300", "NT", "1", "1", "600", "A1", "10:00:02"}));

    // Another branch has orders of its own; of two open orders the newest takes the line.
    QCOMPARE(buy(QStringLiteral("C1"), QStringLiteral("B2"), 1, QStringLiteral("NT")).pno, 1);
    // A second open C0 order is entered by hand as PNo 7, higher than 1, and the B3 line goes to
    // it.
    QVERIFY(run(con, QStringLiteral("INSERT INTO BuyM (SArea, PNo, VNO, EComplete) "
                                    "VALUES ('C0', 7, 'V1', 0)")));
    QCOMPARE(buy(QStringLiteral("C0"), QStringLiteral("B3"), 1, QStringLiteral("NT")).pno, 7);

    // Completed orders are never added to.
    QVERIFY(run(con, QStringLiteral("UPDATE BuyM SET EComplete = 1 WHERE SArea = 'C0'")));
    const Procedures::InsBuyResult fresh = buy(QStringLiteral("C0"), QStringLiteral("B1"), 1,
                                               QStringLiteral("US"));
    // With both C0 orders completed a new one opens as 8, after the 7 in use.
    QVERIFY(fresh.opened);
    QCOMPARE(fresh.pno, 8);
    QVERIFY(tx.commit());
    // Five lines in all: B1 and B2 on C0/1, B2 on C1/1, B3 on C0/7 and B1 on C0/8.
    QCOMPARE(TestDb::scalar(con, QStringLiteral("SELECT COUNT(*) FROM BuyDetail")).toInt(), 5);
}

void TestProcedures::insBuyRefusals()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    struct Case
    {
        const char* name;
        const char* supplier;
        const char* book;
        QVariant qty;
    };
    // An unknown supplier, an empty supplier, an unknown book, a null quantity and a zero quantity
    // must each be refused.
    const Case cases[] = {{"unknown_supplier", "V9", "B1", 1},
                          {"book_without_supplier", "", "B1", 1},
                          {"unknown_book", "V1", "B9", 1},
                          {"missing_quantity", "V1", "B1", QVariant()},
                          {"zero_quantity", "V1", "B1", 0}};
    for (const Case& c : cases) {
        TransactionGuard tx(con);
        QVERIFY(tx.begin());
        const Procedures::InsBuyResult r = Procedures::InsBuy(
            con, QStringLiteral("C0"), QString::fromLatin1(c.supplier), QStringLiteral("A1"),
            QString::fromLatin1(c.book), 300, 10, c.qty, QStringLiteral("NT"), {});
        QVERIFY2(!r && r.error.kind == DbError::Kind::Refused, c.name);
        // Commit still succeeds after each refusal, so the refused calls left the transaction
        // usable.
        QVERIFY2(tx.commit(), c.name);
    }
    // Two rows are written: never outside a transaction.
    QCOMPARE(Procedures::InsBuy(con, QStringLiteral("C0"), QStringLiteral("V1"),
                                QStringLiteral("A1"), QStringLiteral("B1"), 300, 10, 1,
                                QStringLiteral("NT"), {})
                 .error.kind,
             DbError::Kind::Refused);
    // No header or line was left by any case, inside a transaction or outside.
    QCOMPARE(TestDb::scalar(con, QStringLiteral("SELECT COUNT(*) FROM BuyM")).toInt(), 0);
    QCOMPARE(TestDb::scalar(con, QStringLiteral("SELECT COUNT(*) FROM BuyDetail")).toInt(), 0);
}

void TestProcedures::insExport()
{
    QFETCH(Backend, backend);
    Fixture f;
    QVERIFY(f.make(backend));
    Connection& con = *f.con;
    // Order 7/5 gets B1 changed to a foreign line, while B2 keeps the fixture's NT line; its
    // header gets SOrdNo 12 and MKind 1.
    QVERIFY(f.document(7, QStringLiteral("C0"), 5,
                       {{QStringLiteral("B1"), 2}, {QStringLiteral("B2"), 3}}));
    QVERIFY(run(con, QStringLiteral("UPDATE OrdDetail SET Price = 10, Disc = 0.8, ORI_CR = 'US', "
                                    "rate = 30.5, UnSum = 16, ETime = '09:00:00' "
                                    "WHERE BookNo = 'B1'")));
    QVERIFY(run(con, QStringLiteral("UPDATE OrderM SET SOrdNo = 12, MKind = 1 WHERE PNo = 5")));
    // Quotation 1/6 with one B3 line and a charge of 50.
    QVERIFY(f.document(1, QStringLiteral("C0"), 6, {{QStringLiteral("B3"), 1}}));
    QVERIFY(run(con, QStringLiteral("UPDATE Quote SET FCharge = 50 WHERE PNo = 6")));
    // The rows of a detail table as pipe-joined text in ETime order, text columns as stored and
    // numbers through QString::number, so copies in different tables compare equal.
    const auto lines = [&](const QString& table, int pno) {
        QSqlQuery q = TestDb::exec(
            con,
            QStringLiteral("SELECT BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, ETime FROM %1 "
                           "WHERE SArea = 'C0' AND PNo = ? ORDER BY ETime")
                .arg(table),
            {pno});
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i)
                row << (i == 0 || i == 4 || i == 7 ? q.value(i).toString()
                                                   : QString::number(q.value(i).toDouble()));
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    };

    TransactionGuard tx(con);
    QVERIFY(tx.begin());
    // Both copies draw shipment numbers at C0, 1 then 2.
    const Procedures::InsExportResult fromOrder =
        Procedures::InsExport(con, QStringLiteral("C0"), 5, 7);
    QVERIFY2(fromOrder, qPrintable(fromOrder.error.text));
    QCOMPARE(fromOrder.pno, 1);
    const Procedures::InsExportResult fromQuote =
        Procedures::InsExport(con, QStringLiteral("C0"), 6, 1);
    QVERIFY(fromQuote);
    QCOMPARE(fromQuote.pno, 2);
    QVERIFY(tx.commit());

    // The order's number is what the outstanding orders count as shipped; its branch purchase
    // goes along. A quotation is no order: it leaves SOrdNo empty and brings its charges.
    QSqlQuery head = TestDb::exec(
        con, QStringLiteral("SELECT PNo, CustNo, MKind, SOrdNo, SBuyNo, FCharge, EComplete "
                            "FROM ExportM WHERE SArea = 'C0' ORDER BY PNo"));
    QVERIFY(head.next());
    QCOMPARE(head.value(1).toString(), QStringLiteral("A1"));
    QCOMPARE(head.value(2).toInt(), 1);
    // SOrdNo takes the source order's PNo 5 and SBuyNo takes that order's SOrdNo 12.
    QCOMPARE(head.value(3).toInt(), 5);
    QCOMPARE(head.value(4).toInt(), 12);
    // The shipment starts open, EComplete 0.
    QCOMPARE(head.value(6).toInt(), 0);
    QVERIFY(head.next());
    QVERIFY(head.value(3).isNull());
    QVERIFY(head.value(4).isNull());
    QCOMPARE(head.value(5).toDouble(), 50.0);
    head.finish();
    // The lines are copied field for field: B1 keeps 10 US at rate 30.5 with discount 0.8 and
    // UnSum 16, and B2 keeps 100 NT and 300.
    QCOMPARE(lines(QStringLiteral("ExpDetail"), 1), lines(QStringLiteral("OrdDetail"), 5));
    QCOMPARE(lines(QStringLiteral("ExpDetail"), 1),
             QStringList({"B1|10|2|0.8|US|30.5|16|09:00:00", "B2|100|3|1|NT|1|300|10:00:00"}));
    QCOMPARE(lines(QStringLiteral("ExpDetail"), 2), lines(QStringLiteral("QuoteDetail"), 6));
    // The shipment moves stock only when it is completed.
    QCOMPARE(stock(con, QStringLiteral("B1")), 100);
    QCOMPARE(stock(con, QStringLiteral("B2")), 50);
    // StockPost is empty as well: the copy recorded no posting.
    QCOMPARE(TestDb::scalar(con, QStringLiteral("SELECT COUNT(*) FROM StockPost")).toInt(), 0);

    // Refused: an unknown source, a kind that is no quotation or order, a locked customer.
    QVERIFY(run(con, QStringLiteral("UPDATE Customer SET CLock = 1 WHERE CustNo = 'A1'")));
    // Order 99 is missing, kinds 3 and 2 are no order or quotation, and with A1 locked the real
    // sources 7/5 and 1/6 are refused too.
    const QList<std::pair<int, int>> refused = {{7, 99}, {3, 1}, {2, 5}, {7, 5}, {1, 6}};
    for (const auto& [kind, pno] : refused) {
        // tx is the guard from above, already committed and begun again for each case.
        QVERIFY(tx.begin());
        const Procedures::InsExportResult r =
            Procedures::InsExport(con, QStringLiteral("C0"), pno, kind);
        QVERIFY2(!r && r.error.kind == DbError::Kind::Refused,
                 qPrintable(QStringLiteral("kind %1 pno %2").arg(kind).arg(pno)));
        tx.rollback();
    }
    QVERIFY(run(con, QStringLiteral("UPDATE Customer SET CLock = 0 WHERE CustNo = 'A1'")));
    QCOMPARE(Procedures::InsExport(con, QStringLiteral("C0"), 5, 7).error.kind,
             DbError::Kind::Refused); // no transaction
    // Only the two shipments from the first transaction remain.
    QCOMPARE(TestDb::scalar(con, QStringLiteral("SELECT COUNT(*) FROM ExportM")).toInt(), 2);
}
