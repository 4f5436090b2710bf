// What every document window shares, run over each kind: the buttons a login sees, browse and
// edit states, saving a new header before its lines, the line tools and the grid's colours.

#include <QtTest>

#include "DocumentWindow.h"
#include <QCheckBox>

#include "data/TMainDM.h"

namespace {

/// The seven trade kinds, each with a window of its own.
constexpr int TradeKinds[] = {1, 2, 3, 4, 5, 6, 7};

/// The kinds with a window, as test rows.
void addKindRows(const char* name)
{
    // Row names join the prefix and the kind, so prefix kind with kind 3 gives kind_3. The caller
    // must add the int column kind first.
    for (int kind : TradeKinds)
        QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(kind))) << kind;
}

/// An open and a completed document of C0 of the quotations and orders in the demo company.
constexpr int OpenDocument = 1;

/// A completed document of C0 of each kind in the demo company.
int completedDocument(int kind)
{
    // Kinds 1, 2 and 7 (quotation, purchase, order in onWindow) keep their completed document as
    // number 2, because number 1 is the open one. Every other kind uses number 1.
    return kind == 1 || kind == 2 || kind == 7 ? 2 : 1;
}

/// The kinds whose window converts its lines into purchases and shipments.
bool converts(int kind)
{
    // Only kinds 1 and 7 show InsBuyBtn and InsExpBtn, as buttons_data and completedStaysInBrowse
    // both expect.
    return kind == 1 || kind == 7;
}

} // namespace

// Most slots run over all seven kinds through onWindow, which builds the DocumentWindow type
// matching each kind. The rest use a quotation or order window directly.
class TestDocumentWindow : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void completedStaysInBrowse_data() { QTest::addColumn<int>("kind"); addKindRows("kind"); }
    void completedStaysInBrowse();
    void newHeaderBeforeItsLines_data();
    void newHeaderBeforeItsLines();
    void redRows();
    void rebuildRates_data();
    void rebuildRates();
    void rebuildRatesAllOrNone_data() { TestDb::addBackendRows(); }
    void rebuildRatesAllOrNone();
    void currencySummary();
    void statesAndLabels();
    void search_data();
    void search();
    void jumps_data();
    void jumps();
    void jumpKeepsTargetEdits();
    void conversions_data() { TestDb::addBackendRows(); }
    void conversions();
};

void TestDocumentWindow::buttons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QChar>("module");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<QStringList>("shown");
    // Five privilege cases per kind, for module levels 0, 1, 6 and 7 with manager or clerk. shown
    // lists the visible buttons in the order buttons() checks them, with the conversion pair
    // appended for converting kinds.
    for (int kind : TradeKinds) {
        const QStringList conversions =
            converts(kind) ? QStringList{"InsBuyBtn", "InsExpBtn"} : QStringList{};
        const QString k = QString::number(kind);
        // Level 0 hides every listed button, even for a manager.
        QTest::newRow(qPrintable(k + "_0_manager")) << kind << QChar('0') << true << QStringList{};
        // Level 1 can insert but not edit or delete whole documents. The manager flag adds
        // CCBitBtn.
        QTest::newRow(qPrintable(k + "_1_manager"))
            << kind << QChar('1') << true
            << (QStringList{"InsertBitBtn", "PostBitBtn", "CancelBitBtn", "DDelBitBtn", "CCBitBtn"} + conversions);
        QTest::newRow(qPrintable(k + "_1_clerk"))
            << kind << QChar('1') << false
            << (QStringList{"InsertBitBtn", "PostBitBtn", "CancelBitBtn", "DDelBitBtn"} + conversions);
        // Level 6 can edit and delete but not insert.
        QTest::newRow(qPrintable(k + "_6_clerk"))
            << kind << QChar('6') << false
            << (QStringList{"EditBitBtn", "PostBitBtn", "CancelBitBtn", "DDelBitBtn", "DelBitBtn"} + conversions);
        // Level 7 with a manager shows all seven common buttons.
        QTest::newRow(qPrintable(k + "_7_manager"))
            << kind << QChar('7') << true
            << (QStringList{"InsertBitBtn", "EditBitBtn", "PostBitBtn", "CancelBitBtn", "DDelBitBtn",
                            "DelBitBtn", "CCBitBtn"} + conversions);
    }
}

void TestDocumentWindow::buttons()
{
    QFETCH(int, kind);
    QFETCH(QChar, module);
    QFETCH(bool, manager);
    QFETCH(QStringList, shown);
    // Starts from the admin string, writes the manager flag at position 0 and the row's level at
    // the kind's privIndex. For example, a clerk at level 6 gets '0' first and '6' at that index.
    QString priv = DemoEnv::AdminPriv;
    priv[0] = manager ? '1' : '0';
    priv[Schema::docKind(kind)->privIndex] = module;
    // The generic lambda receives a window of the kind's own type, so member templates need the
    // template keyword. The trailing arguments are forwarded to the fixture.
    onWindow(
        kind,
        [&](auto& w) {
            const QStringList all = {"InsertBitBtn", "EditBitBtn", "PostBitBtn", "CancelBitBtn",
                                     "DDelBitBtn",   "DelBitBtn",  "CCBitBtn",   "InsBuyBtn",
                                     "InsExpBtn"};
            QStringList visible;
            // visible is collected in the order of all, so the comparison also checks the order of
            // shown.
            for (const QString& name : all) {
                if (!w.template child<QPushButton>(name)->isHidden())
                    visible << name;
            }
            QCOMPARE(visible, shown);
            // Everyone may print book labels and add up the currencies.
            QVERIFY(!w.template child<QPushButton>("PntBookBitBtn")->isHidden());
            QVERIFY(!w.template child<QPushButton>("MoneyBtn")->isHidden());
        },
        Backend::Sqlite, QStringLiteral("C0"), priv);
}

void TestDocumentWindow::completedStaysInBrowse()
{
    QFETCH(int, kind);
    onWindow(kind, [kind](auto& w) {
        w.open(completedDocument(kind));
        QVERIFY(w.header().fieldByName("EComplete").asBoolean());
        // Edit on a completed document is refused silently: the header stays in Browse and no
        // message appears.
        w.click("EditBitBtn");
        QCOMPARE(w.header().state(), TDataSet::State::Browse);
        QVERIFY(w.messages.texts().isEmpty());
        // The conversions and printing stay usable on it; the grid stays read-only.
        if (converts(kind))
            QVERIFY(w.template child<QPushButton>("InsExpBtn")->isEnabled());
        QVERIFY(w.template child<QPushButton>("PntBitBtn")->isEnabled());
        QVERIFY(!w.grid()->dataModel()->isEditable());
    });
}

void TestDocumentWindow::newHeaderBeforeItsLines_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    // Every kind is run once per backend row made by addBackendCases.
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("quotation") << 1;
        row("purchase") << 2;
        row("shipment") << 3;
        row("receipt") << 4;
        row("sales_return") << 5;
        row("purchase_return") << 6;
        row("order") << 7;
    });
}

void TestDocumentWindow::newHeaderBeforeItsLines()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    onWindow(kind, [kind](auto& w) {
        // DocKindDef supplies the header and detail table names, the partner column and the party
        // side. This lets one body serve every kind.
        const DocKindDef& def = *Schema::docKind(kind);
        w.show();
        // The header count is taken before Insert, to prove that the failed steps below write no
        // header row.
        const int headers = w.env.scalar("select count(*) from " + def.header).toInt();
        w.click("InsertBitBtn");
        QCOMPARE(w.header().state(), TDataSet::State::Insert);
        QCOMPARE(w.header().fieldByName("SArea").asString(), QStringLiteral("C0"));
        // A new header gets area C0, today's date and EComplete false.
        QCOMPARE(w.header().fieldByName("EDate").value().toDate(), QDate::currentDate());
        QVERIFY(!w.header().fieldByName("EComplete").asBoolean());

        // Without a party neither the save nor the grid numbers the header.
        w.click("PostBitBtn");
        // The save and the grid entry each add one request for a party number. Neither step leaves
        // Insert or writes a row.
        QCOMPARE(w.messages.texts(), QStringList{"請輸入編號"});
        w.enterGrid();
        QCOMPARE(w.messages.texts(), (QStringList{"請輸入編號", "請輸入編號"}));
        QCOMPARE(w.header().state(), TDataSet::State::Insert);
        QCOMPARE(w.env.scalar("select count(*) from " + def.header).toInt(), headers);

        // With one, entering the grid numbers it and keeps it open for the first line.
        const bool supplier = def.party == PartySide::Supplier;
        // Supplier kinds get v001 and customer kinds get a0001, typed in lower case and stored in
        // upper case, as checked below.
        w.typeParty(supplier ? "v001" : "a0001");
        w.enterGrid();
        // With a party set, entering the grid writes the header with a positive PNo and moves it
        // from Insert to Edit. It also starts an insert on the lines.
        QCOMPARE(w.header().state(), TDataSet::State::Edit);
        const int pno = w.header().fieldByName("PNo").asInteger();
        QVERIFY(pno > 0);
        QCOMPARE(w.env
                     .scalar("select " + def.partner + " from " + def.header +
                                 " where SArea='C0' and PNo=?",
                             {pno})
                     .toString()
                     .trimmed(),
                 supplier ? QStringLiteral("V001") : QStringLiteral("A0001"));
        QCOMPARE(w.lines().state(), TDataSet::State::Insert);
        w.messages.clear();
        // typeCell finds the column by field name, ignoring case, and sets the current line's cell
        // through the model. Each call must report success.
        QVERIFY(w.typeCell("BookNo", "HY0001"));
        QVERIFY(w.typeCell("QTY", "3"));
        // Post saves the line and returns the header to Browse. Qty 3 is then read back from the
        // kind's detail table.
        w.click("PostBitBtn");
        QCOMPARE(w.header().state(), TDataSet::State::Browse);
        QCOMPARE(w.env.scalar("select Qty from " + def.detail + " where SArea='C0' and PNo=? and BookNo='HY0001'",
                              {pno}).toInt(),
                 3);
    }, backend);
}

void TestDocumentWindow::redRows()
{
    DocumentWindow<TQuoteFrm> w;
    // HY0001 gets stock 3 against 5 and QH0101 gets 5 against 5. Only HY0001's row must have a red
    // foreground in column 1.
    w.env.exec("update Book set StockC0=3, SStockC0=5 where BookNo='HY0001'");
    w.env.exec("update Book set StockC0=5, SStockC0=5 where BookNo='QH0101'");
    w.open(OpenDocument);
    QCOMPARE(w.lines().recordCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QString book = w.lines().value(row, "BookNo").toString().trimmed();
        // An unset ForegroundRole gives an invalid QVariant, which counts as not red.
        const QVariant colour = w.grid()->dataModel()->index(row, 1).data(Qt::ForegroundRole);
        QCOMPARE(colour.isValid() && colour.value<QColor>() == QColor(Qt::red), book == "HY0001");
    }
}

void TestDocumentWindow::rebuildRates_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("rate");
    // Expected rate after the rebuild. NT stays at 1, a known code takes its current rate, a
    // lower-case code is matched regardless of case, and an unknown code falls back to 1.
    QTest::newRow("NT") << "NT" << 1.0;
    QTest::newRow("known") << "US" << 31.5;
    QTest::newRow("lower_case") << "gbp" << 41.32;
    QTest::newRow("unknown") << "XYZ" << 1.0;
}

void TestDocumentWindow::rebuildRates()
{
    QFETCH(QString, currency);
    QFETCH(double, rate);
    DocumentWindow<TQuoteFrm> w;
    // Every line of quotation 1 gets the row's currency and rate 7, so any line left unchanged
    // would show up in min or max.
    w.env.exec("update QuoteDetail set ORI_CR=?, rate=7 where SArea='C0' and PNo=1", {currency});
    w.open(OpenDocument);
    w.click("EditBitBtn");
    // Answering no leaves every rate at 7. Answering yes sets min and max both to the expected
    // rate, in the database and in the open lines.
    w.messages.answer({false});
    w.click("RateBtn");
    QCOMPARE(w.messages.texts(), QStringList{"是否以目前匯率重新計算？"});
    QCOMPARE(w.env.scalar("select max(rate) from QuoteDetail where SArea='C0' and PNo=1").toDouble(), 7.0);
    w.messages.answer({true});
    w.click("RateBtn");
    QCOMPARE(w.env.scalar("select min(rate) from QuoteDetail where SArea='C0' and PNo=1").toDouble(), rate);
    QCOMPARE(w.env.scalar("select max(rate) from QuoteDetail where SArea='C0' and PNo=1").toDouble(), rate);
    QCOMPARE(w.lines().value(0, "rate").toDouble(), rate);
}

void TestDocumentWindow::rebuildRatesAllOrNone()
{
    QFETCH(Backend, backend);
    DocumentWindow<TQuoteFrm> w(backend);
    w.env.exec("update QuoteDetail set ORI_CR='US', rate=7 where SArea='C0' and PNo=1");
    w.open(OpenDocument);
    w.click("EditBitBtn");
    // Another workstation removes the second line meanwhile: its save finds no row.
    const QString second = w.lines().value(1, "BookNo").toString();
    // The row is deleted after Edit, behind the window. The window still holds two lines, but
    // saving the second finds no row.
    w.env.exec("delete from QuoteDetail where SArea='C0' and PNo=1 and BookNo=?", {second});
    w.messages.answer({true});
    w.click("RateBtn");
    // Two messages are expected: the question, then an error. No database line keeps a new rate,
    // and the window reloads to the one remaining line at rate 7 in Browse.
    QCOMPARE(w.messages.texts().size(), 2);
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(w.env.scalar("select max(rate) from QuoteDetail where SArea='C0' and PNo=1").toDouble(), 7.0);
    QCOMPARE(w.lines().recordCount(), 1);
    QCOMPARE(w.lines().value(0, "rate").toDouble(), 7.0);
    QCOMPARE(w.lines().state(), TDataSet::State::Browse);
}

void TestDocumentWindow::currencySummary()
{
    DocumentWindow<TQuoteFrm> w;
    w.env.exec("delete from QuoteDetail where SArea='C0' and PNo=1");
    // n numbers the ETime values 10:00:00, 10:00:01 and 10:00:02, giving the lines a fixed entry
    // order.
    int n = 0;
    for (const auto& [book, currency, amount] :
         {std::tuple{"HY0001", "NT", 100.0}, std::tuple{"HY0002", "US", 20.0}, std::tuple{"HY0003", "NT", 1134.5}})
        w.env.exec("insert into QuoteDetail (SArea,PNo,BookNo,Price,Qty,Disc,ORI_CR,rate,UnSum,ETime) "
                   "values ('C0',1,?,?,1,1,?,1,?,?)",
                   {book, amount, currency, amount, QStringLiteral("10:00:0%1").arg(n++)});
    w.open(OpenDocument);
    w.click("MoneyBtn");
    // The NT lines add up to 100 + 1134.5 = 1,234.50, and US adds up to 20.00. The whole text is
    // compared exactly, including its separators and spacing.
    QCOMPARE(w.messages.texts(), QStringList{"幣別統計:\r\rNT$1,234.50\r\nUS$ 20.00\r"});
    // The lines stay in the order they were entered.
    QCOMPARE(w.lines().value(1, "BookNo").toString().trimmed(), QStringLiteral("HY0002"));
}

void TestDocumentWindow::statesAndLabels()
{
    DocumentWindow<TOrderFrm> w;
    w.open(OpenDocument);
    // These buttons are usable only in Browse: all enabled on an open order and all disabled after
    // Edit. RateBtn behaves the other way round.
    const QStringList browseOnly = {"CCBitBtn", "PntBitBtn", "SelBitBtn", "CntBtn", "InsBuyBtn",
                                    "InsExpBtn", "PntBookBitBtn"};
    for (const QString& name : browseOnly)
        QVERIFY2(w.template child<QPushButton>(name)->isEnabled(), qPrintable(name));
    QVERIFY(!w.child<QPushButton>("RateBtn")->isEnabled());
    // With no lines selected, label printing asks for a selection. SelBitBtn then selects both
    // lines, rows 0 and 1.
    w.click("PntBookBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"未選擇要列印的資料"});
    w.click("SelBitBtn");
    QCOMPARE(w.frm->selectedLines(), (QList<int>{0, 1}));

    w.click("EditBitBtn");
    for (const QString& name : browseOnly)
        QVERIFY2(!w.template child<QPushButton>(name)->isEnabled(), qPrintable(name));
    QVERIFY(w.child<QPushButton>("RateBtn")->isEnabled());
    QVERIFY(w.child<QPushButton>("MoneyBtn")->isEnabled());
    QVERIFY(w.grid()->dataModel()->isEditable());
    // In Edit the grid selects a single row. Cancel restores extended selection.
    QCOMPARE(w.grid()->selectionMode(), QAbstractItemView::SingleSelection);
    w.click("CancelBitBtn");
    QCOMPARE(w.grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void TestDocumentWindow::search_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("typed"); // Edit1, Edit2, Edit3, from, to, Edit4
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<QStringList>("messages");
    const QStringList none = {"未找到"};
    QTest::newRow("number") << 1 << QStringList{"1"} << false << QList<int>{1} << QStringList{};
    // A trailing * matches a prefix (1, 11, 12) and *2* matches anywhere (2, 12). Text that is not
    // a number finds nothing.
    QTest::newRow("number_prefix") << 1 << QStringList{"1*"} << false << QList<int>{1, 11, 12} << QStringList{};
    QTest::newRow("number_inside") << 1 << QStringList{"*2*"} << false << QList<int>{2, 12} << QStringList{};
    QTest::newRow("number_not_a_number") << 1 << QStringList{"1 or 1=1"} << false << QList<int>{}
                                         << QStringList{"查無資料，請重新查詢"};
    // A quote in the party text must simply find nothing.
    QTest::newRow("party_quote") << 1 << QStringList{"", "O'Hara*"} << false << QList<int>{}
                                 << QStringList{"查無資料，請重新查詢"};
    QTest::newRow("party_name") << 1 << QStringList{"", "晨光*"} << false << QList<int>{1, 11} << QStringList{};
    // HY0002 is on three lines of quotation 11, yet 11 is listed once. The book is matched
    // regardless of case.
    QTest::newRow("book_on_three_lines") << 1 << QStringList{"", "", "hy0002"} << false << QList<int>{11}
                                         << QStringList{};
    QTest::newRow("one_day") << 1 << QStringList{"", "", "", "2004/03/01"} << false << QList<int>{11}
                             << QStringList{};
    QTest::newRow("whole_month") << 1 << QStringList{"", "", "", "2004/03/01", "2004/03/31"} << false
                                 << QList<int>{11, 12} << QStringList{};
    // Open-only with no text drops completed 12, leaving 1 and 11.
    QTest::newRow("open_only") << 1 << QStringList{} << true << QList<int>{1, 11} << QStringList{};
    // A blank number counts as no condition, so the search refuses and the header keeps only
    // record 1.
    QTest::newRow("no_condition") << 1 << QStringList{" "} << false << QList<int>{1} << QStringList{"請輸入查詢條件"};
    // For orders, Edit4 searches by source purchase number: 12 finds order 2, and 1* finds orders
    // 1 and 2 (purchases 15 and 12).
    QTest::newRow("source_purchase") << 7 << QStringList{"", "", "", "", "", "12"} << false << QList<int>{2}
                                     << QStringList{};
    QTest::newRow("source_purchase_prefix") << 7 << QStringList{"", "", "", "", "", "1*"} << false
                                            << QList<int>{1, 2} << QStringList{};
}

void TestDocumentWindow::search()
{
    QFETCH(int, kind);
    QFETCH(QStringList, typed);
    QFETCH(bool, open);
    QFETCH(QList<int>, found);
    QFETCH(QStringList, messages);
    onWindow(kind, [&](auto& w) {
        // Quotation 11 (open, 2004/03/01) holds HY0002 on three lines, 12 (completed) is of
        // 2004/03/31; orders 1 and 2 came from purchases 15 and 12; C1 has its own number 1.
        const QDateTime first(QDate(2004, 3, 1), QTime(0, 0));
        const QDateTime last(QDate(2004, 3, 31), QTime(0, 0));
        // C1's quotation 1 shares a number with C0's. The loop below asserts that every found
        // header is of C0.
        for (const auto& [area, pno, customer, date, complete] :
             {std::tuple{"C0", 11, "A0002", first, 0}, std::tuple{"C0", 12, "A0003", last, 1},
              std::tuple{"C1", 1, "B0001", first, 0}})
            w.env.exec("insert into Quote (SArea,PNo,CustNo,EDate,MKind,EComplete) values (?,?,?,?,0,?)",
                       {area, pno, customer, date, complete});
        for (int i = 0; i < 3; ++i)
            w.env.exec("insert into QuoteDetail (SArea,PNo,BookNo,Price,Qty,Disc,ORI_CR,rate,UnSum,ETime) "
                       "values ('C0',11,'HY0002',680,1,1,'NT',1,680,?)",
                       {QStringLiteral("10:00:0%1").arg(i)});
        w.env.exec("update OrderM set SOrdNo=15 where SArea='C0' and PNo=1");
        w.env.exec("update OrderM set SOrdNo=12 where SArea='C0' and PNo=2");
        const QStringList edits = {"Edit1", "Edit2", "Edit3", "EnglishDate1", "EnglishDate2", "Edit4"};
        // typed fills the edits in order and stops at its own length, leaving later fields
        // untouched.
        for (int i = 0; i < typed.size(); ++i)
            w.template child<QLineEdit>(edits.at(i))->setText(typed.at(i));
        w.template child<QCheckBox>("CheckBox1")->setChecked(open);
        w.click("FindBitBtn");
        QCOMPARE(w.messages.texts(), messages);
        QList<int> numbers;
        for (int r = 0; r < w.header().recordCount(); ++r) {
            QCOMPARE(w.header().value(r, "SArea").toString().trimmed(), QStringLiteral("C0"));
            numbers << w.header().value(r, "PNo").toInt();
        }
        QCOMPARE(numbers, found);
    });
}

void TestDocumentWindow::jumps_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("refusal");
    // action is the customer button or the grid's double-click. position is the privilege slot
    // used, and refusal is the warning shown at level 'N'.
    QTest::newRow("customer") << "BitBtn1" << 1 << "CustomerItem" << "無權查詢客戶資料";
    QTest::newRow("book") << "DBGrid1" << 2 << "BookItem" << "無權查詢書籍資料";
}

void TestDocumentWindow::jumps()
{
    QFETCH(QString, action);
    QFETCH(int, position);
    QFETCH(QString, item);
    QFETCH(QString, refusal);
    // Each pass builds a fresh window. First comes level 'N', which only refuses and opens
    // nothing; then level 'F', which opens the item.
    for (const bool allowed : {false, true}) {
        DocumentWindow<TOrderFrm> w(Backend::Sqlite, QStringLiteral("C0"),
                                    DocumentWindow<TOrderFrm>::priv(position, allowed ? 'F' : 'N'));
        w.open(OpenDocument);
        if (action == "BitBtn1") {
            w.click(action);
        } else {
            const int column = 1; // 書籍編號
            w.grid()->setCurrentIndex(w.grid()->dataModel()->index(0, column));
            w.frm->DBGrid1DblClick();
        }
        if (!allowed) {
            QCOMPARE(w.messages.texts(), QStringList{refusal});
            QVERIFY(w.opened.isEmpty());
            continue;
        }
        QCOMPARE(w.messages.texts(), QStringList{});
        QCOMPARE(w.opened, QStringList{item});
        // The opened data set must hold exactly one record, keyed by the order's customer or by
        // the first line's book.
        TDataSet& target = item == "CustomerItem" ? w.env.dm->CustomerDS : w.env.dm->BookDS;
        QCOMPARE(target.recordCount(), 1);
        QCOMPARE(target.value(0, item == "CustomerItem" ? "CustNo" : "BookNo").toString().trimmed(),
                 item == "CustomerItem" ? w.header().fieldByName("CustNo").asString().trimmed()
                                        : w.lines().value(0, "BookNo").toString().trimmed());
    }
}

void TestDocumentWindow::jumpKeepsTargetEdits()
{
    DocumentWindow<TQuoteFrm> w;
    TDataSet& customers = w.env.dm->CustomerDS;
    // The customer data set is left in Edit with an unsaved contact. The jump must keep both that
    // state and that value.
    customers.setSql("select * from Customer where CustNo='A0004'");
    QVERIFY(customers.open());
    QVERIFY(customers.edit());
    customers.fieldByName("Contact").setValue("未存的聯絡人");
    w.open(OpenDocument);
    w.click("BitBtn1");
    QCOMPARE(w.opened, QStringList{"CustomerItem"});
    QCOMPARE(customers.state(), TDataSet::State::Edit);
    QCOMPARE(customers.fieldByName("Contact").asString(), QStringLiteral("未存的聯絡人"));
}

void TestDocumentWindow::conversions()
{
    QFETCH(Backend, backend);
    DocumentWindow<TOrderFrm> w(backend);
    w.open(OpenDocument);
    const int logs = w.env.logCount();

    // Two lines to purchasing: one purchase line each, logged once.
    const int bought = w.env.scalar("select count(*) from BuyDetail").toInt();
    w.click("SelBitBtn");
    w.click("InsBuyBtn");
    QCOMPARE(w.messages.texts(), QStringList{"轉檔完成"});
    QCOMPARE(w.env.scalar("select count(*) from BuyDetail").toInt(), bought + 2);
    QCOMPARE(w.env.logCount(), logs + 1);
    QVERIFY(w.frm->selectedLines().isEmpty());

    // The whole order to a shipment: the order completes in the window and the database.
    w.messages.clear();
    w.click("InsExpBtn");
    // The shipment number is the highest C0 ExportM number after the transfer. It must appear in
    // the message, and the shipment must have one detail row per order line.
    const int shipment = w.env.scalar("select max(PNo) from ExportM where SArea='C0'").toInt();
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("已完成轉入 %1 號出貨單").arg(shipment)});
    QVERIFY(w.header().fieldByName("EComplete").asBoolean());
    QCOMPARE(w.env.scalar("select EComplete from OrderM where SArea='C0' and PNo=1").toInt(), 1);
    QCOMPARE(w.env.scalar("select count(*) from ExpDetail where SArea='C0' and PNo=?", {shipment}).toInt(),
             w.lines().recordCount());
}

QTEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
