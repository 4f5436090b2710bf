/*
 * Base widget for header-with-lines document windows, passing each user command to one
 * DocumentLifecycle and showing its header's state. The constructor builds the layout and routes
 * the lifecycle's hooks to virtuals. start() then opens the datasets, applies the current state
 * and activates, in that order. Buttons made by addButtonRow are kept by kind so state changes and
 * button() find them. A grid given to setLineGrid is watched through application focus changes.
 */
#include "widgets/TDocFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Privileges.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "widgets/Buttons.h"
#include "widgets/MdiActivation.h"
#include "widgets/TLineGrid.h"
#include "widgets/TNavigator.h"
#include "widgets/TStatusStrip.h"

TDocFrame::TDocFrame(const TWindowContext& context, const DocKindDef& kind, TDataSet& header,
                     TDataSet* lines, TDataSet* totals, QWidget* parent)
    : QWidget(parent), m_context(context), m_lifecycle(context.mainDM, kind, header, lines, totals),
      m_masterSource(&header)
{
    // Typing does not start an edit: the user presses 新增 or 修改 first.
    m_masterSource.setAutoEdit(false);
    // The hooks forward to newDocumentDefaults, checkBeforePost and saveStopped, so a child
    // decides defaults, the pre-save check and where a stopped save leaves the cursor.
    m_lifecycle.setHooks({
        [this](TDataSet& h) { newDocumentDefaults(h); },
        [this] { return checkBeforePost(); },
        [this](DocumentLifecycle::Stop where) { saveStopped(where); },
    });

    setWindowTitle(kind.logItem);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(2, 2, 2, 2);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_root->addWidget(m_pages, 1);
    m_statusStrip = new TStatusStrip(this);
    m_statusStrip->setObjectName(QStringLiteral("StatusBar1"));
    m_root->addWidget(m_statusStrip);
    // Header state changes reach the buttons through the master source.
    connect(&m_masterSource, &TDataSource::stateChanged, this,
            [this](TDataSet::State state) { MasterDSouStateChange(state); });
}

TDocFrame::~TDocFrame() = default;

QChar TDocFrame::moduleCharacter() const
{
    // The character is read from the login's privileges through mainDM at this kind's position.
    return mainDM().PrivAt(kind().privIndex);
}

void TDocFrame::start()
{
    // Repeat calls return early, so the datasets are opened only once.
    if (m_started)
        return;
    m_started = true;
    openDataSets();
    // The buttons are set for whatever state openDataSets left the header in before the first
    // activation runs.
    MasterDSouStateChange(header().state());
    FormActivate();
}

// --- building blocks -----------------------------------------------------------------------------

TSearchBar* TDocFrame::addSearchBar(const QList<TSearchBar::Field>& fields, bool dateRange,
                                    bool openOnly)
{
    m_searchBar = new TSearchBar(fields, this);
    m_searchBar->setObjectName(QStringLiteral("Panel1"));
    if (dateRange)
        m_searchBar->addDateRange();
    if (openOnly)
        m_searchBar->addOpenOnly();
    connect(m_searchBar, &TSearchBar::searchRequested, this, [this] { FindBitBtnClick(); });
    connect(m_searchBar, &TSearchBar::clearRequested, this, [this] { ClearBitBtnClick(); });
    // Index 0 puts the bar above the pages whenever the child adds it.
    m_root->insertWidget(0, m_searchBar);
    return m_searchBar;
}

Widgets::ButtonRow* TDocFrame::addButtonRow(QWidget* page, Buttons buttons)
{
    auto* row = new Widgets::ButtonRow(QStringLiteral("Panel3"), page);
    if (buttons.testFlag(HeaderNavigator))
        row->addWidget(new TNavigator(&m_masterSource, QStringLiteral("DBNavigator1"), row));
    struct Def
    {
        Button which;
        const char* text;
        const char* name;
        void (TDocFrame::*run)();
    };
    // Buttons are added in this table's order. The post entry has no member pointer because its
    // handler returns bool and cannot match the void signature.
    static const Def defs[] = {
        {InsertButton, "新增", "InsertBitBtn", &TDocFrame::DataSetInsert1Execute},
        {EditButton, "修改", "EditBitBtn", &TDocFrame::DataSetEdit1Execute},
        {PostButton, "存檔", "PostBitBtn", nullptr},
        {CancelButton, "取消", "CancelBitBtn", &TDocFrame::DataSetCancel1Execute},
        {LineDeleteButton, "單筆刪除", "DDelBitBtn", &TDocFrame::DataSetDelete2Execute},
        {DeleteButton, "刪除", "DelBitBtn", &TDocFrame::DataSetDelete1Execute},
        {UndoCompleteButton, "取消完成", "CCBitBtn", &TDocFrame::CCActionExecute},
    };
    // Visibility comes from the module character and whether the login is a manager.
    const Privileges::DocumentButtons shown =
        Privileges::documentButtons(moduleCharacter(), Privileges::isManager(mainDM().LoginPriv()));
    // A module character "0" browses and prints only.
    const bool browseOnly = moduleCharacter() == QLatin1Char('0');
    const QMap<Button, bool> visible = {
        {InsertButton, shown.insert},
        {EditButton, shown.edit},
        {PostButton, shown.postCancel},
        {CancelButton, shown.postCancel},
        {LineDeleteButton, shown.postCancel},
        {DeleteButton, shown.remove},
        {UndoCompleteButton, shown.undoComplete && !browseOnly},
    };
    for (const Def& d : defs) {
        if (!buttons.testFlag(d.which))
            continue;
        // The undo of a completion sits apart, at the row's right end.
        if (d.which == UndoCompleteButton)
            row->addStretch();
        const auto run = d.run;
        // A null run stands for the post button and calls DataSetPost1Execute.
        QPushButton* b = row->add(QString::fromUtf8(d.text), QLatin1String(d.name), [this, run] {
            if (run)
                (this->*run)();
            else
                DataSetPost1Execute();
        });
        // Without a privilege position (the counter) every button is the clerk's.
        if (kind().privIndex >= 0)
            b->setVisible(visible.value(d.which));
        // Stored under its kind so button() and MasterDSouStateChange can reach it.
        m_buttons.insert(d.which, b);
    }
    // The row ends in a stretch either way, keeping its buttons packed to the left.
    if (!buttons.testFlag(UndoCompleteButton))
        row->addStretch();
    return row;
}

void TDocFrame::addBelowPages(QWidget* widget)
{
    // Each widget goes just above the status strip, so rows added later sit below earlier ones.
    m_root->insertWidget(m_root->indexOf(m_statusStrip), widget);
}

QPushButton* TDocFrame::button(Button which) const
{
    // Null when the row was not asked for this button.
    return m_buttons.value(which);
}

void TDocFrame::showStatus(const QString& text)
{
    m_statusStrip->showStatus(text);
}

void TDocFrame::runJob(const std::function<void(ReportProgress*)>& job)
{
    m_statusStrip->run(job);
}

void TDocFrame::MasterDSouStateChange(TDataSet::State state)
{
    if (QPushButton* undo = button(UndoCompleteButton))
        undo->setEnabled(state == TDataSet::State::Browse || state == TDataSet::State::Inactive);
    stateChanged(state);
}

// --- the line grid ------------------------------------------------------------------------------

namespace {

bool isInside(const QWidget* widget, const QWidget* container)
{
    // The container itself counts as inside.
    return widget && (widget == container || container->isAncestorOf(widget));
}

} // namespace

void TDocFrame::setLineGrid(TLineGrid* grid)
{
    m_lineGrid = grid;
    // New lines may start only while the header is in edit and the lifecycle is not guarded.
    grid->mayAddLine = [this] {
        return header().state() == TDataSet::State::Edit && !m_lifecycle.guarded();
    };
    // The connection's context is this frame, so it ends when the frame is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only moves between this window's own controls: a message box opening over the grid
        // neither leaves nor enters it.
        if (!isInside(old, this) || !isInside(now, this) || !focusMoving(old, now))
            return;
        // Focus moving from a header control into a grid cell gives wasIn false and isIn true, so
        // linesEntered runs. A move between two cells has both true and runs neither handler.
        const bool wasIn = isInside(old, m_lineGrid);
        const bool isIn = isInside(now, m_lineGrid);
        if (isIn && !wasIn)
            linesEntered();
        else if (wasIn && !isIn)
            linesLeft();
    });
}

void TDocFrame::linesEntered()
{
    // Nothing happens when the lifecycle refuses the entry or the lines dataset is closed.
    if (!m_lifecycle.enterLines() || !lines().isActive())
        return;
    // Only an empty document gets a first line, and the caret is kept only when adding it
    // succeeded.
    if (lines().isEmpty() && m_lineGrid->addLine())
        m_lineGrid->keepCaretOnClick();
}

void TDocFrame::linesLeft()
{
    // The new line waiting for a book stays as it is: a save drops it.
    if (m_lineGrid->commitCell() && !isBlankNewLine(lines()) && lines().isEditing() &&
        lines().hasPendingChanges())
        lines().post();
}

// --- the lifecycle's commands ------------------------------------------------------------------

void TDocFrame::DataSetInsert1Execute()
{
    m_lifecycle.insert();
}

void TDocFrame::DataSetEdit1Execute()
{
    m_lifecycle.edit();
}

bool TDocFrame::DataSetPost1Execute()
{
    return m_lifecycle.save();
}

void TDocFrame::DataSetCancel1Execute()
{
    m_lifecycle.cancel();
}

void TDocFrame::DataSetDelete1Execute()
{
    m_lifecycle.remove();
}

void TDocFrame::DataSetDelete2Execute()
{
    m_lifecycle.removeLine();
}

void TDocFrame::CCActionExecute()
{
    m_lifecycle.undoComplete();
}

void TDocFrame::ClearBitBtnClick()
{
    m_searchBar->clear();
}

// --- activation and closing --------------------------------------------------------------------

void TDocFrame::showEvent(QShowEvent* event)
{
    // Each show runs FormActivate once directly; later activations of the MDI frame run it again.
    QWidget::showEvent(event);
    Widgets::followActivation(this, [this] { FormActivate(); });
}

void TDocFrame::FormActivate()
{
    m_lifecycle.activate();
}

bool TDocFrame::hasUnsavedWork()
{
    return m_lifecycle.hasUnsavedWork();
}

bool TDocFrame::canClose()
{
    // Once closed it returns true without asking. Otherwise the dialog gets whether work is
    // unsaved, plus the save and drop actions for its answers.
    return m_closed || TDialogs::mayClose(
                           hasUnsavedWork(), [this] { return saveUnsavedWork(); },
                           [this] { dropUnsavedWork(); });
}

void TDocFrame::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        // The ignored event keeps the window open with its edit.
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TDocFrame::FormClose()
{
    // The flag lets FormClose run more than once while closing the lifecycle only once.
    if (m_closed)
        return;
    m_closed = true;
    m_lifecycle.close();
}
