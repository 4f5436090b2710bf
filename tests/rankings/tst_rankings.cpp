/*
 * Checks Rankings::Select directly, with no window. Criteria go in: kind, books or partners,
 * period, company, threshold and top. Out of a DemoEnv seeded by RankingDocuments come the
 * outcome, the rows, the column captions and the value types. lists runs each case on every
 * backend and expects a listing with no message. refusals runs on SQLite and expects exactly one
 * message of a given kind and an untouched table.
 */
#include <QtTest>

#include "data/Rankings.h"
#include "data/TMainDM.h"
#include "tests/rankings/RankingFixture.h"
#include "tests/support/MessageRecorder.h"

// Lets Outcome serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Rankings::Outcome)

namespace {

using Rankings::RankBy;

/// The rows as "number:copies:NT" (the number alone for new books).
QStringList listed(const Rankings::Table& table)
{
    QStringList out;
    // Column 1 holds the name and is skipped. A book with 8 copies worth NT 114322 becomes
    // "HY0002:8:114322".
    for (const QVariantList& row : table.rows)
        out << (table.kind == Rankings::NewBooks
                    ? row.at(0).toString()
                    : u"%1:%2:%3"_s.arg(row.at(0).toString(), row.at(2).toString(),
                                        row.at(3).toString()));
    return out;
}

QString privWith(int position, QChar c)
{
    // Copies the full demo privilege and changes one character at a 0-based position. The refusal
    // cases show that position 1 governs customers, 2 books, 9 receipts and 10 shipments.
    QString p = DemoEnv::AdminPriv;
    p[position] = c;
    return p;
}

} // namespace

class TestRankings : public QObject
{
    Q_OBJECT

private slots:
    void lists_data();
    void lists();
    void namesAndColumns_data() { TestDb::addBackendRows(); }
    void namesAndColumns();
    void refusals_data();
    void refusals();
};

void TestRankings::lists_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("priv");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("byPartner");
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("top");
    QTest::addColumn<QStringList>("expected");
    const QString c0 = u"C0"_s, admin = DemoEnv::AdminPriv;
    // addBackendCases supplies the backend column, so each named row runs on every backend.
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        // Receipts less returns, completed only; a book netting 0 stays at threshold 0.
        row("purchase_copies_books")
            << c0 << admin << 1 << false << QString() << 0 << 10
            << QStringList{"HY0002:8:114322", "QH0101:7:1000", "BC0301:2:500", "HY0001:0:0"};
        // Threshold 1 drops HY0001, whose receipts and returns net to 0 copies.
        row("purchase_copies_threshold_1")
            << c0 << admin << 1 << false << QString() << 1 << 10
            << QStringList{"HY0002:8:114322", "QH0101:7:1000", "BC0301:2:500"};
        // Kind 2 ranks by amount. QH0101, at exactly 1000, stays, so the threshold is inclusive.
        row("purchase_amount_threshold_inclusive")
            << c0 << admin << 2 << false << QString() << 1000 << 10
            << QStringList{"HY0002:8:114322", "QH0101:7:1000"};
        row("purchase_copies_suppliers")
            << c0 << admin << 1 << true << QString() << 0 << 10
            << QStringList{"V002:10:1600", "V001:5:113722", "V003:2:500"};
        // The same three suppliers reorder when the kind changes from copies to amount: V002 leads
        // on 10 copies, V001 on NT 113722.
        row("purchase_amount_suppliers")
            << c0 << admin << 2 << true << QString() << 0 << 10
            << QStringList{"V001:5:113722", "V002:10:1600", "V003:2:500"};
        // Naming C1 keeps only that branch's receipts, so HY0002 falls from 8 copies to 3.
        row("purchase_company_C1") << c0 << admin << 1 << false << u"C1"_s << 0 << 10
                                   << QStringList{"QH0101:7:1000", "HY0002:3:600"};
        // Shipments less returns plus every counter sale; ties ordered by number.
        row("sales_copies_books") << c0 << admin << 3 << false << QString() << 0 << 10
                                  << QStringList{"QH0102:6:6000", "HW0201:4:1200", "HW0202:4:1800",
                                                 "HY0001:4:800", "HY0003:2:400"};
        // HW0201, HW0202 and HY0001 tie at 4 copies. Number order keeps the first two, and top 3
        // cuts HY0001.
        row("sales_top3_tie_cut_by_number")
            << c0 << admin << 3 << false << QString() << 0 << 3
            << QStringList{"QH0102:6:6000", "HW0201:4:1200", "HW0202:4:1800"};
        // By amount the ties break: HW0202 at 1800 rises above HW0201 at 1200.
        row("sales_amount_books") << c0 << admin << 4 << false << QString() << 0 << 10
                                  << QStringList{"QH0102:6:6000", "HW0202:4:1800", "HW0201:4:1200",
                                                 "HY0001:4:800", "HY0003:2:400"};
        row("sales_copies_customers")
            << c0 << admin << 3 << true << QString() << 0 << 10
            << QStringList{"B0001:10:7200", "A0001:6:1200", "A0004:4:1800"};
        row("sales_amount_customers")
            << c0 << admin << 4 << true << QString() << 0 << 10
            << QStringList{"B0001:10:7200", "A0004:4:1800", "A0001:6:1200"};
        // Naming C0 keeps the head office's own three books. The branch case below shows the other
        // two, QH0102 and HW0201, as C1's.
        row("sales_company_C0") << c0 << admin << 3 << false << u"C0"_s << 0 << 10
                                << QStringList{"HW0202:4:1800", "HY0001:4:800", "HY0003:2:400"};
        // A branch ranks its own figures, whatever company it names.
        row("branch_user_own_branch") << u"C1"_s << admin << 3 << false << u"C0"_s << 0 << 10
                                      << QStringList{"QH0102:6:6000", "HW0201:4:1200"};
        // Position 12 set to 0 removes the branch-query right, so the C1 named here is ignored and
        // the head office's own figures come back.
        row("head_office_without_branch_query")
            << c0 << privWith(12, u'0') << 3 << false << u"C1"_s << 0 << 10
            << QStringList{"HW0202:4:1800", "HY0001:4:800", "HY0003:2:400"};
        // Kind 0 lists book numbers only, as listed prints them.
        row("new_books_and_never_received") << c0 << admin << 0 << false << QString() << 0 << 10
                                            << QStringList{"HW0201", "HY0001", "PR3002"};
        // Shipments outside the period or not completed do not count as buying.
        row("idle_customers") << c0 << admin << 5 << false << QString() << 0 << 10
                              << QStringList{"A0002:0:0", "A0003:0:0", "B0002:0:0", "C1:0:0",
                                             "C2:0:0",    "Guest:0:0", "K0001:0:0", "K0002:0:0"};
        // Top is 1, yet ten idle customers are listed, so top does not cut this kind. A0001 and
        // A0004 appear because they bought nothing from C1 in the period.
        row("idle_customers_C1") << c0 << admin << 5 << false << u"C1"_s << 0 << 1
                                 << QStringList{"A0001:0:0", "A0002:0:0", "A0003:0:0", "A0004:0:0",
                                                "B0002:0:0", "C1:0:0",    "C2:0:0",    "Guest:0:0",
                                                "K0001:0:0", "K0002:0:0"};
    });
}

// Fetches the case, builds Criteria from it and expects Listed with no message.
void TestRankings::lists()
{
    QFETCH(Backend, backend);
    QFETCH(QString, area);
    QFETCH(QString, priv);
    QFETCH(int, kind);
    QFETCH(bool, byPartner);
    QFETCH(QString, company);
    QFETCH(int, threshold);
    QFETCH(int, top);
    QFETCH(QStringList, expected);
    DemoEnv env(backend, area, priv);
    RankingDocuments docs(env, backend);
    MessageRecorder messages;

    Rankings::Criteria c;
    c.kind = kind;
    c.rankBy = byPartner ? RankBy::Partners : RankBy::Books;
    c.from = RankingDocuments::from();
    c.to = RankingDocuments::to();
    c.company = company;
    c.threshold = threshold;
    c.top = top;
    Rankings::Table table;
    QCOMPARE(Rankings::Select(*env.dm, c, &table), Rankings::Outcome::Listed);
    QCOMPARE(messages.texts(), QStringList());
    // Joined with spaces so that a failure prints both whole lists.
    QCOMPARE(listed(table).join(u' '), expected.join(u' '));
    // Every listing kind offers a page except the idle-customer list.
    QCOMPARE(table.hasPage(), kind != Rankings::IdleCustomers);
}

// One Table is reused, so each Select must replace both captions and rows. A Criteria with only
// the period set ranks books, as the first captions show.
void TestRankings::namesAndColumns()
{
    QFETCH(Backend, backend);
    DemoEnv env(backend);
    RankingDocuments docs(env, backend);
    Rankings::Criteria c;
    c.from = RankingDocuments::from();
    c.to = RankingDocuments::to();
    Rankings::Table table;

    c.kind = Rankings::PurchaseAmount;
    QCOMPARE(Rankings::Select(*env.dm, c, &table), Rankings::Outcome::Listed);
    QCOMPARE(table.columns, (QStringList{"書號", "書籍名稱", "冊數", "台幣金額"}));
    QCOMPARE(table.rows.at(0).at(1).toString(), u"台灣海岸地理圖鑑"_s);
    // Whole numbers on both backends, not text or a double.
    QCOMPARE(table.rows.at(0).at(3).typeId(), QMetaType::LongLong);

    c.rankBy = RankBy::Partners;
    QCOMPARE(Rankings::Select(*env.dm, c, &table), Rankings::Outcome::Listed);
    QCOMPARE(table.columns, (QStringList{"供應商號", "供應商名稱", "冊數", "台幣金額"}));
    QCOMPARE(table.rows.at(0).at(1).toString(), u"青禾出版社"_s);

    // The kind changes while rankBy stays Partners, so the partner columns turn from suppliers to
    // customers.
    c.kind = Rankings::SalesVolume;
    QCOMPARE(Rankings::Select(*env.dm, c, &table), Rankings::Outcome::Listed);
    QCOMPARE(table.columns, (QStringList{"客戶編號", "客戶名稱", "冊數", "台幣金額"}));
    QCOMPARE(table.rows.at(0).at(1).toString(), u"中興語文補習班"_s);

    // New books keep book columns even with rankBy still Partners, and show author and ISBN in
    // place of copies and amount.
    c.kind = Rankings::NewBooks;
    QCOMPARE(Rankings::Select(*env.dm, c, &table), Rankings::Outcome::Listed);
    QCOMPARE(table.columns, (QStringList{"書號", "書籍名稱", "作者", "ISBN"}));
    QCOMPARE(table.rows.at(0),
             (QVariantList{u"HW0201"_s, u"日語五十音入門"_s, u"佐藤花子"_s, u"9789570000038"_s}));
}

void TestRankings::refusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withStart");
    QTest::addColumn<bool>("withEnd");
    QTest::addColumn<QString>("priv");
    QTest::addColumn<Rankings::Outcome>("outcome");
    QTest::addColumn<int>("messageKind");
    QTest::addColumn<QString>("message");
    using O = Rankings::Outcome;
    const QString admin = DemoEnv::AdminPriv;
    // Message kinds are kept as plain ints, so the data column needs no extra metatype.
    const int info = int(TDialogs::Kind::Information), warning = int(TDialogs::Kind::Warning),
              error = int(TDialogs::Kind::Error);
    // The date checks come first: no_end has no kind either, yet it reports the missing end date
    // rather than Refused.
    QTest::newRow("no_start") << 5 << false << true << admin << O::NoStart << warning
                              << u"請設定查詢起始日期"_s;
    QTest::newRow("no_end") << -1 << true << false << admin << O::NoEnd << warning
                            << u"請設定查詢迄止日期"_s;
    // With both dates set, a missing kind is refused with an error.
    QTest::newRow("no_kind") << -1 << true << true << admin << O::Refused << error
                             << u"請選擇查詢種類"_s;
    QTest::newRow("new_books_no_book_right")
        << 0 << true << true << privWith(2, u'N') << O::Refused << warning << u"無權查詢書籍資料"_s;
    QTest::newRow("purchases_no_receipt_right")
        << 2 << true << true << privWith(9, u'N') << O::Refused << info << u"無進貨單作業的權限"_s;
    QTest::newRow("sales_no_shipment_right")
        << 3 << true << true << privWith(10, u'N') << O::Refused << info << u"無出貨單作業的權限"_s;
    QTest::newRow("idle_no_customer_right")
        << 5 << true << true << privWith(1, u'N') << O::Refused << warning << u"無權查詢客戶資料"_s;
    // The idle-customer list needs the shipment right as well as the customer right.
    QTest::newRow("idle_no_shipment_right")
        << 5 << true << true << privWith(10, u'N') << O::Refused << info << u"無出貨單作業的權限"_s;
}

void TestRankings::refusals()
{
    QFETCH(int, kind);
    QFETCH(bool, withStart);
    QFETCH(bool, withEnd);
    QFETCH(QString, priv);
    QFETCH(Rankings::Outcome, outcome);
    QFETCH(int, messageKind);
    QFETCH(QString, message);
    DemoEnv env(Backend::Sqlite, u"C0"_s, priv);
    MessageRecorder messages;
    Rankings::Criteria c;
    c.kind = kind;
    c.from = withStart ? RankingDocuments::from() : QDate();
    c.to = withEnd ? RankingDocuments::to() : QDate();
    Rankings::Table table;
    // A sentinel kind. The last check proves that a refused Select leaves the table as it was.
    table.kind = 99;
    QCOMPARE(Rankings::Select(*env.dm, c, &table), outcome);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(int(messages.lastKind()), messageKind);
    QCOMPARE(table.kind, 99);
}

// No window is involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRankings)
#include "tst_rankings.moc"
