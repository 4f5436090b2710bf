/*
 * Builds the menu bar from a table of items and opens each item's window through the
 * TWindowRegistry factory with the same name. Each item name maps to its QAction in m_items and
 * its definition in m_defs. open() chooses an MDI child or a modal dialog by the item's Mode.
 * m_windows holds guarded pointers to reusable windows, so a deleted window drops out by itself.
 * ApplyLogin hides or disables items by name. Closing the frame first closes every child, and any
 * child can refuse.
 */
#include "app/TMainFrm.h"

#include <exception>

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "data/Schema.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "tools/CommandLine.h"

// Shown for an unknown item name, a missing factory, a factory that throws or returns null, and a
// modal item whose window is not a QDialog.
const QString TMainFrm::OpenFailedMessage =
    QStringLiteral("無法開啟此畫面，請檢查是否同時開啟太多視窗");

TMainFrm::TMainFrm(TMainDM& dm, TWindowRegistry registry, QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_registry(std::move(registry)), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(TMainDM::BaseCaption);
    setWindowIcon(ProgramIcon());
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    buildMenus();
}

void TMainFrm::buildMenus()
{
    using M = Mode;
    QMenuBar* bar = menuBar();
    // A document kind's window, maximised: its item name comes from the kind's row.
    const auto doc = [](DocKindCode code, const QString& text) {
        // Ties the item name to the document kind's row, the same lookup the registry uses for its
        // factory.
        return ItemDef{Schema::docKind(code).menuItem, text, Mode::MdiMaximised};
    };

    QMenu* basic = bar->addMenu(QStringLiteral("基本資料"));
    basic->setObjectName(QStringLiteral("BasicItem"));
    for (const ItemDef& d :
         {ItemDef{QStringLiteral("CustomerItem"), QStringLiteral("客戶資料"), M::MdiMaximised},
          ItemDef{QStringLiteral("BookItem"), QStringLiteral("書籍資料"), M::MdiMaximised},
          ItemDef{QStringLiteral("OnixItem"), QStringLiteral("書目匯入 (ONIX)"), M::MdiMaximised},
          ItemDef{QStringLiteral("VendorItem"), QStringLiteral("供應商資料"), M::MdiMaximised},
          ItemDef{QStringLiteral("ForwarderItem"), QStringLiteral("船務代理商資料"),
                  M::MdiMaximised},
          ItemDef{QStringLiteral("ClasesItem"), QStringLiteral("科目資料"), M::MdiMaximised},
          ItemDef{QStringLiteral("RateItem"), QStringLiteral(" 匯率資料"), M::ModalReused}})
        addItem(basic, d);

    // A null menu puts the item straight on the menu bar as an action.
    addItem(nullptr, doc(DocKindCode::BranchInquiry, QStringLiteral("詢價作業")));
    addItem(nullptr, doc(DocKindCode::Quote, QStringLiteral("估價作業")));
    addItem(nullptr, doc(DocKindCode::Order, QStringLiteral("客戶訂單")));
    addItem(nullptr, doc(DocKindCode::Purchase, QStringLiteral("採購作業")));

    QMenu* imp = bar->addMenu(QStringLiteral("進貨作業"));
    imp->setObjectName(QStringLiteral("ImpItem"));
    // The submenu's own action is registered by name, so a login effect can hide or disable the
    // whole submenu.
    m_items.insert(imp->objectName(), imp->menuAction());
    for (const ItemDef& d :
         {doc(DocKindCode::Receipt, QStringLiteral("進貨作業")),
          ItemDef{QStringLiteral("YetImpItem"), QStringLiteral("已購未進作業"), M::MdiMaximised},
          doc(DocKindCode::PurchaseReturn, QStringLiteral("進貨退出作業")),
          doc(DocKindCode::PayablesWriteOff, QStringLiteral("進貨沖銷作業"))})
        addItem(imp, d);

    QMenu* exp = bar->addMenu(QStringLiteral("出貨作業"));
    exp->setObjectName(QStringLiteral("ExpItem"));
    m_items.insert(exp->objectName(), exp->menuAction());
    for (const ItemDef& d :
         {doc(DocKindCode::Shipment, QStringLiteral("出貨作業")),
          ItemDef{QStringLiteral("YetExpItem"), QStringLiteral("已訂未出作業"), M::MdiMaximised},
          doc(DocKindCode::SalesReturn, QStringLiteral("出貨退回作業")),
          doc(DocKindCode::ReceivablesWriteOff, QStringLiteral("出貨沖銷作業"))})
        addItem(exp, d);

    addItem(nullptr, doc(DocKindCode::StockAdjustment, QStringLiteral("調整庫存")));

    QMenu* other = bar->addMenu(QStringLiteral("其他"));
    other->setObjectName(QStringLiteral("OtherItem"));
    for (const ItemDef& d :
         {ItemDef{QStringLiteral("N1"), QStringLiteral("目錄製作"), M::MdiOwnSize},
          ItemDef{QStringLiteral("CompItem"), QStringLiteral("對帳報表列印"), M::MdiMaximised},
          ItemDef{QStringLiteral("HTMLItem"), QStringLiteral("統計及網頁產生"), M::MdiMaximised},
          ItemDef{QStringLiteral("VoucherItem"), QStringLiteral("分公司單據查詢"),
                  M::MdiMaximised}})
        addItem(other, d);

    QMenu* maintenance = bar->addMenu(QStringLiteral("維護作業"));
    maintenance->setObjectName(QStringLiteral("MaintainItem"));
    addItem(maintenance, {QStringLiteral("AccMrgItem"), QStringLiteral("修改密碼"), M::ModalNew});
    addItem(maintenance, {QStringLiteral("RLogItem"), QStringLiteral("異動記錄管理"), M::ModalNew});

    addItem(nullptr, doc(DocKindCode::Counter, QStringLiteral("櫃台作業")));

    QMenu* window = bar->addMenu(QStringLiteral("視窗"));
    window->setObjectName(QStringLiteral("WindowItem"));
    // Rebuilt each time it is about to show, so it lists the children that exist at that moment.
    connect(window, &QMenu::aboutToShow, this, [this, window] { fillWindowMenu(window); });

    QAction* about = bar->addAction(QStringLiteral("關於"));
    about->setObjectName(QStringLiteral("AboutItem"));
    connect(about, &QAction::triggered, this, [] { TDialogs::information(AboutText()); });
    // Registered in m_items only, so login effects can reach it, while OpenItem reports it as
    // unknown.
    m_items.insert(about->objectName(), about);
}

QIcon TMainFrm::ProgramIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/heyu-stock-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/heyu-stock-256.png"), QSize(256, 256));
    return icon;
}

QString TMainFrm::AboutText()
{
    return QStringLiteral("%1\n版本 %2").arg(TMainDM::BaseCaption, CommandLine::version());
}

QAction* TMainFrm::addItem(QMenu* menu, const ItemDef& def)
{
    QAction* action = menu ? menu->addAction(def.text) : menuBar()->addAction(def.text);
    action->setObjectName(def.name);
    // def is captured by value, so the handler keeps its own copy.
    connect(action, &QAction::triggered, this, [this, def] { open(def); });
    // A repeated name replaces the earlier entry in both hashes.
    m_items.insert(def.name, action);
    m_defs.insert(def.name, def);
    return action;
}

void TMainFrm::fillWindowMenu(QMenu* menu)
{
    // The standard window-list entries only; arranging commands exist but stay hidden.
    menu->clear();
    for (const char* hidden : {"層疊", "並排", "全部最小化", "排列圖示"})
        menu->addAction(QString::fromUtf8(hidden))->setVisible(false);
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* sub = windows[i];
        // Numbered from 1 in creation order; the & makes the digit a keyboard shortcut, for
        // example "&2 Orders".
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
    }
}

void TMainFrm::ApplyLogin()
{
    const Privileges::Effects& effects = m_dm.PrivilegeEffects();
    // Names with no registered action are skipped.
    for (const QString& name : effects.hiddenItems) {
        if (QAction* a = menuItem(name))
            a->setVisible(false);
    }
    for (const QString& name : effects.disabledItems) {
        if (QAction* a = menuItem(name))
            a->setEnabled(false);
    }
    setWindowTitle(m_dm.MainCaption());
}

QWidget* TMainFrm::openedWindow(const QString& itemName) const
{
    // Null both for a name never opened and for a window since deleted, because the QPointer
    // clears itself.
    return m_windows.value(itemName).data();
}

QWidget* TMainFrm::create(const ItemDef& def, QWidget* parent)
{
    const TWindowRegistry::Factory factory = m_registry.factory(def.name);
    if (!factory)
        return nullptr;
    try {
        // The context carries the main data module, the report module as it is now (null before
        // SetReportDM) and a callback through which a window can open another menu item.
        return factory(TWindowContext{m_dm, m_reportDM, [this](const QString& name) { OpenItem(name); }},
                       parent);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void TMainFrm::OpenItem(const QString& name)
{
    const auto it = m_defs.constFind(name);
    if (it == m_defs.constEnd()) {
        TDialogs::error(OpenFailedMessage);
        return;
    }
    open(*it);
}

void TMainFrm::open(const ItemDef& def)
{
    if (def.mode == Mode::ModalNew || def.mode == Mode::ModalReused)
        openModal(def);
    else
        openMdiChild(def);
}

void TMainFrm::openMdiChild(const ItemDef& def)
{
    QWidget* window = openedWindow(def.name);
    QMdiSubWindow* sub = nullptr;
    if (!window) {
        // Created without a parent; addSubWindow places it inside a new frame.
        window = create(def, nullptr);
        if (!window) {
            TDialogs::error(OpenFailedMessage);
            return;
        }
        // Both window and frame delete themselves on close, so the QPointer in m_windows clears
        // and the next open builds a fresh window.
        window->setAttribute(Qt::WA_DeleteOnClose);
        sub = m_mdi->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A window that closes itself takes its frame with it.
        connect(window, &QObject::destroyed, sub, &QMdiSubWindow::close);
        m_windows.insert(def.name, window);
    } else {
        // A reused window's frame is its parent widget; if that is not a QMdiSubWindow, nothing is
        // shown.
        sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    }
    if (!sub)
        return;
    if (def.mode == Mode::MdiMaximised) {
        sub->showMaximized();
    } else {
        sub->show();
        const QSize area = m_mdi->viewport()->size();
        // Centres in the viewport: a 1000×700 area and a 400×300 window give (300, 200); a window
        // larger than the area is clamped to 0.
        sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2));
    }
    m_mdi->setActiveSubWindow(sub);
    sub->raise();
}

void TMainFrm::openModal(const ItemDef& def)
{
    // Only a ModalReused item looks for a kept window; ModalNew always builds a new one.
    QWidget* window = def.mode == Mode::ModalReused ? openedWindow(def.name) : nullptr;
    if (!window) {
        window = create(def, this);
        // Also catches a null result, for which the delete does nothing.
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog) {
            delete window;
            TDialogs::error(OpenFailedMessage);
            return;
        }
        if (def.mode == Mode::ModalReused)
            m_windows.insert(def.name, dialog);
    }
    // Blocks until the dialog closes.
    static_cast<QDialog*>(window)->exec();
    if (def.mode == Mode::ModalNew)
        window->deleteLater();
}

void TMainFrm::closeEvent(QCloseEvent* event)
{
    // Children close by ascending index, each through its own close handling; one whose unsaved
    // work the user went back to keeps the program open.
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : windows) {
        // close() returns false when the child refused, for example to keep unsaved work.
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    // The shared data sets are closed only after every child has closed.
    m_dm.CloseSharedDataSets();
    event->accept();
}
