/*
 * A document window for stock adjustments of the login branch: an entry page bound to the header
 * dataset and a list page showing the same dataset in a grid. The dataset opens with no rows and
 * only a search fills it, always limited to the login branch. Saving runs TDocFrame's post path
 * after the book checks made here, and stateChanged locks the book and quantity once a saved row
 * is edited and turns off list printing while a row is being typed. The book button jumps to the
 * current row's book, and the print button passes the listed rows to the report module.
 */
#include "documents/TBRStockFrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Schema.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/EnterMovesOn.h"
#include "widgets/FieldGrid.h"
#include "widgets/Jump.h"
#include "widgets/SearchResult.h"
#include "widgets/TBoundMemo.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TDBSpinEdit.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

namespace {

/// The adjustments with their adjuster's name: a user code is unique only within its branch.
const QString Select =
    QStringLiteral("select BRStock.*,UserPass.UsName,Book.BookName from BRStock left outer join "
                   "UserPass on (BRStock.UsCode=UserPass.UsCode and BRStock.SArea=UserPass.SArea) "
                   "left outer join Book on (BRStock.BookNo=Book.BookNo) where ");

const QString NoCondition = QStringLiteral("請輸入查詢條件");
const QString QueryFailed = QStringLiteral("無法查詢，請檢查網路");

// Gives the base window the stock adjustment kind's tables from Schema.
const DocKindDef& kindDef()
{
    return Schema::docKind(DocKindCode::StockAdjustment);
}

} // namespace

TBRStockFrm::TBRStockFrm(const TWindowContext& context, QWidget* parent)
    : TDocFrame(context, kindDef(), context.mainDM.BRStockDS, nullptr, nullptr, parent)
{
    // The widgets that stateChanged and the handlers reach through m_bookEdit, m_qtyEdit,
    // m_printBtn and m_grid are made here.
    FormCreate();
}

TBRStockFrm::~TBRStockFrm() = default;

void TBRStockFrm::openDataSets()
{
    // The list starts empty.
    header().close();
    // The select ends in "where ", so something must follow it; "0=1" matches no row, giving the
    // dataset its columns and an empty list.
    header().setSql(Select + QStringLiteral("0=1"));
    // A failure to open only shows the network message; the window stays as it is.
    if (!header().open())
        TDialogs::error(QueryFailed);
}

// --- layout ----------------------------------------------------------------------------------

void TBRStockFrm::FormCreate()
{
    // FindBitBtnClick reads these two fields as edit(0) and edit(1), so their order here is the
    // order it expects: book number first, user name second.
    addSearchBar({{QStringLiteral("查詢書籍編號"), QStringLiteral("Edit1")},
                  {QStringLiteral("使用者名稱"), QStringLiteral("Edit2")}},
                 true, false);
    // The entry page is tab 0, the index that insert, edit and the missing-book warning switch
    // back to.
    pages()->addTab(buildEntryPage(), QStringLiteral("調整庫存檔"));
    auto* listPage = new QWidget(this);
    listPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* listColumn = new QVBoxLayout(listPage);
    // The grid shows the header dataset, so moving in the list moves the row the entry page shows.
    m_grid = new TSouGrid(&header(), QStringLiteral("DBGrid1"), listPage);
    m_grid->setColumns({QStringLiteral("BookNo"), QStringLiteral("BookName"), QStringLiteral("Qty"),
                        QStringLiteral("EDate"), QStringLiteral("UsCode"), QStringLiteral("UsName"),
                        QStringLiteral("BRReason")},
                       {QStringLiteral("書碼"), QStringLiteral("書名"), QStringLiteral("數量"),
                        QStringLiteral("日期"), QStringLiteral("使用者代號"),
                        QStringLiteral("使用者名稱"), QStringLiteral("原因")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A sort chosen by a title click is prefixed with SArea.
    m_grid->setSortPrefix(QStringLiteral("SArea,"));
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    listColumn->addWidget(m_grid);
    pages()->addTab(listPage, QStringLiteral("清單瀏覽"));

    // The edit buttons sit together next to the navigator: a hidden one leaves no gap.
    // Adjustments are never deleted, whatever the character grants.
    Widgets::ButtonRow* buttons =
        addButtonRow(this, HeaderNavigator | InsertButton | EditButton | PostButton | CancelButton);
    // Kept in m_printBtn so stateChanged can turn printing off while a row is typed.
    m_printBtn = buttons->add(QStringLiteral("清單列印"), QStringLiteral("PntBitBtn"),
                              [this] { PntBitBtnClick(); });
    addBelowPages(buttons);
    pages()->setCurrentIndex(0);
}

QWidget* TBRStockFrm::buildEntryPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* fields = new QGridLayout(page);

    QPushButton* bookBtn = Widgets::button(QStringLiteral("書碼"), QStringLiteral("BitBtn1"), page);
    connect(bookBtn, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    m_bookEdit = new TDBEditNew(&masterSource(), QStringLiteral("BookNo"), page);
    m_bookEdit->setObjectName(QStringLiteral("DBEditNew1"));
    // Book numbers are upper-cased as typed, so a search or a jump sees the same case that is
    // saved.
    m_bookEdit->setCharCase(TDBEditNew::CharCase::Upper);
    fields->addWidget(bookBtn, 0, 0);
    fields->addWidget(m_bookEdit, 0, 1);

    auto* date = new TDBEnglishDate(&masterSource(), QStringLiteral("EDate"), page);
    date->setObjectName(QStringLiteral("EDate"));
    Widgets::addField(fields, 1, 0, QStringLiteral("日  期"), date);

    m_qtyEdit = new TDBSpinEdit(&masterSource(), QStringLiteral("Qty"), page);
    m_qtyEdit->setObjectName(QStringLiteral("DBSpinEdit1"));
    Widgets::addField(fields, 2, 0, QStringLiteral("增加/減少"), m_qtyEdit);
    fields->addWidget(new QLabel(QStringLiteral("本"), page), 2, 2);

    // The adjuster is the user who saved it, as the login gives it.
    auto* user = new TDBEditNew(&masterSource(), QStringLiteral("UsCode"), page);
    user->setObjectName(QStringLiteral("UsCode"));
    // Read only: the adjuster comes with the row, not from typing.
    user->setReadOnly(true);
    Widgets::addField(fields, 3, 0, QStringLiteral("調整者"), user);
    auto* name = new TDBEditNew(&masterSource(), QStringLiteral("UsName"), page);
    name->setObjectName(QStringLiteral("UsName"));
    name->setReadOnly(true);
    Widgets::addField(fields, 3, 1, QStringLiteral("姓  名"), name);

    auto* reason = new TBoundMemo(&masterSource(), QStringLiteral("BRReason"), page);
    reason->setObjectName(QStringLiteral("BRReason"));
    Widgets::addField(fields, 4, 0, QStringLiteral("原因"), reason, 2);
    // The stretch row and column below and to the right keep the fields packed at the top left.
    fields->setRowStretch(5, 1);
    fields->setColumnStretch(4, 1);
    // Typed at speed: the book number, Enter, the quantity, Enter, the reason.
    Widgets::enterMovesOn(m_bookEdit, m_qtyEdit);
    Widgets::enterMovesOn(m_qtyEdit, reason);
    return page;
}

void TBRStockFrm::stateChanged(TDataSet::State state)
{
    // A saved adjustment has moved the stock: only its date and reason may change.
    const bool edit = state == TDataSet::State::Edit;
    // In Insert both fields stay enabled, since a new adjustment needs its book and quantity; only
    // Edit locks them.
    m_bookEdit->setEnabled(!edit);
    m_qtyEdit->setEnabled(!edit);
    const bool editing = edit || state == TDataSet::State::Insert;
    // Printing is off in both Insert and Edit, and on in every other state.
    m_printBtn->setEnabled(!editing);
}

// --- search ------------------------------------------------------------------------------------

void TBRStockFrm::FindBitBtnClick()
{
    // A search never throws away an adjustment being typed.
    if (header().isEditing())
        return;
    // Each empty text or date is expected to add nothing, so isEmpty below means no field was
    // filled.
    SearchCondition c(header().connection().backend(), QStringLiteral("BRStock"));
    c.addText(QStringLiteral("BRStock.BookNo"), searchBar()->edit(0)->text());
    c.addText(QStringLiteral("UserPass.UsName"), searchBar()->edit(1)->text());
    c.addDays(QStringLiteral("BRStock.EDate"), searchBar()->fromDate()->date(),
              searchBar()->toDate()->date());
    // The check comes before the branch filter is added, so the branch alone never counts as a
    // condition.
    if (c.isEmpty()) {
        TDialogs::information(NoCondition);
        return;
    }
    // The branch is bound as a parameter from the login, not typed by the user.
    c.add(QStringLiteral("BRStock.SArea = :area"),
          {{QStringLiteral("area"), mainDM().LoginArea()}});
    // Closed first so the new SQL replaces the old before the dataset opens again.
    header().close();
    c.applyTo(header(), Select, QStringLiteral(" order by BRStock.PNo"));
    Widgets::openSearchResult(header(), statusStrip());
}

// --- editing -----------------------------------------------------------------------------------

void TBRStockFrm::DataSetInsert1Execute()
{
    // If insert is refused, the page and focus stay where they are.
    if (!lifecycle().insert())
        return;
    pages()->setCurrentIndex(0);
    m_bookEdit->setFocus();
}

void TBRStockFrm::DataSetEdit1Execute()
{
    if (lifecycle().edit())
        pages()->setCurrentIndex(0);
}

bool TBRStockFrm::DataSetPost1Execute()
{
    // The book field refuses blanks without a word, so a blank typed over it is caught here and
    // named as what is missing.
    if (header().isEditing() && m_bookEdit->text().trimmed().isEmpty()) {
        // The check reads the edit's text, which can still differ from the field's value at this
        // point.
        askForBook();
        return false;
    }
    // The change log's remark is made by the save itself, once the server has numbered the row.
    return TDocFrame::DataSetPost1Execute();
}

bool TBRStockFrm::checkBeforePost()
{
    TField& book = header().fieldByName(QStringLiteral("BookNo"));
    const QString number = book.asString().trimmed();
    if (number.isEmpty()) {
        askForBook();
        return false;
    }
    // Only a new row has its number stored trimmed, " B001 " becoming "B001"; a saved row's book
    // cannot be changed in Edit anyway.
    if (number != book.asString() && header().state() == TDataSet::State::Insert)
        book.setValue(number);
    return true;
}

void TBRStockFrm::askForBook()
{
    TDialogs::warning(QStringLiteral("請輸入書籍編號"));
    pages()->setCurrentIndex(0);
    m_bookEdit->setFocus();
}

// --- jump and list print -----------------------------------------------------------------------

void TBRStockFrm::BitBtn1Click()
{
    // recNo() >= 0 means there is a current row; without one the jump gets an empty book number.
    const bool row = header().isActive() && header().recNo() >= 0;
    Jump::toBook(context(),
                 row ? header().fieldByName(QStringLiteral("BookNo")).asString() : QString());
}

void TBRStockFrm::PntBitBtnClick()
{
    // Without the report module, while a row is being typed, or with no open rows, the click does
    // nothing and shows nothing.
    if (!reportDM() || header().isEditing() || !header().isActive() || header().isEmpty())
        return;
    // The print runs as a job with a progress object and reads the rows from the header dataset as
    // it stands.
    runJob(
        [this](ReportProgress* progress) { reportDM()->PrintStockAdjustment(header(), progress); });
}
