/*
 * Inquiry window built directly on TDocFrame. Its header and lines datasets come from
 * Inquiries::HeaderOf and LinesOf, and m_headOffice fixes which side may type which field. The
 * header page holds the fields, a two-tab line area (an edit sheet on m_detailSource and a browse
 * grid) and the button row; a print page is shown only at a branch. stateChanged ties the line
 * buttons and m_detailSource's auto-edit to the header being edited or inserted. Entering the line
 * area, by focus or by 明細新增, goes through lifecycle().enterLines(), and 明細新增 adds nothing unless
 * that returns true. CustDS, through m_customerSource, shows the customer's name, contact and
 * telephone.
 */
#include "documents/TInquireFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Inquiries.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/EnterMovesOn.h"
#include "widgets/FieldGrid.h"
#include "widgets/Jump.h"
#include "widgets/SearchResult.h"
#include "widgets/TBoundCombo.h"
#include "widgets/TBoundMemo.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TNavigator.h"
#include "widgets/TSouGrid.h"

namespace {

// Shown when Inquiries::Search returns false.
const QString NoCondition = QStringLiteral("請輸入查詢條件");

// The currency choices of a line's ORI_CR combo.
const QStringList Currencies = {
    QStringLiteral("NT"), QStringLiteral("RMB"), QStringLiteral("US"),  QStringLiteral("GBP"),
    QStringLiteral("DM"), QStringLiteral("CHF"), QStringLiteral("HK"),  QStringLiteral("EUR"),
};

bool isInside(const QWidget* widget, const QWidget* container)
{
    // True for the container itself or any of its descendants; a null widget or container gives
    // false.
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

/// Hides an editor together with the caption Widgets::addField gave it.
void hideField(QWidget* editor)
{
    editor->setVisible(false);
    // The caption is looked up among the editor's parent's children by the editor's object name
    // plus "Label", so "OpStat" looks for "OpStatLabel". If there is no match, only the editor is
    // hidden.
    if (auto* label = editor->parentWidget()->findChild<QLabel*>(editor->objectName() +
                                                                 QStringLiteral("Label")))
        label->setVisible(false);
}

} // namespace

TInquireFrm::TInquireFrm(const TWindowContext& context, QWidget* parent)
    : TDocFrame(context, *Schema::docKindOfDataSet(Inquiries::HeaderOf(context.mainDM).name()),
                Inquiries::HeaderOf(context.mainDM), &Inquiries::LinesOf(context.mainDM), nullptr,
                parent),
      m_headOffice(Inquiries::AtHeadOffice(context.mainDM)), m_detailSource(&lines()),
      m_customerSource(&context.mainDM.CustDS)
{
    // The lines open for typing only while the header is edited.
    m_detailSource.setAutoEdit(false);
    // All widgets are built once both sources exist, since the editors bind to them.
    FormCreate();
}

TInquireFrm::~TInquireFrm()
{
    // The focus leaves the children while QWidget takes them down, after this part is gone.
    disconnect(m_focusLink);
}

void TInquireFrm::openDataSets()
{
    // Each dataset opens only while it is closed, so calling this again keeps a search result. The
    // header opens through Inquiries::ShowOpen, the lines through open().
    if (!header().isActive())
        Inquiries::ShowOpen(mainDM(), header());
    if (!lines().isActive())
        lines().open();
}

// --- layout ----------------------------------------------------------------------------------

void TInquireFrm::FormCreate()
{
    // FindBitBtnClick reads these edits by index: 0 is the customer number and 1 the inquiry
    // number.
    addSearchBar({{QStringLiteral("客戶編號"), QStringLiteral("Edit1")},
                  {QStringLiteral("詢價單號"), QStringLiteral("Edit2")}});
    pages()->addTab(buildBasicPage(), QStringLiteral("詢價檔"));
    pages()->addTab(buildPrintPage(), QStringLiteral("列  印"));
    // The head office prints no inquiry: it answers them.
    pages()->setTabVisible(1, !m_headOffice);
    // A module character "0" browses and prints only.
    m_netBtn->setVisible(moduleCharacter() != QLatin1Char('0'));
    // The connection is kept in m_focusLink so the destructor can cut it.
    m_focusLink = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only moves between this window's own controls: a message box over it neither leaves
        // nor enters the line area.
        if (isInside(now, m_linePages) && !isInside(old, m_linePages) && isInside(old, this))
            PageControl2Enter();
    });
    // Both tab controls start on their first page: the header page and the line edit sheet.
    pages()->setCurrentIndex(0);
    m_linePages->setCurrentIndex(0);
}

QWidget* TInquireFrm::buildBasicPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("BasicTabSheet"));
    auto* column = new QVBoxLayout(page);

    auto* box = new QWidget(page);
    box->setObjectName(QStringLiteral("ScrollBox1"));
    auto* fields = new QGridLayout(box);
    fields->setContentsMargins(0, 0, 0, 0);
    // Every header editor is made with an explicit source, because some bind to the header and
    // others to the customer record.
    const auto edit = [&](TDataSource* source, const QString& field, const QString& name,
                          bool readOnly) {
        auto* e = new TDBEditNew(source, field, box);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        return e;
    };

    Widgets::addField(
        fields, 0, 0, QStringLiteral("詢價編號"),
        edit(&masterSource(), QStringLiteral("PNo"), QStringLiteral("DBText1"), true));
    auto* date = new TDBEnglishDate(&masterSource(), QStringLiteral("EDate"), box);
    date->setObjectName(QStringLiteral("EDate"));
    Widgets::addField(fields, 0, 1, QStringLiteral("詢價日期"), date);
    // OpStat is chosen from two fixed texts; at the head office hideField removes the combo below.
    auto* state = new TBoundCombo(&masterSource(), QStringLiteral("OpStat"),
                                  {QStringLiteral("傳出"), QStringLiteral("確認")}, box);
    state->setObjectName(QStringLiteral("OpStat"));
    state->setUpperCase(false);
    Widgets::addField(fields, 0, 2, QStringLiteral("狀態"), state);

    QPushButton* custBtn = Widgets::button(QStringLiteral("客戶編號"), QStringLiteral("BitBtn1"), box);
    connect(custBtn, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // The customer is the branch's: the head office sees it only.
    m_custEdit =
        edit(&masterSource(), QStringLiteral("CustNo"), QStringLiteral("DBEditNew1"), m_headOffice);
    m_custEdit->setCharCase(TDBEditNew::CharCase::Upper);
    // The customer button stands where a caption would, with the editor beside it.
    fields->addWidget(custBtn, 1, 0);
    fields->addWidget(m_custEdit, 1, 1);
    Widgets::addField(fields, 1, 1, QStringLiteral("客戶名稱"),
                      edit(&m_customerSource, QStringLiteral("CustName"),
                           QStringLiteral("CustName"), true));
    // SubInquireM has no SNo: the branch's editor stays unbound (and hidden).
    auto* source = new TDBEditNew(box);
    source->setObjectName(QStringLiteral("SNo"));
    source->setReadOnly(true);
    // Bound only at the head office; at a branch it stays unbound and is hidden below.
    if (m_headOffice)
        source->bind(&masterSource(), QStringLiteral("SNo"));
    Widgets::addField(fields, 1, 2, QStringLiteral("原單編號"), source);

    Widgets::addField(fields, 2, 0, QStringLiteral("連 絡 人"),
                      edit(&m_customerSource, QStringLiteral("Contact"), QStringLiteral("Contact"),
                           true));
    Widgets::addField(fields, 2, 1, QStringLiteral("電    話"),
                      edit(&m_customerSource, QStringLiteral("CTel"), QStringLiteral("CTel"), true));
    auto* complete =
        new TDBCheckBox(&masterSource(), QStringLiteral("EComplete"), QStringLiteral("完成"), box);
    complete->setObjectName(QStringLiteral("EComplete"));
    fields->addWidget(complete, 2, 5);
    // Each side writes its own remark and reads the other's.
    Widgets::addField(
        fields, 3, 0, QStringLiteral("總店備註"),
        edit(&masterSource(), QStringLiteral("RemarkM"), QStringLiteral("RemarkM"), !m_headOffice),
        3);
    Widgets::addField(
        fields, 4, 0, QStringLiteral("分店備註"),
        edit(&masterSource(), QStringLiteral("RemarkS"), QStringLiteral("RemarkS"), m_headOffice),
        3);
    // At the head office the state combo and its caption are hidden; at a branch the unbound SNo
    // editor and its caption are.
    if (m_headOffice)
        hideField(state);
    else
        hideField(source);
    column->addWidget(box);

    column->addWidget(buildLineArea(page), 1);

    // The edit buttons sit together next to the navigator: a hidden one leaves no gap.
    Widgets::ButtonRow* buttons =
        addButtonRow(page, HeaderNavigator | InsertButton | EditButton | PostButton | CancelButton |
                               DeleteButton | UndoCompleteButton);
    // The network button joins the row after the edit buttons and runs NetInquireActionExecute.
    m_netBtn = buttons->add(QStringLiteral("網路傳出"), QStringLiteral("NetBitBtn"),
                            [this] { NetInquireActionExecute(); });
    column->addWidget(buttons);
    return page;
}

QWidget* TInquireFrm::buildLineArea(QWidget* parent)
{
    m_linePages = new QTabWidget(parent);
    m_linePages->setObjectName(QStringLiteral("PageControl2"));

    auto* sheet = new QWidget(m_linePages);
    sheet->setObjectName(QStringLiteral("DetailEditSheet"));
    auto* fields = new QGridLayout(sheet);
    const auto edit = [&](const QString& field, bool readOnly) {
        auto* e = new TDBEditNew(&m_detailSource, field, sheet);
        e->setObjectName(field);
        e->setReadOnly(readOnly);
        // A line is typed field after field, Enter after each.
        Widgets::enterMovesOn(e);
        return e;
    };
    // The head office answers with the book number; the title and the rest are the branch's.
    const bool branchField = m_headOffice;
    m_bookNoEdit = edit(QStringLiteral("BookNo"), !m_headOffice);
    m_bookNoEdit->setCharCase(TDBEditNew::CharCase::Upper);
    Widgets::addField(fields, 0, 0, QStringLiteral("書籍編號"), m_bookNoEdit);
    m_titleBox = new TBoundMemo(&m_detailSource, QStringLiteral("BookName"), sheet);
    m_titleBox->setObjectName(QStringLiteral("DBMemo1"));
    // The memo's read-only state is set on its data link: a branch may type the title, the head
    // office may not.
    m_titleBox->dataLink()->setReadOnly(branchField);
    m_titleBox->setMaximumHeight(60);
    // The filter lets DBMemo1Enter see the memo's focus-in.
    m_titleBox->installEventFilter(this);
    Widgets::addField(fields, 0, 1, QStringLiteral("書籍名稱"), m_titleBox, 2);
    Widgets::addField(fields, 1, 0, QStringLiteral("出版商"), edit(QStringLiteral("BPublisher"), branchField));
    Widgets::addField(fields, 1, 1, QStringLiteral("作者"), edit(QStringLiteral("Author"), branchField));
    Widgets::addField(fields, 1, 2, QStringLiteral("條碼"), edit(QStringLiteral("BarCode"), branchField));
    Widgets::addField(fields, 2, 0, QStringLiteral("ISBN"), edit(QStringLiteral("ISBN"), branchField));
    Widgets::addField(fields, 2, 1, QStringLiteral("數量"), edit(QStringLiteral("Qty"), branchField));
    Widgets::addField(fields, 2, 2, QStringLiteral("運費"), edit(QStringLiteral("FCharge"), false));
    Widgets::addField(fields, 3, 0, QStringLiteral("NT訂價"), edit(QStringLiteral("NTPrice"), false));
    Widgets::addField(fields, 3, 1, QStringLiteral("原幣價"), edit(QStringLiteral("FPrice"), false));
    auto* currency = new TBoundCombo(&m_detailSource, QStringLiteral("ORI_CR"), Currencies, sheet);
    currency->setObjectName(QStringLiteral("ORI_CR"));
    Widgets::addField(fields, 3, 2, QStringLiteral("幣別"), currency);

    auto* tools = new Widgets::ButtonRow(QStringLiteral("Panel5"), sheet);
    tools->addWidget(new TNavigator(&m_detailSource, QStringLiteral("DBNavigator2"), tools));
    const auto add = [&](const QString& text, const QString& name, std::function<void()> run) {
        QPushButton* b = tools->add(text, name, std::move(run));
        // Only these three line buttons are collected, so stateChanged enables and disables just
        // them.
        m_lineButtons << b;
        return b;
    };
    QPushButton* insert = add(QStringLiteral("明細新增"), QStringLiteral("DInsertBitBtn"), [this] { DataSetInsert2Execute(); });
    add(QStringLiteral("明細存檔"), QStringLiteral("DPostBitBtn"), [this] { DataSetPost2Execute(); });
    QPushButton* remove = add(QStringLiteral("明細刪除"), QStringLiteral("DDelBitBtn"), [this] { DataSetDelete2Execute(); });
    // The head office answers the lines a branch sent; it adds or removes none.
    insert->setVisible(!m_headOffice);
    remove->setVisible(!m_headOffice);
    tools->addStretch();
    fields->addWidget(tools, 4, 0, 1, 6);
    fields->setRowStretch(5, 1);
    m_linePages->addTab(sheet, QStringLiteral("明細異動"));

    m_grid = new TSouGrid(&lines(), QStringLiteral("DBGrid1"), m_linePages);
    m_grid->setColumns({QStringLiteral("BookNo"), QStringLiteral("BookName"), QStringLiteral("ISBN"),
                        QStringLiteral("Author"), QStringLiteral("BPublisher"),
                        QStringLiteral("BarCode"), QStringLiteral("ORI_CR"),
                        QStringLiteral("NTPrice"), QStringLiteral("FPrice"),
                        QStringLiteral("FCharge"), QStringLiteral("Qty")},
                       {QStringLiteral("書籍編號"), QStringLiteral("書籍名稱"), QStringLiteral("ISBN"),
                        QStringLiteral("作者"), QStringLiteral("供應商"), QStringLiteral("條碼"),
                        QStringLiteral("幣別"), QStringLiteral("NT價格"), QStringLiteral("原幣價"),
                        QStringLiteral("郵費"), QStringLiteral("數量")});
    // The grid only browses; lines are typed in the edit sheet.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A branch's lines sort within their inquiry; the head office's lines are one inquiry's.
    if (!m_headOffice)
        m_grid->setSortPrefix(QStringLiteral("SArea,PNo,"));
    // Title clicks go through DBGrid1TitleClick to the grid's own sort.
    connect(m_grid, &TSouGrid::titleClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    m_linePages->addTab(m_grid, QStringLiteral("明細瀏覽"));
    return m_linePages;
}

QWidget* TInquireFrm::buildPrintPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PrintTabSheet"));
    auto* grid = new QGridLayout(page);
    // Read-only views of the current inquiry's number and customer; printing always uses the
    // current header.
    auto* number = new TDBEditNew(&masterSource(), QStringLiteral("PNo"), page);
    number->setObjectName(QStringLiteral("PrintNumber"));
    number->setReadOnly(true);
    auto* name = new TDBEditNew(&m_customerSource, QStringLiteral("CustName"), page);
    name->setObjectName(QStringLiteral("PrintCustName"));
    name->setReadOnly(true);
    Widgets::addField(grid, 0, 0, QStringLiteral("詢價編號"), number);
    Widgets::addField(grid, 1, 0, QStringLiteral("客戶名稱"), name);
    QPushButton* print = Widgets::button(QStringLiteral("列印"), QStringLiteral("PntBitBtn"), page);
    connect(print, &QPushButton::clicked, this, [this] { PrintBitBtnClick(); });
    grid->addWidget(print, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

bool TInquireFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Runs DBMemo1Enter on the memo's focus-in, then still passes the event on to the base filter.
    if (watched == m_titleBox && event->type() == QEvent::FocusIn)
        DBMemo1Enter();
    return QWidget::eventFilter(watched, event);
}

// --- search ------------------------------------------------------------------------------------

void TInquireFrm::FindBitBtnClick()
{
    // A search never throws away an inquiry being typed.
    if (header().isEditing())
        return;
    // All five search values are collected. When Search returns false, NoCondition is shown and no
    // result is opened.
    Inquiries::Fields f;
    f.custNo = searchBar()->edit(0)->text();
    f.number = searchBar()->edit(1)->text();
    f.from = searchBar()->fromDate()->date();
    f.to = searchBar()->toDate()->date();
    f.uncompleted = searchBar()->openOnly()->isChecked();
    if (!Inquiries::Search(mainDM(), header(), f)) {
        TDialogs::information(NoCondition);
        return;
    }
    // The result is opened and reported in the status strip only after a successful search.
    Widgets::openSearchResult(header(), statusStrip());
}

// --- the header --------------------------------------------------------------------------------

void TInquireFrm::DataSetInsert1Execute()
{
    // At the head office the data module refuses the new row: inquiries come from the branches.
    if (lifecycle().insert())
        m_custEdit->setFocus();
}

void TInquireFrm::saveStopped(DocumentLifecycle::Stop where)
{
    // A stop at a line sends the cursor to that line's missing value. Otherwise only a branch with
    // a null CustNo gets the cursor there; at the head office the customer editor is read-only,
    // and nothing is focused.
    if (where == DocumentLifecycle::Stop::Line)
        focusMissingLineValue();
    else if (!m_headOffice && header().fieldByName(QStringLiteral("CustNo")).isNull())
        m_custEdit->setFocus();
}

void TInquireFrm::NetInquireActionExecute()
{
    // Sends the current header. stateChanged disables m_netBtn while editing, and FormCreate hides
    // it for module character "0".
    Inquiries::Transmit(mainDM(), header());
}

void TInquireFrm::stateChanged(TDataSet::State state)
{
    // Insert counts as editing as well as Edit. In every other state the line buttons are disabled
    // and m_detailSource stops auto-editing, so typing in the line sheet cannot start a line edit.
    const bool editing = state == TDataSet::State::Edit || state == TDataSet::State::Insert;
    m_netBtn->setEnabled(!editing);
    for (QPushButton* b : std::as_const(m_lineButtons))
        b->setEnabled(editing);
    m_detailSource.setAutoEdit(editing);
}

// --- the lines ---------------------------------------------------------------------------------

void TInquireFrm::PageControl2Enter()
{
    // A new inquiry is numbered before its first line, and stays open for the lines.
    lifecycle().enterLines();
}

void TInquireFrm::DBMemo1Enter()
{
    // The title is typed into a line being typed, never into a stored one by accident.
    if (!lines().isEditing())
        m_titleBox->clearFocus();
}

void TInquireFrm::DataSetInsert2Execute()
{
    // Nothing is added unless the header can move into its lines. A line still being typed is
    // posted first, and if that post is refused no new line is added.
    if (!lifecycle().enterLines())
        return;
    if (lines().isEditing() && !DataSetPost2Execute())
        return;
    if (lines().append())
        (m_headOffice ? static_cast<QWidget*>(m_bookNoEdit) : m_titleBox)->setFocus();
}

bool TInquireFrm::DataSetPost2Execute()
{
    // Returns false when no line is being typed as well as when the post is refused; only a
    // refused post moves the cursor.
    if (!lines().isEditing())
        return false;
    if (lines().post())
        return true;
    focusMissingLineValue();
    return false;
}

void TInquireFrm::focusMissingLineValue()
{
    // The rule said what is missing; the cursor goes where it is typed.
    if (m_headOffice && lines().fieldByName(QStringLiteral("BookNo")).asString().isEmpty())
        m_bookNoEdit->setFocus();
    else if (!m_headOffice && lines().fieldByName(QStringLiteral("BookName")).asString().isEmpty())
        m_titleBox->setFocus();
}

void TInquireFrm::DBGrid1TitleClick(int column)
{
    // Sorting is left entirely to the grid.
    m_grid->titleClick(column);
}

// --- printing and jumps ------------------------------------------------------------------------

void TInquireFrm::PrintBitBtnClick()
{
    // The head office prints nothing here, in line with its hidden print tab. Without a current
    // inquiry the user is told; without a report module it stops silently.
    if (m_headOffice)
        return;
    if (!hasDocument()) {
        TDialogs::information(QStringLiteral("請選擇列印詢價單資料"));
        return;
    }
    if (!reportDM())
        return;
    runJob([this](ReportProgress* progress) {
        reportDM()->PrintInquiry(header(), lines(), progress);
    });
}

void TInquireFrm::BitBtn1Click()
{
    TField& field = header().fieldByName(QStringLiteral("CustNo"));
    const QString number = field.asString().trimmed();
    // While the header is being edited, a CustNo with surrounding spaces is stored trimmed and an
    // all-space one becomes null, so " A1 " becomes "A1". Outside editing the field is left as it
    // is, and only the jump uses the trimmed text.
    if (header().isEditing() && number != field.asString())
        field.setValue(number.isEmpty() ? QVariant() : QVariant(number));
    Jump::toPartner(context(), PartySide::Customer, number);
}
