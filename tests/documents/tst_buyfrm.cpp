// The purchasing window: a branch buys from the head office only, the look-up buttons and their
// rights, the two print forms, and the order handed on as a receipt or over the network.

#include <QComboBox>
#include <QtTest>

#include "DocumentWindow.h"
#include "data/TMainDM.h"
#include "documents/TBuyFrm.h"
#include "widgets/TBoundCombo.h"
#include "widgets/TDBCheckBox.h"

using BuyWindow = DocumentWindow<TBuyFrm>;

namespace {
// Privilege position that moduleBrowseOnly passes to BuyWindow::priv together with level '0'.
constexpr int Module = 13;
// The confirmation text expected before an order that is already complete is transmitted again.
// transmitTwice expects it in the message list before the success message.
const QString AgainQuestion = QStringLiteral("此資料已完成（轉出）過，是否要再轉出？");
}

// Qt Test runs each private slot once for every row of its _data slot. The slots whose _data only
// calls TestDb::addBackendRows fetch a Backend and repeat on each backend row.
class TestBuyFrm : public QObject
{
    Q_OBJECT

private slots:
    void sides_data();
    void sides();
    void newOrderSaved_data() { TestDb::addBackendRows(); }
    void newOrderSaved();
    void moduleBrowseOnly();
    void lookUps_data();
    void lookUps();
    void printForms_data();
    void printForms();
    void toReceipt_data() { TestDb::addBackendRows(); }
    void toReceipt();
    void transmitTwice_data() { TestDb::addBackendRows(); }
    void transmitTwice();
};

void TestBuyFrm::sides_data()
{
    // Two login areas: C0 as head office and C1 as branch. The headOffice flag drives every
    // expectation in sides.
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("headOffice");
    QTest::newRow("head_office") << "C0" << true;
    QTest::newRow("branch") << "C1" << false;
}

void TestBuyFrm::sides()
{
    // A branch buys from the head office only: the supplier is fixed and the head office ships.
    QFETCH(QString, area);
    QFETCH(bool, headOffice);
    BuyWindow w(Backend::Sqlite, area);
    w.show();
    // The network order button is hidden at the head office and shown at a branch. The forwarder
    // button BitBtn2 is enabled only at the head office.
    QCOMPARE(w.child<QPushButton>("NetOrderBtn")->isHidden(), headOffice);
    QCOMPARE(w.child<QPushButton>("BitBtn2")->isEnabled(), headOffice);
    w.click("InsertBitBtn");
    // A new header starts with CArea false in either area. At a branch VNo is prefilled with C0;
    // at the head office it is empty.
    QCOMPARE(w.header().state(), TDataSet::State::Insert);
    QCOMPARE(w.header().fieldByName("CArea").asBoolean(), false);
    QCOMPARE(w.header().fieldByName("VNo").asString().trimmed(), headOffice ? QString() : QStringLiteral("C0"));
    auto* supplier = w.child<TDBEditNew>("DBEditNew1");
    // The supplier field is read-only only at a branch.
    QCOMPARE(supplier->QLineEdit::isReadOnly(), !headOffice);
    if (!headOffice) {
        // At a branch the party name already shows the fixed supplier's name. Typing V001 into the
        // locked field and committing must leave VNo at C0.
        QCOMPARE(w.child<TDBEditNew>("PartyName")->text(), QStringLiteral("禾嶼圖書出版社"));
        QTest::keyClicks(supplier, "V001");
        supplier->commit();
        QCOMPARE(w.header().fieldByName("VNo").asString().trimmed(), QStringLiteral("C0"));
        // Even pressed by code the branch's Forwarder button looks nothing up.
        w.header().fieldByName("FNo").setValue("F01");
        // Calling the slot directly bypasses the disabled button, so this checks the handler
        // itself. Even with FNo set, nothing is opened.
        w.frm->BitBtn2Click();
        QCOMPARE(w.opened, QStringList{});
    }
    // Neither area may raise any message during these steps.
    QCOMPARE(w.messages.texts(), QStringList{});
}

void TestBuyFrm::newOrderSaved()
{
    QFETCH(Backend, backend);
    BuyWindow w(backend);
    w.show();
    w.click("InsertBitBtn");
    // V002 is committed as the supplier. The customer is typed in lower case as a0003 and is
    // checked below to be stored as A0003.
    w.typeParty("V002");
    auto* customer = w.child<TDBEditNew>("DBEditNew6");
    customer->setFocus();
    QTest::keyClicks(customer, "a0003");
    customer->commit();
    // The customer's name follows the number typed.
    QCOMPARE(w.child<TDBEditNew>("CustName")->text(), QStringLiteral("綠野國民小學"));
    // A shipping mode is picked or typed freely, in its own case.
    auto* shipMode = w.child<TBoundCombo>("DBComboBox1");
    // The combo offers nine entries, yet its edit line takes free text. That text is committed
    // through the data link and stored exactly as typed.
    QCOMPARE(shipMode->count(), 9);
    shipMode->setFocus();
    QTest::keyClicks(shipMode->lineEdit(), "Sea and Rail");
    shipMode->dataLink()->commit();
    w.child<TDBCheckBox>("YetFlag")->click();
    // Post must save without a message and return the header to Browse. The new PNo is then used
    // to read the saved BuyM row back.
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    const int pno = w.header().fieldByName("PNo").asInteger();
    // Reads one column of the saved header, keyed by area C0 and the new number. The number is
    // bound as a parameter, while the column name is spliced into the SQL.
    const auto stored = [&](const char* column) {
        return w.env.scalar(QStringLiteral("select %1 from BuyM where SArea='C0' and PNo=?").arg(column), {pno});
    };
    QCOMPARE(stored("VNo").toString().trimmed(), QStringLiteral("V002"));
    QCOMPARE(stored("CustNo").toString().trimmed(), QStringLiteral("A0003"));
    QCOMPARE(stored("ShipMode").toString().trimmed(), QStringLiteral("Sea and Rail"));
    QCOMPARE(stored("CArea").toInt(), 0);
    QCOMPARE(stored("YetFlag").toInt(), 1);
}

void TestBuyFrm::moduleBrowseOnly()
{
    // A user browsing purchasing only sees no transfer and cannot reopen an order.
    BuyWindow w(Backend::Sqlite, "C1", BuyWindow::priv(Module, '0'));
    // With level '0' at this position, each of these four buttons is hidden, and QVERIFY2 names
    // any that is not. Printing stays visible.
    for (const char* name : {"InsImpBtn", "NetOrderBtn", "CCBitBtn", "InsertBitBtn"})
        QVERIFY2(w.child<QPushButton>(name)->isHidden(), name);
    QVERIFY(!w.child<QPushButton>("PntBitBtn")->isHidden());
}

void TestBuyFrm::lookUps_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("menuItem");
    // Each row pairs a look-up button with its privilege position, the warning shown at level 'N',
    // and the data set, key field and menu item that a permitted jump fills.
    QTest::newRow("supplier") << "BitBtn1" << 3 << "無權查詢供應商資料" << "VendorDS" << "VNo" << "VendorItem";
    QTest::newRow("customer") << "BitBtn4" << 1 << "無權查詢客戶資料" << "CustomerDS" << "CustNo" << "CustomerItem";
    QTest::newRow("forwarder") << "BitBtn2" << 4 << "無權查詢船務商資料" << "ForwarderDS" << "FNo" << "ForwarderItem";
}

void TestBuyFrm::lookUps()
{
    QFETCH(QString, button);
    QFETCH(int, position);
    QFETCH(QString, refusal);
    QFETCH(QString, dataSet);
    QFETCH(QString, field);
    QFETCH(QString, menuItem);
    {
        // First pass: a head-office login with 'N' at this position, so the click only warns and
        // opens nothing. The block scope ends this window before the second one is built.
        BuyWindow w(Backend::Sqlite, "C0", BuyWindow::priv(position, 'N'));
        w.open(1);
        w.click(button);
        QCOMPARE(w.messages.texts(), QStringList{refusal});
        QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Warning);
        QCOMPARE(w.opened, QStringList{});
    }
    BuyWindow w;
    // Second pass, with the fixture's default arguments. Order 1 is given forwarder F01 so that
    // all three look-ups have a key to find.
    w.env.exec("insert into Forwarder (FNo, FName) values ('F01', '海空運通')");
    w.env.exec("update BuyM set FNo='F01' where SArea='C0' and PNo=1");
    w.open(1);
    // The key is read before the click. Afterwards the target data set must hold exactly the one
    // record with that key, and the named menu item must be the only one opened.
    const QString number = w.header().fieldByName(field).asString().trimmed();
    w.click(button);
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.opened, QStringList{menuItem});
    TDataSet* target = w.env.dm->DataSetByName(dataSet);
    QCOMPARE(target->recordCount(), 1);
    QCOMPARE(target->fieldByName(field).asString().trimmed(), number);
}

void TestBuyFrm::printForms_data()
{
    QTest::addColumn<QString>("area");
    // item is the ComboBox1 index: 0 and 1 pick the two print forms, and -1 picks none.
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("printed");
    QTest::newRow("domestic_head_office") << "C0" << 0 << true;
    QTest::newRow("domestic_branch") << "C1" << 0 << true;
    QTest::newRow("foreign_head_office") << "C0" << 1 << true;
    // A branch's orders go to the head office, which writes the foreign ones.
    QTest::newRow("foreign_branch") << "C1" << 1 << false;
    QTest::newRow("no_kind") << "C0" << -1 << false;
}

void TestBuyFrm::printForms()
{
    QFETCH(QString, area);
    QFETCH(int, item);
    QFETCH(bool, printed);
    BuyWindow w(Backend::Sqlite, area);
    // For a branch, an order 1 is inserted first, with supplier C0 and not complete, so that
    // open(1) finds it.
    if (area != QLatin1String("C0"))
        w.env.exec("insert into BuyM (SArea, PNo, VNo, EDate, MKind, EComplete) values (?, 1, 'C0', ?, 0, 0)",
                   {area, QDateTime(QDate(2026, 11, 1), QTime())});
    w.open(1);
    w.child<QComboBox>("ComboBox1")->setCurrentIndex(item);
    w.click("PntBitBtn");
    // A message is expected only when no form is chosen. The foreign_branch row prints nothing and
    // also shows no message.
    QCOMPARE(w.messages.texts(), printed || item >= 0 ? QStringList{} : QStringList{"請選擇列印報表總類"});
    // The report's last document exists exactly when printed is true, and it is then a .docx file.
    QCOMPARE(QFileInfo::exists(w.reports->LastDocument()), printed);
    if (printed)
        QVERIFY(w.reports->LastDocument().endsWith(".docx"));
}

void TestBuyFrm::toReceipt()
{
    QFETCH(Backend, backend);
    BuyWindow w(backend);
    // Setting the counter of document kind 4 (TImportFrm in onWindow) to 87 makes the next receipt
    // number 88. The message and the ImportM query below check that number.
    w.env.exec("update PNoCounter set LastNo=87 where SArea='C0' and DocKind=4");
    // Searching for order 999 finds nothing, so the transfer below has no data and says so. The
    // search's own message is cleared first.
    w.child<QLineEdit>("Edit1")->setText("999");
    w.click("FindBitBtn");
    w.messages.clear();
    w.click("InsImpBtn");
    QCOMPARE(w.messages.texts(), QStringList{"無資料轉出"});

    w.messages.clear();
    w.open(1);
    // Order 1 starts incomplete. The transfer creates receipt 88 with SOrdNo pointing back to 1,
    // and marks order 1 complete in BuyM and in the open header.
    QVERIFY(!w.header().fieldByName("EComplete").asBoolean());
    w.click("InsImpBtn");
    QCOMPARE(w.messages.texts(), QStringList{"已完成轉入88號進貨單"});
    QCOMPARE(w.env.scalar("select SOrdNo from ImportM where SArea='C0' and PNo=88").toInt(), 1);
    QCOMPARE(w.env.scalar("select EComplete from BuyM where SArea='C0' and PNo=1").toInt(), 1);
    QVERIFY(w.header().fieldByName("EComplete").asBoolean());
}

void TestBuyFrm::transmitTwice()
{
    // The second transmission of a completed order asks first and is only logged.
    QFETCH(Backend, backend);
    BuyWindow w(backend, "C1");
    // The branch order and its single detail line are inserted here: area C1, supplier C0, not
    // complete.
    w.env.exec("insert into BuyM (SArea, PNo, VNo, EDate, MKind, CArea, EComplete) values ('C1', 1, 'C0', ?, 0, 0, 0)",
               {QDateTime(QDate(2026, 11, 2), QTime())});
    w.env.exec("insert into BuyDetail (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, ETime) "
               "values ('C1', 1, 'HY0002', 300, 2, 1, 'NT', 1, 600, '10:00:00')");
    // Counts head-office orders. Each transmission must add one, including the repeated one.
    const auto headOfficeOrders = [&] { return w.env.scalar("select count(*) from OrderM where SArea='C0'").toInt(); };
    const int orders = headOfficeOrders();
    w.open(1);
    w.click("NetOrderBtn");
    QCOMPARE(w.messages.texts(), QStringList{"採購單已傳送完成"});
    QCOMPARE(w.env.scalar("select EComplete from BuyM where SArea='C1' and PNo=1").toInt(), 1);
    QCOMPARE(headOfficeOrders(), orders + 1);

    w.messages.clear();
    const int logs = w.env.logCount();
    // The queued answer true accepts the resend question. The second send adds another head-office
    // order and exactly one LogRec entry, whose remark names area, number and the resend.
    w.messages.answer({true});
    w.click("NetOrderBtn");
    QCOMPARE(w.messages.texts(), (QStringList{AgainQuestion, "採購單已傳送完成"}));
    QCOMPARE(headOfficeOrders(), orders + 2);
    QCOMPARE(w.env.logCount(), logs + 1);
    QCOMPARE(w.env.scalar("select OPRemark from LogRec order by LogNo desc").toString(),
             QStringLiteral("C1/1/網路傳出(完成後再傳送)"));
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
}

QTEST_MAIN(TestBuyFrm)
#include "tst_buyfrm.moc"
