// The day's typical work through the real windows, with the stock checked at both ends: a branch
// sells from an order, and a branch buys from the head office, which ships to it.

#include <memory>

#include <QtTest>

#include "../documents/DocumentWindow.h"
#include "documents/TBuyFrm.h"
#include "documents/TExportFrm.h"
#include "documents/TImportFrm.h"
#include "documents/TOrderFrm.h"
#include "reports/office/WordDocument.h"
#include "widgets/TDBCheckBox.h"

using namespace DocumentSteps;

namespace {

/// One user's workstation on the shared database: its data module logged in at a branch, its
/// report module, and the windows it opens.
struct Workstation
{
    // Logs in under its own connection name at the given branch with admin rights; reports are
    // written to a temporary folder that lasts as long as the workstation.
    Workstation(DemoEnv& env, const QString& connection, const QString& area)
        : dm(env.login(connection, area, DemoEnv::AdminPriv)), reports(*dm, desktop)
    {
        reports.SetOutputFolder(output.path());
    }

    // Builds a window of type W on this workstation's data module and reports, recording in opened
    // each item it asks to open; a window that never becomes active only produces a warning, not a
    // failure.
    template <typename W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>(
            TWindowContext{*dm, &reports, [this](const QString& item) { opened << item; }});
        w->start();
        w->resize(1000, 700);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    // Declaration order matters: reports is built from dm and desktop, so both must be declared
    // before it.
    std::unique_ptr<TMainDM> dm;
    QTemporaryDir output;
    FakeDesktop desktop;
    TReportDM reports;
    QStringList opened;
};

/// Ticks 完成 of the current document and saves it.
void complete(TTranSouFrm& frm)
{
    // The document must be put in Edit first, because the box is ticked in that state and only
    // Post stores it.
    click(frm, QStringLiteral("EditBitBtn"));
    child<TDBCheckBox>(frm, QStringLiteral("EComplete"))->click();
    click(frm, QStringLiteral("PostBitBtn"));
}

/// A new document of the party with one line, saved; its number.
int enter(TTranSouFrm& frm, const QString& party, const QString& book, int qty)
{
    // The party is skipped when empty, as the purchase in branchBuysFromHeadOffice does, and 0 is
    // returned when the post leaves the header out of Browse, which callers reject with a check
    // for more than 0.
    click(frm, QStringLiteral("InsertBitBtn"));
    if (!party.isEmpty())
        typeParty(frm, party);
    enterGrid(frm);
    typeCell(frm, QStringLiteral("BookNo"), book);
    typeCell(frm, QStringLiteral("QTY"), QString::number(qty));
    click(frm, QStringLiteral("PostBitBtn"));
    return frm.header().state() == TDataSet::State::Browse
               ? int(frm.header().fieldByName(QStringLiteral("PNo")).asInteger())
               : 0;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void branchSellsFromAnOrder_data() { TestDb::addBackendRows(); }
    void branchSellsFromAnOrder();
    void branchBuysFromHeadOffice_data() { TestDb::addBackendRows(); }
    void branchBuysFromHeadOffice();
};

void TestEndToEnd::branchSellsFromAnOrder()
{
    QFETCH(Backend, backend);
    // Each test builds its own DemoEnv on the backend, and stock at both branches is read first so
    // that later checks are differences.
    DemoEnv env(backend);
    Workstation branch(env, QStringLiteral("branch"), QStringLiteral("C1"));
    MessageRecorder messages;
    const int stockC0 = env.stock(QStringLiteral("HY0002"), QStringLiteral("C0"));
    const int stockC1 = env.stock(QStringLiteral("HY0002"), QStringLiteral("C1"));

    auto order = branch.open<TOrderFrm>();
    const int orderNo = enter(*order, QStringLiteral("B0001"), QStringLiteral("HY0002"), 4);
    QVERIFY(orderNo > 0);
    messages.clear(); // the book shown as its line was typed
    click(*order, QStringLiteral("InsExpBtn"));
    // The shipment is found through its SOrdNo, which points back to the order.
    const int shipmentNo =
        env.scalar("select PNo from ExportM where SArea='C1' and SOrdNo=?", {orderNo}).toInt();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("已完成轉入 %1 號出貨單").arg(shipmentNo)});

    auto shipment = branch.open<TExportFrm>();
    QVERIFY(DocumentSteps::open(*shipment, shipmentNo));
    messages.clear();
    // Completing the shipment is what moves stock: C1 loses the 4 copies shipped, and C0 is left
    // as it was.
    complete(*shipment);
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(env.scalar("select EComplete from ExportM where SArea='C1' and PNo=?", {shipmentNo}).toInt(), 1);
    QCOMPARE(env.stock(QStringLiteral("HY0002"), QStringLiteral("C1")), stockC1 - 4);
    QCOMPARE(env.stock(QStringLiteral("HY0002"), QStringLiteral("C0")), stockC0);

    click(*shipment, QStringLiteral("PntBitBtn"));
    QCOMPARE(messages.texts(), QStringList{});
    // The printed file is reopened, and the cells of its header table are joined with a bar so
    // that the heading can be searched as one string; rows and cells count from 1.
    office::WordDocument printed;
    QString error;
    QVERIFY2(printed.open(branch.reports.LastDocument(), &error), qPrintable(error));
    QString heading;
    office::WordTable page = printed.headerTable();
    for (int r = 1; r <= page.rowCount(); ++r) {
        for (int c = 1; c <= page.cellCount(r); ++c)
            heading += page.text(r, c) + QLatin1Char('|');
    }
    QVERIFY2(heading.contains(QStringLiteral("中興語文補習班")), qPrintable(heading));
    QVERIFY2(printed.bodyText().contains(QStringLiteral("台灣海岸地理圖鑑")), qPrintable(printed.bodyText()));
}

void TestEndToEnd::branchBuysFromHeadOffice()
{
    QFETCH(Backend, backend);
    DemoEnv env(backend);
    Workstation branch(env, QStringLiteral("branch"), QStringLiteral("C1"));
    // Two workstations share one environment, the branch at C1 and the head office at C0, each on
    // its own connection.
    Workstation head(env, QStringLiteral("head"), QStringLiteral("C0"));
    MessageRecorder messages;
    const int stockC0 = env.stock(QStringLiteral("HY0001"), QStringLiteral("C0"));
    const int stockC1 = env.stock(QStringLiteral("HY0001"), QStringLiteral("C1"));

    // The branch orders from the head office and sends the order.
    auto buy = branch.open<TBuyFrm>();
    const int buyNo = enter(*buy, QString(), QStringLiteral("HY0001"), 5);
    QVERIFY(buyNo > 0);
    messages.clear();
    QCOMPARE(buy->header().fieldByName(QStringLiteral("VNO")).asString().trimmed(), QStringLiteral("C0"));
    // Sending completes the purchase and creates an order at C0 whose CustNo is C1 and whose
    // SOrdNo is the purchase number, which is how the head office's order is found next.
    click(*buy, QStringLiteral("NetOrderBtn"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("採購單已傳送完成")});
    QVERIFY(buy->header().fieldByName(QStringLiteral("EComplete")).asBoolean());

    // The head office finds the branch's order, ships it and sends the shipment.
    const int orderNo =
        env.scalar("select PNo from OrderM where SArea='C0' and CustNo='C1' and SOrdNo=?", {buyNo}).toInt();
    QVERIFY(orderNo > 0);
    auto order = head.open<TOrderFrm>();
    QVERIFY(DocumentSteps::open(*order, orderNo));
    messages.clear();
    click(*order, QStringLiteral("InsExpBtn"));
    const int shipmentNo =
        env.scalar("select PNo from ExportM where SArea='C0' and SOrdNo=?", {orderNo}).toInt();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("已完成轉入 %1 號出貨單").arg(shipmentNo)});
    auto shipment = head.open<TExportFrm>();
    QVERIFY(DocumentSteps::open(*shipment, shipmentNo));
    messages.clear();
    // Sending the shipment already takes 5 copies from C0 and creates a receipt at C1 with SExpNo
    // set to the shipment and SOrdNo to the branch's purchase.
    click(*shipment, QStringLiteral("NetImportBtn"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("出貨單已傳送完成")});
    QCOMPARE(env.stock(QStringLiteral("HY0001"), QStringLiteral("C0")), stockC0 - 5);

    // The branch receives it against its own order and completes the receipt.
    const int receiptNo =
        env.scalar("select PNo from ImportM where SArea='C1' and SExpNo=?", {shipmentNo}).toInt();
    QVERIFY(receiptNo > 0);
    QCOMPARE(env.scalar("select SOrdNo from ImportM where SArea='C1' and PNo=?", {receiptNo}).toInt(), buyNo);
    auto receipt = branch.open<TImportFrm>();
    QVERIFY(DocumentSteps::open(*receipt, receiptNo));
    QCOMPARE(receipt->lines().recordCount(), 1);
    messages.clear();
    // Only completing the receipt adds the 5 copies to C1, while C0 keeps its reduced count.
    complete(*receipt);
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(env.stock(QStringLiteral("HY0001"), QStringLiteral("C1")), stockC1 + 5);
    QCOMPARE(env.stock(QStringLiteral("HY0001"), QStringLiteral("C0")), stockC0 - 5);
    // After the whole flow, neither login may still be inside a transaction.
    QVERIFY(!branch.dm->MainADOCon.inTransaction());
    QVERIFY(!head.dm->MainADOCon.inTransaction());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
