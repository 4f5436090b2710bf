/*
 * Builds the write-off window shared by the receivables and payables sides, over the header, lines
 * and totals data sets that the side's definition names in the main data module. The side fixes
 * the data sets, the party table and the partner field, while Settings only change captions and
 * the print item. The conversion page creates write-offs for a party and date range and then reads
 * the header list again. The document page lets payments be typed into the lines only while the
 * header is in Edit state. The balance label (PayResult) is refreshed when the header or totals
 * change and after opening, cancel, line delete, recount and print.
 */
#include "settlement/TWOffSouFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Schema.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/FieldGrid.h"
#include "widgets/Jump.h"
#include "widgets/SearchResult.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

namespace {

// Shown when the search bar holds no usable condition, and when the header cannot be opened on the
// login area's open write-offs.
const QString NoCondition = QStringLiteral("請輸入查詢條件");
const QString QueryFailed = QStringLiteral("無法查詢，請檢查網路");
// Grid column name for the open amount; its text comes from OpenAmountDelegate, not from the data
// set.
const QString OpenColumn = QStringLiteral("OffPay");

/// The open amount of a line (未付款金額) is no column of the table: it is worked out per row by
/// TMainDM::OffPay and shown as the amounts beside it are.
class OpenAmountDelegate : public QStyledItemDelegate
{
public:
    // Parented to the grid so it lives as long as the grid; the grid pointer is kept to reach its
    // data set for every row drawn.
    explicit OpenAmountDelegate(TSouGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    // Replaces the cell text with TMainDM::OffPay for that row, formatted as SPay is formatted so
    // the open amount reads like the transaction amount beside it; whatever the model holds for
    // the column is not shown.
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

// The side definition is looked up again for each base-class argument because the members are not
// yet set while TDocFrame is built; the header data set is dereferenced, so the side's
// headerDataSet must exist. FormCreate runs last because it reads m_settings and the data sources.
TWOffSouFrm::TWOffSouFrm(const TWindowContext& context, WriteOffs::Side side,
                         const Settings& settings, QWidget* parent)
    : TDocFrame(context, WriteOffs::sideDef(side).kind,
                *context.mainDM.DataSetByName(WriteOffs::sideDef(side).kind.headerDataSet),
                context.mainDM.DataSetByName(WriteOffs::sideDef(side).kind.detailDataSet),
                context.mainDM.DataSetByName(WriteOffs::sideDef(side).kind.totalsDataSet), parent),
      m_side(WriteOffs::sideDef(side)), m_settings(settings), m_partySource(&party()),
      m_totalsSource(&totals())
{
    FormCreate();
}

TWOffSouFrm::~TWOffSouFrm() = default;

// Customers or suppliers, as the side's party kind selects, from the main data module.
TDataSet& TWOffSouFrm::party() const
{
    return mainDM().PartyDS(m_side.kind.party);
}

// A failed header open only shows QueryFailed; the lines and totals are still opened, and
// showTotals runs last so the label matches whatever is open.
void TWOffSouFrm::openDataSets()
{
    // A window opened by a jump finds its header open on the write-off asked for.
    if (!header().isActive()) {
        // Restricts the header to the login area's open write-offs before it is opened.
        WriteOffs::ApplyOpen(header(), m_side.side, mainDM().LoginArea());
        if (!header().open())
            TDialogs::error(QueryFailed);
    }
    // Data sets already active, for instance after a jump, are left as they are rather than
    // reopened.
    for (TDataSet* ds : {&lines(), &totals()}) {
        if (!ds->isActive())
            ds->open();
    }
    showTotals();
}

// --- layout ----------------------------------------------------------------------------------

void TWOffSouFrm::FormCreate()
{
    // FindBitBtnClick reads these edits by position (0 number, 1 party number, 2 party name), so
    // their order must not change.
    addSearchBar({{QStringLiteral("查詢沖銷編號"), QStringLiteral("Edit1")},
                  {m_settings.partyCaption, QStringLiteral("Edit2")},
                  {m_settings.partyNameCaption, QStringLiteral("Edit3")}});
    // The conversion tab comes first, but the document page is made current at the end of
    // FormCreate.
    pages()->addTab(buildConvertPage(), QStringLiteral("轉檔作業"));
    m_documentPage = buildDocumentPage();
    pages()->addTab(m_documentPage, m_settings.documentCaption);
    pages()->addTab(buildPrintPage(), QStringLiteral("列  印"));
    // A module character "0" browses and prints only.
    m_convertBtn->setVisible(moduleCharacter() != QLatin1Char('0'));
    // The balance follows the allowance being typed and the write-off shown.
    connect(&masterSource(), &TDataSource::dataChanged, this, [this] { showTotals(); });
    // rowsReset covers a requery of the totals, which dataChanged alone would not report.
    connect(&m_totalsSource, &TDataSource::dataChanged, this, [this] { showTotals(); });
    connect(&m_totalsSource, &TDataSource::rowsReset, this, [this] { showTotals(); });
    pages()->setCurrentWidget(m_documentPage);
}

// The party number is forced to upper case and, with the from and to dates, is all that
// ImpCBitBtnClick passes to the conversion; the stretches keep the fields at the top left.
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

// Name and telephone fields come from the party schema of the side, since customers and suppliers
// name these columns differently.
QWidget* TWOffSouFrm::buildDocumentPage()
{
    const PartyDef& partyDef = Schema::party(m_side.kind.party);
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("BasicTabSheet"));
    auto* column = new QVBoxLayout(page);
    auto* box = new QWidget(page);
    box->setObjectName(QStringLiteral("ScrollBox1"));
    auto* fields = new QGridLayout(box);

    // Every read-only field on the header part is created in the scroll box through this helper.
    const auto readOnly = [box](TDataSource* source, const QString& field, const QString& name) {
        auto* edit = new TDBEditNew(source, field, box);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        return edit;
    };
    Widgets::addField(fields, 0, 0, QStringLiteral("銷帳編號"),
                      readOnly(&masterSource(), QStringLiteral("PNo"), QStringLiteral("DBText1")));
    QPushButton* partyBtn = Widgets::button(m_settings.partyCaption, QStringLiteral("BitBtn1"), box);
    connect(partyBtn, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    fields->addWidget(partyBtn, 0, 2);
    fields->addWidget(readOnly(&masterSource(), m_side.kind.partner, QStringLiteral("DBEditNew1")),
                      0, 3);
    Widgets::addField(fields, 0, 2, m_settings.partyNameCaption,
                      readOnly(&m_partySource, partyDef.nameField, QStringLiteral("PartyName")));
    Widgets::addField(fields, 1, 0, QStringLiteral("連 絡 人"),
                      readOnly(&m_partySource, QStringLiteral("Contact"),
                               QStringLiteral("PartyContact")));
    Widgets::addField(fields, 1, 1, QStringLiteral("電    話"),
                      readOnly(&m_partySource, partyDef.telField, QStringLiteral("PartyTel")));
    for (const auto& [field, caption, col] :
         {std::tuple{QStringLiteral("BDate"), QStringLiteral("日期起"), 0},
          std::tuple{QStringLiteral("EDate"), QStringLiteral("迄"), 1}}) {
        auto* date = new TDBEnglishDate(&masterSource(), field, box);
        date->setObjectName(field);
        date->setReadOnly(true);
        Widgets::addField(fields, 2, col, caption, date);
    }
    // The result button recounts the totals; the label beside it is filled by showTotals.
    QPushButton* resultBtn = Widgets::button(QStringLiteral("結果"), QStringLiteral("CntBtn"), box);
    connect(resultBtn, &QPushButton::clicked, this, [this] { CntBtnClick(); });
    m_payResult = new QLabel(box);
    m_payResult->setObjectName(QStringLiteral("PayResult"));
    fields->addWidget(resultBtn, 2, 4);
    fields->addWidget(m_payResult, 2, 5);
    auto* complete =
        new TDBCheckBox(&masterSource(), QStringLiteral("EComplete"), QStringLiteral("完成"), box);
    complete->setObjectName(QStringLiteral("EComplete"));
    fields->addWidget(complete, 2, 6);
    // Owed and paid sums are read from the totals data set, while the allowance (POff) is typed
    // into the header itself.
    Widgets::addField(fields, 3, 0, m_settings.owedCaption,
                      readOnly(&m_totalsSource, QStringLiteral("SumSPay"), QStringLiteral("SumSPay")));
    Widgets::addField(fields, 3, 1, m_settings.paidCaption,
                      readOnly(&m_totalsSource, QStringLiteral("SumOff"), QStringLiteral("SumOff")));
    auto* allowance = new TDBEditNew(&masterSource(), QStringLiteral("POff"), box);
    allowance->setObjectName(QStringLiteral("POff"));
    Widgets::addField(fields, 3, 2, QStringLiteral("折讓金額"), allowance);
    auto* remark = new TDBEditNew(&masterSource(), QStringLiteral("Remark"), box);
    remark->setObjectName(QStringLiteral("Remark"));
    Widgets::addField(fields, 4, 0, QStringLiteral("備註"), remark, 3);
    column->addWidget(box);

    // The open-amount delegate is attached by index, so OpenColumn must stay sixth in this list
    // (SKind 0, SNo 1, EDate 2, SPay 3, SumPay 4, OffPay 5).
    m_grid = new TSouGrid(&lines(), QStringLiteral("DBGrid1"), page);
    m_grid->setColumns({QStringLiteral("SKind"), QStringLiteral("SNo"), QStringLiteral("EDate"),
                        QStringLiteral("SPay"), QStringLiteral("SumPay"), OpenColumn,
                        QStringLiteral("OffMoney"), QStringLiteral("Remark")},
                       {QStringLiteral("來源"), QStringLiteral("原單號"), QStringLiteral("日期"),
                        QStringLiteral("交易金額"), QStringLiteral("累計付款金額"),
                        QStringLiteral("未付款金額"), QStringLiteral("付款金額"),
                        QStringLiteral("備註")});
    m_grid->setItemDelegateForColumn(5, new OpenAmountDelegate(m_grid));
    m_grid->setSortPrefix(QStringLiteral("SArea,PNo,"));
    // Title clicks are handled by the grid's own titleClick.
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    column->addWidget(m_grid, 1);

    // No 新增: write-offs are made by the conversion only.
    column->addWidget(addButtonRow(page, HeaderNavigator | EditButton | PostButton | CancelButton |
                                             LineDeleteButton | DeleteButton | UndoCompleteButton));
    return page;
}

// The combo box holds a single item and is set to index 0, so BitBtn3Click's index check passes
// unless the selection is cleared.
QWidget* TWOffSouFrm::buildPrintPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PrintTabSheet"));
    auto* fields = new QGridLayout(page);
    auto* number = new TDBEditNew(&masterSource(), QStringLiteral("PNo"), page);
    number->setObjectName(QStringLiteral("PrintNumber"));
    number->setReadOnly(true);
    Widgets::addField(fields, 0, 0, QStringLiteral("沖銷編號"), number);
    // The party name field is picked by side here (VName or CustName) rather than from the party
    // schema.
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

void TWOffSouFrm::stateChanged(TDataSet::State state)
{
    // Payments are typed into the lines only while the write-off is being edited; the lines'
    // other columns are read-only fields.
    m_grid->setTypable(state == TDataSet::State::Edit);
}

// --- search and conversion ---------------------------------------------------------------------

void TWOffSouFrm::FindBitBtnClick()
{
    // A search never throws away a write-off being edited.
    if (header().isEditing())
        return;
    // Criteria come from the search bar; Apply returns false when nothing usable was entered, and
    // then no query is run.
    WriteOffs::Criteria c;
    c.number = searchBar()->edit(0)->text();
    c.partyNo = searchBar()->edit(1)->text();
    c.partyName = searchBar()->edit(2)->text();
    c.from = searchBar()->fromDate()->date();
    c.to = searchBar()->toDate()->date();
    c.openOnly = searchBar()->openOnly()->isChecked();
    if (!WriteOffs::Apply(header(), m_side.side, mainDM().LoginArea(), c)) {
        TDialogs::information(NoCondition);
        return;
    }
    // The header's result is shown with its count in the status strip.
    Widgets::openSearchResult(header(), statusStrip());
}

// After the base clear, the open-only box is ticked again so the next search lists open write-offs
// by default.
void TWOffSouFrm::ClearBitBtnClick()
{
    TDocFrame::ClearBitBtnClick();
    searchBar()->openOnly()->setChecked(true);
}

// Convert returns the number of write-offs made; only a positive count re-reads the header, so
// zero leaves the list as shown.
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

void TWOffSouFrm::DataSetCancel1Execute()
{
    // The cancelled allowance may have changed the balance, so the label is worked out again.
    TDocFrame::DataSetCancel1Execute();
    showTotals();
}

void TWOffSouFrm::DataSetDelete2Execute()
{
    TDocFrame::DataSetDelete2Execute();
    // A refusal or a failure leaves the line: the lists show what is stored. The lifecycle has
    // read the totals again.
    lines().requery();
    showTotals();
}

// A payment still being typed is posted first so the requeried totals include it; unchanged lines
// are not posted.
void TWOffSouFrm::CntBtnClick()
{
    if (lines().isEditing() && lines().hasPendingChanges())
        lines().post();
    totals().requery();
    showTotals();
}

// A null PayResult clears the label; any other value is formatted with POff's display format, so
// the balance reads like the allowance.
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
    // Without a document the jump still happens, with an empty partner number.
    const QString number =
        hasDocument() ? header().fieldByName(m_side.kind.partner).asString() : QString();
    Jump::toPartner(context(), m_side.kind.party, number);
}

// Refuses without a document or a chosen report; a missing report module returns silently. A line
// being typed is posted first so the printout shows it.
void TWOffSouFrm::BitBtn3Click()
{
    if (!hasDocument()) {
        // The message names the side through documentWord.
        TDialogs::information(QStringLiteral("請選擇列印") + m_side.documentWord +
                              QStringLiteral("沖銷單資料"));
        return;
    }
    if (m_printKind->currentIndex() < 0) {
        TDialogs::information(QStringLiteral("請選擇列印報表總類"));
        return;
    }
    if (!reportDM())
        return;
    if (lines().isEditing() && lines().hasPendingChanges())
        lines().post();
    // The job receives a progress object, which the report module uses while printing the header,
    // lines and totals.
    runJob([&](ReportProgress* progress) {
        reportDM()->PrintWriteOff(m_side.side, header(), lines(), totals(), progress);
    });
    // Posting the typed line may have changed the balance, so the label is refreshed.
    showTotals();
}
