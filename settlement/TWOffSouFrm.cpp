#include "settlement/TWOffSouFrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Privileges.h"
#include "data/Schema.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/FieldGrid.h"
#include "widgets/Jump.h"
#include "widgets/MdiActivation.h"
#include "widgets/SearchResult.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TNavigator.h"
#include "widgets/TSearchBar.h"
#include "widgets/TSouGrid.h"
#include "widgets/TStatusStrip.h"

namespace {

const QString NoCondition = QStringLiteral("請輸入查詢條件");
const QString QueryFailed = QStringLiteral("無法查詢，請檢查網路");
const QString OpenColumn = QStringLiteral("OffPay");

/// The open amount of a line (未付款金額) is no column of the table: it is worked out per row by
/// TMainDM::OffPay and shown as the amounts beside it are.
class OpenAmountDelegate : public QStyledItemDelegate
{
public:
    explicit OpenAmountDelegate(TSouGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        TDataSet& lines = *m_grid->dataSet();
        option->text = lines.fieldByName(QStringLiteral("SPay"))
                           .textOf(TMainDM::OffPay(lines, index.row()), true);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    TSouGrid* m_grid;
};

} // namespace

TWOffSouFrm::TWOffSouFrm(const TWindowContext& context, WriteOffs::Side side,
                         const Settings& settings, QWidget* parent)
    : QWidget(parent), m_context(context), m_side(WriteOffs::sideDef(side)), m_settings(settings),
      m_header(context.mainDM.DataSetByName(m_side.kind.headerDataSet)),
      m_lines(context.mainDM.DataSetByName(m_side.kind.detailDataSet)),
      m_totals(context.mainDM.DataSetByName(m_side.kind.totalsDataSet)), m_masterSource(m_header),
      m_partySource(side == WriteOffs::Side::Payables ? &context.mainDM.VenDS
                                                      : &context.mainDM.CustDS),
      m_totalsSource(m_totals)
{
    Q_ASSERT(m_header && m_lines && m_totals);
    // Typing does not start an edit: the user presses 修改 first.
    m_masterSource.setAutoEdit(false);
    FormCreate();
}

TWOffSouFrm::~TWOffSouFrm() = default;

TDataSet& TWOffSouFrm::party() const
{
    return m_side.side == WriteOffs::Side::Payables ? mainDM().VenDS : mainDM().CustDS;
}

void TWOffSouFrm::start()
{
    if (m_started)
        return;
    m_started = true;
    // A window opened by a jump finds its header open on the write-off asked for.
    if (!header().isActive()) {
        WriteOffs::ApplyOpen(header(), m_side.side, mainDM().LoginArea());
        if (!header().open())
            TDialogs::error(QueryFailed);
    }
    for (TDataSet* ds : {m_lines, m_totals}) {
        if (!ds->isActive())
            ds->open();
    }
    MasterDSouStateChange(header().state());
    FormActivate();
    showTotals();
}

// --- layout ----------------------------------------------------------------------------------

void TWOffSouFrm::FormCreate()
{
    setWindowTitle(m_side.kind.logItem);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(buildSearchBar());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildConvertPage(), QStringLiteral("轉檔作業"));
    m_documentPage = buildDocumentPage();
    m_pages->addTab(m_documentPage, m_settings.documentCaption);
    m_pages->addTab(buildPrintPage(), QStringLiteral("列  印"));
    root->addWidget(m_pages, 1);

    m_statusStrip = new TStatusStrip(this);
    m_statusStrip->setObjectName(QStringLiteral("StatusBar1"));
    root->addWidget(m_statusStrip);

    applyPrivileges();
    connect(&m_masterSource, &TDataSource::stateChanged, this,
            [this](TDataSet::State state) { MasterDSouStateChange(state); });
    // The balance follows the allowance being typed and the write-off shown.
    connect(&m_masterSource, &TDataSource::dataChanged, this, [this] { showTotals(); });
    connect(&m_totalsSource, &TDataSource::dataChanged, this, [this] { showTotals(); });
    connect(&m_totalsSource, &TDataSource::rowsReset, this, [this] { showTotals(); });
    m_pages->setCurrentWidget(m_documentPage);
}

QWidget* TWOffSouFrm::buildSearchBar()
{
    m_searchBar = new TSearchBar({{QStringLiteral("查詢沖銷編號"), QStringLiteral("Edit1")},
                                  {m_settings.partyCaption, QStringLiteral("Edit2")},
                                  {m_settings.partyNameCaption, QStringLiteral("Edit3")}},
                                 this);
    m_searchBar->setObjectName(QStringLiteral("Panel1"));
    m_searchBar->addDateRange();
    m_searchBar->addOpenOnly();
    connect(m_searchBar, &TSearchBar::searchRequested, this, [this] { FindBitBtnClick(); });
    connect(m_searchBar, &TSearchBar::clearRequested, this, [this] { ClearBitBtnClick(); });
    return m_searchBar;
}

QWidget* TWOffSouFrm::buildConvertPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ImpTabSheet"));
    auto* fields = new QGridLayout(page);
    auto* partyNo = new TDBEditNew(page);
    partyNo->setObjectName(QStringLiteral("Edit4"));
    partyNo->setCharCase(TDBEditNew::CharCase::Upper);
    m_convertParty = partyNo;
    Widgets::addField(fields, 0, 0, m_settings.convertPartyCaption, partyNo);
    m_convertFrom = new TEnglishDate(page);
    m_convertFrom->setObjectName(QStringLiteral("EnglishDate3"));
    Widgets::addField(fields, 1, 0, m_settings.convertFromCaption, m_convertFrom);
    m_convertTo = new TEnglishDate(page);
    m_convertTo->setObjectName(QStringLiteral("EnglishDate4"));
    Widgets::addField(fields, 1, 1, QStringLiteral("迄"), m_convertTo);
    m_convertBtn = Widgets::button(QStringLiteral("轉入沖銷檔"), QStringLiteral("ImpCBitBtn"), page);
    connect(m_convertBtn, &QPushButton::clicked, this, [this] { ImpCBitBtnClick(); });
    fields->addWidget(m_convertBtn, 2, 1);
    fields->setRowStretch(3, 1);
    fields->setColumnStretch(4, 1);
    return page;
}

QWidget* TWOffSouFrm::buildDocumentPage()
{
    const bool supplier = m_side.side == WriteOffs::Side::Payables;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("BasicTabSheet"));
    auto* column = new QVBoxLayout(page);
    auto* box = new QWidget(page);
    box->setObjectName(QStringLiteral("ScrollBox1"));
    auto* fields = new QGridLayout(box);

    const auto readOnly = [box](TDataSource* source, const QString& field, const QString& name) {
        auto* edit = new TDBEditNew(source, field, box);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        return edit;
    };
    Widgets::addField(fields, 0, 0, QStringLiteral("銷帳編號"),
                      readOnly(&m_masterSource, QStringLiteral("PNo"), QStringLiteral("DBText1")));
    QPushButton* partyBtn = Widgets::button(m_settings.partyCaption, QStringLiteral("BitBtn1"), box);
    connect(partyBtn, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    fields->addWidget(partyBtn, 0, 2);
    fields->addWidget(readOnly(&m_masterSource, m_side.kind.partner, QStringLiteral("DBEditNew1")),
                      0, 3);
    Widgets::addField(fields, 0, 2, m_settings.partyNameCaption,
                      readOnly(&m_partySource,
                               supplier ? QStringLiteral("VName") : QStringLiteral("CustName"),
                               QStringLiteral("PartyName")));
    Widgets::addField(fields, 1, 0, QStringLiteral("連 絡 人"),
                      readOnly(&m_partySource, QStringLiteral("Contact"),
                               QStringLiteral("PartyContact")));
    Widgets::addField(fields, 1, 1, QStringLiteral("電    話"),
                      readOnly(&m_partySource,
                               supplier ? QStringLiteral("VTel") : QStringLiteral("CTel"),
                               QStringLiteral("PartyTel")));
    for (const auto& [field, caption, col] :
         {std::tuple{QStringLiteral("BDate"), QStringLiteral("日期起"), 0},
          std::tuple{QStringLiteral("EDate"), QStringLiteral("迄"), 1}}) {
        auto* date = new TDBEnglishDate(&m_masterSource, field, box);
        date->setObjectName(field);
        date->setReadOnly(true);
        Widgets::addField(fields, 2, col, caption, date);
    }
    QPushButton* resultBtn = Widgets::button(QStringLiteral("結果"), QStringLiteral("CntBtn"), box);
    connect(resultBtn, &QPushButton::clicked, this, [this] { CntBtnClick(); });
    m_payResult = new QLabel(box);
    m_payResult->setObjectName(QStringLiteral("PayResult"));
    fields->addWidget(resultBtn, 2, 4);
    fields->addWidget(m_payResult, 2, 5);
    auto* complete = new TDBCheckBox(&m_masterSource, QStringLiteral("EComplete"),
                                     QStringLiteral("完成"), box);
    complete->setObjectName(QStringLiteral("EComplete"));
    fields->addWidget(complete, 2, 6);
    Widgets::addField(fields, 3, 0, m_settings.owedCaption,
                      readOnly(&m_totalsSource, QStringLiteral("SumSPay"), QStringLiteral("SumSPay")));
    Widgets::addField(fields, 3, 1, m_settings.paidCaption,
                      readOnly(&m_totalsSource, QStringLiteral("SumOff"), QStringLiteral("SumOff")));
    auto* allowance = new TDBEditNew(&m_masterSource, QStringLiteral("POff"), box);
    allowance->setObjectName(QStringLiteral("POff"));
    Widgets::addField(fields, 3, 2, QStringLiteral("折讓金額"), allowance);
    auto* remark = new TDBEditNew(&m_masterSource, QStringLiteral("Remark"), box);
    remark->setObjectName(QStringLiteral("Remark"));
    Widgets::addField(fields, 4, 0, QStringLiteral("備註"), remark, 3);
    column->addWidget(box);

    m_grid = new TSouGrid(m_lines, QStringLiteral("DBGrid1"), page);
    m_grid->setColumns({QStringLiteral("SKind"), QStringLiteral("SNo"), QStringLiteral("EDate"),
                        QStringLiteral("SPay"), QStringLiteral("SumPay"), OpenColumn,
                        QStringLiteral("OffMoney"), QStringLiteral("Remark")},
                       {QStringLiteral("來源"), QStringLiteral("原單號"), QStringLiteral("日期"),
                        QStringLiteral("交易金額"), QStringLiteral("累計付款金額"),
                        QStringLiteral("未付款金額"), QStringLiteral("付款金額"),
                        QStringLiteral("備註")});
    m_grid->setItemDelegateForColumn(5, new OpenAmountDelegate(m_grid));
    m_grid->setSortPrefix(QStringLiteral("SArea,PNo,"));
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    column->addWidget(m_grid, 1);

    auto* buttons = new Widgets::ButtonRow(QStringLiteral("Panel3"), page);
    buttons->addWidget(new TNavigator(&m_masterSource, QStringLiteral("DBNavigator1"), buttons));
    const auto add = [buttons](const QString& text, const QString& name, std::function<void()> run) {
        return buttons->add(text, name, std::move(run));
    };
    // No 新增: write-offs are made by the conversion only.
    m_editBtn = add(QStringLiteral("修改"), QStringLiteral("EditBitBtn"), [this] { DataSetEdit1Execute(); });
    m_postBtn = add(QStringLiteral("存檔"), QStringLiteral("PostBitBtn"), [this] { DataSetPost1Execute(); });
    m_cancelBtn = add(QStringLiteral("取消"), QStringLiteral("CancelBitBtn"), [this] { DataSetCancel1Execute(); });
    m_lineDelBtn = add(QStringLiteral("單筆刪除"), QStringLiteral("DDelBitBtn"), [this] { DDelBitBtnClick(); });
    m_delBtn = add(QStringLiteral("刪除"), QStringLiteral("DelBitBtn"), [this] { DataSetDelete1Execute(); });
    buttons->addStretch();
    m_undoCompleteBtn = add(QStringLiteral("取消完成"), QStringLiteral("CCBitBtn"), [this] { CCActionExecute(); });
    column->addWidget(buttons);
    return page;
}

QWidget* TWOffSouFrm::buildPrintPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PrintTabSheet"));
    auto* fields = new QGridLayout(page);
    auto* number = new TDBEditNew(&m_masterSource, QStringLiteral("PNo"), page);
    number->setObjectName(QStringLiteral("PrintNumber"));
    number->setReadOnly(true);
    Widgets::addField(fields, 0, 0, QStringLiteral("沖銷編號"), number);
    auto* name = new TDBEditNew(&m_partySource,
                                m_side.side == WriteOffs::Side::Payables ? QStringLiteral("VName")
                                                                         : QStringLiteral("CustName"),
                                page);
    name->setObjectName(QStringLiteral("PrintPartyName"));
    name->setReadOnly(true);
    Widgets::addField(fields, 1, 0, m_settings.partyNameCaption, name);
    m_printKind = new QComboBox(page);
    m_printKind->setObjectName(QStringLiteral("ComboBox1"));
    m_printKind->addItem(m_settings.printItem);
    m_printKind->setCurrentIndex(0);
    Widgets::addField(fields, 2, 0, QStringLiteral("報表種類"), m_printKind);
    QPushButton* print = Widgets::button(QStringLiteral("列印"), QStringLiteral("PntBitBtn"), page);
    connect(print, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    fields->addWidget(print, 3, 1);
    fields->setRowStretch(4, 1);
    fields->setColumnStretch(2, 1);
    return page;
}

void TWOffSouFrm::applyPrivileges()
{
    const QChar c = mainDM().PrivAt(m_side.kind.privIndex);
    const Privileges::DocumentButtons shown =
        Privileges::documentButtons(c, Privileges::isManager(mainDM().LoginPriv()));
    m_editBtn->setVisible(shown.edit);
    m_postBtn->setVisible(shown.edit);
    m_cancelBtn->setVisible(shown.edit);
    m_lineDelBtn->setVisible(shown.edit);
    m_delBtn->setVisible(shown.remove);
    // A module character "0" browses and prints only.
    const bool browseOnly = c == QLatin1Char('0');
    m_undoCompleteBtn->setVisible(shown.undoComplete && !browseOnly);
    m_convertBtn->setVisible(!browseOnly);
}

void TWOffSouFrm::MasterDSouStateChange(TDataSet::State state)
{
    // Payments are typed into the lines only while the write-off is being edited; the lines'
    // other columns are read-only fields.
    const bool editing = state == TDataSet::State::Edit;
    m_grid->dataModel()->setEditable(editing);
    m_grid->setEditTriggers(editing ? QAbstractItemView::DoubleClicked |
                                          QAbstractItemView::AnyKeyPressed |
                                          QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::SelectedClicked
                                    : QAbstractItemView::NoEditTriggers);
    m_undoCompleteBtn->setEnabled(!editing);
}

// --- activation and closing --------------------------------------------------------------------

void TWOffSouFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Widgets::followActivation(this, [this] { FormActivate(); });
}

void TWOffSouFrm::useKind()
{
    mainDM().DocKind = m_side.kind.kind;
}

void TWOffSouFrm::FormActivate()
{
    useKind();
    mainDM().LinkPartner(header());
}

void TWOffSouFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TWOffSouFrm::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // The party lookup first: it follows the header, which is closed next.
    for (TDataSet* ds : {&party(), m_header, m_lines, m_totals, &mainDM().ComDS})
        ds->close();
}

// --- search and conversion ---------------------------------------------------------------------

void TWOffSouFrm::FindBitBtnClick()
{
    // A search never throws away a write-off being edited.
    if (header().isEditing())
        return;
    WriteOffs::Criteria c;
    c.number = m_searchBar->edit(0)->text();
    c.partyNo = m_searchBar->edit(1)->text();
    c.partyName = m_searchBar->edit(2)->text();
    c.from = m_searchBar->fromDate()->date();
    c.to = m_searchBar->toDate()->date();
    c.openOnly = m_searchBar->openOnly()->isChecked();
    if (!WriteOffs::Apply(header(), m_side.side, mainDM().LoginArea(), c)) {
        TDialogs::information(NoCondition);
        return;
    }
    Widgets::openSearchResult(header(), m_statusStrip);
}

void TWOffSouFrm::ClearBitBtnClick()
{
    m_searchBar->clear();
    m_searchBar->openOnly()->setChecked(true);
}

void TWOffSouFrm::ImpCBitBtnClick()
{
    // The list is read again afterwards, which an edit in progress would not survive.
    if (header().isEditing())
        return;
    const int made = WriteOffs::Convert(mainDM(), m_side.side, m_convertParty->text(),
                                        m_convertFrom->date(), m_convertTo->date());
    if (made > 0)
        header().requery();
}

// --- editing -----------------------------------------------------------------------------------

bool TWOffSouFrm::hasDocument() const
{
    return header().isActive() && header().recNo() >= 0 &&
           !header().fieldByName(QStringLiteral("PNo")).isNull();
}

void TWOffSouFrm::DataSetEdit1Execute()
{
    if (header().state() != TDataSet::State::Browse || !hasDocument())
        return;
    // A completed write-off stays as it is.
    if (header().fieldByName(QStringLiteral("EComplete")).asBoolean())
        return;
    header().edit();
}

bool TWOffSouFrm::DataSetPost1Execute()
{
    if (lines().isEditing() && !lines().post())
        return false;
    if (!header().isEditing())
        return false;
    // Text still being typed belongs to the header before it is saved.
    bool accepted = true;
    emit header().aboutToPost(&accepted);
    if (!accepted)
        return false;
    // The allowance, the change log and the transaction are the header's own rules.
    return header().post();
}

void TWOffSouFrm::DataSetCancel1Execute()
{
    if (lines().isEditing())
        lines().cancel();
    if (header().isEditing())
        header().cancel();
    showTotals();
}

void TWOffSouFrm::DDelBitBtnClick()
{
    if (header().isEditing() && lines().isActive() && lines().recNo() >= 0) {
        // The rule asks first; a refusal or a failure leaves the line, and the lists show it.
        if (lines().state() == TDataSet::State::Edit)
            lines().post();
        lines().remove();
    }
    lines().requery();
    totals().requery();
    showTotals();
}

void TWOffSouFrm::DataSetDelete1Execute()
{
    if (header().state() != TDataSet::State::Browse || !hasDocument())
        return;
    header().remove();
}

void TWOffSouFrm::CCActionExecute()
{
    if (header().state() == TDataSet::State::Browse && hasDocument())
        mainDM().UndoComplete(header());
}

void TWOffSouFrm::CntBtnClick()
{
    if (lines().isEditing() && lines().hasPendingChanges())
        lines().post();
    totals().requery();
    showTotals();
}

void TWOffSouFrm::showTotals()
{
    const QVariant result = mainDM().PayResult(header());
    m_payResult->setText(result.isNull()
                             ? QString()
                             : header().fieldByName(QStringLiteral("POff")).textOf(result, true));
}

// --- jump and print ----------------------------------------------------------------------------

void TWOffSouFrm::BitBtn1Click()
{
    const QString number =
        hasDocument() ? header().fieldByName(m_side.kind.partner).asString() : QString();
    Jump::toPartner(m_context, m_side.kind.party, number);
}

void TWOffSouFrm::BitBtn3Click()
{
    if (!hasDocument()) {
        TDialogs::information(QStringLiteral("請選擇列印") + m_side.documentWord +
                              QStringLiteral("沖銷單資料"));
        return;
    }
    if (m_printKind->currentIndex() < 0) {
        TDialogs::information(QStringLiteral("請選擇列印報表總類"));
        return;
    }
    if (!m_context.reportDM)
        return;
    if (lines().isEditing() && lines().hasPendingChanges())
        lines().post();
    m_statusStrip->run([&](ReportProgress* progress) {
        m_context.reportDM->PrintWriteOff(m_side.side, header(), lines(), totals(), progress);
    });
    showTotals();
}
