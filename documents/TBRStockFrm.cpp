#include "documents/TBRStockFrm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Privileges.h"
#include "data/Schema.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/FieldGrid.h"
#include "widgets/Jump.h"
#include "widgets/MdiActivation.h"
#include "widgets/SearchResult.h"
#include "widgets/TBoundMemo.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TDBSpinEdit.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TNavigator.h"
#include "widgets/TSearchBar.h"
#include "widgets/TSouGrid.h"
#include "widgets/TStatusStrip.h"

namespace {

constexpr int Kind = 0;

/// The adjustments with their adjuster's name: a user code is unique only within its branch.
const QString Select =
    QStringLiteral("select BRStock.*,UserPass.UsName from BRStock left outer join UserPass on "
                   "(BRStock.UsCode=UserPass.UsCode and BRStock.SArea=UserPass.SArea) where ");

const QString NoCondition = QStringLiteral("請輸入查詢條件");
const QString QueryFailed = QStringLiteral("無法查詢，請檢查網路");

const DocKindDef& kindDef()
{
    return *Schema::docKind(Kind);
}

} // namespace

TBRStockFrm::TBRStockFrm(const TWindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_dataSet(context.mainDM.BRStockDS), m_source(&m_dataSet)
{
    // Typing does not start an edit: the user presses 新增 or 修改 first.
    m_source.setAutoEdit(false);
    FormCreate();
}

TBRStockFrm::~TBRStockFrm() = default;

void TBRStockFrm::start()
{
    if (m_started)
        return;
    m_started = true;
    // The list starts empty.
    m_dataSet.close();
    m_dataSet.setSql(Select + QStringLiteral("0=1"));
    if (!m_dataSet.open())
        TDialogs::error(QueryFailed);
    MasterDSouStateChange(m_dataSet.state());
    FormActivate();
}

// --- layout ----------------------------------------------------------------------------------

void TBRStockFrm::FormCreate()
{
    setWindowTitle(kindDef().logItem);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(buildSearchBar());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildEntryPage(), QStringLiteral("調整庫存檔"));
    auto* listPage = new QWidget(this);
    listPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* listColumn = new QVBoxLayout(listPage);
    m_grid = new TSouGrid(&m_dataSet, QStringLiteral("DBGrid1"), listPage);
    m_grid->setColumns(
        {QStringLiteral("BookNo"), QStringLiteral("Qty"), QStringLiteral("EDate"),
         QStringLiteral("UsCode"), QStringLiteral("UsName"), QStringLiteral("BRReason")},
        {QStringLiteral("書碼"), QStringLiteral("數量"), QStringLiteral("日期"),
         QStringLiteral("使用者代號"), QStringLiteral("使用者名稱"), QStringLiteral("原因")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSortPrefix(QStringLiteral("SArea,"));
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    listColumn->addWidget(m_grid);
    m_pages->addTab(listPage, QStringLiteral("清單瀏覽"));
    root->addWidget(m_pages, 1);

    root->addWidget(buildButtons());
    m_statusStrip = new TStatusStrip(this);
    m_statusStrip->setObjectName(QStringLiteral("StatusBar1"));
    root->addWidget(m_statusStrip);

    applyPrivileges();
    connect(&m_source, &TDataSource::stateChanged, this,
            [this](TDataSet::State state) { MasterDSouStateChange(state); });
    m_pages->setCurrentIndex(0);
}

QWidget* TBRStockFrm::buildSearchBar()
{
    m_searchBar = new TSearchBar({{QStringLiteral("查詢書籍編號"), QStringLiteral("Edit1")},
                                  {QStringLiteral("使用者名稱"), QStringLiteral("Edit2")}},
                                 this);
    m_searchBar->setObjectName(QStringLiteral("Panel1"));
    m_searchBar->addDateRange();
    connect(m_searchBar, &TSearchBar::searchRequested, this, [this] { FindBitBtnClick(); });
    connect(m_searchBar, &TSearchBar::clearRequested, this, [this] { ClearBitBtnClick(); });
    return m_searchBar;
}

QWidget* TBRStockFrm::buildEntryPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* fields = new QGridLayout(page);

    QPushButton* bookBtn = Widgets::button(QStringLiteral("書碼"), QStringLiteral("BitBtn1"), page);
    connect(bookBtn, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    m_bookEdit = new TDBEditNew(&m_source, QStringLiteral("BookNo"), page);
    m_bookEdit->setObjectName(QStringLiteral("DBEditNew1"));
    m_bookEdit->setCharCase(TDBEditNew::CharCase::Upper);
    fields->addWidget(bookBtn, 0, 0);
    fields->addWidget(m_bookEdit, 0, 1);

    auto* date = new TDBEnglishDate(&m_source, QStringLiteral("EDate"), page);
    date->setObjectName(QStringLiteral("EDate"));
    Widgets::addField(fields, 1, 0, QStringLiteral("日  期"), date);

    m_qtyEdit = new TDBSpinEdit(&m_source, QStringLiteral("Qty"), page);
    m_qtyEdit->setObjectName(QStringLiteral("DBSpinEdit1"));
    Widgets::addField(fields, 2, 0, QStringLiteral("增加/減少"), m_qtyEdit);
    fields->addWidget(new QLabel(QStringLiteral("本"), page), 2, 2);

    // The adjuster is the user who saved it, as the login gives it.
    auto* user = new TDBEditNew(&m_source, QStringLiteral("UsCode"), page);
    user->setObjectName(QStringLiteral("UsCode"));
    user->setReadOnly(true);
    Widgets::addField(fields, 3, 0, QStringLiteral("調整者"), user);
    auto* name = new TDBEditNew(&m_source, QStringLiteral("UsName"), page);
    name->setObjectName(QStringLiteral("UsName"));
    name->setReadOnly(true);
    Widgets::addField(fields, 3, 1, QStringLiteral("姓  名"), name);

    auto* reason = new TBoundMemo(&m_source, QStringLiteral("BRReason"), page);
    reason->setObjectName(QStringLiteral("BRReason"));
    Widgets::addField(fields, 4, 0, QStringLiteral("原因"), reason, 2);
    fields->setRowStretch(5, 1);
    fields->setColumnStretch(4, 1);
    return page;
}

QWidget* TBRStockFrm::buildButtons()
{
    auto* buttons = new Widgets::ButtonRow(QStringLiteral("Panel3"), this);
    buttons->addWidget(new TNavigator(&m_source, QStringLiteral("DBNavigator1"), buttons));
    const auto add = [buttons](const QString& text, const QString& name, std::function<void()> run) {
        return buttons->add(text, name, std::move(run));
    };
    // The edit buttons sit together next to the navigator: a hidden one leaves no gap.
    m_insertBtn = add(QStringLiteral("新增"), QStringLiteral("InsertBitBtn"),
                      [this] { DataSetInsert1Execute(); });
    m_editBtn =
        add(QStringLiteral("修改"), QStringLiteral("EditBitBtn"), [this] { EditBitBtnClick(); });
    m_postBtn = add(QStringLiteral("存檔"), QStringLiteral("PostBitBtn"),
                    [this] { DataSetPost1Execute(); });
    m_cancelBtn = add(QStringLiteral("取消"), QStringLiteral("CancelBitBtn"),
                      [this] { DataSetCancel1Execute(); });
    buttons->addStretch();
    m_printBtn =
        add(QStringLiteral("清單列印"), QStringLiteral("PntBitBtn"), [this] { PntBitBtnClick(); });
    return buttons;
}

void TBRStockFrm::applyPrivileges()
{
    // Adjustments are never deleted, whatever the character grants.
    const Privileges::DocumentButtons shown = Privileges::documentButtons(
        mainDM().PrivAt(kindDef().privIndex), Privileges::isManager(mainDM().LoginPriv()));
    m_insertBtn->setVisible(shown.insert);
    m_editBtn->setVisible(shown.edit);
    m_postBtn->setVisible(shown.postCancel);
    m_cancelBtn->setVisible(shown.postCancel);
}

void TBRStockFrm::MasterDSouStateChange(TDataSet::State state)
{
    // A saved adjustment has moved the stock: only its date and reason may change.
    const bool edit = state == TDataSet::State::Edit;
    m_bookEdit->setEnabled(!edit);
    m_qtyEdit->setEnabled(!edit);
    const bool editing = edit || state == TDataSet::State::Insert;
    m_printBtn->setEnabled(!editing);
}

// --- activation and closing --------------------------------------------------------------------

void TBRStockFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Widgets::followActivation(this, [this] { FormActivate(); });
}

void TBRStockFrm::useKind()
{
    mainDM().DocKind = kindDef().kind;
}

void TBRStockFrm::FormActivate()
{
    useKind();
}

void TBRStockFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TBRStockFrm::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_dataSet.close();
}

// --- search ------------------------------------------------------------------------------------

void TBRStockFrm::FindBitBtnClick()
{
    // A search never throws away an adjustment being typed.
    if (m_dataSet.isEditing())
        return;
    SearchCondition c(m_dataSet.connection().backend(), QStringLiteral("BRStock"));
    c.addText(QStringLiteral("BRStock.BookNo"), m_searchBar->edit(0)->text());
    c.addText(QStringLiteral("UserPass.UsName"), m_searchBar->edit(1)->text());
    c.addDays(QStringLiteral("BRStock.EDate"), m_searchBar->fromDate()->date(), m_searchBar->toDate()->date());
    if (c.isEmpty()) {
        TDialogs::information(NoCondition);
        return;
    }
    c.add(QStringLiteral("BRStock.SArea = :area"),
          {{QStringLiteral("area"), mainDM().LoginArea()}});
    m_dataSet.close();
    c.applyTo(m_dataSet, Select, QStringLiteral(" order by BRStock.PNo"));
    Widgets::openSearchResult(m_dataSet, m_statusStrip);
}

void TBRStockFrm::ClearBitBtnClick()
{
    m_searchBar->clear();
}

// --- editing -----------------------------------------------------------------------------------

void TBRStockFrm::DataSetInsert1Execute()
{
    if (!m_dataSet.isActive() || m_dataSet.isEditing())
        return;
    if (!m_dataSet.append())
        return;
    m_pages->setCurrentIndex(0);
    m_bookEdit->setFocus();
}

void TBRStockFrm::EditBitBtnClick()
{
    if (m_dataSet.state() != TDataSet::State::Browse || m_dataSet.isEmpty())
        return;
    m_dataSet.edit();
    m_pages->setCurrentIndex(0);
}

bool TBRStockFrm::DataSetPost1Execute()
{
    if (!m_dataSet.isEditing())
        return false;
    // The book field refuses blanks without a word, so a blank typed over it is caught here and
    // named as what is missing.
    const bool blankTyped = m_bookEdit->text().trimmed().isEmpty();
    if (!blankTyped) {
        // Text still being typed belongs to the record before anything is checked.
        bool accepted = true;
        emit m_dataSet.aboutToPost(&accepted);
        if (!accepted)
            return false;
    }
    TField& book = m_dataSet.fieldByName(QStringLiteral("BookNo"));
    const QString number = book.asString().trimmed();
    if (blankTyped || number.isEmpty()) {
        TDialogs::warning(QStringLiteral("請輸入書籍編號"));
        m_pages->setCurrentIndex(0);
        m_bookEdit->setFocus();
        return false;
    }
    if (number != book.asString() && m_dataSet.state() == TDataSet::State::Insert)
        book.setValue(number);
    // The change log's remark is made by the save itself, once the server has numbered the row.
    return m_dataSet.post();
}

void TBRStockFrm::DataSetCancel1Execute()
{
    if (m_dataSet.isEditing())
        m_dataSet.cancel();
}

// --- jump and list print -----------------------------------------------------------------------

void TBRStockFrm::BitBtn1Click()
{
    const bool row = m_dataSet.isActive() && m_dataSet.recNo() >= 0;
    Jump::toBook(m_context,
                 row ? m_dataSet.fieldByName(QStringLiteral("BookNo")).asString() : QString());
}

void TBRStockFrm::PntBitBtnClick()
{
    if (!m_context.reportDM || m_dataSet.isEditing() || !m_dataSet.isActive() ||
        m_dataSet.isEmpty())
        return;
    m_statusStrip->run([this](ReportProgress* progress) {
        m_context.reportDM->PrintStockAdjustment(m_dataSet, progress);
    });
}
