// The customer-order window: an order received over the network keeps everything but its
// completion; the picking list and the order's own search.

#include <QComboBox>
#include <QtTest>

#include "DocumentWindow.h"
#include "data/TMainDM.h"
#include "documents/TOrderFrm.h"
#include "widgets/TDBCheckBox.h"

using OrderWindow = DocumentWindow<TOrderFrm>;

namespace {
// The exact text the window shows, as an error, when an action would change an order whose SOrdNo
// is set; it is compared whole, so a change to the window's wording must be made here too.
const QString NetworkOrder = QStringLiteral("不可修改網路傳來客戶訂單");
}

class TestOrderFrm : public QObject
{
    Q_OBJECT

private slots:
    void networkGuard_data();
    void networkGuard();
    void networkOrderMayBeCompleted();
    void newOrderNeverGuarded();
    void printItems();
    void branchOrderToShipment_data() { TestDb::addBackendRows(); }
    void branchOrderToShipment();
};

// One row per widget or button that must be refused on a network order: names ending in Btn are
// clicked, the others only receive focus, as networkGuard decides from the name.
void TestOrderFrm::networkGuard_data()
{
    QTest::addColumn<QString>("action");
    for (const char* action : {"DBEditNew1", "EDate", "Remark", "DBGrid1", "DDelBitBtn", "RateBtn"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestOrderFrm::networkGuard()
{
    QFETCH(QString, action);
    OrderWindow w;
    // A non-null SOrdNo on order 1 of area C0 is what makes it a network order here; its line
    // count is read first so that any line added or deleted by the refused action shows at the
    // end.
    w.env.exec("update OrderM set SOrdNo=12 where SArea='C0' and PNo=1");
    const int lines = w.env.scalar("select count(*) from OrdDetail where SArea='C0' and PNo=1").toInt();
    w.open(1);
    w.show();
    w.click("EditBitBtn");
    QCOMPARE(w.header().state(), TDataSet::State::Edit);
    // Two yes answers are queued so that any confirmation the action asks for is accepted, and
    // only the guard can stop it.
    w.messages.answer({true, true});
    if (action.endsWith("Btn"))
        w.click(action);
    else
        w.child<QWidget>(action)->setFocus();
    QCOMPARE(w.messages.texts(), QStringList{NetworkOrder});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
    // The guard also abandons the edit that EditBitBtn began, putting the header back in Browse.
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    QCOMPARE(w.env.scalar("select count(*) from OrdDetail where SArea='C0' and PNo=1").toInt(), lines);
}

void TestOrderFrm::networkOrderMayBeCompleted()
{
    OrderWindow w;
    w.env.exec("update OrderM set SOrdNo=12 where SArea='C0' and PNo=1");
    w.open(1);
    w.show();
    w.click("EditBitBtn");
    // Only the completion box changes, so the post must pass with no message at all and store
    // EComplete as 1 although SOrdNo is set.
    w.child<TDBCheckBox>("EComplete")->click();
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.env.scalar("select EComplete from OrderM where SArea='C0' and PNo=1").toInt(), 1);
}

void TestOrderFrm::newOrderNeverGuarded()
{
    OrderWindow w;
    w.open(1);
    w.show();
    // A new order starts with SOrdNo null, so focusing Remark, typing a party and entering the
    // grid must raise nothing and leave the header in Edit with SOrdNo still null.
    w.click("InsertBitBtn");
    QVERIFY(w.header().fieldByName("SOrdNo").isNull());
    w.child<QWidget>("Remark")->setFocus();
    w.typeParty("A0004");
    w.enterGrid();
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.header().state(), TDataSet::State::Edit);
    QVERIFY(w.header().fieldByName("SOrdNo").isNull());
}

void TestOrderFrm::printItems()
{
    OrderWindow w;
    w.open(1);
    w.click("PntBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    // With the default item, printing produces a Word document.
    QVERIFY(w.reports->LastDocument().endsWith(".docx"));

    // The picking list goes by shelf; a book without a shelf comes first.
    w.env.exec("update Book set LocC0=NULL where BookNo='QH0101'");
    // The lines are requeried so that the cleared LocC0 is what the picking list sorts on.
    w.lines().requery();
    // Item 1 writes BookLocation.txt into the output folder rather than a document, and the
    // message names that file by its native path.
    w.child<QComboBox>("ComboBox1")->setCurrentIndex(1);
    w.click("PntBitBtn");
    const QString path = QDir(w.output.path()).filePath("BookLocation.txt");
    QCOMPARE(w.messages.texts(), QStringList{"書籍資料已轉入" + QDir::toNativeSeparators(path) + "檔案中"});
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(w.lines().value(0, "BookNo").toString().trimmed(), QStringLiteral("QH0101"));
}

void TestOrderFrm::branchOrderToShipment()
{
    // A branch takes an order, hands its line to purchasing, ships it and prints the order.
    QFETCH(Backend, backend);
    // Runs once per backend row, as branch C1, on a new order rather than an existing one.
    OrderWindow w(backend, QStringLiteral("C1"));
    w.show();
    w.click("InsertBitBtn");
    w.typeParty("B0001");
    w.enterGrid();
    QVERIFY(w.typeCell("BookNo", "HY0002"));
    QVERIFY(w.typeCell("QTY", "4"));
    w.click("PostBitBtn");
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    // The number is read only after the post, once the header is back in Browse, and then used to
    // find the order's single detail line.
    const int order = w.header().fieldByName("PNo").asInteger();
    QCOMPARE(w.env.scalar("select count(*) from OrdDetail where SArea='C1' and PNo=?", {order}).toInt(), 1);

    w.messages.clear();
    // SelBitBtn comes before InsBuyBtn; the purchase that results is found through its line's book
    // and customer, and must name C0 as its vendor.
    w.click("SelBitBtn");
    w.click("InsBuyBtn");
    QCOMPARE(w.messages.texts(), QStringList{"轉檔完成"});
    QCOMPARE(w.env.scalar("select m.VNo from BuyM m join BuyDetail d on m.SArea=d.SArea and m.PNo=d.PNo "
                          "where d.SArea='C1' and d.BookNo='HY0002' and d.CustNo='B0001'")
                 .toString().trimmed(),
             QStringLiteral("C0"));

    w.messages.clear();
    w.click("InsExpBtn");
    // The shipment is taken as the highest PNo of ExportM in C1; its line must carry the ordered 4
    // copies, its SOrdNo must point back to the order, and the order must now be complete.
    const int shipment = w.env.scalar("select max(PNo) from ExportM where SArea='C1'").toInt();
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("已完成轉入 %1 號出貨單").arg(shipment)});
    QCOMPARE(w.env.scalar("select Qty from ExpDetail where SArea='C1' and PNo=? and BookNo='HY0002'",
                          {shipment}).toInt(),
             4);
    QCOMPARE(w.env.scalar("select SOrdNo from ExportM where SArea='C1' and PNo=?", {shipment}).toInt(), order);
    QVERIFY(w.header().fieldByName("EComplete").asBoolean());

    w.messages.clear();
    w.click("PntBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    QVERIFY(w.reports->LastDocument().endsWith(".docx"));
}

QTEST_MAIN(TestOrderFrm)
#include "tst_orderfrm.moc"
