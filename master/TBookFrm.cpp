/*
 * The book master window, built on TBasicSouFrm from the settings that bookSettings returns. The
 * constructor lays out the bound field editors, the list columns and a per-company stock page,
 * then hides or locks parts according to privileges and the login area. Editors of the shared book
 * fields register their data links in m_sharedLinks, so applyBranchRestrictions can make them
 * read-only for branch logins. ISBN and bar code checks share two per-column hashes of accepted
 * and refused values across field exit and checkBeforePost; both hashes are cleared whenever the
 * dataset returns to Browse. The stock query keeps its company rows in the grid and has BookRules
 * compute the quantity texts and totals.
 */
#include "master/TBookFrm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/BookRules.h"
#include "data/LogItems.h"
#include "data/Privileges.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "widgets/TSouGrid.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/Jump.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TBoundCombo.h"
#include "widgets/TBoundMemo.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TDBSpinEdit.h"
#include "widgets/TFieldDataLink.h"

#include "data/procedures/BookDetail.h"
#include "data/procedures/HistoryDetail.h"

namespace {

constexpr int BookModule = 2;

} // namespace

// Static because its result goes to the TBasicSouFrm constructor in the initializer list, before
// any member of this class exists.
TBasicSouFrm::Settings TBookFrm::bookSettings(const TWindowContext& context)
{
    Settings s;
    s.caption = QStringLiteral("書籍基本資料");
    s.master = &context.mainDM.BookDS;
    s.module = BookModule;
    s.keyField = QStringLiteral("BookNo");
    s.keyCaption = QStringLiteral("書碼");
    s.nameField = QStringLiteral("BookName");
    s.searchFields = {
        {QStringLiteral("查詢書籍編號"), QStringLiteral("BookNo"), {}},
        {QStringLiteral("作者"), QStringLiteral("Author"), {}},
        {QStringLiteral("書名"), QStringLiteral("BookName"), {}},
        {QStringLiteral("簡碼"), QStringLiteral("BShort"), {}},
        {QStringLiteral("ISBN"), QStringLiteral("ISBN"), {}},
        {QStringLiteral("出版社"), QStringLiteral("BPublisher"), {}},
        {QStringLiteral("條碼"), QStringLiteral("BarCode"), {}, &BookRules::AddBarCodeSearch},
        {QStringLiteral("出版年"), QStringLiteral("PubYear"), {}},
    };
    s.selectPrefix = QStringLiteral("select * from BOOK where ");
    // The condition 0=1 matches no row, so the window opens with an empty result until the user
    // searches.
    s.initialQuery = QStringLiteral("select * from BOOK where 0=1");
    s.history = &Procedures::BookDetail;
    // Tag 6 of these history buttons is treated as a stock adjustment by setHistoryColumns, which
    // drops its price columns.
    s.historyButtons = {1, 2, 3, 4, 5, 6};
    s.basicCaption = QStringLiteral("書籍基本資料");
    s.logItem = LogItems::Books;
    // Each entry is field, message and editor object name; the names match those set in
    // buildFields: VNoEdit comes from the edit lambda's field plus "Edit" suffix, and BookNameEdit
    // is set explicitly on the memo.
    s.required = {{QStringLiteral("BookNo"), QStringLiteral("請輸入書籍編號"), QStringLiteral("DBEditNew1")},
                  {QStringLiteral("BookName"), QStringLiteral("請輸入書籍名稱"), QStringLiteral("BookNameEdit")},
                  {QStringLiteral("VNo"), QStringLiteral("請輸入供應商編號"), QStringLiteral("VNoEdit")}};
    s.keyGuardMessage = QStringLiteral("無權修改書籍編號");
    s.keyGuardEditor = QStringLiteral("ORI_CRCombo");
    return s;
}

// m_area must be set before buildFields and buildListColumns, because the stock, location and safe
// stock field names are built from it.
TBookFrm::TBookFrm(const TWindowContext& context, QWidget* parent)
    : TBasicSouFrm(context, bookSettings(context), parent), m_area(context.mainDM.LoginArea())
{
    // buildFields must run before applyBranchRestrictions, since it fills m_sharedLinks, which
    // that method locks.
    buildFields();
    buildListColumns();
    m_stockPage = buildStockPage();
    PageControl1()->addTab(m_stockPage, QStringLiteral("庫存查詢"));

    // Without the stock display right the page is not there at all.
    if (mainDM().PrivAt(Privileges::StockDisplay) == QLatin1Char('0'))
        PageControl1()->removeTab(PageControl1()->indexOf(m_stockPage));
    // The remark editor and its label are shown only to head office logins; branch users never see
    // the remark.
    m_remark->setVisible(m_area == Privileges::HeadOffice);
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("RemarkEditLabel")))
        label->setVisible(m_area == Privileges::HeadOffice);
    applyBranchRestrictions();
}

TBookFrm::~TBookFrm() = default;

// --- layout ------------------------------------------------------------------------------------

void TBookFrm::buildFields()
{
    QWidget* page = basicPage();
    QGridLayout* grid = fieldsLayout();
    TDataSource* src = &masterSource();
    // Every editor made through this lambda has its link added to m_sharedLinks and so becomes
    // read-only for branch users; the location, stock, safe stock and change date editors below
    // are made directly and stay out of that list.
    const auto edit = [&](const QString& field, bool upper = false) {
        auto* e = new TDBEditNew(src, field, page);
        e->setObjectName(field + QStringLiteral("Edit"));
        if (upper)
            e->setCharCase(TDBEditNew::CharCase::Upper);
        m_sharedLinks << e->dataLink();
        return e;
    };
    // A button standing where the caption would be, as the subject and supplier fields have.
    const auto buttonField = [&](int row, int column, QPushButton* button, QWidget* editor) {
        grid->addWidget(button, row, column * 2);
        grid->addWidget(editor, row, column * 2 + 1);
    };

    // The key editor comes from the base form, so its link is added here by hand to lock the book
    // number for branches as well.
    m_sharedLinks << DBEditNew1()->dataLink();
    // The subject follows only a number typed anew (DBEditNew1Exit).
    connect(DBEditNew1(), &TDBEditNew::entered, this, [this] {
        // Snapshot compared in DBEditNew1Exit; without it any pass through the key field would
        // overwrite the subject.
        m_keyOnEnter = master().fieldByName(QStringLiteral("BookNo")).asString();
    });
    connect(DBEditNew1(), &TDBEditNew::exited, this, &TBookFrm::DBEditNew1Exit);

    m_subjectBtn = Widgets::button(QStringLiteral("科別"), QStringLiteral("BitBtn2"), page);
    connect(m_subjectBtn, &QPushButton::clicked, this, &TBookFrm::BitBtn2Click);
    buttonField(0, 1, m_subjectBtn, edit(QStringLiteral("ClsNo"), true));
    addField(0, 2, QStringLiteral("簡碼"), edit(QStringLiteral("BShort"), true));

    auto* name = new TBoundMemo(src, QStringLiteral("BookName"), page);
    name->setObjectName(QStringLiteral("BookNameEdit"));
    // Room for three text lines plus 10 pixels of frame.
    name->setFixedHeight(name->fontMetrics().lineSpacing() * 3 + 10);
    m_sharedLinks << name->dataLink();
    addField(1, 0, QStringLiteral("書名"), name, 3);

    m_isbnEdit = edit(QStringLiteral("ISBN"));
    // Leaving either identifier field runs the same check, keyed by column name, so the hashes
    // hold separate entries for ISBN and BarCode.
    connect(m_isbnEdit, &TDBEditNew::exited, this,
            [this] { IdentifierExit(QStringLiteral("ISBN")); });
    addField(2, 0, QStringLiteral("ISBN"), m_isbnEdit);
    addField(2, 1, QStringLiteral("作者"), edit(QStringLiteral("Author")));
    addField(2, 2, QStringLiteral("出版年代"), edit(QStringLiteral("PubYear")));

    addField(3, 0, QStringLiteral("版次"), edit(QStringLiteral("Edition")));
    addField(3, 1, QStringLiteral("刷次"), edit(QStringLiteral("Edition1")));
    addField(3, 2, QStringLiteral("出版公司"), edit(QStringLiteral("BPublisher")));

    m_vendorBtn = Widgets::button(QStringLiteral("供應商"), QStringLiteral("BitBtn3"), page);
    connect(m_vendorBtn, &QPushButton::clicked, this, &TBookFrm::BitBtn3Click);
    buttonField(4, 0, m_vendorBtn, edit(QStringLiteral("VNo"), true));
    auto* discount = new TBoundCombo(src, QStringLiteral("KDiscount"),
                                    {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")},
                                    page);
    discount->setObjectName(QStringLiteral("KDiscountCombo"));
    m_discount = discount;
    m_sharedLinks << discount->dataLink();
    addField(4, 1, QStringLiteral("折扣種類"), discount);
    addField(4, 2, QStringLiteral("重量"), edit(QStringLiteral("BWeight")));

    auto* currency = new TBoundCombo(
        src, QStringLiteral("ORI_CR"),
        {QStringLiteral("NT"), QStringLiteral("RMB"), QStringLiteral("US"), QStringLiteral("GBP"),
         QStringLiteral("DM"), QStringLiteral("CHF"), QStringLiteral("HK"), QStringLiteral("EUR")},
        page);
    currency->setObjectName(QStringLiteral("ORI_CRCombo"));
    m_currency = currency;
    m_sharedLinks << currency->dataLink();
    addField(5, 0, QStringLiteral("幣別"), currency);
    addField(5, 1, QStringLiteral("NT訂價"), edit(QStringLiteral("NTPrice")));
    addField(5, 2, QStringLiteral("原幣定價"), edit(QStringLiteral("FPrice")));

    m_barCodeEdit = edit(QStringLiteral("BarCode"));
    connect(m_barCodeEdit, &TDBEditNew::exited, this,
            [this] { IdentifierExit(QStringLiteral("BarCode")); });
    addField(6, 0, QStringLiteral("條碼"), m_barCodeEdit);
    auto* received = new TDBEnglishDate(src, QStringLiteral("In_Date"), page);
    received->setObjectName(QStringLiteral("In_DateEdit"));
    m_sharedLinks << received->dataLink();
    addField(6, 1, QStringLiteral("進貨日期"), received);
    auto* changed = new TDBEditNew(src, QStringLiteral("WDate"), page);
    changed->setObjectName(QStringLiteral("WDateEdit"));
    changed->setReadOnly(true);
    // Read-only and not in m_sharedLinks: the change date is only displayed.
    addField(6, 2, QStringLiteral("異動日期"), changed);

    // The signed-in company's own stock group.
    auto* location = new TDBEditNew(src, QStringLiteral("Loc") + m_area, page);
    location->setObjectName(QStringLiteral("LocEdit"));
    addField(7, 0, QStringLiteral("庫存位置"), location);
    auto* stock = new TDBEditNew(src, QStringLiteral("Stock") + m_area, page);
    stock->setObjectName(QStringLiteral("StockEdit"));
    stock->setReadOnly(true);
    addField(7, 1, QStringLiteral("庫存"), stock);
    // The safe stock editor is not registered in m_sharedLinks, so branch users keep editing their
    // own safe stock.
    auto* safe = new TDBSpinEdit(src, QStringLiteral("SStock") + m_area, page);
    safe->setObjectName(QStringLiteral("SStockEdit"));
    addField(7, 2, QStringLiteral("安全存量"), safe);

    // The edition choice is not registered in m_sharedLinks either, so it stays editable for
    // branch logins.
    auto* edition = new TBoundChoice(src, QStringLiteral("EKind"), QStringLiteral("本版"),
                                    QStringLiteral("外版"), page);
    edition->setObjectName(QStringLiteral("EKindRadio"));
    m_edition = edition->group();
    grid->addWidget(edition, 8, 1);
    auto* remark = edit(QStringLiteral("Remark"));
    remark->setObjectName(QStringLiteral("RemarkEdit"));
    m_remark = remark;
    addField(8, 1, QStringLiteral("備註"), remark, 2);

    auto* summary = new TBoundMemo(src, QStringLiteral("Summary"), page);
    summary->setObjectName(QStringLiteral("SummaryEdit"));
    summary->setMaximumHeight(summary->fontMetrics().lineSpacing() * 8 + 10);
    m_sharedLinks << summary->dataLink();
    addField(9, 0, QStringLiteral("簡介"), summary, 3);

    m_sheetBtn = Widgets::button(QStringLiteral("單筆列印"), QStringLiteral("SPntBitBtn"), page);
    connect(m_sheetBtn, &QPushButton::clicked, this, &TBookFrm::SPntBitBtnClick);
    // Inserted before the layout's last item, so that item stays at the end of the button row.
    basicButtons()->insertWidget(basicButtons()->count() - 1, m_sheetBtn);
}

void TBookFrm::buildListColumns()
{
    // Field names and captions are matched by position; the last three columns use the same area
    // suffix as the editors, so the list shows only the login company's stock.
    listGrid()->setColumns(
        {QStringLiteral("BookNo"), QStringLiteral("BookName"), QStringLiteral("Author"),
         QStringLiteral("ISBN"), QStringLiteral("NTPrice"), QStringLiteral("ORI_CR"),
         QStringLiteral("FPrice"), QStringLiteral("BPublisher"), QStringLiteral("Stock") + m_area,
         QStringLiteral("SStock") + m_area, QStringLiteral("Loc") + m_area},
        {QStringLiteral("書碼"), QStringLiteral("書名"), QStringLiteral("作者"),
         QStringLiteral("ISBN"), QStringLiteral("NT定價"), QStringLiteral("幣別"),
         QStringLiteral("定價"), QStringLiteral("出版商"), QStringLiteral("庫存"),
         QStringLiteral("安全存量"), QStringLiteral("庫存位置")});
    m_listPrintBtn = Widgets::button(QStringLiteral("清單列印"), QStringLiteral("BPntBitBtn"),
                                listGrid()->parentWidget());
    connect(m_listPrintBtn, &QPushButton::clicked, this, &TBookFrm::BPntBitBtnClick);
    listButtons()->insertWidget(listButtons()->count() - 1, m_listPrintBtn);
}

QWidget* TBookFrm::buildStockPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("StockTabSheet"));
    auto* column = new QVBoxLayout(page);
    auto* top = new QHBoxLayout();
    auto* key = new TDBEditNew(&masterSource(), QStringLiteral("BookNo"), page);
    key->setObjectName(QStringLiteral("StockKeyEdit"));
    key->setReadOnly(true);
    auto* name = new TDBEditNew(&masterSource(), QStringLiteral("BookName"), page);
    name->setObjectName(QStringLiteral("StockNameEdit"));
    name->setReadOnly(true);
    top->addWidget(key);
    top->addWidget(name, 1);
    top->addWidget(new QLabel(QStringLiteral("數量"), page));
    m_quantity = new QSpinBox(page);
    m_quantity->setObjectName(QStringLiteral("SpinEdit1"));
    // The quantity goes to BookRules::StockPerCompany on each query; it starts at 1 and cannot go
    // negative.
    m_quantity->setRange(0, 999999);
    m_quantity->setValue(1);
    top->addWidget(m_quantity);
    QPushButton* query = Widgets::button(QStringLiteral("查詢"), QStringLiteral("BitBtn1"), page);
    connect(query, &QPushButton::clicked, this, &TBookFrm::BitBtn1Click);
    top->addWidget(query);
    column->addLayout(top);

    // Column 0 holds the company code, 1 the name and 2 the stock; the total rows added by
    // BitBtn1Click leave column 0 empty, which marks where the company rows end.
    m_stockGrid = new QTableWidget(0, 3, page);
    m_stockGrid->setObjectName(QStringLiteral("StringGrid1"));
    m_stockGrid->setHorizontalHeaderLabels(
        {QStringLiteral("公司編號"), QStringLiteral("公司名稱"), QStringLiteral("庫存量")});
    m_stockGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stockGrid->verticalHeader()->hide();
    m_stockGrid->setColumnWidth(1, 260);
    column->addWidget(m_stockGrid, 1);
    return page;
}

void TBookFrm::applyBranchRestrictions()
{
    // Head office logins keep everything editable; when the dataset is read-only for this login,
    // nothing further is hidden or locked here.
    if (m_area == Privileges::HeadOffice || mainDM().IsDataSetReadOnly(master().name()))
        return;
    // Branches keep their own stock settings; the shared book data is the head office's.
    insertButton()->setVisible(false);
    deleteButton()->setVisible(false);
    for (TFieldDataLink* link : std::as_const(m_sharedLinks))
        link->setReadOnly(true);
}

void TBookFrm::MasterDSouStateChange(TDataSet::State state)
{
    TBasicSouFrm::MasterDSouStateChange(state);
    // Clearing both hashes on return to Browse means the next edit asks again about any wrong
    // check character, even for a value kept before.
    const bool browsing = state == TDataSet::State::Browse;
    if (browsing) {
        m_acceptedIdentifiers.clear();
        m_refusedIdentifiers.clear();
    }
    // Both print buttons work only while browsing, so a sheet or list is never printed from an
    // unsaved edit.
    m_sheetBtn->setEnabled(browsing);
    m_listPrintBtn->setEnabled(browsing);
}

bool TBookFrm::hasCurrentBook() const
{
    return !currentKey().isEmpty();
}

// --- key field ---------------------------------------------------------------------------------

void TBookFrm::DBEditNew1Exit()
{
    TDataSet& ds = master();
    if (!ds.isEditing())
        return;
    TField& key = ds.fieldByName(QStringLiteral("BookNo"));
    // Surrounding spaces are stripped before the comparison below, so "AB12 " entered as "AB12"
    // counts as unchanged.
    const QString trimmed = key.asString().trimmed();
    if (trimmed != key.asString())
        key.setValue(trimmed);
    // Only a number just typed implies the subject: passing through the field must not replace a
    // subject the user chose.
    if (trimmed == m_keyOnEnter.trimmed())
        return;
    TField& subject = ds.fieldByName(QStringLiteral("ClsNo"));
    const QString derived = BookRules::SubjectOf(trimmed);
    // A number longer than any subject code cannot name one; the subject is left to the user.
    if (subject.size() > 0 && derived.size() > subject.size())
        return;
    subject.setValue(derived);
}

// --- ISBN and bar code -------------------------------------------------------------------------

bool TBookFrm::confirmIdentifier(const QString& column)
{
    const TField& field = master().fieldByName(column);
    // A value as it was read passes: old books load and save as they always did.
    if (!field.isChanged())
        return true;
    const QString value = field.asString();
    const QString question = BookRules::WrongCheckQuestion(column, value);
    // An empty question means the check character is valid; a value the user already accepted in
    // this edit is not asked about again.
    if (question.isEmpty() || m_acceptedIdentifiers.value(column) == value)
        return true;
    // A click on 存檔 first leaves the field: a value refused there is not asked about twice.
    if (m_refusedIdentifiers.value(column) != value && TDialogs::confirm(question)) {
        m_acceptedIdentifiers.insert(column, value);
        return true;
    }
    (column == QLatin1String("ISBN") ? m_isbnEdit : m_barCodeEdit)->setFocus();
    m_refusedIdentifiers.insert(column, value);
    return false;
}

void TBookFrm::IdentifierExit(const QString& column)
{
    // Leaving the field always asks, also about a value refused before.
    m_refusedIdentifiers.remove(column);
    // Outside editing nothing is checked or filled; FillIdentifiers runs only when the value
    // passed, which includes a value unchanged since it was read.
    if (!master().isEditing() || !confirmIdentifier(column))
        return;
    BookRules::FillIdentifiers(master());
}

// --- save --------------------------------------------------------------------------------------

bool TBookFrm::checkBeforePost()
{
    TDataSet& ds = master();
    // A value saved without leaving its field is asked about here.
    if (!confirmIdentifier(QStringLiteral("ISBN")) || !confirmIdentifier(QStringLiteral("BarCode")))
        return false;
    TField& currency = ds.fieldByName(QStringLiteral("ORI_CR"));
    const QString code = currency.asString().trimmed();
    // The currency is normalised, for example "  US " becomes "US" and an empty value becomes
    // "NT".
    if (code.isEmpty())
        currency.setValue(QStringLiteral("NT"));
    else if (code != currency.asString())
        currency.setValue(code);
    // Null prices are stored as 0, so later sums and reports never meet a null price.
    for (const char* price : {"NTPrice", "FPrice"}) {
        TField& f = ds.fieldByName(QLatin1String(price));
        if (f.isNull())
            f.setValue(0);
    }
    return true;
}

// --- subject and supplier ----------------------------------------------------------------------

void TBookFrm::BitBtn2Click()
{
    // Opens the subject window on the subject code currently in the record, as typed, even before
    // a save.
    Jump::toSubject(context(), master().fieldByName(QStringLiteral("ClsNo")).asString());
}

void TBookFrm::BitBtn3Click()
{
    Jump::toPartner(context(), PartySide::Supplier,
                    master().fieldByName(QStringLiteral("VNo")).asString());
}

// --- printing ----------------------------------------------------------------------------------

void TBookFrm::SPntBitBtnClick()
{
    // Without a current book key there is nothing to print, so the click is ignored.
    if (!hasCurrentBook())
        return;
    BookRules::WriteSheet(master());
}

void TBookFrm::BPntBitBtnClick()
{
    if (!hasCurrentBook() || !reportDM())
        return;
    // The listing runs as a job that reports progress; it is skipped when no report module is
    // available.
    runJob([this](ReportProgress* progress) { reportDM()->PrintMasterList(master(), progress, 1); });
}

// --- history -----------------------------------------------------------------------------------

void TBookFrm::setHistoryColumns(int tag)
{
    const bool adjustment = tag == 6;
    // Field names double as captions in setColumns below.
    QStringList fields = Procedures::HistoryLineColumns(Procedures::HistoryOf::Book, tag);
    if (adjustment) {
        for (const QString& price : Procedures::AdjustmentPriceColumns)
            fields.removeOne(price);
    }
    historyGrid()->setColumns(fields, fields);

    // An adjustment moves quantities only: no amounts to total.
    setAmountTotalVisible(!adjustment);
    QStringList subtotals{QStringLiteral("公司編號"), QStringLiteral("公司名稱"),
                          QStringLiteral("數量小計")};
    if (!adjustment)
        subtotals << QStringLiteral("台幣價格小計");
    subtotalGrid()->setColumns(subtotals, subtotals);
}

void TBookFrm::QuBitBtnClick(int tag)
{
    // The columns must be set before the base query runs, so the rows it loads fill the layout
    // chosen for this tag.
    setHistoryColumns(tag);
    TBasicSouFrm::QuBitBtnClick(tag);
}

// --- stock per company -------------------------------------------------------------------------

void TBookFrm::fillStockCompanies()
{
    TDataSet& companies = mainDM().SubCompDS;
    if (!companies.isActive())
        companies.open();
    // All rows are dropped first, so the grid ends up with exactly one row per company record.
    m_stockGrid->setRowCount(0);
    for (int r = 0; r < companies.recordCount(); ++r) {
        const int row = m_stockGrid->rowCount();
        m_stockGrid->insertRow(row);
        m_stockGrid->setItem(
            row, 0,
            new QTableWidgetItem(companies.value(r, QStringLiteral("VNo")).toString().trimmed()));
        m_stockGrid->setItem(
            row, 1, new QTableWidgetItem(companies.value(r, QStringLiteral("VName")).toString()));
    }
}

void TBookFrm::BitBtn1Click()
{
    // Without a current book key the query does nothing and the grid keeps its earlier contents.
    if (!hasCurrentBook())
        return;
    // The company rows are read once and kept; sum rows of an earlier query go.
    QList<BookRules::Company> companies;
    // Reading stops at the first row with no code, which is the first total row; with 3 companies
    // and 2 total rows, 3 companies are read.
    for (int row = 0; row < m_stockGrid->rowCount(); ++row) {
        const QTableWidgetItem* code = m_stockGrid->item(row, 0);
        if (!code || code->text().isEmpty())
            break;
        companies << BookRules::Company{code->text(), m_stockGrid->item(row, 1)
                                                          ? m_stockGrid->item(row, 1)->text()
                                                          : QString()};
    }
    // Only the first query, on an empty grid, reads the companies from the dataset; later queries
    // reuse the grid rows.
    if (companies.isEmpty()) {
        fillStockCompanies();
        for (int row = 0; row < m_stockGrid->rowCount(); ++row)
            companies << BookRules::Company{m_stockGrid->item(row, 0)->text(),
                                            m_stockGrid->item(row, 1)->text()};
    }
    // Shrinking to the company count drops the total rows of the previous query before new ones
    // are added.
    m_stockGrid->setRowCount(int(companies.size()));

    // The result holds one stock text per company row, in order, plus optional branch and grand
    // totals; the privilege character, area and quantity are passed through unchanged.
    const BookRules::StockTexts r =
        BookRules::StockPerCompany(master(), companies, mainDM().PrivAt(Privileges::StockDisplay),
                                   m_area, m_quantity->value());
    for (int row = 0; row < r.texts.size(); ++row)
        m_stockGrid->setItem(row, 2, new QTableWidgetItem(r.texts.at(row)));
    // Total rows are appended after the company rows with no column-0 item, so the next query
    // stops reading there.
    if (r.totals) {
        const struct
        {
            const QString& label;
            qlonglong value;
        } sums[] = {{BookRules::BranchTotalLabel, r.branchTotal},
                    {BookRules::GrandTotalLabel, r.grandTotal}};
        for (const auto& s : sums) {
            const int row = m_stockGrid->rowCount();
            m_stockGrid->insertRow(row);
            m_stockGrid->setItem(row, 1, new QTableWidgetItem(s.label));
            m_stockGrid->setItem(row, 2, new QTableWidgetItem(QString::number(s.value)));
        }
    }
}
