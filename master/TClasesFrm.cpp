/*
 * Builds the subject-class window: a search bar, a grid over the shared ClasesDS, a navigator,
 * edit and print buttons, and a status strip. A search turns the three boxes into a
 * SearchCondition, closes ClasesDS and hands it to openSearchResult. The edit buttons call insert,
 * edit, remove, post and cancel on ClasesDS itself. start() must run once after construction to
 * open the dataset, and the data source's stateChanged signal keeps the grid typable only in Edit
 * or Insert. Closing asks about unsaved work, then closes ClasesDS, which master() returns as the
 * same object the customer window also searches and shows.
 */
#include "master/TClasesFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/DocumentLifecycle.h"
#include "data/Privileges.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/SearchResult.h"
#include "widgets/TNavigator.h"
#include "widgets/TSearchBar.h"
#include "widgets/TSouGrid.h"
#include "widgets/TStatusStrip.h"

namespace {

// Handed to PrivAt, and the privilege read there decides which edit buttons FormCreate shows.
constexpr int SubjectModule = 5;
// Passed unchanged to PrintMasterList to choose the list that BPntBitBtnClick prints.
constexpr int SubjectListKind = 4;

// One search box: the caption shown beside it and the Clases column it filters.
struct SearchField
{
    const char* caption;
    const char* column;
};
// FindBitBtnClick pairs box i of the search bar with SearchFields[i].column, so this order must
// match the order the bar was built in.
const SearchField SearchFields[] = {
    {"查詢科目編號", "ClsNo"}, {"英文名稱", "ClsENm"}, {"中文名稱", "ClsCNm"}};

} // namespace

// m_source is this window's own data source over the shared ClasesDS, so turning off auto-edit
// here affects only this window's grid and navigator.
TClasesFrm::TClasesFrm(const TWindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_source(&context.mainDM.ClasesDS)
{
    setObjectName(QStringLiteral("ClasesFrm"));
    // The grid takes typing only after 新增 or 修改.
    m_source.setAutoEdit(false);
    // Only widgets are built here; the dataset is opened later by start().
    FormCreate();
}

TClasesFrm::~TClasesFrm() = default;

TDataSet& TClasesFrm::master() const
{
    return m_context.mainDM.ClasesDS;
}

void TClasesFrm::FormCreate()
{
    setWindowTitle(QStringLiteral("科目基本資料"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    QList<TSearchBar::Field> fields;
    for (const SearchField& f : SearchFields)
        fields.append({QString::fromUtf8(f.caption), QStringLiteral("F%1Edit").arg(QLatin1String(f.column))});
    m_searchBar = new TSearchBar(fields, this);
    m_searchBar->setObjectName(QStringLiteral("Panel1"));
    connect(m_searchBar, &TSearchBar::searchRequested, this, &TClasesFrm::FindBitBtnClick);
    connect(m_searchBar, &TSearchBar::clearRequested, this, &TClasesFrm::ClearBitBtnClick);
    root->addWidget(m_searchBar);

    m_grid = new TSouGrid(&master(), QStringLiteral("DBGrid1"), this);
    m_grid->setColumns(
        {QStringLiteral("ClsNo"), QStringLiteral("ClsENm"), QStringLiteral("ClsCNm")},
        {QStringLiteral("編號"), QStringLiteral("英文名稱"), QStringLiteral("中文名稱")});
    // A header click is routed back to the grid's own titleClick.
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    // Stretch factor 1 gives the grid all spare height.
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout();
    // The navigator moves through m_source rather than the dataset directly, so the auto-edit
    // setting applies to it too.
    m_navigator = new TNavigator(&m_source, QStringLiteral("DBNavigator1"), this);
    buttons->addWidget(m_navigator);
    m_insertBtn = Widgets::button(QStringLiteral("新增"), QStringLiteral("InsertBitBtn"), this);
    m_editBtn = Widgets::button(QStringLiteral("修改"), QStringLiteral("EditBitBtn"), this);
    m_delBtn = Widgets::button(QStringLiteral("刪除"), QStringLiteral("DelBitBtn"), this);
    m_postBtn = Widgets::button(QStringLiteral("存檔"), QStringLiteral("PostBitBtn"), this);
    m_cancelBtn = Widgets::button(QStringLiteral("取消"), QStringLiteral("CancelBitBtn"), this);
    QPushButton* listPrint =
        Widgets::button(QStringLiteral("清單列印"), QStringLiteral("BPntBitBtn"), this);
    connect(m_insertBtn, &QPushButton::clicked, this, &TClasesFrm::InsertBitBtnClick);
    connect(m_editBtn, &QPushButton::clicked, this, &TClasesFrm::EditBitBtnClick);
    connect(m_delBtn, &QPushButton::clicked, this, &TClasesFrm::DelBitBtnClick);
    // Save goes through DataSetPost1Execute; its bool result is dropped here, but closeEvent uses
    // it to decide whether the window may close.
    connect(m_postBtn, &QPushButton::clicked, this, &TClasesFrm::DataSetPost1Execute);
    connect(m_cancelBtn, &QPushButton::clicked, this, &TClasesFrm::CancelBitBtnClick);
    connect(listPrint, &QPushButton::clicked, this, &TClasesFrm::BPntBitBtnClick);
    for (QPushButton* b : {m_insertBtn, m_editBtn, m_delBtn, m_postBtn, m_cancelBtn, listPrint})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addLayout(buttons);

    m_statusStrip = new TStatusStrip(this);
    root->addWidget(m_statusStrip);

    // Edit buttons by the user's right on subject classes, decided once.
    const Privileges::MasterButtons shown =
        Privileges::masterButtons(mainDM().PrivAt(SubjectModule), !mainDM().ClasesDS.isReadOnly());
    m_insertBtn->setVisible(shown.insert);
    m_editBtn->setVisible(shown.edit);
    m_postBtn->setVisible(shown.postCancel);
    m_cancelBtn->setVisible(shown.postCancel);
    m_delBtn->setVisible(shown.remove);

    // Connected last, because the slot uses m_grid, which must already exist.
    connect(&m_source, &TDataSource::stateChanged, this, &TClasesFrm::MasterDSouStateChange);
}

void TClasesFrm::start()
{
    // Later calls return at once, so the dataset is neither reopened nor its state re-applied.
    if (m_started)
        return;
    m_started = true;
    // The customer or book window may have opened the classes already: they are shown as they are.
    if (!master().isActive()) {
        // "where 0=1" matches no row, so the grid opens with its columns but empty until a search.
        master().setSql(QStringLiteral("Select * from Clases where 0=1"));
        master().open();
    }
    // Applied by hand because an already open ClasesDS may be in any state without emitting a
    // change. If another window left it in Edit, the grid becomes typable at once.
    MasterDSouStateChange(master().state());
}

// Typing in the grid is allowed only in Edit or Insert; in Browse and every other state the grid
// is read-only.
void TClasesFrm::MasterDSouStateChange(TDataSet::State state)
{
    const bool editing = state == TDataSet::State::Edit || state == TDataSet::State::Insert;
    m_grid->setTypable(editing);
}

// --- closing -------------------------------------------------------------------------------------

void TClasesFrm::closeEvent(QCloseEvent* event)
{
    // Once FormClose has run, no question is asked. Otherwise mayClose gets whether there is
    // unsaved work plus save and discard callbacks; a false answer ignores the event and the
    // window stays open.
    if (!m_closed && !TDialogs::mayClose(
                         holdsUnsavedWork(master()), [this] { return DataSetPost1Execute(); },
                         [this] { CancelBitBtnClick(); })) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TClasesFrm::FormClose()
{
    // m_closed makes this run once, whether it is reached from closeEvent or called directly.
    if (m_closed)
        return;
    m_closed = true;
    // Closes the shared ClasesDS, so any other window showing it sees it closed too.
    master().close();
}

// --- search ------------------------------------------------------------------------------------

void TClasesFrm::FindBitBtnClick()
{
    // Text from every box is added for its column. If no box yields a condition, the user is
    // warned and ClasesDS is left untouched.
    SearchCondition condition(mainDM().MainADOCon.backend(), QStringLiteral("Clases"));
    for (int i = 0; i < m_searchBar->count(); ++i)
        condition.addText(QLatin1String(SearchFields[i].column), m_searchBar->edit(i)->text());
    if (condition.isEmpty()) {
        TDialogs::warning(QStringLiteral("請輸入查詢條件"));
        return;
    }
    // Closed first, so the new where-clause built from the prefix replaces the old query before
    // the result is opened and reported on the status strip.
    master().close();
    condition.applyTo(master(), QStringLiteral("Select * from Clases where "));
    Widgets::openSearchResult(master(), m_statusStrip);
}

void TClasesFrm::ClearBitBtnClick()
{
    m_searchBar->clear();
}

// --- editing -----------------------------------------------------------------------------------

QString TClasesFrm::currentKey() const
{
    // Empty when the dataset is closed or has no current record (recNo below 0). The trim makes a
    // number of blanks count as no key.
    if (!master().isActive() || master().recNo() < 0)
        return QString();
    return master().fieldByName(QStringLiteral("ClsNo")).asString().trimmed();
}

void TClasesFrm::InsertBitBtnClick()
{
    // Ignored while closed or while a record is already being inserted or edited.
    if (!master().isActive() || master().isEditing())
        return;
    if (master().insert())
        m_grid->setFocus();
}

void TClasesFrm::EditBitBtnClick()
{
    // Editing and deleting need Browse and a non-blank number; a row whose number is all blanks
    // cannot be edited or deleted here.
    if (master().state() != TDataSet::State::Browse || currentKey().isEmpty())
        return;
    if (master().edit())
        m_grid->setFocus();
}

void TClasesFrm::DelBitBtnClick()
{
    if (master().state() != TDataSet::State::Browse || currentKey().isEmpty())
        return;
    // No confirmation is asked here; remove is called straight away.
    master().remove();
}

// Returns false when nothing is being edited or the post fails; closeEvent relies on this result.
bool TClasesFrm::DataSetPost1Execute()
{
    if (!master().isEditing())
        return false;
    // A cell still being typed belongs to the class: leaving the cell commits it.
    const QWidget* focused = QApplication::focusWidget();
    // Focus inside the grid but not on the grid itself means a cell editor is open; clearing the
    // current index leaves the cell so its text reaches the record.
    if (focused && focused != m_grid && m_grid->isAncestorOf(focused))
        m_grid->setCurrentIndex(QModelIndex());
    // Checked again because leaving the cell may already have ended the edit.
    if (!master().isEditing())
        return false;
    return master().post();
}

void TClasesFrm::CancelBitBtnClick()
{
    // Cancel only when a record is being inserted or edited; in Browse it does nothing.
    if (master().isEditing())
        master().cancel();
}

void TClasesFrm::BPntBitBtnClick()
{
    // Needs a current class and a report module. The job runs through the status strip, which
    // supplies the progress object.
    if (currentKey().isEmpty() || !m_context.reportDM)
        return;
    m_statusStrip->run([this](ReportProgress* progress) {
        m_context.reportDM->PrintMasterList(master(), progress, SubjectListKind);
    });
}
