/*
 * Tests the reconciliation window TCompFrm. Statements adds suppliers R01 and R02, customers RC01
 * and RC02, and a March 2025 set of purchase orders, receipts, returns, shipments, a counter day
 * and write-offs, all inserted with SQL through the fixture's env. Tests fill the window's fields
 * and then call FindData or click the print button. They read the main dataset CompDS and the
 * per-currency dataset CompORIDS through rows, which turns each record into one slash-joined
 * string. selection covers the eleven kinds on every backend, refusals checks that a refused
 * selection keeps the earlier result, and print counts the documents opened through the fixture's
 * desktop.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "queries/TCompFrm.h"
#include "tests/support/WindowFixture.h"
#include "widgets/TEnglishDate.h"

namespace {

// Most cases query this month, the period of the seeded documents.
const QDate MarchFrom(2025, 3, 1);
const QDate MarchTo(2025, 3, 31);

/**
 * The reconciliation window on the demo company, with the documents of suppliers R01, R02 and
 * customers RC01, RC02 in March 2025 (the demo's own documents are of 2026, its partners not
 * "R*"):
 * - purchase orders 501 (R01, domestic, 100), 502 (R02, foreign: US$10 at 30 and NT 50), 503 (R01,
 *   April), 504 (C1);
 * - receipts 601 (R01, 200), 602 (R02: US$10 at 30 and NT 40), 603 (R01, not completed), 604 (R01,
 *   January, 500, open in a write-off with 100 paid and 50 allowed), 605 (R01, 80, settled in a
 *   completed write-off), 606 (C1); purchase return 601 (R01, 30);
 * - shipments 701 (RC01, 400), 702 (RC02, 150, open in a write-off with 20 allowed), sales return
 *   701 (RC01, 40), counter day 801 (RC01, 60).
 */
struct Statements : WindowFixture<TCompFrm>
{
    explicit Statements(Backend backend, const QString& area = QStringLiteral("C0"),
                        const QString& priv = DemoEnv::AdminPriv)
        : WindowFixture<TCompFrm>(backend, area, priv)
    {
        // Partners come first, then documents, then the write-offs that point at receipts 604 and
        // 605 and at shipment 702.
        env.exec("INSERT INTO Vendor (VNo, VName, VTel) VALUES ('R01', '甲書局', '02-1'), "
                 "('R02', '乙出版社', '02-2')");
        env.exec("INSERT INTO Customer (CustNo, CustName, CTel) VALUES ('RC01', '丙書店', '03-1'), "
                 "('RC02', '丁書店', '03-2')");
        document("BuyM", "C0", 501, "R01", QDate(2025, 3, 5), {100}, 0);
        // {-10, 50} makes one line of US$10 at rate 30 and one of NT 50, so 502 is worth NT 350.
        // cArea 1 marks it foreign; 0 marks domestic.
        document("BuyM", "C0", 502, "R02", QDate(2025, 3, 10), {-10, 50}, 1);
        document("BuyM", "C0", 503, "R01", QDate(2025, 4, 2), {70}, 0);
        document("BuyM", "C1", 504, "R01", QDate(2025, 3, 5), {90}, 0);
        document("ImportM", "C0", 601, "R01", QDate(2025, 3, 3), {200});
        // Same shape: 10 × 30 + 40 = NT 340.
        document("ImportM", "C0", 602, "R02", QDate(2025, 3, 20), {-10, 40});
        // Not completed, so no statement lists it.
        document("ImportM", "C0", 603, "R01", QDate(2025, 3, 25), {999}, -1, false);
        // Dated January, outside March, yet the write-off kinds still list it while it is open.
        document("ImportM", "C0", 604, "R01", QDate(2025, 1, 15), {500});
        document("ImportM", "C0", 605, "R01", QDate(2025, 3, 12), {80});
        document("ImportM", "C1", 606, "R01", QDate(2025, 3, 5), {90});
        document("ImpRet", "C0", 601, "R01", QDate(2025, 3, 8), {30});
        document("ExportM", "C0", 701, "RC01", QDate(2025, 3, 4), {400});
        document("ExportM", "C0", 702, "RC02", QDate(2025, 3, 6), {150});
        document("ExpRet", "C0", 701, "RC01", QDate(2025, 3, 9), {40});
        document("CounterM", "C0", 801, "RC01", QDate(2025, 3, 11), {60});
        // 604 owes 500 − 100 paid − 50 allowed = 350 and stays open. 605's completed write-off
        // settles it. 702 owes 150 − 20 = 130.
        writeOff("ImpWOff", "IWODetail", "R01", false, "進貨", 604, 500, 100, 50);
        writeOff("ImpWOff", "IWODetail", "R01", true, "進貨", 605, 80, 0, 80);
        writeOff("ExpWOff", "EWODetail", "RC02", false, "出貨", 702, 150, 0, 20);
    }

    Backend backend() const { return env.db->settings().backend; }

    /// A document with one line per amount: NT, or (negative) US dollars at 30. `cArea` only
    /// for purchase orders.
    void document(const QString& table, const char* area, int pno, const char* partner,
                  const QDate& day, const QList<double>& amounts, int cArea = -1,
                  bool completed = true)
    {
        const QVariant when = SqlDialect::dateValue(day);
        const bool counter = table == u"CounterM";
        // The partner column differs by table: VNO for BuyM, VNo for receipts and their returns,
        // and CustNo for shipments and their returns. A counter day's head has none; its customer
        // goes on each line instead.
        const QString who = table == u"BuyM"           ? QStringLiteral("VNO, ")
                            : table.startsWith(u"Imp") ? QStringLiteral("VNo, ")
                            : counter                  ? QString()
                                                       : QStringLiteral("CustNo, ");
        // Values follow the column order: SArea, PNo, partner, EDate, EComplete and, for purchase
        // orders only, CArea.
        QVariantList values{area, pno};
        if (!counter)
            values << partner;
        values << when << (completed ? 1 : 0);
        if (cArea >= 0)
            values << cArea;
        // For BuyM this builds INSERT INTO BuyM (SArea, PNo, VNO, EDate, EComplete, CArea) VALUES
        // (?, ?, ?, ?, ?, ?). For CounterM, both partner parts and both CArea parts are empty.
        env.exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, %2EDate, EComplete%3) VALUES (?, ?, "
                                "%4?, ?%5)")
                     .arg(table, who, cArea >= 0 ? QStringLiteral(", CArea") : QString(),
                          counter ? QString() : QStringLiteral("?, "),
                          cArea >= 0 ? QStringLiteral(", ?") : QString()),
                 values);
        const QString lines = table == u"BuyM"      ? QStringLiteral("BuyDetail")
                              : table == u"ImportM" ? QStringLiteral("ImpDetail")
                              : table == u"ImpRet"  ? QStringLiteral("IRDetail")
                              : table == u"ExportM" ? QStringLiteral("ExpDetail")
                              : table == u"ExpRet"  ? QStringLiteral("ERDetail")
                                                    : QStringLiteral("CountDetail");
        for (double amount : amounts) {
            // A negative amount means dollars: -10 becomes a USD line with rate 30 and UnSum 10. A
            // positive amount is NT at rate 1.
            const bool dollars = amount < 0;
            QVariantList line{area, pno, dollars ? "USD" : "NT", dollars ? 30.0 : 1.0,
                              dollars ? -amount : amount};
            if (counter)
                line << partner;
            // Every line is book HY0001 with price, quantity and discount 1, so lines differ only
            // in currency, rate and UnSum.
            env.exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, "
                                    "rate, UnSum, ETime%2) VALUES (?, ?, 'HY0001', 1, 1, 1, ?, ?, "
                                    "?, '10:00:00'%3)")
                         .arg(lines, counter ? QStringLiteral(", CustNo") : QString(),
                              counter ? QStringLiteral(", ?") : QString()),
                     line);
        }
    }

    void writeOff(const char* head, const char* lines, const char* party, bool completed,
                  const char* kind, int source, double pay, double paid, double allowed)
    {
        // ImpWOff holds payables keyed by VNo and ExpWOff holds receivables keyed by CustNo. Each
        // head covers January 2025.
        const bool payables = QLatin1String(head) == QLatin1String("ImpWOff");
        env.exec(QStringLiteral("INSERT INTO %1 (SArea, %2, BDate, EDate, POff, EComplete) VALUES "
                                "('C0', ?, ?, ?, 0, ?)")
                     .arg(QLatin1String(head),
                          payables ? QStringLiteral("VNo") : QStringLiteral("CustNo")),
                 {party, SqlDialect::dateValue(QDate(2025, 1, 1)),
                  SqlDialect::dateValue(QDate(2025, 1, 31)), completed ? 1 : 0});
        // The head is inserted without a PNo, so the highest PNo is taken as the new head's number
        // for its detail line.
        const int pno =
            env.scalar(QStringLiteral("SELECT MAX(PNo) FROM %1").arg(QLatin1String(head))).toInt();
        // SKind and SNo name the source document. SPay is what it owed, SumPay what was paid and
        // OffMoney what was allowed.
        env.exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, SKind, SNo, EDate, SPay, SumPay, "
                                "OffMoney) VALUES ('C0', ?, ?, ?, ?, ?, ?, ?)")
                     .arg(QLatin1String(lines)),
                 {pno, QString::fromUtf8(kind), source, SqlDialect::dateValue(QDate(2025, 1, 20)),
                  pay, paid, allowed});
    }

    /// Fills the window's fields; `area` is the index of 採購單區域.
    void fill(int kind, const QString& number, const QString& name, const QDate& from,
              const QDate& to, int area = 0)
    {
        // Area index 0 means all, 1 domestic and 2 foreign, which is CArea + 1, as the area cases
        // show.
        child<QComboBox>("ComboBox1")->setCurrentIndex(kind);
        child<QLineEdit>("Edit1")->setText(number);
        child<QLineEdit>("Edit2")->setText(name);
        child<TEnglishDate>("EnglishDate1")->setDate(from);
        child<TEnglishDate>("EnglishDate2")->setDate(to);
        child<QComboBox>("ComboBox2")->setCurrentIndex(area);
    }
};

/// A dataset's rows as "field/field/...": amounts as numbers, dates as days, NULL as "-".
QStringList rows(TDataSet& ds, const QStringList& fields)
{
    QStringList out;
    // An inactive dataset gives an empty list.
    if (!ds.isActive())
        return out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant v = ds.value(r, f);
            bool number = false;
            // The number parse runs first, but NULL is tested first and prints as "-". A boolean
            // false fails the parse and prints as "false". Numbers go through QString::number, so
            // 200 and 200.0 both print as 200 on every backend. EDate is cut to an ISO day.
            const double d = v.toString().toDouble(&number);
            if (v.isNull())
                cells << QStringLiteral("-");
            else if (f == u"EDate")
                cells << SqlDialect::toDateTime(v).date().toString(Qt::ISODate);
            else
                cells << (number ? QString::number(d) : v.toString().trimmed());
        }
        out << cells.join(QLatin1Char('/'));
    }
    return out;
}

// One field set per statement shape: ByNumber for kinds 0, 2 and 7; Totals for 1, 4 and 8; Invoice
// for 3; WriteOff for 5 and 9; WriteOffTotals for 6 and 10. The Currencies sets read CompORIDS.
const QStringList ByNumber{"UKind", "PNo", "aNo", "aName", "NTPrice"};
const QStringList ByNumberCurrencies{"UKind", "PNo", "aNo", "Ori_cr", "sumprice"};
const QStringList Totals{"aNo", "aName", "aTel", "SumQty", "NTPrice"};
const QStringList TotalsCurrencies{"aNo", "Ori_cr", "SumPrice"};
const QStringList Invoice{"aNo", "UKind", "PNo", "EDate", "ori_cr", "NTPrice", "sumprice"};
const QStringList WriteOff{"aNo", "UKind", "PNo", "EDate", "NTPrice", "EComplete", "aName"};
const QStringList WriteOffTotals{"aNo", "aName", "aTel", "NTPrice"};

} // namespace

class TestCompFrm : public QObject
{
    Q_OBJECT
private slots:
    void window();
    void selection_data();
    void selection();
    void refusals_data();
    void refusals();
    void typedTextIsBound_data() { TestDb::addBackendRows(); }
    void typedTextIsBound();
    void print();
};

void TestCompFrm::window()
{
    // Built without fill, so no kind is chosen yet.
    Statements w(Backend::Sqlite);
    QCOMPARE(w.frm->windowTitle(), QStringLiteral("對帳報表作業"));
    auto* kinds = w.child<QComboBox>("ComboBox1");
    QStringList captions;
    for (int i = 0; i < kinds->count(); ++i)
        captions << kinds->itemText(i);
    QCOMPARE(captions,
             (QStringList{"採購對帳（編號）", "採購對帳（供應商）", "進貨對帳（編號）",
                          "進貨對帳（發票）", "進貨對帳（供應商總項）", "進貨對帳（供應商沖銷）",
                          "進貨對帳（供應商總項沖銷）", "出貨對帳（編號）", "出貨對帳（客戶總項）",
                          "出貨對帳（客戶沖銷）", "出貨對帳（客戶總項沖銷）"}));
    QCOMPARE(kinds->currentIndex(), -1);
    auto* area = w.child<QComboBox>("ComboBox2");
    // Three areas, with domestic at 1 and foreign at 2.
    QCOMPARE(area->count(), 3);
    QCOMPARE(area->itemText(1), QStringLiteral("國內"));
    QCOMPARE(area->itemText(2), QStringLiteral("國外"));

    // The partner number is typed in upper case.
    w.show();
    w.child<QLineEdit>("Edit1")->setFocus();
    QTest::keyClicks(w.child<QLineEdit>("Edit1"), "r0");
    QCOMPARE(w.child<QLineEdit>("Edit1")->text(), QStringLiteral("R0"));

    w.fill(5, "R01", "甲", MarchFrom, MarchTo, 2);
    // Clearing empties the number, the name and both dates and resets the area to 0, but keeps
    // kind 5.
    w.click("ClearBitBtn");
    QCOMPARE(w.child<QLineEdit>("Edit1")->text(), QString());
    QCOMPARE(w.child<QLineEdit>("Edit2")->text(), QString());
    QVERIFY(!w.child<TEnglishDate>("EnglishDate1")->date().isValid());
    QVERIFY(!w.child<TEnglishDate>("EnglishDate2")->date().isValid());
    QCOMPARE(area->currentIndex(), 0);
    QCOMPARE(kinds->currentIndex(), 5);
}

void TestCompFrm::selection_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("area");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("statement");
    QTest::addColumn<QStringList>("currencyFields");
    QTest::addColumn<QStringList>("currencies");
    const QStringList none;
    const QDate march = MarchFrom;
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        // 503 falls in April and 504 belongs to C1, so two orders remain. The currency dataset
        // splits 502 into NT 50 and USD 10, each in its own currency.
        row("0_purchases_by_number")
            << "C0" << 0 << "R*"
            << "" << march << 0 << ByNumber
            << QStringList{"採購/501/R01/甲書局/100", "採購/502/R02/乙出版社/350"}
            << ByNumberCurrencies
            << QStringList{"採購/501/R01/NT/100", "採購/502/R02/NT/50", "採購/502/R02/USD/10"};
        // Area 2 keeps only 502, whose CArea is 1.
        row("0_purchases_foreign_area")
            << "C0" << 0 << "R*"
            << "" << march << 2 << ByNumber << QStringList{"採購/502/R02/乙出版社/350"}
            << ByNumberCurrencies << QStringList{"採購/502/R02/NT/50", "採購/502/R02/USD/10"};
        // Area 1 keeps R01 alone. SumQty adds line quantities, each 1 here, so R02's two lines
        // give 2.
        row("1_purchases_by_supplier_domestic")
            << "C0" << 1 << "R*"
            << "" << march << 1 << Totals << QStringList{"R01/甲書局/02-1/1/100"}
            << TotalsCurrencies << QStringList{"R01/NT/100"};
        row("1_purchases_by_supplier")
            << "C0" << 1 << "R*"
            << "" << march << 0 << Totals
            << QStringList{"R01/甲書局/02-1/1/100", "R02/乙出版社/02-2/2/350"} << TotalsCurrencies
            << QStringList{"R01/NT/100", "R02/NT/50", "R02/USD/10"};
        // Receipts before returns; the area is not looked at.
        row("2_receipts_by_number_area_ignored")
            << "C0" << 2 << "R*"
            << "" << march << 2 << ByNumber
            << QStringList{"進貨/601/R01/甲書局/200", "進貨/602/R02/乙出版社/340",
                           "進貨/605/R01/甲書局/80", "退出/601/R01/甲書局/-30"}
            << ByNumberCurrencies
            << QStringList{"退出/601/R01/NT/-30", "進貨/601/R01/NT/200", "進貨/602/R02/NT/40",
                           "進貨/602/R02/USD/10", "進貨/605/R01/NT/80"};
        // Without a wildcard, the number must match whole, in any case.
        row("2_receipts_whole_number_any_case")
            << "C0" << 2 << "r02"
            << "" << march << 0 << ByNumber << QStringList{"進貨/602/R02/乙出版社/340"}
            << ByNumberCurrencies << QStringList{"進貨/602/R02/NT/40", "進貨/602/R02/USD/10"};
        // A C1 login sees only its own receipt 606.
        row("2_receipts_other_branch")
            << "C1" << 2 << "R*"
            << "" << march << 0 << ByNumber << QStringList{"進貨/606/R01/甲書局/90"}
            << ByNumberCurrencies << QStringList{"進貨/606/R01/NT/90"};
        // A partner's documents together, each document's currencies together.
        row("3_invoices_by_partner_then_number")
            << "C0" << 3 << "R*"
            << "" << march << 0 << Invoice
            << QStringList{"R01/進貨/601/2025-03-03/NT/200/200", "R01/進貨/605/2025-03-12/NT/80/80",
                           "R02/進貨/602/2025-03-20/NT/40/40", "R02/進貨/602/2025-03-20/USD/300/10"}
            << none << none;
        // Only 甲書局 ends in 書局. R01's total is 200 + 80 − 30 = 250, and SumQty is 1 + 1 − 1 = 1
        // because the return subtracts.
        row("4_receipts_by_supplier_name_pattern")
            << "C0" << 4 << ""
            << "*書局" << march << 0 << Totals << QStringList{"R01/甲書局/02-1/1/250"}
            << TotalsCurrencies << QStringList{"R01/NT/250"};
        // Open in a write-off first, at what is outstanding, dated before the period; the
        // settled receipt 605 is not listed.
        row("5_receipts_write_off") << "C0" << 5 << "R*"
                                    << "" << march << 0 << WriteOff
                                    << QStringList{"R01/進貨/604/2025-01-15/350/false/甲書局",
                                                   "R01/退出/601/2025-03-08/-30/-/甲書局",
                                                   "R01/進貨/601/2025-03-03/200/-/甲書局",
                                                   "R02/進貨/602/2025-03-20/340/-/乙出版社"}
                                    << none << none;
        // With the period a year earlier, only 604 remains: an open write-off item is listed
        // whatever the period.
        row("5_receipts_write_off_period_in_the_past")
            << "C0" << 5 << "R*"
            << "" << QDate(2024, 3, 1) << 0 << WriteOff
            << QStringList{"R01/進貨/604/2025-01-15/350/false/甲書局"} << none << none;
        // R01 owes 350 + 200 − 30 = 520; R02 owes 340.
        row("6_receipts_write_off_totals")
            << "C0" << 6 << "R*"
            << "" << march << 0 << WriteOffTotals
            << QStringList{"R01/甲書局/02-1/520", "R02/乙出版社/02-2/340"} << none << none;
        // Shipments, the counter, then returns.
        row("7_shipments_by_number")
            << "C0" << 7 << "R*"
            << "" << march << 1 << ByNumber
            << QStringList{"出貨/701/RC01/丙書店/400", "出貨/702/RC02/丁書店/150",
                           "櫃台/801/RC01/丙書店/60", "退回/701/RC01/丙書店/-40"}
            << ByNumberCurrencies
            << QStringList{"出貨/701/RC01/NT/400", "出貨/702/RC02/NT/150", "櫃台/801/RC01/NT/60",
                           "退回/701/RC01/NT/-40"};
        // Both patterns apply and keep RC01 only: 400 + 60 − 40 = 420, and SumQty is 1 + 1 − 1 =
        // 1.
        row("8_shipments_by_customer")
            << "C0" << 8 << "RC*"
            << "丙*" << march << 0 << Totals << QStringList{"RC01/丙書店/03-1/1/420"}
            << TotalsCurrencies << QStringList{"RC01/NT/420"};
        // Counter sales were paid at the counter.
        row("9_shipments_write_off_no_counter")
            << "C0" << 9 << "R*"
            << "" << march << 0 << WriteOff
            << QStringList{"RC01/出貨/701/2025-03-04/400/-/丙書店",
                           "RC01/退回/701/2025-03-09/-40/-/丙書店",
                           "RC02/出貨/702/2025-03-06/130/false/丁書店"}
            << none << none;
        // The counter sale is left out: RC01 owes 400 − 40 = 360, and RC02 owes 150 − 20 = 130.
        row("10_shipments_write_off_totals")
            << "C0" << 10 << "R*"
            << "" << march << 0 << WriteOffTotals
            << QStringList{"RC01/丙書店/03-1/360", "RC02/丁書店/03-2/130"} << none << none;
    });
}

void TestCompFrm::selection()
{
    QFETCH(Backend, backend);
    QFETCH(QString, branch);
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QDate, from);
    QFETCH(int, area);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, statement);
    QFETCH(QStringList, currencyFields);
    QFETCH(QStringList, currencies);
    Statements w(backend, branch);
    // The end is the last day of the start's month: 2025-03-01 + 1 month − 1 day = 2025-03-31.
    w.fill(kind, number, name, from, from.addMonths(1).addDays(-1), area);
    // FindData returns the number of rows found.
    QCOMPARE(w.frm->FindData(), statement.size());
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(rows(w.frm->CompDS(), fields), statement);
    // Kinds with no currency fields must leave CompORIDS closed.
    if (currencyFields.isEmpty())
        QVERIFY(!w.frm->CompORIDS().isActive());
    else
        QCOMPARE(rows(w.frm->CompORIDS(), currencyFields), currencies);
}

void TestCompFrm::refusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("withoutRight"); // the privilege position set to "N", or -1
    QTest::addColumn<QString>("number");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("message");
    const QDate none;
    QTest::newRow("no_kind") << -1 << -1 << "" << MarchFrom << MarchTo << "請選擇列印報表種類";
    // Positions 13, 9 and 10 govern purchase orders, receipts and shipments.
    QTest::newRow("purchases_without_right")
        << 1 << 13 << "" << MarchFrom << MarchTo << "無採購單作業的權限";
    QTest::newRow("receipt_write_off_without_right")
        << 5 << 9 << "" << MarchFrom << MarchTo << "無進貨單作業的權限";
    QTest::newRow("shipments_without_right")
        << 10 << 10 << "" << MarchFrom << MarchTo << "無出貨單作業的權限";
    // With no dates and no right, the right is reported, so it is checked before the dates.
    QTest::newRow("right_checked_before_dates")
        << 0 << 13 << "" << none << none << "無採購單作業的權限";
    // A start date is needed even when a partner number is given.
    QTest::newRow("no_start_with_partner")
        << 2 << -1 << "R01" << none << MarchTo << "請指定起始日期";
    QTest::newRow("no_end") << 7 << -1 << "" << MarchFrom << none << "請指定結束日期";
}

void TestCompFrm::refusals()
{
    QFETCH(int, kind);
    QFETCH(int, withoutRight);
    QFETCH(QString, number);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, message);
    Statements w(Backend::Sqlite, QStringLiteral("C0"),
                 withoutRight < 0 ? DemoEnv::AdminPriv : Statements::priv(withoutRight, 'N'));
    // A selection the login may make comes first: a refusal leaves it as it was.
    const int earlier = withoutRight == 9 ? 7 : 2;
    w.fill(earlier, "R*", "", MarchFrom, MarchTo);
    QCOMPARE(w.frm->FindData(), 4);
    w.fill(kind, number, "", from, to);
    w.click("PrintBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{message});
    // A refusal returns -1 and keeps the four earlier rows and the currency dataset; nothing is
    // opened.
    QCOMPARE(w.frm->FindData(), -1);
    QCOMPARE(w.frm->CompDS().recordCount(), 4);
    QVERIFY(w.frm->CompORIDS().isActive());
    QCOMPARE(w.desktop.opened.size(), 0);
}

void TestCompFrm::typedTextIsBound()
{
    QFETCH(Backend, backend);
    Statements w(backend);
    // Kinds 2 and 5 both take the typed number and name.
    for (int kind : {2, 5}) {
        w.messages.clear();
        // Text holding quotes and an always-true condition matches no partner, so nothing is
        // listed.
        w.fill(kind, QStringLiteral("A' or '1'='1"), QStringLiteral("A' or '1'='1"), MarchFrom,
               MarchTo);
        w.click("PrintBitBtn");
        QCOMPARE(w.messages.texts(), QStringList{"查無資料，請重新查詢"});
        QCOMPARE(w.frm->CompDS().recordCount(), 0);
    }
    // The two R vendors are still there after both searches.
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM Vendor WHERE VNo LIKE 'R%'").toInt(), 2);
}

void TestCompFrm::print()
{
    Statements w(Backend::Sqlite);
    w.fill(2, "R*", "", MarchFrom, MarchTo);
    w.click("PrintBitBtn");
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.status(), QStringLiteral("資料筆數: 4"));
    // The by-number statement of four rows prints as one document.
    QCOMPARE(w.desktop.opened.size(), 1);

    // The per-partner statement gets the selected partners' rows: one document each.
    w.desktop.opened.clear();
    w.fill(5, "R*", "", MarchFrom, MarchTo);
    w.click("PrintBitBtn");
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.status(), QStringLiteral("資料筆數: 4"));
    // The write-off statement opens one file per partner, R01 then R02, and each file name carries
    // the partner number.
    QCOMPARE(w.desktop.opened.size(), 2);
    QVERIFY2(w.desktop.opened.at(0).contains(QStringLiteral("_R01_")),
             qPrintable(w.desktop.opened.at(0)));
    QVERIFY2(w.desktop.opened.at(1).contains(QStringLiteral("_R02_")),
             qPrintable(w.desktop.opened.at(1)));
}

QTEST_MAIN(TestCompFrm)
#include "tst_compfrm.moc"
