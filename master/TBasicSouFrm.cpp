/*
 * Implements the shared window for the large master tables: a search header over three tabs (the
 * record's editors, a list grid, a transaction history) and a status strip. The constructor builds
 * every widget and binds it to the master dataset through m_masterSource, while start() does the
 * first open, state change and activation, and must be called once after construction. A search
 * turns the header's edits into a SearchCondition and reopens the master. The edit buttons move
 * the master between browse, insert and edit, and DataSetPost1Execute saves in a fixed order. A
 * history button runs the history procedure from Settings into the three read-only history
 * datasets, and a double-click on a history line jumps to its document.
 */
#include "master/TBasicSouFrm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "data/DocumentLifecycle.h"
#include "data/Privileges.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/procedures/HistoryDetail.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/FieldGrid.h"
#include "widgets/Jump.h"
#include "widgets/MdiActivation.h"
#include "widgets/TCompanyCombo.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TNavigator.h"
#include "widgets/TSearchBar.h"
#include "widgets/TSouGrid.h"
#include "widgets/TStatusStrip.h"

namespace {

// Shown when every search edit yields no condition; NotFound serves both an empty search and an
// empty history, and QueryFailed serves a failed open or history call.
const QString NoCondition = QStringLiteral("請輸入查詢條件");
const QString NotFound = QStringLiteral("查無資料，請重新查詢");
const QString QueryFailed = QStringLiteral("無法查詢，請檢查網路");

// One history button: tag is handed to QuBitBtnClick and on to the history procedure, name is its
// object name, and privPosition is the privilege position checked in FormCreate.
struct HistoryButton
{
    int tag;
    const char* name;
    const char* caption;
    int privPosition; ///< disabled when this position holds "N"; -1: none
};

// Both buildHistoryPage (creation, in this order) and FormCreate (visibility and privilege) walk
// this table, so a button added here appears in both places; AdjBitBtn has no privilege check.
const HistoryButton HistoryButtons[] = {
    {1, "QuBitBtn", "估價", 7},  {2, "OrdBitBtn", "訂貨", 8},  {3, "BuyBitBtn", "採購", 13},
    {4, "ImpBitBtn", "進貨", 9}, {5, "ExpBitBtn", "出貨", 10}, {6, "AdjBitBtn", "調整庫存", -1},
};

} // namespace

// The history datasets share the main connection. Opening the master waits for start() because a
// virtual call made during construction reaches only this class's version, not the child's.
TBasicSouFrm::TBasicSouFrm(const TWindowContext& context, const Settings& settings, QWidget* parent)
    : QWidget(parent), TranDetailDS(context.mainDM.MainADOCon, QStringLiteral("TranDetailDS")),
      SumDS(context.mainDM.MainADOCon, QStringLiteral("SumDS")),
      AllSumDS(context.mainDM.MainADOCon, QStringLiteral("AllSumDS")), m_context(context),
      m_settings(settings), m_masterSource(settings.master)
{
    // Every master() call dereferences settings.master, so a null master is a programming error;
    // only debug builds assert it.
    Q_ASSERT(settings.master);
    // The history datasets are only filled by loadRows in TranDetail, never edited.
    for (TDataSet* ds : {&TranDetailDS, &SumDS, &AllSumDS})
        ds->setReadOnly(true);
    // Typing does not start an edit: the user presses 新增 or 修改 first.
    m_masterSource.setAutoEdit(false);
    // Builds all widgets now; the editors and grids bind to m_masterSource, which is already
    // initialised at this point.
    FormCreate();
}

TBasicSouFrm::~TBasicSouFrm() = default;

void TBasicSouFrm::start()
{
    // A second call does nothing, so the initial query is never reopened over a search result.
    if (m_started)
        return;
    m_started = true;
    // A window opened by a jump finds its master open on the record asked for.
    if (!master().isActive() && !m_settings.initialQuery.isEmpty()) {
        master().setSql(m_settings.initialQuery);
        master().open();
    }
    // Runs the state handler once for the state the master is already in, so the key guard and the
    // child's buttons start out matching it.
    MasterDSouStateChange(master().state());
    FormActivate();
}

// --- layout ----------------------------------------------------------------------------------

void TBasicSouFrm::FormCreate()
{
    setWindowTitle(m_settings.caption);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    // The search header sits above the pages and stays visible on every tab.
    root->addWidget(buildSearchHeader());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_basicPage = buildBasicPage();
    m_listPage = buildListPage();
    m_historyPage = buildHistoryPage();
    // Tab indexes are 0 basic, 1 list, 2 history; children add further pages through
    // PageControl1().
    m_pages->addTab(m_basicPage, m_settings.basicCaption);
    m_pages->addTab(m_listPage, QStringLiteral("清單瀏覽"));
    m_pages->addTab(m_historyPage, QStringLiteral("交易明細"));
    root->addWidget(m_pages, 1);

    m_statusStrip = new TStatusStrip(this);
    root->addWidget(m_statusStrip);

    // Edit buttons by the user's right in this module, decided once.
    const Privileges::MasterButtons shown =
        Privileges::masterButtons(mainDM().PrivAt(m_settings.module), !master().isReadOnly());
    m_insertBtn->setVisible(shown.insert);
    m_editBtn->setVisible(shown.edit);
    // Save and cancel share one flag because each is only useful while the other is.
    m_postBtn->setVisible(shown.postCancel);
    m_cancelBtn->setVisible(shown.postCancel);
    m_delBtn->setVisible(shown.remove);

    // A button is shown only when its tag is listed in Settings::historyButtons; it is also
    // disabled when its privilege position holds 'N' (for BuyBitBtn, position 13).
    for (const HistoryButton& h : HistoryButtons) {
        QPushButton* b = findChild<QPushButton*>(QLatin1String(h.name));
        b->setVisible(m_settings.historyButtons.contains(h.tag));
        if (h.privPosition >= 0 && mainDM().PrivAt(h.privPosition) == QLatin1Char('N'))
            b->setEnabled(false);
    }
    // Users without the selector also lose the subtotal panel; TranDetail later shows or hides
    // that panel by the area it queried.
    const bool selector = companySelector();
    m_companyCaption->setVisible(selector);
    m_company->setVisible(selector);
    m_subtotalPanel->setVisible(selector);

    const QDate today = QDate::currentDate();
    m_toDate->setDate(today);
    m_fromDate->setDate(today.addMonths(-3)); // a shorter month clamps the day to its end

    // The handler is virtual, so a child's MasterDSouStateChange receives every later state change
    // of the master.
    connect(&m_masterSource, &TDataSource::stateChanged, this,
            [this](TDataSet::State state) { MasterDSouStateChange(state); });
    // Each time the key editor is entered, the number guard gets its chance to warn and move the
    // focus away.
    connect(m_keyEdit, &TDBEditNew::entered, this, &TBasicSouFrm::DBEditNew1Enter);
    m_pages->setCurrentIndex(0);
}

// One edit per search field, in Settings order; FindBitBtnClick reads edit i for searchFields[i],
// so the two lists must stay aligned. A column "Name" with no object name gets the edit
// "FindNameEdit".
QWidget* TBasicSouFrm::buildSearchHeader()
{
    QList<TSearchBar::Field> fields;
    for (const SearchField& f : m_settings.searchFields)
        fields << TSearchBar::Field{
            f.caption, f.objectName.isEmpty() ? QStringLiteral("Find%1Edit").arg(f.column)
                                              : f.objectName};
    m_searchBar = new TSearchBar(fields, this);
    m_searchBar->setObjectName(QStringLiteral("Panel1"));
    connect(m_searchBar, &TSearchBar::searchRequested, this, [this] { FindBitBtnClick(); });
    connect(m_searchBar, &TSearchBar::clearRequested, this, [this] { ClearBitBtnClick(); });
    return m_searchBar;
}

QWidget* TBasicSouFrm::buildBasicPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("BasicTabSheet"));
    auto* column = new QVBoxLayout(page);
    m_fields = new QGridLayout();
    m_keyEdit = new TDBEditNew(&m_masterSource, m_settings.keyField, page);
    m_keyEdit->setObjectName(QStringLiteral("DBEditNew1"));
    // Keys are entered in upper case; row 0, column 0 of the field grid is taken by the key.
    m_keyEdit->setCharCase(TDBEditNew::CharCase::Upper);
    addField(0, 0, m_settings.keyCaption, m_keyEdit);
    column->addLayout(m_fields);
    column->addStretch(1);

    m_basicButtons = new QHBoxLayout();
    m_basicButtons->addWidget(new TNavigator(&m_masterSource, QStringLiteral("DBNavigator1"), page));
    m_insertBtn = Widgets::button(QStringLiteral("新增"), QStringLiteral("InsertBitBtn"), page);
    m_editBtn = Widgets::button(QStringLiteral("修改"), QStringLiteral("EditBitBtn"), page);
    m_postBtn = Widgets::button(QStringLiteral("存檔"), QStringLiteral("PostBitBtn"), page);
    m_cancelBtn = Widgets::button(QStringLiteral("取消"), QStringLiteral("CancelBitBtn"), page);
    m_delBtn = Widgets::button(QStringLiteral("刪除"), QStringLiteral("DelBitBtn"), page);
    connect(m_insertBtn, &QPushButton::clicked, this, [this] { InsertBitBtnClick(); });
    connect(m_editBtn, &QPushButton::clicked, this, [this] { EditBitBtnClick(); });
    // The click ignores DataSetPost1Execute's result; the method shows its own messages.
    connect(m_postBtn, &QPushButton::clicked, this, [this] { DataSetPost1Execute(); });
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { CancelBitBtnClick(); });
    connect(m_delBtn, &QPushButton::clicked, this, [this] { DelBitBtnClick(); });
    for (QPushButton* b : {m_insertBtn, m_editBtn, m_postBtn, m_cancelBtn, m_delBtn})
        m_basicButtons->addWidget(b);
    m_basicButtons->addStretch(1);
    column->addLayout(m_basicButtons);
    return page;
}

QWidget* TBasicSouFrm::buildListPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("DetailTabSheet"));
    auto* column = new QVBoxLayout(page);
    // The list grid shows the master dataset itself, so it follows searches and edits with no
    // reload.
    m_listGrid = new TSouGrid(&master(), QStringLiteral("DBGrid2"), page);
    connect(m_listGrid, &TSouGrid::titleClicked, this,
            [this](int c) { DBGrid1TitleClick(m_listGrid, c); });
    column->addWidget(m_listGrid, 1);
    m_listButtons = new QHBoxLayout();
    m_listButtons->addWidget(new TNavigator(&m_masterSource, QStringLiteral("DBNavigator2"), page));
    m_listButtons->addStretch(1);
    column->addLayout(m_listButtons);
    return page;
}

QWidget* TBasicSouFrm::buildHistoryPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TranDTabSheet"));
    auto* column = new QVBoxLayout(page);

    auto* top = new QHBoxLayout();
    // The key and name editors here are read-only echoes of the current master record, telling
    // which record the history belongs to.
    auto* key = new TDBEditNew(&m_masterSource, m_settings.keyField, page);
    key->setObjectName(QStringLiteral("TranKeyEdit"));
    key->setReadOnly(true);
    auto* name = new TDBEditNew(&m_masterSource, m_settings.nameField, page);
    name->setObjectName(QStringLiteral("TranNameEdit"));
    name->setReadOnly(true);
    top->addWidget(key);
    top->addWidget(name, 1);
    top->addWidget(new QLabel(QStringLiteral("交易日期起"), page));
    m_fromDate = new TEnglishDate(page);
    m_fromDate->setObjectName(QStringLiteral("EnglishDate1"));
    top->addWidget(m_fromDate);
    top->addWidget(new QLabel(QStringLiteral("迄"), page));
    m_toDate = new TEnglishDate(page);
    m_toDate->setObjectName(QStringLiteral("EnglishDate2"));
    top->addWidget(m_toDate);
    column->addLayout(top);

    auto* totals = new QHBoxLayout();
    totals->addWidget(new QLabel(QStringLiteral("數量合計"), page));
    m_sumQty = new QLabel(page);
    m_sumQty->setObjectName(QStringLiteral("SumQtyLabel"));
    totals->addWidget(m_sumQty);
    m_sumPriceCaption = new QLabel(QStringLiteral("台幣金額合計"), page);
    m_sumPriceCaption->setObjectName(QStringLiteral("SumPriceCaption"));
    totals->addWidget(m_sumPriceCaption);
    m_sumPrice = new QLabel(page);
    m_sumPrice->setObjectName(QStringLiteral("SumPriceLabel"));
    totals->addWidget(m_sumPrice);
    m_companyShown = new QLabel(page);
    m_companyShown->setObjectName(QStringLiteral("SubCompLabel"));
    totals->addWidget(m_companyShown);
    totals->addStretch(1);
    column->addLayout(totals);

    // The subtotal panel shows per-company subtotals from SumDS and is visible only when a history
    // covered every company.
    m_subtotalPanel = new QWidget(page);
    m_subtotalPanel->setObjectName(QStringLiteral("Panel11"));
    auto* sub = new QVBoxLayout(m_subtotalPanel);
    sub->setContentsMargins(0, 0, 0, 0);
    m_subtotalGrid = new TSouGrid(&SumDS, QStringLiteral("DBGrid3"), m_subtotalPanel);
    m_subtotalGrid->setColumns({QStringLiteral("公司編號"), QStringLiteral("公司名稱"),
                                QStringLiteral("數量小計"), QStringLiteral("台幣價格小計")});
    connect(m_subtotalGrid, &TSouGrid::titleClicked, this,
            [this](int c) { DBGrid1TitleClick(m_subtotalGrid, c); });
    sub->addWidget(m_subtotalGrid);
    // A few companies: the history lines below get the room.
    m_subtotalPanel->setMaximumHeight(140);
    column->addWidget(m_subtotalPanel);

    m_historyGrid = new TSouGrid(&TranDetailDS, QStringLiteral("DBGrid1"), page);
    connect(m_historyGrid, &TSouGrid::titleClicked, this,
            [this](int c) { DBGrid1TitleClick(m_historyGrid, c); });
    connect(m_historyGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    column->addWidget(m_historyGrid, 1);

    auto* bottom = new QHBoxLayout();
    m_companyCaption = new QLabel(QStringLiteral("公司名稱"), page);
    m_companyCaption->setObjectName(QStringLiteral("CompanyLabel"));
    bottom->addWidget(m_companyCaption);
    m_company = new TCompanyCombo(page);
    m_company->setObjectName(QStringLiteral("DBLookupComboBox1"));
    bottom->addWidget(m_company);
    for (const HistoryButton& h : HistoryButtons) {
        QPushButton* b = Widgets::button(QString::fromUtf8(h.caption), QLatin1String(h.name), page);
        b->setProperty("tag", h.tag);
        // Each button captures its own tag, so QuBitBtnClick receives 1 to 6 as listed in
        // HistoryButtons.
        connect(b, &QPushButton::clicked, this, [this, tag = h.tag] { QuBitBtnClick(tag); });
        bottom->addWidget(b);
    }
    m_printBtn = Widgets::button(QStringLiteral("明細列印"), QStringLiteral("DPntBitBtn"), page);
    // Printing stays disabled until TranDetail has loaded rows; closeHistory disables it again.
    m_printBtn->setEnabled(false);
    connect(m_printBtn, &QPushButton::clicked, this, [this] { DPntBitBtnClick(); });
    bottom->addWidget(m_printBtn);
    bottom->addStretch(1);
    column->addLayout(bottom);
    return page;
}

void TBasicSouFrm::addField(int row, int column, const QString& caption, QWidget* editor, int span)
{
    Widgets::addField(m_fields, row, column, caption, editor, span);
}

void TBasicSouFrm::showStatus(const QString& text)
{
    m_statusStrip->showStatus(text);
}

void TBasicSouFrm::showCount()
{
    // A closed or empty master clears the status text instead of showing a count of zero.
    const bool rows = master().isActive() && !master().isEmpty();
    showStatus(rows ? QStringLiteral("資料筆數: ") + QString::number(master().recordCount())
                    : QString());
}

// When the count is not known yet, the deferred check in FindBitBtnClick shows it instead.
void TBasicSouFrm::followCount()
{
    // A large result not counted yet shows its count once it is (FindBitBtnClick).
    if (master().isRowCountKnown())
        showCount();
}

void TBasicSouFrm::runJob(const std::function<void(ReportProgress*)>& job)
{
    m_statusStrip->run(job);
}

QLineEdit* TBasicSouFrm::searchEdit(int index) const
{
    return m_searchBar->edit(index);
}

// Privilege characters compare by code, and 'N' sorts above '1', so both tests are needed: 'N'
// fails, '0' fails, '1' or '2' passes, and only for a head-office login.
bool TBasicSouFrm::companySelector() const
{
    const QChar c = mainDM().PrivAt(Privileges::BranchQuery);
    return mainDM().LoginArea() == Privileges::HeadOffice && c != QLatin1Char('N') &&
           c >= QLatin1Char('1');
}

// --- activation and closing --------------------------------------------------------------------

void TBasicSouFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormActivate is handed to Widgets::followActivation here rather than called directly.
    Widgets::followActivation(this, [this] { FormActivate(); });
}

void TBasicSouFrm::FormActivate()
{
    // The first activation opens the company dataset and fills the combo; if the dataset is
    // already open, the combo is filled only while it is still empty, so a later activation does
    // not refill it.
    if (!mainDM().SubCompDS.isActive()) {
        mainDM().SubCompDS.open();
        fillCompanies();
    } else if (m_company->count() == 0) {
        fillCompanies();
    }
}

void TBasicSouFrm::fillCompanies()
{
    m_company->fill(mainDM().SubCompDS);
}

void TBasicSouFrm::closeEvent(QCloseEvent* event)
{
    // mayClose gets whether the master holds unsaved work plus callbacks to save or discard it;
    // when it refuses, the close is ignored and the window stays open. After FormClose the
    // question is skipped.
    if (!m_closed && !TDialogs::mayClose(
                         holdsUnsavedWork(master()), [this] { return DataSetPost1Execute(); },
                         [this] { CancelBitBtnClick(); })) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TBasicSouFrm::FormClose()
{
    // Runs once: closeEvent and a child can both reach it.
    if (m_closed)
        return;
    m_closed = true;
    master().close();
    TranDetailDS.close();
    SumDS.close();
    AllSumDS.close();
    // The shared company dataset on mainDM is closed here as well.
    mainDM().SubCompDS.close();
}

// --- search ------------------------------------------------------------------------------------

void TBasicSouFrm::FindBitBtnClick()
{
    // A field with its own condition callback gets the typed text only when it is not blank;
    // otherwise addText receives the raw text, blank included, and SearchCondition decides what
    // blank adds.
    SearchCondition condition(mainDM().MainADOCon.backend(), master().table());
    for (int i = 0; i < m_settings.searchFields.size(); ++i) {
        const SearchField& field = m_settings.searchFields.at(i);
        const QString typed = m_searchBar->edit(i)->text();
        if (field.condition && !typed.trimmed().isEmpty())
            field.condition(condition, typed);
        else
            condition.addText(field.column, typed);
    }
    // With no condition at all, the master and its rows are left untouched.
    if (condition.isEmpty()) {
        TDialogs::warning(NoCondition);
        return;
    }
    // The master is closed before its SQL is replaced and reopened.
    master().close();
    condition.applyTo(master(), m_settings.selectPrefix, m_settings.selectSuffix);
    if (!master().open()) {
        TDialogs::error(QueryFailed);
        return;
    }
    if (master().isEmpty()) {
        showStatus(QString());
        TDialogs::warning(NotFound);
        return;
    }
    if (master().isRowCountKnown()) {
        showCount();
        return;
    }
    // A large result shows its first rows now; its rows are counted once the grid has painted them.
    showStatus(QString());
    // A zero-interval single-shot timer fires once control is back in the event loop; the timer
    // deletes itself in its own slot.
    auto* later = new QTimer(this);
    later->setSingleShot(true);
    connect(later, &QTimer::timeout, this, [this, later] {
        later->deleteLater();
        // A later search (or closing) has replaced this result: it shows its own count.
        if (master().isActive() && !master().isEmpty() && m_statusStrip->status().isEmpty())
            showCount();
    });
    later->start(0);
}

void TBasicSouFrm::ClearBitBtnClick()
{
    m_searchBar->clear();
}

// --- editing -----------------------------------------------------------------------------------

QString TBasicSouFrm::currentKey() const
{
    // No current row (recNo below 0) or a closed master yields empty; because of the trim, a key
    // of spaces also counts as none.
    if (!master().isActive() || master().recNo() < 0)
        return QString();
    return master().fieldByName(m_settings.keyField).asString().trimmed();
}

void TBasicSouFrm::InsertBitBtnClick()
{
    // Ignored while the master is closed or already inserting or editing; on success the key
    // editor gets the focus.
    if (!master().isActive())
        return;
    if (master().isEditing())
        return;
    if (master().insert())
        m_keyEdit->setFocus();
}

void TBasicSouFrm::EditBitBtnClick()
{
    // Editing starts only from Browse on a record that has a key.
    if (master().state() != TDataSet::State::Browse || currentKey().isEmpty())
        return;
    master().edit();
}

void TBasicSouFrm::CancelBitBtnClick()
{
    if (master().isEditing())
        master().cancel();
}

void TBasicSouFrm::DelBitBtnClick()
{
    // Deleting follows the same rule as editing; after a successful delete the shown count
    // follows.
    if (master().state() != TDataSet::State::Browse || currentKey().isEmpty())
        return;
    if (master().remove())
        followCount();
}

bool TBasicSouFrm::DataSetPost1Execute()
{
    TDataSet& ds = master();
    // Nothing to save: false, which callers treat as nothing saved.
    if (!ds.isEditing())
        return false;
    // Text still being typed belongs to the record before anything is checked or compared; the
    // editors hand it over once, here.
    if (!ds.takeTypedText())
        return false;
    if (!checkRequired() || !checkBeforePost())
        return false;
    // An unchanged record is cancelled rather than posted, and the result is still false.
    if (!ds.hasPendingChanges()) {
        ds.cancel();
        return false;
    }
    // The change date is stamped only after every check has passed, so a stopped save leaves it
    // untouched.
    ds.fieldByName(QStringLiteral("WDate")).setValue(QDate::currentDate().startOfDay());
    TField& key = ds.fieldByName(m_settings.keyField);
    // The change log describes the record itself (the data layer's rule), the number change too.
    if (ds.state() == TDataSet::State::Edit && key.isChanged() &&
        !TDialogs::confirm(QStringLiteral("編號是否確定修改？")))
        key.setValue(key.oldValue());
    if (!ds.post())
        return false;
    followCount();
    return true;
}

// Each required field is trimmed in place and a whitespace-only value becomes null; the first
// blank one stops the save. "  AB " is stored as "AB", while "   " warns with that field's message
// and focuses its editor.
bool TBasicSouFrm::checkRequired()
{
    TDataSet& ds = master();
    for (const RequiredField& r : std::as_const(m_settings.required)) {
        TField& f = ds.fieldByName(r.field);
        const QString trimmed = f.asString().trimmed();
        if (trimmed != f.asString())
            f.setValue(trimmed.isEmpty() ? QVariant() : QVariant(trimmed));
        if (trimmed.isEmpty()) {
            TDialogs::warning(r.message);
            if (auto* editor = findChild<QWidget*>(r.editor))
                editor->setFocus();
            return false;
        }
    }
    return true;
}

bool TBasicSouFrm::canChangeNumber() const
{
    return Privileges::canChangeNumber(mainDM().PrivAt(m_settings.module));
}

void TBasicSouFrm::MasterDSouStateChange(TDataSet::State state)
{
    // Without the right to change numbers the key of an existing record stays as it is.
    if (!m_settings.keyGuardMessage.isEmpty())
        m_keyEdit->setReadOnly(state == TDataSet::State::Edit && !canChangeNumber());
}

void TBasicSouFrm::DBEditNew1Enter()
{
    // The same conditions as the read-only rule above; when they hold, the user is warned and sent
    // to the editor named in Settings, if it exists.
    if (m_settings.keyGuardMessage.isEmpty() || master().state() != TDataSet::State::Edit ||
        canChangeNumber())
        return;
    TDialogs::warning(m_settings.keyGuardMessage);
    if (auto* editor = findChild<QWidget*>(m_settings.keyGuardEditor))
        editor->setFocus();
}

void TBasicSouFrm::copyToOtherPartner(PartnerRules::Side from)
{
    // Needs a current key and no edit in progress; copying from Supplier targets the customer file
    // and the other way round.
    if (currentKey().isEmpty() || master().isEditing())
        return;
    const bool toCustomer = from == PartnerRules::Side::Supplier;
    if (!TDialogs::confirm(toCustomer ? QStringLiteral("確定轉至客戶檔嗎？")
                                      : QStringLiteral("確定轉至供應商檔嗎？")))
        return;
    const QString number = master().fieldByName(m_settings.keyField).asString();
    const QString failed = QStringLiteral("轉檔失敗，請檢查資料...");
    const PartnerRules::Match m = PartnerRules::findTarget(
        mainDM(), toCustomer ? PartnerRules::Side::Customer : PartnerRules::Side::Supplier, number);
    // ok false means the lookup in the target file itself failed; found means a record with that
    // number already exists there, and the user sees its number, name and contact before
    // confirming.
    if (!m.ok) {
        TDialogs::error(failed);
        return;
    }
    if (m.found && !TDialogs::confirm((toCustomer ? QStringLiteral("客戶資料已存在\n")
                                                  : QStringLiteral("供應商資料已存在\n")) +
                                      m.number + QLatin1Char('\n') + m.name + QLatin1Char('\n') +
                                      m.contact + QLatin1Char('\n') +
                                      QStringLiteral("確定轉入嗎？")))
        return;
    // Any outcome other than Copied is reported as the same failure.
    if (PartnerRules::copy(mainDM(), from, number, m_settings.logItem) !=
        PartnerRules::CopyOutcome::Copied) {
        TDialogs::error(failed);
        return;
    }
    TDialogs::information(QStringLiteral("轉檔完成"));
}

// --- history -----------------------------------------------------------------------------------

QString TBasicSouFrm::historyArea() const
{
    // Only privilege '1' lets the combo choose the area; with '2' the selector is visible
    // (companySelector) but the query still uses the login area.
    if (mainDM().LoginArea() == Privileges::HeadOffice &&
        mainDM().PrivAt(Privileges::BranchQuery) == QLatin1Char('1')) {
        return m_company->codeOrAll();
    }
    return mainDM().LoginArea();
}

void TBasicSouFrm::QuBitBtnClick(int tag)
{
    // Children override this to handle tags of their own and call the base for the rest.
    TranDetail(tag);
}

void TBasicSouFrm::closeHistory()
{
    TranDetailDS.close();
    SumDS.close();
    AllSumDS.close();
    m_historyOpen = false;
    m_printBtn->setEnabled(false);
    // With AllSumDS closed, showTotals clears both total labels.
    showTotals();
}

void TBasicSouFrm::showTotals()
{
    // The totals come from the "sum" and "sum_1" columns of AllSumDS's current row, or are blank
    // when it is closed or empty.
    const bool open = AllSumDS.isActive() && !AllSumDS.isEmpty();
    m_sumQty->setText(open ? AllSumDS.fieldByName(QStringLiteral("sum")).displayText() : QString());
    m_sumPrice->setText(open ? AllSumDS.fieldByName(QStringLiteral("sum_1")).displayText()
                             : QString());
}

void TBasicSouFrm::TranDetail(int tag)
{
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    // A date text starting with a space counts as not entered, just like an invalid date.
    if (m_fromDate->text().startsWith(QLatin1Char(' ')) || !m_fromDate->date().isValid()) {
        TDialogs::warning(QStringLiteral("請設定查詢起始日期"));
        m_fromDate->setFocus();
        return;
    }
    if (m_toDate->text().startsWith(QLatin1Char(' ')) || !m_toDate->date().isValid()) {
        TDialogs::warning(QStringLiteral("請設定查詢迄止日期"));
        m_toDate->setFocus();
        return;
    }
    if (!m_settings.history) {
        TDialogs::error(QueryFailed);
        return;
    }
    const QString area = historyArea();
    // Controls stay disabled while the datasets are reloaded; resume re-enables them on every exit
    // after this point.
    TranDetailDS.disableControls();
    SumDS.disableControls();
    AllSumDS.disableControls();
    const auto resume = [this] {
        TranDetailDS.enableControls();
        SumDS.enableControls();
        AllSumDS.enableControls();
    };
    TranDetailDS.close();
    const Procedures::DetailResult r = m_settings.history(
        mainDM().MainADOCon, tag, m_fromDate->date(), m_toDate->date(), key, area);
    if (!r.ok()) {
        closeHistory();
        resume();
        TDialogs::error(QueryFailed);
        return;
    }
    // No lines, or a first line whose first column is blank, means nothing was found, and the old
    // history is cleared as well.
    if (r.lines.isEmpty() || r.lines.rows.first().value(0).toString().trimmed().isEmpty()) {
        closeHistory();
        resume();
        TDialogs::warning(NotFound);
        return;
    }
    // The number column is named by the kind of document asked for; the jump goes by this name.
    TranDetailDS.loadRows(r.lines.columns, r.lines.rows);
    m_companyShown->setText(m_company->currentIndex() >= 0 ? m_company->currentText() : QString());
    // Per-company subtotals are loaded only for the area "%"; for any single area SumDS is closed
    // and its panel hidden.
    if (area == QLatin1String("%")) {
        SumDS.loadRows(r.subtotals.columns, r.subtotals.rows);
        m_subtotalPanel->setVisible(true);
    } else {
        SumDS.close();
        m_subtotalPanel->setVisible(false);
    }
    AllSumDS.loadRows(r.totals.columns, r.totals.rows);
    m_historyOpen = true;
    m_printBtn->setEnabled(true);
    resume();
    showTotals();
}

void TBasicSouFrm::DPntBitBtnClick()
{
    // Printing needs loaded history rows and a report module.
    if (!TranDetailDS.isActive() || TranDetailDS.isEmpty() || !reportDM())
        return;
    runJob([this](ReportProgress* progress) { reportDM()->PrintDetailReport(TranDetailDS, progress); });
}

void TBasicSouFrm::DBGrid1TitleClick(TSouGrid* grid, int column)
{
    // Sorting is left to the grid, which keeps one sort flag per grid.
    if (grid)
        grid->titleClick(column);
}

void TBasicSouFrm::DBGrid1DblClick()
{
    const QModelIndex cell = m_historyGrid->currentIndex();
    // Works only on a first-column cell of a loaded history; a line of another company is refused
    // with a warning.
    if (!m_historyOpen || !TranDetailDS.isActive() || !cell.isValid() || cell.column() != 0)
        return;
    const int row = cell.row();
    const QString company =
        TranDetailDS.value(row, QStringLiteral("公司編號")).toString().trimmed();
    if (company != mainDM().LoginArea()) {
        TDialogs::warning(QStringLiteral("非本公司資料，請至分公司單據中查詢"));
        return;
    }
    const QString text = TranDetailDS.value(row, 0).toString().trimmed();
    // The history names a line's kind by a prefix of its number or by the number column's name.
    struct Target
    {
        const char* key;
        int kind;
    };
    static const Target prefixes[] = {
        {"進貨", 4}, {"退出", 6}, {"出貨", 3}, {"退回", 5}, {"櫃台", 12},
    };
    static const Target columns[] = {
        {"估價單號", 1},
        {"訂貨單號", 7},
        {"採購單號", 2},
    };
    int kind = -1;
    QString number = text;
    // The prefixes differ in their first two characters, so at most one matches. "出貨 12345" gives
    // kind 3, and mid(2,10) trimmed gives "12345".
    for (const Target& t : prefixes) {
        if (text.left(2) == QString::fromUtf8(t.key)) {
            kind = t.kind;
            number = text.mid(2, 10).trimmed();
        }
    }
    const QString columnName = TranDetailDS.field(0).name();
    // The column name is consulted only when no prefix matched; the number is then the whole cell
    // text.
    for (const Target& t : columns) {
        if (kind < 0 && columnName == QString::fromUtf8(t.key))
            kind = t.kind;
    }
    // A number that is not one finds nothing: no window opens.
    bool ok = false;
    const int pno = number.toInt(&ok);
    // A text that is not an integer, or a line of no known kind, opens nothing.
    if (kind >= 0 && ok)
        Jump::toDocument(m_context, kind, pno);
}

void TBasicSouFrm::setAmountTotalVisible(bool visible)
{
    // The caption and the amount are hidden and shown together.
    m_sumPriceCaption->setVisible(visible);
    m_sumPrice->setVisible(visible);
}
