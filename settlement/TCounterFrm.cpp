/*
 * Implements the counter sale window, which has two tabs. On the entry tab the clerk picks a
 * customer and types sold lines into the buffer CTempDS under the day's header CounterMDS. On the
 * list tab the day's posted lines (CountDDS) and their totals (CountTDS) are shown. A sale follows
 * a set order: insert a header, check the customer when the customer field is left, post the
 * header and add the first line on entering the grid, then settle the current line and post
 * everything through DataSetPost1Execute, from F1 or the post button. The data sets and the
 * CounterForeign flag live in the shared TMainDM, so activation and closing re-establish or
 * release what other windows may also use.
 */
#include "settlement/TCounterFrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/CounterSales.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/FieldGrid.h"
#include "widgets/Jump.h"
#include "widgets/SearchResult.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TLineGrid.h"
#include "widgets/TNavigator.h"
#include "widgets/TSearchBar.h"

namespace {

// Messages shown to the clerk; each is used by more than one handler.
const QString NoCustomer = QStringLiteral("查無此客戶資料");
const QString NoDocument = QStringLiteral("請新增櫃台單號或查詢欲修改資料的櫃台單號");
const QString NothingToPrint = QStringLiteral("請先查詢列印門市銷售資料");
const QString QueryFailed = QStringLiteral("無法查詢，請檢查網路");
// Given to both grids so their column sorts start with the same keys.
const QString SortPrefix = QStringLiteral("SArea,PNo,");

const DocKindDef& kindDef()
{
    return Schema::docKind(DocKindCode::Counter);
}

QStringList fieldsOf(const QList<std::pair<const char*, const char*>>& columns, QStringList* titles)
{
    // Titles are appended to *titles rather than assigned, so callers pass an empty list; field
    // names are Latin-1, while titles are UTF-8 because they hold Chinese text.
    QStringList fields;
    for (const auto& [field, title] : columns) {
        fields << QLatin1String(field);
        *titles << QString::fromUtf8(title);
    }
    return fields;
}

} // namespace

TCounterFrm::TCounterFrm(const TWindowContext& context, QWidget* parent)
    : TDocFrame(context, kindDef(), context.mainDM.CounterMDS, &context.mainDM.CountDDS,
                &context.mainDM.CountTDS, parent),
      m_custSource(&context.mainDM.CustDS), m_lineSource(&context.mainDM.CountDDS),
      m_totalsSource(&context.mainDM.CountTDS)
{
    // The sale's date and remark are typed straight into today's header.
    masterSource().setAutoEdit(true);
    // The customer and total sources only display queried rows and never start an edit.
    m_custSource.setAutoEdit(false);
    m_totalsSource.setAutoEdit(false);
    // The widgets are built at construction; data sets are opened later in openDataSets.
    FormCreate();
}

TCounterFrm::~TCounterFrm() = default;

void TCounterFrm::openDataSets()
{
    TMainDM& dm = mainDM();
    // A window opened by the history jump finds its header open on the document asked for.
    if (!dm.CounterMDS.isActive() &&
        !CounterSales::OpenDay(dm.CounterMDS, dm.LoginArea(), QDate::currentDate()))
        TDialogs::error(QueryFailed);
    for (TDataSet* ds : {&dm.CountDDS, &dm.CountTDS}) {
        if (!ds->isActive())
            ds->open();
    }
    // Each opening starts with an empty buffer, so lines left by an earlier window are never
    // posted under this header.
    CounterSales::ClearBuffer(dm.CTempDS);
    if (!dm.RateDS.isActive())
        dm.RateDS.open();
    pages()->setCurrentIndex(0);
}

// --- layout ----------------------------------------------------------------------------------

void TCounterFrm::FormCreate()
{
    buildSearchBar();
    pages()->addTab(buildCounterPage(), QStringLiteral("客戶櫃台作業"));
    pages()->addTab(buildListPage(), QStringLiteral("單日清單瀏覽"));
    connect(pages(), &QTabWidget::currentChanged, this,
            [this](int page) { PageControl1Change(page); });
}

void TCounterFrm::buildSearchBar()
{
    // The search field's text is read back as searchBar()->edit(0) in FindBitBtnClick.
    TSearchBar* bar =
        addSearchBar({{QStringLiteral("售貨編號"), QStringLiteral("Edit2")}}, false, false);
    bar->addControl(new QLabel(QStringLiteral("日期"), bar));
    m_searchDate = new TEnglishDate(bar);
    m_searchDate->setObjectName(QStringLiteral("EnglishDate1"));
    bar->addControl(m_searchDate);
    connect(m_searchDate, &QLineEdit::returnPressed, this, [this] { FindBitBtnClick(); });
}

QWidget* TCounterFrm::buildCounterPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* column = new QVBoxLayout(page);
    auto* fields = new QGridLayout;
    column->addLayout(fields);

    auto* pno = new TDBEditNew(&masterSource(), QStringLiteral("PNo"), page);
    pno->setObjectName(QStringLiteral("PNo"));
    pno->setReadOnly(true);
    Widgets::addField(fields, 0, 0, QStringLiteral("售貨編號"), pno);
    auto* date = new TDBEnglishDate(&masterSource(), QStringLiteral("EDate"), page);
    date->setObjectName(QStringLiteral("EDate"));
    Widgets::addField(fields, 0, 1, QStringLiteral("售貨日期"), date);

    // A plain edit, not bound to a field: the customer is checked and read through readCustomer,
    // and its text is what CounterSales::Post receives.
    m_custEdit = new QLineEdit(page);
    m_custEdit->setObjectName(QStringLiteral("Edit1"));
    m_custEdit->setMaxLength(10);
    Widgets::addField(fields, 1, 0, QStringLiteral("客戶編號"), m_custEdit);
    auto* custName = new TDBEditNew(&m_custSource, QStringLiteral("CustName"), page);
    custName->setObjectName(QStringLiteral("CustName"));
    custName->setReadOnly(true);
    Widgets::addField(fields, 1, 1, QStringLiteral("客戶名稱"), custName);
    auto* contact = new TDBEditNew(&m_custSource, QStringLiteral("Contact"), page);
    contact->setObjectName(QStringLiteral("Contact"));
    contact->setReadOnly(true);
    Widgets::addField(fields, 1, 2, QStringLiteral("連 絡 人"), contact);

    auto* currency = new QGroupBox(page);
    currency->setObjectName(QStringLiteral("RadioGroup1"));
    auto* currencyRow = new QHBoxLayout(currency);
    m_ntButton = new QRadioButton(QStringLiteral("台幣"), currency);
    m_ntButton->setObjectName(QStringLiteral("RadioButton1"));
    m_ntButton->setChecked(true);
    m_foreignButton = new QRadioButton(QStringLiteral("外幣"), currency);
    m_foreignButton->setObjectName(QStringLiteral("RadioButton2"));
    currencyRow->addWidget(m_ntButton);
    currencyRow->addWidget(m_foreignButton);
    // CounterForeign lives in the shared data module, so FormActivate copies the button state back
    // whenever this window becomes active.
    connect(m_foreignButton, &QRadioButton::toggled, this,
            [this](bool on) { mainDM().CounterForeign = on; });
    fields->addWidget(currency, 2, 0, 1, 2);
    auto* remark = new TDBEditNew(&masterSource(), QStringLiteral("Remark"), page);
    remark->setObjectName(QStringLiteral("Remark"));
    Widgets::addField(fields, 2, 1, QStringLiteral("特別記事"), remark, 2);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("交易明細"), page));
    QPushButton* recalc = Widgets::button(QStringLiteral("重新計算"), QStringLiteral("CntBtn"), page);
    connect(recalc, &QPushButton::clicked, this, [this] { CntBtnClick(); });
    totals->addWidget(recalc);
    totals->addWidget(new QLabel(QStringLiteral("數量合計"), page));
    m_sumQty = new QLabel(QStringLiteral("0"), page);
    m_sumQty->setObjectName(QStringLiteral("SumQty"));
    totals->addWidget(m_sumQty);
    totals->addWidget(new QLabel(QStringLiteral("金額合計"), page));
    m_sumPrice = new QLabel(QStringLiteral("0"), page);
    m_sumPrice->setObjectName(QStringLiteral("SumPrice"));
    totals->addWidget(m_sumPrice);
    totals->addStretch(1);
    column->addLayout(totals);

    // The list names the columns the clerk cannot type in, as the day grid's list shows; the
    // figures derived from a book stay read-only.
    m_grid = new TLineGrid(&mainDM().CTempDS, QStringLiteral("DBGrid1"),
                           {QStringLiteral("UnSum"), QStringLiteral("BookName"),
                            QStringLiteral("Author"), QStringLiteral("NTPrice"),
                            QStringLiteral("FPrice"), QStringLiteral("BPublisher"),
                            QStringLiteral("Stocks"), QStringLiteral("SafeStock")},
                           page);
    QStringList titles;
    const QStringList columns = fieldsOf(
        {{"BarCode", "條碼"},     {"BookNo", "書籍編號"}, {"Price", "售價"},      {"QTY", "數量"},
         {"Disc", "折扣"},        {"UnSum", "小計"},      {"BookName", "書名"},   {"ETime", "時間"},
         {"Author", "作者"},      {"ORI_CR", "幣別"},     {"rate", "匯率"},       {"NTPrice", "NT定價"},
         {"FPrice", "定價"},      {"BPublisher", "出版商"}, {"Stocks", "庫存"},   {"SafeStock", "安全存量"},
         {"Remark", "備註"}},
        &titles);
    m_grid->setColumns(columns, titles);
    m_grid->setEditing(true);
    setLineGrid(m_grid);
    // The buffer takes lines whenever a document is current; the header is not held in edit.
    m_grid->mayAddLine = [this] { return hasDocument(); };
    m_grid->setSortPrefix(SortPrefix);
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    // The filter catches Ctrl+Delete in eventFilter before the grid handles the key.
    m_grid->installEventFilter(this);
    // F1 reaches the grid also from a cell being typed.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), m_grid, nullptr, nullptr,
                             Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, [this] { F1Pressed(); });
    column->addWidget(m_grid, 1);

    Widgets::ButtonRow* buttons = addButtonRow(page, InsertButton | PostButton | CancelButton);
    buttons->add(QStringLiteral("客戶清單列印"), QStringLiteral("UPntBitBtn"),
                 [this] { UPntBitBtnClick(); });
    column->addWidget(buttons);
    return page;
}

QWidget* TCounterFrm::buildListPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* column = new QVBoxLayout(page);
    auto* fields = new QGridLayout;
    column->addLayout(fields);
    const auto shown = [&](TDataSource* source, const QString& field, const QString& name,
                           const QString& caption, int row, int col) {
        auto* edit = new TDBEditNew(source, field, page);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        Widgets::addField(fields, row, col, caption, edit);
    };
    shown(&masterSource(), QStringLiteral("PNo"), QStringLiteral("ListPNo"),
          QStringLiteral("售貨編號"), 0, 0);
    shown(&masterSource(), QStringLiteral("EDate"), QStringLiteral("ListEDate"),
          QStringLiteral("售貨日期"), 0, 1);
    shown(&masterSource(), QStringLiteral("Remark"), QStringLiteral("ListRemark"),
          QStringLiteral("特別記事"), 0, 2);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("交易明細"), page));
    QPushButton* recalc = Widgets::button(QStringLiteral("重新計算"), QStringLiteral("BSumBitBtn"), page);
    connect(recalc, &QPushButton::clicked, this, [this] { BSumBitBtnClick(); });
    totals->addWidget(recalc);
    // The total fields are bound to CountTDS, which is refreshed only by the recalculation button
    // (BSumBitBtnClick).
    for (const auto& [field, name, caption] :
         {std::tuple{"SumQty", "ListSumQty", "數量合計"}, std::tuple{"SumPrice", "ListSumPrice", "金額合計"}}) {
        auto* edit = new TDBEditNew(&m_totalsSource, QLatin1String(field), page);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        totals->addWidget(new QLabel(QString::fromUtf8(caption), page));
        totals->addWidget(edit);
    }
    totals->addStretch(1);
    column->addLayout(totals);

    QStringList titles;
    // clang-format off
    const QStringList columns = fieldsOf(
        {{"BookNo", "書籍編號"}, {"Price", "售價"},     {"Qty", "數量"},       {"Disc", "折扣"},
         {"UnSum", "小計"},      {"CustNo", "客戶編號"}, {"BookName", "書名"},  {"ETime", "時間"},
         {"Author", "作者"},     {"ORI_CR", "幣別"},     {"rate", "匯率"},      {"NTPrice", "NT定價"},
         {"FPrice", "定價"},     {"BPublisher", "出版商"}, {"Stocks", "庫存"},  {"SafeStock", "安全存量"},
         {"Remark", "備註"}},
        &titles);
    // clang-format on
    // Posted lines keep their figures: only their time and remark may be corrected.
    QStringList fixed = columns;
    fixed.removeAll(QStringLiteral("ETime"));
    fixed.removeAll(QStringLiteral("Remark"));
    m_dayGrid = new TLineGrid(&mainDM().CountDDS, QStringLiteral("DBGrid2"), fixed, page);
    m_dayGrid->setColumns(columns, titles);
    // Lines are only ever added on the entry tab; this grid edits existing ones.
    m_dayGrid->mayAddLine = [] { return false; };
    m_dayGrid->setTypable(true);
    m_dayGrid->setSortPrefix(SortPrefix);
    connect(m_dayGrid, &TSouGrid::titleClicked, m_dayGrid, &TSouGrid::titleClick);
    // A double-click on a book number opens that book in its own window (DBGrid2DblClick).
    connect(m_dayGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGrid2DblClick(); });
    column->addWidget(m_dayGrid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new TNavigator(&m_lineSource, QStringLiteral("DBNavigator1"), page));
    buttons->addStretch(1);
    QPushButton* refresh = Widgets::button(QStringLiteral("重新整理"), QStringLiteral("BitBtn1"), page);
    connect(refresh, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    buttons->addWidget(refresh);
    QPushButton* print = Widgets::button(QStringLiteral("單日清單列印"), QStringLiteral("BitBtn3"), page);
    connect(print, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    buttons->addWidget(print);
    column->addLayout(buttons);
    return page;
}

// --- activation and closing --------------------------------------------------------------------

void TCounterFrm::FormActivate()
{
    TDocFrame::FormActivate();
    // Another counter window may have changed the shared flag while this one was inactive.
    mainDM().CounterForeign = m_foreignButton->isChecked();
    // Another window may have pointed CustDS at its own partner.
    if (m_custEdit->text().trimmed().isEmpty())
        m_custEdit->setText(CounterSales::Guest);
    // The customer is read again so that CustDS shows this window's customer.
    readCustomer(m_custEdit->text().trimmed());
    if (hasDocument() && pages()->currentIndex() == 0 && isVisible())
        m_grid->setFocus();
}

void TCounterFrm::FormClose()
{
    // The buffer goes first: its lines belong to the header closed after it.
    mainDM().CTempDS.close();
    // TDocFrame closes the header and its lines here, after the buffer.
    TDocFrame::FormClose();
    // The customer was read for the counter, not through a header it follows.
    TDataSet& cust = mainDM().CustDS;
    // A CustDS with a master was linked by another window, which still needs it open.
    if (!cust.master())
        cust.close();
}

bool TCounterFrm::bufferHoldsLines() const
{
    const TDataSet& buffer = mainDM().CTempDS;
    if (!buffer.isActive())
        return false;
    // The new line waiting for a book is no line.
    return buffer.recordCount() - (isBlankNewLine(buffer) ? 1 : 0) > 0;
}

bool TCounterFrm::hasUnsavedWork()
{
    return TDocFrame::hasUnsavedWork() || bufferHoldsLines();
}

bool TCounterFrm::saveUnsavedWork()
{
    // A corrected time or remark of a sold line, then the header and the buffer.
    TDataSet& day = mainDM().CountDDS;
    // Saving stops at the first failure, so the header is never saved over an unposted line
    // correction.
    if (day.isEditing() && !day.post())
        return false;
    // Buffered lines need the full posting path, with its line settling and customer check, not
    // just a header save.
    if (bufferHoldsLines())
        return DataSetPost1Execute();
    return lifecycle().save();
}

bool TCounterFrm::readCustomer(const QString& number)
{
    // Typed in any letter case, the customer is read by its number as stored.
    const QString stored = CounterSales::StoredCustomer(mainDM().MainADOCon, number);
    TDataSet& cust = mainDM().CustDS;
    cust.close();
    // Detached from any master, CustDS is chosen only by the CustNo parameter.
    cust.setMaster(nullptr);
    cust.setParam(QStringLiteral("CustNo"), stored.isEmpty() ? number : stored);
    // Succeeds only when the query opens and returns a row; a failed open and an unknown customer
    // both give false.
    return cust.open() && !cust.isEmpty();
}

// --- search ------------------------------------------------------------------------------------

void TCounterFrm::FindBitBtnClick()
{
    TDataSet& header = mainDM().CounterMDS;
    // A search never throws away a header being typed.
    if (header.isEditing() && header.hasPendingChanges())
        return;
    // Apply returns false when neither a number nor a date was given.
    if (!CounterSales::Apply(header, mainDM().LoginArea(), searchBar()->edit(0)->text(),
                             m_searchDate->date())) {
        TDialogs::information(QStringLiteral("請輸入查詢條件"));
        return;
    }
    Widgets::openSearchResult(header, statusStrip());
}

void TCounterFrm::ClearBitBtnClick()
{
    TDocFrame::ClearBitBtnClick();
    // The date widget is this form's own, so it is cleared here besides what the base class
    // clears.
    m_searchDate->setDate(QDate());
}

// --- the header and the customer ----------------------------------------------------------------

void TCounterFrm::DataSetInsert1Execute()
{
    // Nothing else happens if the header could not be inserted.
    if (!lifecycle().insert())
        return;
    pages()->setCurrentIndex(0);
    // The compare ignores letter case, so "guest" typed in lowercase counts as the guest and is
    // left alone, and the focus stays where it was.
    if (m_custEdit->text().trimmed().toUpper() != CounterSales::Guest.toUpper()) {
        m_custEdit->setText(CounterSales::Guest);
        readCustomer(CounterSales::Guest);
        m_custEdit->setFocus();
    }
}

bool TCounterFrm::Edit1Exit()
{
    // The text is trimmed and written back, so the posted customer number carries no surrounding
    // spaces.
    const QString number = m_custEdit->text().trimmed();
    m_custEdit->setText(number);
    if (number.isEmpty()) {
        m_custEdit->setFocus();
        return false;
    }
    if (!readCustomer(number)) {
        TDialogs::error(NoCustomer);
        m_custEdit->setFocus();
        return false;
    }
    return true;
}

// --- the entry grid ----------------------------------------------------------------------------

bool TCounterFrm::focusMoving(QWidget* from, QWidget* to)
{
    // An empty or unknown customer keeps the focus, and the move goes no further.
    return from != m_custEdit || to == m_custEdit || Edit1Exit();
}

// Called when the focus enters the entry grid.
void TCounterFrm::linesEntered()
{
    TDataSet& header = mainDM().CounterMDS;
    // A new header is numbered before its first line.
    if (header.isEditing() && header.hasPendingChanges() && !header.post()) {
        m_custEdit->setFocus();
        return;
    }
    if (!hasDocument()) {
        TDialogs::error(NoDocument);
        m_custEdit->setFocus();
        return;
    }
    // Only an empty buffer gets a line here; later lines come from the grid itself, subject to
    // mayAddLine.
    if (mainDM().CTempDS.isEmpty() && m_grid->addLine())
        m_grid->keepCaretOnClick();
}

void TCounterFrm::linesLeft()
{
    settleBufferLine();
}

bool TCounterFrm::settleBufferLine()
{
    // The cell being typed must reach the buffer first, or its value would be lost by the post or
    // cancel below.
    if (!m_grid->commitCell())
        return false;
    TDataSet& buffer = mainDM().CTempDS;
    if (!buffer.isEditing())
        return true;
    // A new line left blank is cancelled, so an empty row is never posted.
    if (isBlankNewLine(buffer)) {
        buffer.cancel();
        return true;
    }
    return buffer.post();
}

bool TCounterFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        TDataSet& buffer = mainDM().CTempDS;
        // Ctrl+Delete takes a line out of the buffer; the buffer's rule asks first.
        if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)) {
            if (!m_grid->commitCell())
                return true;
            // A line never posted is simply cancelled; an existing one is posted first when in
            // edit, and removed only if that post succeeds.
            if (buffer.state() == TDataSet::State::Insert)
                buffer.cancel();
            else if (buffer.isActive() && buffer.recNo() >= 0 && (!buffer.isEditing() || buffer.post()))
                buffer.remove();
            // Ctrl+Delete is consumed even when nothing was removed, so the grid never handles it
            // as a plain Delete.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCounterFrm::showTotals(const QString& qty, const QString& amount)
{
    m_sumQty->setText(qty);
    m_sumPrice->setText(amount);
}

void TCounterFrm::CntBtnClick()
{
    const CounterSales::Totals t = CounterSales::Sum(mainDM().CTempDS);
    // The totals always come from the buffer's current lines, not from posted data.
    showTotals(QString::number(t.qty), CounterSales::Text(t.amount));
}

void TCounterFrm::F1Pressed()
{
    // The line being typed is settled first, so the totals in the prompt include it.
    if (!settleBufferLine())
        return;
    CntBtnClick();
    // The prompt shows quantity and amount on separate lines; declining leaves everything
    // unposted.
    if (!TDialogs::confirm(QStringLiteral("數量：") + m_sumQty->text() + QStringLiteral("\r") +
                           QStringLiteral("金額：") + m_sumPrice->text() + QStringLiteral("\r") +
                           QStringLiteral("是否確定存檔？")))
        return;
    if (DataSetPost1Execute())
        showTotals(QStringLiteral("0"), QStringLiteral("0"));
}

bool TCounterFrm::DataSetPost1Execute()
{
    // The order matters: the current line, then the header, then the customer, then
    // CounterSales::Post.
    if (!settleBufferLine())
        return false;
    TDataSet& header = mainDM().CounterMDS;
    if (header.isEditing() && header.hasPendingChanges() && !header.post())
        return false;
    // An empty customer field is posted as the guest customer.
    if (m_custEdit->text().trimmed().isEmpty())
        m_custEdit->setText(CounterSales::Guest);
    // The lines carry a customer on file, however the clerk reached 存檔. Leaving the field for
    // the button has told of an unknown one already, and kept the focus there.
    if (!readCustomer(m_custEdit->text().trimmed())) {
        // If the focus is still in the customer field, focusMoving has already shown the message
        // when the clerk tried to leave it.
        if (!m_custEdit->hasFocus())
            TDialogs::error(NoCustomer);
        m_custEdit->setFocus();
        return false;
    }
    const bool posted = CounterSales::Post(mainDM(), m_custEdit->text());
    if (posted)
        showTotals(QStringLiteral("0"), QStringLiteral("0"));
    // Whether or not the post worked, the clerk goes back to typing lines.
    if (hasDocument() && pages()->currentIndex() == 0)
        m_grid->setFocus();
    return posted;
}

void TCounterFrm::DataSetCancel1Execute()
{
    // The buffer is emptied before the header's own cancel, so no line outlives the cancelled
    // sale.
    CounterSales::ClearBuffer(mainDM().CTempDS);
    TDocFrame::DataSetCancel1Execute();
    showTotals(QStringLiteral("0"), QStringLiteral("0"));
}

void TCounterFrm::UPntBitBtnClick()
{
    if (!hasDocument()) {
        TDialogs::information(NothingToPrint);
        return;
    }
    // Printing stops with no report module or with a line that cannot be settled.
    if (!reportDM() || !settleBufferLine())
        return;
    // Recomputed so the printed totals match the lines being printed.
    CntBtnClick();
    TDataSet& header = mainDM().CounterMDS;
    // The sale date is taken from the header, not from today, and formatted as, for example,
    // 2024/03/05.
    const QString saleDate = SqlDialect::toDate(header.fieldByName(QStringLiteral("EDate")).value())
                                 .toString(QStringLiteral("yyyy/MM/dd"));
    const bool foreign = m_foreignButton->isChecked();
    runJob([&](ReportProgress* progress) {
        reportDM()->PrintCounterReceipt(mainDM().CTempDS, progress, m_sumPrice->text(),
                                        m_sumQty->text(), saleDate, foreign);
    });
}

// --- the day's list ----------------------------------------------------------------------------

void TCounterFrm::BSumBitBtnClick()
{
    TDataSet& totals = mainDM().CountTDS;
    // An open data set is queried again, so the totals shown include lines posted since.
    if (totals.isActive())
        totals.requery();
    else
        totals.open();
}

void TCounterFrm::BitBtn1Click()
{
    TDataSet& header = mainDM().CounterMDS;
    // A header being edited is not requeried, so a refresh never throws away typed changes.
    if (header.isActive() && !mainDM().IsBeingEdited(header))
        header.requery();
}

void TCounterFrm::BitBtn3Click()
{
    if (!hasDocument()) {
        TDialogs::information(NothingToPrint);
        return;
    }
    if (!reportDM())
        return;
    // The day report prints the current header with its posted lines, not the buffer.
    runJob([this](ReportProgress* progress) {
        reportDM()->PrintCounterDay(mainDM().CounterMDS, mainDM().CountDDS, progress);
    });
}

void TCounterFrm::DBGrid2DblClick()
{
    const QModelIndex cell = m_dayGrid->currentIndex();
    // Only a double-click on the BookNo column (compared without letter case) opens a book; every
    // other column is ignored.
    if (!cell.isValid() ||
        m_dayGrid->fieldName(cell.column()).compare(QLatin1String("BookNo"), Qt::CaseInsensitive) != 0)
        return;
    const QString bookNo = cell.data(Qt::DisplayRole).toString().trimmed();
    if (!bookNo.isEmpty())
        Jump::toBook(context(), bookNo);
}

void TCounterFrm::PageControl1Change(int page)
{
    // Only the entry tab moves the focus to the grid, and only when there is a sale to type into
    // and the window is shown.
    if (page == 0 && hasDocument() && isVisible())
        m_grid->setFocus();
}
