// Receiving and shipping outstanding lines: one open document per source, priced as the source,
// never more than is still outstanding, nothing moved or completed, on both backends.

#include <QtTest>

#include "OutstandingData.h"
#include "data/Connection.h"
#include "data/TMainDM.h"
#include "data/procedures/InsYet.h"

using namespace OutstandingData;

namespace {

using Move = Procedures::Status (*)(Connection&, const QString&, int, const QString&, int);

// Picks the procedure under test: kind 2 runs InsYetImp and any other kind, 7 in these rows, runs
// InsYetExp; both have the Move signature, so every test calls either one the same way.
Move procedureOf(int kind)
{
    return kind == 2 ? &Procedures::InsYetImp : &Procedures::InsYetExp;
}

// Header table the procedure writes for the kind; the SQL checks below build their queries from
// it, so it must agree with procedureOf.
QString targetHeader(int kind)
{
    return kind == 2 ? QStringLiteral("ImportM") : QStringLiteral("ExportM");
}
QString targetLines(int kind)
{
    return kind == 2 ? QStringLiteral("ImpDetail") : QStringLiteral("ExpDetail");
}
// Partner the source is written with; the checks compare the new header's VNo or CustNo with this
// same value.
QString partnerOf(int kind)
{
    return kind == 2 ? QStringLiteral("V003") : QStringLiteral("A0002");
}

/// Source 901 of the kind: 10 of a NT book and 4 of a book in pounds.
void writeSource(DemoEnv& env, Backend backend, int kind)
{
    // BC0301 at 560 for 10 with discount 0.6 in the default currency, and HA1001 at 54.95 for 4
    // with 0.6 in GBP at rate 41.32; every quantity and amount the tests expect is worked from
    // these figures.
    write(env, backend, kind, 901, partnerOf(kind),
          {{QStringLiteral("BC0301"), 560, 10, 0.6},
           {QStringLiteral("HA1001"), 54.95, 4, 0.6, QStringLiteral("GBP"), 41.32}});
}

/// Runs the move in a transaction of its own, committed when it succeeds.
bool move(DemoEnv& env, int kind, int pno, const QString& book, int qty)
{
    Connection& con = env.dm->MainADOCon;
    // The guard is begun before the call because the procedure refuses to run outside a
    // transaction; the refusal test also checks that a failed move leaves no transaction open once
    // the guard's scope has ended.
    TransactionGuard tx(con);
    if (!tx.begin())
        return false;
    // A refusal returns before commit, so the guard is never committed.
    if (!procedureOf(kind)(con, QStringLiteral("C0"), pno, book, qty))
        return false;
    return tx.commit();
}

// Declares the backend and kind columns; each row streams only the kind, 2 for receipts and 7 for
// shipments, so the backend value comes from addBackendCases.
void addKindRows()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("receipt") << 2;
        row("shipment") << 7;
    });
}

} // namespace

class TestInsYet : public QObject
{
    Q_OBJECT

private slots:
    void movesOntoOneDocument_data() { addKindRows(); }
    void movesOntoOneDocument();
    void refusals_data();
    void refusals();
    void lowestOpenDocument_data() { addKindRows(); }
    void lowestOpenDocument();
    void twoUsersOnePasses();
};

// Moves 3 and then 7 of BC0301 and 3 of HA1001 from source 901: BC0301's outstanding goes 10 → 7 →
// 0 and HA1001's goes 4 → 1, so a further move of 1 BC0301 has nothing left to take.
void TestInsYet::movesOntoOneDocument()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    DemoEnv env(backend);
    writeSource(env, backend, kind);
    // Stock is read before any move so the end of the test can show the moves left it unchanged.
    const int stock = env.stock(QStringLiteral("BC0301"));

    QVERIFY(move(env, kind, 901, QStringLiteral("BC0301"), 3));
    QCOMPARE(outstanding(env, kind, 901, QStringLiteral("BC0301")), 7);
    QVERIFY(move(env, kind, 901, QStringLiteral("HA1001"), 3));
    QVERIFY(move(env, kind, 901, QStringLiteral("BC0301"), 7));
    QCOMPARE(outstanding(env, kind, 901, QStringLiteral("BC0301")), 0);
    QCOMPARE(outstanding(env, kind, 901, QStringLiteral("HA1001")), 1);
    // What went once cannot go again: the document counts as handed over.
    QVERIFY(!move(env, kind, 901, QStringLiteral("BC0301"), 1));

    // One uncompleted document from the source's header, holding the three lines.
    QCOMPARE(targets(env, kind, 901), 1);
    const QString header = targetHeader(kind);
    // The partner column differs by side: VNo on receipts, CustNo on shipments.
    const QString partner = kind == 2 ? QStringLiteral("VNo") : QStringLiteral("CustNo");
    QCOMPARE(env.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SOrdNo = 901").arg(partner, header))
                 .toString(),
             partnerOf(kind));
    QCOMPARE(env.scalar(QStringLiteral("SELECT EComplete FROM %1 WHERE SOrdNo = 901").arg(header))
                 .toInt(),
             0);
    // Only that ETime is filled is checked, not its value.
    QVERIFY(!env.scalar(QStringLiteral("SELECT ETime FROM %1 WHERE SOrdNo = 901").arg(header))
                 .toString()
                 .isEmpty());
    // Only the shipment header is checked for SBuyNo, which must be 55.
    if (kind == 7)
        QCOMPARE(
            env.scalar(QStringLiteral("SELECT SBuyNo FROM ExportM WHERE SOrdNo = 901")).toInt(),
            55);
    // %1 and %2 are filled here and %3 is left for the column each check fills in; the book and
    // quantity are bound, so each check finds the single line of that book moved in that quantity.
    const QString lines =
        QStringLiteral("SELECT %3 FROM %1 d JOIN %2 h ON h.SArea = d.SArea AND h.PNo = d.PNo "
                       "WHERE h.SOrdNo = 901 AND d.BookNo = ? AND d.Qty = ?")
            .arg(targetLines(kind), header);
    // Priced as the source; the amount is worked out for the quantity moved.
    QCOMPARE(
        env.scalar(lines.arg(QStringLiteral("d.UnSum")), {QStringLiteral("BC0301"), 3}).toDouble(),
        1008.0);
    // The amount is price × quantity × discount: 560 × 3 × 0.6 = 1008 for the first move, 560 × 7
    // × 0.6 = 2352 for this one.
    QCOMPARE(
        env.scalar(lines.arg(QStringLiteral("d.UnSum")), {QStringLiteral("BC0301"), 7}).toDouble(),
        2352.0);
    // Kept in the source's own currency: 54.95 × 3 × 0.6 = 98.91, with the rate 41.32 and the code
    // GBP copied beside it rather than applied to the amount.
    QCOMPARE(
        env.scalar(lines.arg(QStringLiteral("d.UnSum")), {QStringLiteral("HA1001"), 3}).toDouble(),
        98.91);
    QCOMPARE(
        env.scalar(lines.arg(QStringLiteral("d.rate")), {QStringLiteral("HA1001"), 3}).toDouble(),
        41.32);
    QCOMPARE(
        env.scalar(lines.arg(QStringLiteral("d.ORI_CR")), {QStringLiteral("HA1001"), 3}).toString(),
        QStringLiteral("GBP"));
    // The price is copied undiscounted, 560.
    QCOMPARE(
        env.scalar(lines.arg(QStringLiteral("d.Price")), {QStringLiteral("BC0301"), 3}).toDouble(),
        560.0);
    // Nothing moves and the source stays open.
    QCOMPARE(env.stock(QStringLiteral("BC0301")), stock);
    // The source header is BuyM for receipts and OrderM for shipments; it must still be open after
    // every line is moved.
    QCOMPARE(env.scalar(QStringLiteral("SELECT EComplete FROM %1 WHERE PNo = 901")
                            .arg(kind == 2 ? QStringLiteral("BuyM") : QStringLiteral("OrderM")))
                 .toInt(),
             0);
}

void TestInsYet::refusals_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pno");
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("qty");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("receipt_zero") << 2 << 901 << "BC0301" << 0;
        row("shipment_negative") << 7 << 901 << "BC0301" << -2;
        // 11 is one more than the 10 ordered.
        row("receipt_more_than_ordered") << 2 << 901 << "BC0301" << 11;
        // 5 is one more than the 4 of HA1001 on the source.
        row("shipment_more_than_left") << 7 << 901 << "HA1001" << 5;
        row("receipt_book_not_on_it") << 2 << 901 << "HW0201" << 1;
        row("shipment_unknown_order") << 7 << 999 << "BC0301" << 1;
        row("receipt_completed_purchase") << 2 << 902 << "BC0301" << 1;
    });
}

// Every row must be refused with no header added and no transaction left open; 902 is written like
// a source and then marked complete, so the last row has a completed purchase to try.
void TestInsYet::refusals()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    QFETCH(int, pno);
    QFETCH(QString, book);
    QFETCH(int, qty);
    DemoEnv env(backend);
    writeSource(env, backend, kind);
    write(env, backend, kind, 902, partnerOf(kind), {{QStringLiteral("BC0301"), 560, 10, 0.6}});
    env.exec(QStringLiteral("UPDATE %1 SET EComplete = 1 WHERE PNo = 902")
                 .arg(kind == 2 ? QStringLiteral("BuyM") : QStringLiteral("OrderM")));

    const QString header = targetHeader(kind);
    // Headers are counted before the call so a refused move that still inserted a header would
    // show.
    const int before = env.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(header)).toInt();
    QVERIFY(!move(env, kind, pno, book, qty));
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(header)).toInt(), before);
    // The guard's scope has ended, so the connection holds no transaction and the bare call that
    // follows must fail even with a valid book and quantity.
    QVERIFY(!env.dm->MainADOCon.inTransaction());

    // Never outside a transaction.
    QVERIFY(!procedureOf(kind)(env.dm->MainADOCon, QStringLiteral("C0"), 901,
                               QStringLiteral("HA1001"), 1));
}

void TestInsYet::lowestOpenDocument()
{
    // Lines go to the lowest-numbered open document of the source; completed ones are left alone.
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    DemoEnv env(backend);
    writeSource(env, backend, kind);
    const QString header = targetHeader(kind);
    const QString partner = kind == 2 ? QStringLiteral("VNo") : QStringLiteral("CustNo");
    // Headers go in as 950, 952, 951 so insertion order and the lowest open number differ; 950 is
    // completed, so both lines must land on 951.
    for (const auto& [pno, complete] : {std::pair{950, 1}, std::pair{952, 0}, std::pair{951, 0}})
        env.exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, %2, EDate, SOrdNo, MKind, EComplete) "
                                "VALUES ('C0', ?, ?, ?, 901, 0, ?)")
                     .arg(header, partner),
                 {pno, partnerOf(kind), SqlDialect::dateValue(QDate(2026, 11, 1)), complete});
    QVERIFY(move(env, kind, 901, QStringLiteral("BC0301"), 2));
    QVERIFY(move(env, kind, 901, QStringLiteral("HA1001"), 4));
    // The count of 3 matches the three headers written above, so neither move opened another.
    QCOMPARE(targets(env, kind, 901), 3);
    // Both moved lines, BC0301 and HA1001, are on 951.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SArea = 'C0' AND PNo = 951")
                            .arg(targetLines(kind)))
                 .toInt(),
             2);
}

void TestInsYet::twoUsersOnePasses()
{
    // Two workstations receiving the same stale row: the second waits for the first (here it
    // gives up waiting), and afterwards finds nothing left to receive.
    if (!TestDb::postgresAvailable())
        QSKIP("no PostgreSQL test server");
    DemoEnv env(Backend::Postgres);
    writeSource(env, Backend::Postgres, 2);
    // The receipt is there already, so only the order's lock can make the second one wait.
    env.exec(
        QStringLiteral("INSERT INTO ImportM (SArea, PNo, VNo, EDate, SOrdNo, MKind, EComplete) "
                       "VALUES ('C0', 950, 'V003', ?, 901, 0, 0)"),
        {SqlDialect::dateValue(QDate(2026, 11, 1))});
    // A second connection plays the other workstation; its lock timeout of 300 ms makes its wait
    // end in a failure instead of blocking the test.
    std::unique_ptr<Connection> other = env.db->connect(QStringLiteral("other"));
    QVERIFY(other->open());
    QSqlQuery(other->database()).exec(QStringLiteral("SET lock_timeout = '300ms'"));

    Connection& first = env.dm->MainADOCon;
    // The first receipt of all 10 stays uncommitted and keeps its locks while the second tries.
    QVERIFY(first.beginWrite());
    QVERIFY(Procedures::InsYetImp(first, QStringLiteral("C0"), 901, QStringLiteral("BC0301"), 10));
    {
        // Each attempt runs in a transaction of its own that ends with its block.
        TransactionGuard tx(*other);
        QVERIFY(tx.begin());
        // Fails because it waits on the first connection's lock past the timeout.
        QVERIFY(!Procedures::InsYetImp(*other, QStringLiteral("C0"), 901, QStringLiteral("BC0301"),
                                       10));
    }
    QVERIFY(first.commit());
    {
        TransactionGuard tx(*other);
        QVERIFY(tx.begin());
        // The lock is gone after the commit, and it fails for the other reason: none of BC0301 is
        // left.
        QVERIFY(!Procedures::InsYetImp(*other, QStringLiteral("C0"), 901, QStringLiteral("BC0301"),
                                       10));
    }
    // The only quantity received is the first move's 10.
    QCOMPARE(
        env.scalar(QStringLiteral(
                       "SELECT SUM(d.Qty) FROM ImpDetail d JOIN ImportM h ON h.SArea = d.SArea "
                       "AND h.PNo = d.PNo WHERE h.SOrdNo = 901"))
            .toInt(),
        10);
}

QTEST_GUILESS_MAIN(TestInsYet)
#include "tst_insyet.moc"
