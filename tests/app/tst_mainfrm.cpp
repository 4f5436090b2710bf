/*
 * Tests TMainFrm, the multi-window main frame, against a TWindowRegistry of factories keyed by
 * menu item object names. ProbeWindow children log each close to g_log, note whether g_watched was
 * still active, and refuse to close when their name equals g_staying, which lets the tests see
 * close order and what stays open. The tests cover menu order and texts, menu visibility and
 * enabling by login, reuse of open children, failing or missing factories, modal dialogs, the
 * window menu and closing. init() clears the log before each test; g_staying and g_watched are set
 * and reset inside the test that needs them.
 */
#include <stdexcept>

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "app/TMainFrm.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestDb.h"

namespace {

// Close lines in the order the children received their close events.
QStringList g_log;
/// A shared dataset whose state the probes log when they close.
TDataSet* g_watched = nullptr;
/// The name of a child window that refuses to close, as one holding unsaved work the user went back
/// to.
QString g_staying;

/// A working window that logs its own close handling.
class ProbeWindow : public QWidget
{
public:
    // The name is the log label and also the title that the window menu lists.
    explicit ProbeWindow(const QString& name)
    {
        setObjectName(name);
        setWindowTitle(name);
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The check is made at close time, so the log records whether the shared lookup was still
        // open then.
        g_log << QStringLiteral("close ") + objectName()
                     + (g_watched && g_watched->isActive() ? QStringLiteral(" (rates open)") : QString());
        // A window whose user went back to unsaved work stays open.
        if (objectName() == g_staying) {
            // Ignoring the event keeps this child open, which makes the main window's close()
            // return false.
            e->ignore();
            return;
        }
        QWidget::closeEvent(e);
    }
};

// Each call of the returned factory makes a new ProbeWindow and, when given a counter, increments
// it, so tests can count constructions. The counter must outlive the frame that uses the factory.
TWindowRegistry::Factory probe(const QString& name, int* created = nullptr)
{
    return [name, created](const TWindowContext&, QWidget*) -> QWidget* {
        if (created)
            ++*created;
        return new ProbeWindow(name);
    };
}

// Code and name are fixed. Area C0 gets one area name and any other area gets the branch name,
// matching the captions the tests expect.
UserAccount account(const QString& area, const QString& priv)
{
    UserAccount a;
    a.code = QStringLiteral("U1");
    a.name = QStringLiteral("測試");
    a.area = area;
    a.priv = priv;
    a.areaName = area == QLatin1String("C0") ? QStringLiteral("禾嶼圖書出版社") : QStringLiteral("禾嶼圖書台中分公司");
    return a;
}

} // namespace

class TestMainFrm : public QObject
{
    Q_OBJECT
private slots:
    void init() { g_log.clear(); }
    void menuInDisplayOrder();
    void aboutShowsVersionAndWindowHasProgramIcon();
    void loginAppliesToMenuAndCaption_data();
    void loginAppliesToMenuAndCaption();
    void childIsReused();
    void ownSizeChildIsNotMaximised();
    void failedCreationIsNotRegistered();
    void missingWindowShowsTheMessage();
    void modalDialogs();
    void windowMenuListsChildren();
    void closingMainWindowClosesEveryChild();
    void closedChildIsCreatedAfresh();
};

void TestMainFrm::menuInDisplayOrder()
{
    TMainDM dm;
    // An empty registry is enough for menu and caption checks.
    TMainFrm frm(dm, {});
    QCOMPARE(frm.windowTitle(), QStringLiteral("禾嶼圖書出版社庫存系統"));
    QStringList top;
    for (QAction* a : frm.menuBar()->actions())
        top << a->text();
    QCOMPARE(top, (QStringList{"基本資料", "詢價作業", "估價作業", "客戶訂單", "採購作業", "進貨作業", "出貨作業",
                               "調整庫存", "其他", "維護作業", "櫃台作業", "視窗", "關於"}));

    // Lists each action in the named submenu as objectName=text, so both identity and wording are
    // compared.
    const auto itemsOf = [&](const QString& menuName) {
        QStringList names;
        for (QAction* a : frm.findChild<QMenu*>(menuName)->actions())
            names << a->objectName() + QLatin1Char('=') + a->text();
        return names;
    };
    QCOMPARE(itemsOf("BasicItem"), (QStringList{"CustomerItem=客戶資料", "BookItem=書籍資料", "OnixItem=書目匯入 (ONIX)",
                                                "VendorItem=供應商資料",
                                                "ForwarderItem=船務代理商資料", "ClasesItem=科目資料",
                                                "RateItem= 匯率資料"}));
    QCOMPARE(itemsOf("ImpItem"), (QStringList{"ImportItem=進貨作業", "YetImpItem=已購未進作業",
                                              "ImpRetItem=進貨退出作業", "IWOFFItem=進貨沖銷作業"}));
    QCOMPARE(itemsOf("ExpItem"), (QStringList{"ExportItem=出貨作業", "YetExpItem=已訂未出作業",
                                              "ExpRetItem=出貨退回作業", "EWoffItem=出貨沖銷作業"}));
    QCOMPARE(itemsOf("OtherItem"), (QStringList{"N1=目錄製作", "CompItem=對帳報表列印", "HTMLItem=統計及網頁產生",
                                                "VoucherItem=分公司單據查詢"}));
    QCOMPARE(itemsOf("MaintainItem"), (QStringList{"AccMrgItem=修改密碼", "RLogItem=異動記錄管理"}));
    // These items must exist, although the submenus that hold them are not compared above.
    for (const char* command : {"InquireItem", "QuoteItem", "OrderItem", "BuyItem", "BRStockItem", "CntItem"})
        QVERIFY2(frm.menuItem(QString::fromLatin1(command)), command);
}

void TestMainFrm::aboutShowsVersionAndWindowHasProgramIcon()
{
    TMainDM dm;
    TMainFrm frm(dm, {});
    MessageRecorder recorder;
    frm.menuItem("AboutItem")->trigger();
    // The text joins the program name with the HEYU_PROJECT_VERSION literal at compile time.
    QCOMPARE(recorder.texts(),
             QStringList{QStringLiteral("禾嶼圖書出版社庫存系統\n版本 " HEYU_PROJECT_VERSION)});
    QCOMPARE(recorder.lastKind(), TDialogs::Kind::Information);
    QVERIFY(!frm.windowIcon().isNull());
    // The icon must offer exactly the 48 and 256 pixel sizes.
    QCOMPARE(frm.windowIcon().availableSizes(), (QList<QSize>{QSize(48, 48), QSize(256, 256)}));
}

void TestMainFrm::loginAppliesToMenuAndCaption_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("priv");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QString>("caption");

    QTest::newRow("head_office_manager") << "C0" << "1FFFFF7777771727" << QStringList{} << QStringList{}
                                         << "禾嶼圖書出版社庫存系統－禾嶼圖書出版社";
    QTest::newRow("branch_manager") << "C1" << "1330N07777770720" << QStringList{"ForwarderItem", "VoucherItem"}
                                    << QStringList{} << "禾嶼圖書出版社庫存系統－禾嶼圖書台中分公司";
    QTest::newRow("clerk_receipts_N") << "C0" << "033300777N730720" << QStringList{}
                                      << QStringList{"ImpItem", "RLogItem", "VoucherItem"}
                                      << "禾嶼圖書出版社庫存系統－禾嶼圖書出版社";
}

void TestMainFrm::loginAppliesToMenuAndCaption()
{
    QFETCH(QString, area);
    QFETCH(QString, priv);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, disabled);
    QFETCH(QString, caption);

    TMainDM dm;
    // The login is set on the data module first, and ApplyLogin below applies it to the menus and
    // the caption.
    dm.SetLogin(account(area, priv));
    TMainFrm frm(dm, {});
    frm.ApplyLogin();
    QCOMPARE(frm.windowTitle(), caption);
    for (const char* item : {"CustomerItem", "ForwarderItem", "VoucherItem", "ImpItem", "RLogItem",
                             "AccMrgItem", "CntItem", "N1", "CompItem", "HTMLItem"}) {
        const QString name = QString::fromLatin1(item);
        QAction* a = frm.menuItem(name);
        QVERIFY2(a, qPrintable(name));
        // An item is visible unless the row hides it, and its enabled state is checked only for
        // visible items.
        QCOMPARE(a->isVisible(), !hidden.contains(name));
        if (!hidden.contains(name))
            QVERIFY2(a->isEnabled() != disabled.contains(name), qPrintable(name));
    }
}

void TestMainFrm::childIsReused()
{
    MessageRecorder recorder;
    TMainDM dm;
    int created = 0;
    TWindowRegistry registry;
    registry.add("CustomerItem", probe("customers", &created));
    registry.add("ImportItem", probe("receipts"));
    registry.add("ExportItem", probe("shipments"));
    TMainFrm frm(dm, registry);
    frm.show();

    frm.menuItem("CustomerItem")->trigger();
    frm.menuItem("CustomerItem")->trigger();
    // The second trigger reuses the open child, so the factory ran only once.
    QCOMPARE(created, 1);
    QCOMPARE(frm.mdiArea()->subWindowList().size(), 1);
    // Children open maximised by default.
    QVERIFY(frm.mdiArea()->activeSubWindow()->isMaximized());

    // Back to the receipts through the menu: the window open already comes forward.
    frm.menuItem("ImportItem")->trigger();
    frm.menuItem("ExportItem")->trigger();
    QWidget* receipts = frm.openedWindow("ImportItem");
    frm.menuItem("ImportItem")->trigger();
    // Choosing ImportItem again returns the same widget and brings it forward without adding a
    // fourth subwindow.
    QCOMPARE(frm.openedWindow("ImportItem"), receipts);
    QCOMPARE(frm.mdiArea()->subWindowList().size(), 3);
    QCOMPARE(frm.mdiArea()->activeSubWindow()->widget(), receipts);
    QVERIFY(recorder.messages().isEmpty());
}

void TestMainFrm::ownSizeChildIsNotMaximised()
{
    TMainDM dm;
    TWindowRegistry registry;
    registry.add("N1", [](const TWindowContext&, QWidget*) -> QWidget* {
        auto* w = new ProbeWindow("catalogue");
        // The factory gives this child a size of its own, and the frame then leaves its subwindow
        // unmaximised.
        w->resize(300, 200);
        return w;
    });
    TMainFrm frm(dm, registry);
    frm.resize(1000, 800);
    frm.show();
    frm.menuItem("N1")->trigger();
    QMdiSubWindow* sub = frm.mdiArea()->activeSubWindow();
    QVERIFY(sub);
    QVERIFY(!sub->isMaximized());
}

void TestMainFrm::failedCreationIsNotRegistered()
{
    MessageRecorder recorder;
    TMainDM dm;
    int calls = 0;
    TWindowRegistry registry;
    registry.add("VendorItem", [&calls](const TWindowContext&, QWidget*) -> QWidget* {
        // Only the first call throws, so the second trigger shows whether the failure left
        // anything registered.
        if (++calls == 1)
            throw std::runtime_error("out of handles");
        return new ProbeWindow("suppliers");
    });
    TMainFrm frm(dm, registry);
    frm.show();
    frm.menuItem("VendorItem")->trigger();
    // The exception becomes OpenFailedMessage as an Error, and no subwindow or registry entry
    // remains.
    QCOMPARE(recorder.texts(), QStringList{TMainFrm::OpenFailedMessage});
    QCOMPARE(recorder.lastKind(), TDialogs::Kind::Error);
    QVERIFY(!frm.openedWindow("VendorItem"));
    QVERIFY(frm.mdiArea()->subWindowList().isEmpty());

    frm.menuItem("VendorItem")->trigger();
    QCOMPARE(calls, 2);
    QVERIFY(frm.openedWindow("VendorItem"));
    // The factory ran again and succeeded without adding a message.
    QCOMPARE(recorder.messages().size(), 1);
}

void TestMainFrm::missingWindowShowsTheMessage()
{
    MessageRecorder recorder;
    TMainDM dm;
    TMainFrm frm(dm, {});
    for (const char* item : {"QuoteItem", "RLogItem", "RateItem"})
        frm.menuItem(QString::fromLatin1(item))->trigger();
    // With an empty registry, each of the three items shows OpenFailedMessage once.
    QCOMPARE(recorder.texts(), QStringList(3, TMainFrm::OpenFailedMessage));
}

void TestMainFrm::modalDialogs()
{
    TMainDM dm;
    int rates = 0;
    int accounts = 0;
    TWindowRegistry registry;
    registry.add("RateItem", [&rates](const TWindowContext&, QWidget* parent) {
        ++rates;
        return new QDialog(parent);
    });
    registry.add("AccMrgItem", [&accounts](const TWindowContext&, QWidget* parent) {
        ++accounts;
        return new QDialog(parent);
    });
    TMainFrm frm(dm, registry);
    frm.show();
    for (int i = 0; i < 2; ++i) {
        for (const char* item : {"RateItem", "AccMrgItem"}) {
            // The returned object is kept to the end of the iteration, while the trigger runs the
            // dialog modally and the script accepts it.
            auto accepted = ModalScript::when<QDialog>([](QDialog* d) { d->accept(); });
            frm.menuItem(QString::fromLatin1(item))->trigger();
        }
    }
    QCOMPARE(rates, 1);    // created once, kept hidden and reused
    QCOMPARE(accounts, 2); // made anew each time
    QVERIFY(frm.openedWindow("RateItem"));
    // The kept rate dialog stays out of the subwindow list, because dialogs never become
    // subwindows.
    QVERIFY(frm.mdiArea()->subWindowList().isEmpty());
}

void TestMainFrm::windowMenuListsChildren()
{
    TMainDM dm;
    TWindowRegistry registry;
    registry.add("CustomerItem", probe("客戶基本資料"));
    registry.add("BookItem", probe("書籍基本資料"));
    TMainFrm frm(dm, registry);
    frm.show();
    frm.menuItem("CustomerItem")->trigger();
    frm.menuItem("BookItem")->trigger();
    QMenu* windows = frm.findChild<QMenu*>("WindowItem");
    // Emitting aboutToShow lets the menu rebuild its entries without being shown.
    emit windows->aboutToShow();
    QStringList visible;
    int hidden = 0;
    for (QAction* a : windows->actions()) {
        if (a->isVisible())
            visible << a->text();
        else
            ++hidden;
    }
    // Children are listed as "&n title" in the order they were opened.
    QCOMPARE(visible, (QStringList{"&1 客戶基本資料", "&2 書籍基本資料"}));
    QCOMPARE(hidden, 4);
    // The four hidden actions come first, so index 4 is the first child entry, and triggering it
    // activates the customers window.
    windows->actions().at(hidden)->trigger();
    QCOMPARE(frm.mdiArea()->activeSubWindow()->widget(), frm.openedWindow("CustomerItem"));
}

void TestMainFrm::closingMainWindowClosesEveryChild()
{
    auto db = TestDb::sqlite();
    QVERIFY(db->loadDemo());
    TMainDM dm;
    dm.MainADOCon.configure(db->settings());
    // RateDS stands for a shared lookup that must stay open while any child remains.
    QVERIFY(dm.RateDS.open());
    g_watched = &dm.RateDS;
    TWindowRegistry registry;
    registry.add("CustomerItem", probe("customers"));
    registry.add("BookItem", probe("books"));
    registry.add("QuoteItem", probe("quotes"));
    TMainFrm frm(dm, registry);
    frm.show();
    // The children open in the order books, quotes, customers.
    for (const char* item : {"BookItem", "QuoteItem", "CustomerItem"})
        frm.menuItem(QString::fromLatin1(item))->trigger();
    // A child that stays keeps the program open, and its lookups with it.
    g_staying = QStringLiteral("quotes");
    // Closing stops at the first refusal: books closes, quotes refuses, and customers is never
    // asked.
    QVERIFY(!frm.close());
    QCOMPARE(g_log, (QStringList{"close books (rates open)", "close quotes (rates open)"}));
    QVERIFY(dm.RateDS.isActive());
    // Removing a subwindow happens later through the event loop, so the check waits; quotes and
    // customers remain.
    QTRY_COMPARE(frm.mdiArea()->subWindowList().size(), 2);
    g_staying.clear();
    g_log.clear();
    QVERIFY(frm.close());
    g_watched = nullptr;
    // Every child by ascending index, then the shared lookups once no child needs them.
    QVERIFY(!dm.RateDS.isActive());
    QCOMPARE(g_log, (QStringList{"close quotes (rates open)", "close customers (rates open)"}));
    QTRY_VERIFY(frm.mdiArea()->subWindowList().isEmpty());
    // The closed books child is also dropped from the frame's record of open windows.
    QTRY_VERIFY(!frm.openedWindow("BookItem"));
}

void TestMainFrm::closedChildIsCreatedAfresh()
{
    TMainDM dm;
    int created = 0;
    TWindowRegistry registry;
    registry.add("CustomerItem", probe("customers", &created));
    TMainFrm frm(dm, registry);
    frm.show();
    frm.menuItem("CustomerItem")->trigger();
    // Closing the child itself removes it from the frame, so the next trigger calls the factory
    // again.
    frm.openedWindow("CustomerItem")->close();
    QTRY_VERIFY(!frm.openedWindow("CustomerItem"));
    QTRY_VERIFY(frm.mdiArea()->subWindowList().isEmpty());
    frm.menuItem("CustomerItem")->trigger();
    QCOMPARE(created, 2);
    // Only one close is logged, because the second customers window is still open.
    QCOMPARE(g_log, QStringList{"close customers"});
}

QTEST_MAIN(TestMainFrm)
#include "tst_mainfrm.moc"
