// The shipment and sales-return windows: a new shipment's defaults and its customer check, the
// buttons a login sees, the guard on a return received over the network, and the print items
// (standard forms, envelopes and the note of a branch's own shipment).

#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

#include "DocumentWindow.h"
#include "data/TMainDM.h"
#include "documents/TExpRetFrm.h"
#include "documents/TExportFrm.h"
#include "reports/office/WordDocument.h"
#include "widgets/TDBCheckBox.h"

using ExportWindow = DocumentWindow<TExportFrm>;
using ReturnWindow = DocumentWindow<TExpRetFrm>;

namespace {

// Drives the shipment window (TExportFrm) and the sales-return window (TExpRetFrm) through
// DocumentWindow. The wrapper pairs each form with a test database env, recorded messages, the
// list of opened windows and the last report file. Each test opens a window for a backend and an
// area, and often seeds or edits rows with env.exec first. It then clicks named controls and
// checks message texts, dataset state and rows read back with env.scalar. Tests that cover both
// kinds pass the kind number to onWindow with a generic lambda, so member templates of w need the
// template keyword there.
constexpr int Shipment = 3;
// These kind numbers are passed to onWindow and Schema::docKind. The tests also compare kind
// against Shipment to add the checks that only shipments have.
constexpr int SalesReturn = 5;

// This is the error text expected when an edit is tried on a return whose SIRNo is set.
const QString NetworkReturn = QStringLiteral("不可修改網路傳來單據");

/// The open document of C0 of the window's kind in the demo company.
template <typename W> int openDocument(W& w)
{
    // The header table name comes from the form's kind, so one query serves both ExportM and
    // ExpRet. The query has no order by, so with several open C0 documents the backend decides
    // which PNo comes first.
    return w.env
        .scalar(QStringLiteral("select PNo from %1 where SArea='C0' and EComplete=0").arg(w.frm->kind().header))
        .toInt();
}

// Returns, in the order given, the names whose widgets are not hidden. isHidden reads only the
// widget's own flag, so this works on a window never shown, where isVisible would be false for
// every child.
QStringList visibleOf(const QWidget* frm, const QStringList& names)
{
    QStringList visible;
    for (const QString& name : names) {
        auto* w = frm->findChild<QWidget*>(name);
        // A misspelled name aborts the run instead of silently counting as hidden.
        if (!w)
            qFatal("no child %s", qPrintable(name));
        if (!w->isHidden())
            visible << name;
    }
    return visible;
}

// Opens a generated .docx so its tables can be read. A failed open only logs the error and still
// returns the document, so the failure shows up in the caller's table comparisons.
std::unique_ptr<office::WordDocument> openDocx(const QString& path)
{
    auto doc = std::make_unique<office::WordDocument>();
    QString error;
    if (!doc->open(path, &error))
        qWarning("%s", qPrintable(error));
    return doc;
}

} // namespace

// Each *_data slot fills QTest rows that QFETCH reads in the test of the same name. Slots that
// call TestDb::addBackendRows supply the Backend column, so those tests run once per database
// backend.
class TestExportFrm : public QObject
{
    Q_OBJECT

private slots:
    void newShipment_data() { TestDb::addBackendRows(); }
    void newShipment();
    void lockedCustomer_data();
    void lockedCustomer();
    void buttons_data();
    void buttons();
    void customerButtonRights_data();
    void customerButtonRights();
    void networkReturnGuard_data();
    void networkReturnGuard();
    void networkReturnMayBeCompleted_data() { TestDb::addBackendRows(); }
    void networkReturnMayBeCompleted();
    void printItems_data();
    void printItems();
    void envelopes_data();
    void envelopes();
    void branchShipment_data();
    void branchShipment();
    void toReturn_data() { TestDb::addBackendRows(); }
    void toReturn();
    void transmit_data() { TestDb::addBackendRows(); }
    void transmit();
};

void TestExportFrm::newShipment()
{
    QFETCH(Backend, backend);
    ExportWindow w(backend);
    w.show();
    // The time is taken one second back so that a stamp cut to whole seconds still compares as not
    // earlier. For example, at 10:00:00.700 before is 09:59:59.700, and a stored 10:00:00 passes.
    const QTime before = QTime::currentTime().addSecs(-1);
    w.click("InsertBitBtn");
    QCOMPARE(w.header().fieldByName("FCharge").asFloat(), 0.0);
    QCOMPARE(w.header().fieldByName("Sundries").asFloat(), 0.0);
    const QTime time = QTime::fromString(w.header().fieldByName("ETime").asString(), "HH:mm:ss");
    QVERIFY(time.isValid() && time >= before);
    // The transfers work on stored shipments only.
    for (const char* button : {"ERBitBtn", "NetImportBtn"})
        QVERIFY(!w.child<QPushButton>(button)->isEnabled());

    // Sundries cleared to blank are stored as none; typed freight is kept.
    w.typeParty("A0004");
    // Selecting all before typing replaces the inserted 0, so the field holds 65 and not 650 or
    // 065. commit must succeed so the value reaches the field before posting.
    auto* freight = w.child<TDBEditNew>("FCharge");
    freight->setFocus();
    freight->selectAll();
    QTest::keyClicks(freight, "65");
    QVERIFY(freight->commit());
    auto* sundries = w.child<TDBEditNew>("Sundries");
    sundries->setFocus();
    sundries->selectAll();
    // Delete on the whole selection leaves the editor blank. The database check below expects 0
    // for it, not null.
    QTest::keyClick(sundries, Qt::Key_Delete);
    QVERIFY(sundries->commit());
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    const int pno = w.header().fieldByName("PNo").asInteger();
    QCOMPARE(w.env.scalar("select FCharge from ExportM where SArea='C0' and PNo=?", {pno}).toDouble(), 65.0);
    QCOMPARE(w.env.scalar("select Sundries from ExportM where SArea='C0' and PNo=?", {pno}).toDouble(), 0.0);
    // The stored time must equal the stamp shown at insert, so posting does not stamp the time
    // again.
    QCOMPARE(w.env.scalar("select ETime from ExportM where SArea='C0' and PNo=?", {pno}).toString(),
             time.toString("HH:mm:ss"));
    // Once posted, the shipment has a stored number and both transfers turn on.
    for (const char* button : {"ERBitBtn", "NetImportBtn"})
        QVERIFY(w.child<QPushButton>(button)->isEnabled());
}

void TestExportFrm::lockedCustomer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("refusal");
    // An empty refusal list means the party is accepted and the document is posted.
    QTest::newRow("shipment_refused") << Shipment << QStringList{"此客戶已被鎖定，不可出貨"};
    // Only shipments refuse a locked customer: taking books back is allowed.
    QTest::newRow("return_allowed") << SalesReturn << QStringList{};
}

void TestExportFrm::lockedCustomer()
{
    QFETCH(int, kind);
    QFETCH(QStringList, refusal);
    onWindow(kind, [&](auto& w) {
        // Header rows are counted before the insert so a refused post can be shown to add none.
        const int before = w.env.scalar(QStringLiteral("select count(*) from %1").arg(w.frm->kind().header)).toInt();
        w.show();
        w.click("InsertBitBtn");
        w.typeParty("B0002"); // locked
        QCOMPARE(w.messages.texts(), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
            // The refused number is cleared from the field, while the record stays in insert.
            QVERIFY(w.header().fieldByName("CustNo").isNull());
            QCOMPARE(w.header().state(), TDataSet::State::Insert);
            // The refused number is not saved behind the user's back.
            w.messages.clear();
            // The post action is called directly, not through the button, to show that the check
            // also runs when the record is posted.
            w.frm->DataSetPost1Execute();
            QCOMPARE(w.messages.texts(), refusal);
            QCOMPARE(w.header().state(), TDataSet::State::Insert);
            QCOMPARE(w.env.scalar(QStringLiteral("select count(*) from %1").arg(w.frm->kind().header)).toInt(),
                     before);
            return;
        }
        w.click("PostBitBtn");
        QCOMPARE(w.messages.texts(), QStringList{});
        // The count must be exactly 1, so the seed data must hold no other B0002 document in that
        // header table.
        QCOMPARE(w.env.scalar(QStringLiteral("select count(*) from %1 where CustNo='B0002'")
                                  .arg(w.frm->kind().header)).toInt(),
                 1);
    });
}

void TestExportFrm::buttons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QChar>("module");
    QTest::addColumn<QStringList>("shown");
    // At a branch (C1) the shipment loses NetImportBtn. Module '0' leaves only the selection
    // controls on shipments and no listed button on returns.
    const QStringList shipment = {"CCBitBtn", "ERBitBtn", "NetImportBtn", "SelBitBtn", "MKindCB"};
    QTest::newRow("shipment_head_office") << Shipment << "C0" << QChar('7') << shipment;
    QTest::newRow("shipment_branch")
        << Shipment << "C1" << QChar('7') << QStringList{"CCBitBtn", "ERBitBtn", "SelBitBtn", "MKindCB"};
    QTest::newRow("shipment_browse_only") << Shipment << "C0" << QChar('0') << QStringList{"SelBitBtn", "MKindCB"};
    QTest::newRow("return") << SalesReturn << "C0" << QChar('7') << QStringList{"CCBitBtn"};
    QTest::newRow("return_browse_only") << SalesReturn << "C0" << QChar('0') << QStringList{};
}

void TestExportFrm::buttons()
{
    QFETCH(int, kind);
    QFETCH(QString, area);
    QFETCH(QChar, module);
    QFETCH(QStringList, shown);
    onWindow(
        kind,
        [&](auto& w) {
            // The whole candidate list is checked, so InsBuyBtn and InsExpBtn, which appear in no
            // row, must be hidden in every case. Buttons that exist only on shipments are checked
            // only for shipments.
            QStringList names = {"CCBitBtn", "SelBitBtn", "MKindCB", "InsBuyBtn", "InsExpBtn"};
            if (kind == Shipment)
                names << "ERBitBtn" << "NetImportBtn";
            // expected keeps the order of names, because visibleOf returns in that order and
            // QCOMPARE on lists cares about order.
            QStringList expected;
            for (const QString& name : names) {
                if (shown.contains(name))
                    expected << name;
            }
            QCOMPARE(visibleOf(w.frm.get(), names), expected);
            // Everyone may print.
            QVERIFY(!w.template child<QPushButton>("PntBitBtn")->isHidden());
        },
        Backend::Sqlite, area, ExportWindow::priv(Schema::docKind(kind)->privIndex, module));
}

void TestExportFrm::customerButtonRights_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("shipment") << Shipment;
    QTest::newRow("return") << SalesReturn;
}

void TestExportFrm::customerButtonRights()
{
    QFETCH(int, kind);
    // Each kind runs twice in a fresh window: first with right 1 set to 'N', then with it set to
    // 'F'.
    for (const bool allowed : {false, true}) {
        onWindow(
            kind,
            [&](auto& w) {
                w.open(openDocument(w));
                // BitBtn1 is the jump to the document's customer. When allowed, the customer
                // dataset's first row must hold that customer; both sides are trimmed so padding
                // does not count.
                w.click("BitBtn1");
                QCOMPARE(w.messages.texts(), allowed ? QStringList{} : QStringList{"無權查詢客戶資料"});
                QCOMPARE(w.opened, allowed ? QStringList{"CustomerItem"} : QStringList{});
                if (allowed)
                    QCOMPARE(w.env.dm->CustomerDS.value(0, "CustNo").toString().trimmed(),
                             w.header().fieldByName("CustNo").asString().trimmed());
            },
            Backend::Sqlite, QStringLiteral("C0"), ExportWindow::priv(1, allowed ? 'F' : 'N'));
    }
}

void TestExportFrm::networkReturnGuard_data()
{
    QTest::addColumn<QString>("action");
    // There is one row for each control whose entry or button must be refused on a network return.
    for (const char* action : {"DBEditNew1", "EDate", "Remark", "MKind", "DBGrid1", "DDelBitBtn"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestExportFrm::networkReturnGuard()
{
    QFETCH(QString, action);
    ReturnWindow w;
    const int pno = openDocument(w);
    // Setting SIRNo on the open return makes it a network return, which is what the guard checks.
    w.env.exec("update ExpRet set SIRNo=7 where SArea='C0' and PNo=?", {pno});
    w.open(pno);
    w.show();
    w.click("EditBitBtn");
    QCOMPARE(w.header().state(), TDataSet::State::Edit);
    // Two yes answers are queued for any question the action asks, so the refusal must come from
    // the guard and not from a declined question.
    w.messages.answer({true, true});
    // Names ending in Btn are clicked. The rest are given focus, because entering the control is
    // what sets off the guard.
    if (action.endsWith("Btn")) {
        w.click(action);
    } else {
        auto* target = w.child<QWidget>(action);
        // The currency group is entered through one of its buttons.
        if (auto* button = target->findChild<QWidget*>())
            target = button;
        target->setFocus();
    }
    // The guard shows one error and drops the record back to browse. The single detail line is
    // still there, so DDelBitBtn deleted nothing.
    QCOMPARE(w.messages.texts(), QStringList{NetworkReturn});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    QCOMPARE(w.env.scalar("select count(*) from ERDetail where SArea='C0' and PNo=?", {pno}).toInt(), 1);
}

void TestExportFrm::networkReturnMayBeCompleted()
{
    // Completing a return received over the network brings its books back into stock.
    QFETCH(Backend, backend);
    ReturnWindow w(backend);
    const int pno = openDocument(w);
    w.env.exec("update ExpRet set SIRNo=7 where SArea='C0' and PNo=?", {pno});
    // Only the first detail line is read. The stock check therefore expects a return with one line
    // of this book, the same single line networkReturnGuard counts.
    const QString book = w.env.scalar("select BookNo from ERDetail where SArea='C0' and PNo=?", {pno})
                             .toString().trimmed();
    const int qty = w.env.scalar("select Qty from ERDetail where SArea='C0' and PNo=?", {pno}).toInt();
    const int stock = w.env.stock(book);
    w.open(pno);
    w.show();
    w.click("EditBitBtn");
    // The completion box is not guarded like the other fields, so a network return can still be
    // completed.
    w.child<TDBCheckBox>("EComplete")->click();
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.env.scalar("select EComplete from ExpRet where SArea='C0' and PNo=?", {pno}).toInt(), 1);
    // With stock 10 and a line quantity of 2, stock must read 12 after posting.
    QCOMPARE(w.env.stock(book), stock + qty);
}

void TestExportFrm::printItems_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("message");
    // item is the ComboBox1 index: 0 is the standard form, 1 the envelope, and -1 no choice. found
    // false searches for a number that yields no document.
    QTest::newRow("shipment_note") << Shipment << 0 << true << "";
    QTest::newRow("shipment_envelope") << Shipment << 1 << true << "";
    QTest::newRow("shipment_no_kind") << Shipment << -1 << true << "請選擇列印報表總類";
    QTest::newRow("shipment_none") << Shipment << 0 << false << "請選擇列印出貨單資料";
    QTest::newRow("return_note") << SalesReturn << 0 << true << "";
    QTest::newRow("return_no_kind") << SalesReturn << -1 << true << "請選擇列印報表總類";
    QTest::newRow("return_none") << SalesReturn << 0 << false << "請選擇列印銷貨退回單資料";
}

void TestExportFrm::printItems()
{
    QFETCH(int, kind);
    QFETCH(int, item);
    QFETCH(bool, found);
    QFETCH(QString, message);
    onWindow(kind, [&](auto& w) {
        if (found) {
            w.open(openDocument(w));
        } else {
            // Searching for number 999 leaves the window without a document. The search's own
            // message is cleared so only the print message is compared.
            w.template child<QLineEdit>("Edit1")->setText("999");
            w.click("FindBitBtn");
            w.messages.clear();
        }
        w.template child<QComboBox>("ComboBox1")->setCurrentIndex(item);
        w.click("PntBitBtn");
        if (!message.isEmpty()) {
            QCOMPARE(w.messages.texts(), QStringList{message});
            // A refused print must not leave a report file behind.
            QVERIFY(w.reports->LastDocument().isEmpty());
            return;
        }
        QCOMPARE(w.messages.texts(), QStringList{});
        QVERIFY(w.reports->LastDocument().endsWith(".docx"));
        QVERIFY(QFileInfo::exists(w.reports->LastDocument()));
        // Only the standard form's file name must contain the title of the kind's print kind.
        if (item == 0)
            QVERIFY(w.reports->LastDocument().contains(
                TReportDM::DocumentTitle(PrintKind(w.frm->kind().printKind))));
    });
}

void TestExportFrm::envelopes_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("mailClass");
    // mailClass is the ComboBox2 index. Class 3 marks the fourth of five rows, and -1 marks none.
    QTest::newRow("three_registered") << 3 << 3;
    QTest::newRow("one_no_class") << 1 << -1;
}

void TestExportFrm::envelopes()
{
    QFETCH(int, copies);
    QFETCH(int, mailClass);
    ExportWindow w;
    w.open(openDocument(w));
    // Index 1 picks the envelope item.
    w.child<QComboBox>("ComboBox1")->setCurrentIndex(1);
    auto* classes = w.child<QComboBox>("ComboBox2");
    // The defaults are no mail class and one copy.
    QCOMPARE(classes->currentIndex(), -1);
    QCOMPARE(w.child<QSpinBox>("SpinEdit1")->value(), 1);
    w.child<QSpinBox>("SpinEdit1")->setValue(copies);
    classes->setCurrentIndex(mailClass);
    w.click("PntBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    auto doc = openDocx(w.reports->LastDocument());
    // There is one table per copy.
    QCOMPARE(doc->tableCount(), copies);
    for (int t = 1; t <= copies; ++t) {
        office::WordTable form = doc->table(t);
        for (int row = 1; row <= 5; ++row)
            QCOMPARE(form.text(row, 2), row == mailClass + 1 ? QStringLiteral("＊") : QString());
        // Row 6 carries the customer number of each envelope.
        QCOMPARE(form.text(6, 2), w.header().fieldByName("CustNo").asString().trimmed());
    }
}

void TestExportFrm::branchShipment_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("message"); // empty: printed
    QTest::newRow("number_after_marker") << "C0" << "轉分公司出貨單 125" << "";
    QTest::newRow("number_unclear") << "C0" << "出貨單125號" << "出貨單編號不明，無法列印";
    QTest::newRow("no_marker") << "C0" << "宅配" << "非分公司資料，無法列印";
    // A branch keeps no other branch's shipments: the item does nothing there.
    QTest::newRow("at_branch") << "C1" << "轉分公司出貨單 125" << "";
}

void TestExportFrm::branchShipment()
{
    QFETCH(QString, area);
    QFETCH(QString, remark);
    QFETCH(QString, message);
    ExportWindow w(Backend::Sqlite, area);
    // The branch C1, a customer of the head office, and its own shipment 125.
    w.env.exec("insert into ExportM (SArea, PNo, CustNo, EDate, FCharge, Sundries, MKind, EComplete, Remark) "
               "values ('C1', 125, 'B0001', '2026-11-20 00:00:00', 0, 0, 0, 0, ?)",
               {remark});
    // This single line is the one the note's first table must show.
    w.env.exec("insert into ExpDetail (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, ETime) "
               "values ('C1', 125, 'HW0201', 299, 2, 0.75, 'NT', 1, 448.5, '10:00:00')");
    int pno = 125;
    // At the head office, an open C0 shipment is given customer C1 and the row's remark, and is
    // printed. At C1, shipment 125 itself is opened.
    if (area == "C0") {
        pno = openDocument(w);
        w.env.exec("update ExportM set CustNo='C1', Remark=? where SArea='C0' and PNo=?", {remark, pno});
    }
    w.open(pno);
    // Index 2 picks the note of a branch's own shipment.
    w.child<QComboBox>("ComboBox1")->setCurrentIndex(2);
    w.click("PntBitBtn");
    // At C1 the print does nothing and shows nothing, and a refused remark shows its message. In
    // both cases no file is made.
    if (!message.isEmpty() || area != "C0") {
        QCOMPARE(w.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(w.reports->LastDocument().isEmpty());
        return;
    }
    QCOMPARE(w.messages.texts(), QStringList{});
    auto doc = openDocx(w.reports->LastDocument());
    // The header table holds number, letterhead and customer. Its rows and columns count from 1.
    office::WordTable head = doc->headerTable();
    // The branch's own shipment, under the branch's letterhead as the customer file has it.
    QCOMPARE(head.text(3, 4), QStringLiteral("125"));
    QCOMPARE(head.text(1, 2), QStringLiteral("禾嶼圖書台中分公司\n出貨單\n台中市西區民權路216號\nTel: 04-23761122\n"
                                             "Fax: 04-23763344\nE-mail: taichung@heyu.example.tw"));
    // Only the first five characters are compared, which hold shipment 125's customer B0001.
    QCOMPARE(head.text(2, 2).left(5), QStringLiteral("B0001"));
    QCOMPARE(doc->table(1).text(2, 2), QStringLiteral("HW0201"));
}

void TestExportFrm::toReturn()
{
    QFETCH(Backend, backend);
    ExportWindow w(backend);
    // The lowest completed C0 shipment is used, so the choice is the same on every backend.
    const int pno = w.env.scalar("select min(PNo) from ExportM where SArea='C0' and EComplete=1").toInt();
    // Counts lines of still-open returns made from the given shipment.
    const auto openReturnLines = [&](int shipment) {
        return w.env
            .scalar("select count(*) from ERDetail d join ExpRet m on m.SArea=d.SArea and m.PNo=d.PNo "
                    "where m.SArea='C0' and m.ExpNo=? and m.EComplete=0",
                    {shipment})
            .toInt();
    };
    w.open(pno);
    w.show();
    w.click("ERBitBtn");
    // With nothing selected, the transfer is refused before anything is written.
    QCOMPARE(w.messages.texts(), QStringList{"未選擇要轉檔的資料"});

    w.messages.clear();
    w.selectLines({0});
    w.click("ERBitBtn");
    // A successful transfer adds one line to an open return, clears the selection and shows the
    // shipment as complete.
    QCOMPARE(w.messages.texts(), QStringList{"轉檔完成"});
    QVERIFY(w.frm->selectedLines().isEmpty());
    QCOMPARE(openReturnLines(pno), 1);
    QVERIFY(w.header().fieldByName("EComplete").asBoolean());

    // Another workstation removed the shipment meanwhile: nothing is handed over and the
    // selection stays for another try.
    w.env.exec("delete from ExpDetail where SArea='C0' and PNo=?", {pno});
    w.env.exec("delete from ExportM where SArea='C0' and PNo=?", {pno});
    // All returns are counted, so a new return header would also be caught.
    const int returns = w.env.scalar("select count(*) from ExpRet").toInt();
    w.messages.clear();
    w.selectLines({0});
    w.click("ERBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"無法轉入出貨退回檔"});
    // The selection is kept so the user can try again.
    QCOMPARE(w.frm->selectedLines(), QList<int>{0});
    QCOMPARE(w.env.scalar("select count(*) from ExpRet").toInt(), returns);
    // The count is still 1: the earlier return is untouched and no line was added.
    QCOMPARE(openReturnLines(pno), 1);
}

void TestExportFrm::transmit()
{
    // The head office ships to its branch C1 and sends the shipment over as the branch's receipt.
    QFETCH(Backend, backend);
    ExportWindow w(backend);
    const int pno = openDocument(w);
    // Customer C1 is the area whose ImportM receives the sent shipment, linked back to it by
    // SExpNo.
    w.env.exec("update ExportM set CustNo='C1' where SArea='C0' and PNo=?", {pno});
    const QString book = w.env.scalar("select BookNo from ExpDetail where SArea='C0' and PNo=?", {pno})
                             .toString().trimmed();
    // Only the first line is read, so the document is expected to hold one line of this book.
    const int qty = w.env.scalar("select Qty from ExpDetail where SArea='C0' and PNo=?", {pno}).toInt();
    const int stock = w.env.stock(book);
    w.open(pno);
    w.show();
    w.click("NetImportBtn");
    QCOMPARE(w.messages.texts(), QStringList{"出貨單已傳送完成"});
    QCOMPARE(w.env.scalar("select count(*) from ImportM where SArea='C1' and SExpNo=?", {pno}).toInt(), 1);
    QCOMPARE(w.env.scalar("select EComplete from ExportM where SArea='C0' and PNo=?", {pno}).toInt(), 1);
    QVERIFY(w.header().fieldByName("EComplete").asBoolean());
    // Stock falls by the line quantity once; with 10 and 2 it reads 8.
    QCOMPARE(w.env.stock(book), stock - qty);

    // Sent again only when the user says so.
    w.messages.clear();
    w.click("NetImportBtn");
    // The re-send question is shown. No answer is queued, and the receipt count and stock stay as
    // they were after the first send.
    QCOMPARE(w.messages.texts(), QStringList{"此資料已完成（轉出）過，是否要再轉出？"});
    QCOMPARE(w.env.scalar("select count(*) from ImportM where SArea='C1' and SExpNo=?", {pno}).toInt(), 1);
    QCOMPARE(w.env.stock(book), stock - qty);
}

QTEST_MAIN(TestExportFrm)
#include "tst_exportfrm.moc"
