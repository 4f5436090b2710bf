/*
 * Builds the common window for a document kind that has a header and lines. The window has a
 * search bar, a basic page (header fields, party details, a tool row with quantity and NT totals,
 * the line grid and the edit buttons) and a print page. A subclass passes its DocKindDef and
 * Settings, then in its own constructor adds fields with headerEdit, headerDate, currencyChoice,
 * completeBox and addField, and overrides print for items past 0. Those helpers parent their
 * widgets to the field box, which FormCreate builds during the base constructor, so they can be
 * used from any subclass constructor. stateChanged keeps browse-only buttons disabled while the
 * header is in Edit or Insert and enables the rate rebuild only then. Guarded editors report focus
 * to the document lifecycle.
 */
#include "documents/TTranSouFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Conversions.h"
#include "data/DocumentSearch.h"
#include "data/LineRules.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/FieldGrid.h"
#include "widgets/Jump.h"
#include "widgets/SearchResult.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TLineGrid.h"
#include "widgets/TSearchBar.h"

namespace {

// Shown when DocumentSearch::Apply finds no usable search condition.
const QString NoCondition = QStringLiteral("請輸入查詢條件");

// One line-grid column: the field name and a UTF-8 title, which buildGrid converts with fromUtf8.
struct Column
{
    const char* field;
    const char* title;
};

/// The line columns every kind shows, left to right; a kind's own columns follow 時間.
const Column LineColumns[] = {
    {"BarCode", "條碼"},    {"BookNo", "書籍編號"},  {"Price", "售價"},     {"QTY", "數量"},
    {"Disc", "折扣"},       {"UnSum", "小計"},       {"ORI_CR", "幣別"},    {"rate", "匯率"},
    {"ETime", "時間"},      {"BookName", "書名"},    {"Author", "作者"},    {"NTPrice", "NT定價"},
    {"FPrice", "定價"},     {"BPublisher", "出版商"}, {"Stocks", "庫存"},   {"SafeStock", "安全存量"},
};

/// Columns shown for information only: grey and never typed into.
const QStringList InfoColumns = {
    QStringLiteral("UnSum"),   QStringLiteral("ETime"),  QStringLiteral("BookName"),
    QStringLiteral("Author"),  QStringLiteral("NTPrice"), QStringLiteral("FPrice"),
    QStringLiteral("BPublisher"), QStringLiteral("Stocks"), QStringLiteral("SafeStock"),
};

// Choices for the book-label currency. The box is editable, so a code not in this list can be
// typed, up to three characters, and is forced to upper case.
const QStringList LabelCurrencies = {
    QStringLiteral("NT"), QStringLiteral("RMB"), QStringLiteral("US"), QStringLiteral("PD"),
    QStringLiteral("DM"), QStringLiteral("CHF"), QStringLiteral("HK"),
};

} // namespace

// The header data set is dereferenced, so kind.headerDataSet must name an existing data set; the
// detail and totals sets are passed as pointers. m_totalsSource can wrap totals() because the base
// frame is constructed first. FormCreate runs last, so the page builders can use m_settings and
// both sources.
TTranSouFrm::TTranSouFrm(const TWindowContext& context, const DocKindDef& kind,
                         const Settings& settings, QWidget* parent)
    : TDocFrame(context, kind, *context.mainDM.DataSetByName(kind.headerDataSet),
                context.mainDM.DataSetByName(kind.detailDataSet),
                context.mainDM.DataSetByName(kind.totalsDataSet), parent),
      m_settings(settings), m_partySource(&context.mainDM.PartyDS(kind.party)),
      m_totalsSource(&totals())
{
    FormCreate();
}

TTranSouFrm::~TTranSouFrm() = default;

// Looks up the party data set of the kind on each call; it is the same data set that m_partySource
// was built on.
TDataSet& TTranSouFrm::party() const
{
    return mainDM().PartyDS(kind().party);
}

// By default the header lists the uncompleted documents of the login's area, ordered by number.
// Lines and totals are opened only when they are not already active.
void TTranSouFrm::openDataSets()
{
    // A window opened by a jump finds its header open on the document asked for.
    if (!header().isActive()) {
        // %1 is the kind's header table; the area is bound as a parameter rather than pasted into
        // the SQL.
        header().setSql(
            QStringLiteral("Select * from %1 where EComplete=0 and SArea=:SArea order by PNo")
                .arg(kind().header));
        header().setParam(QStringLiteral("SArea"), mainDM().LoginArea());
        header().open();
    }
    for (TDataSet* ds : {&lines(), &totals()}) {
        if (!ds->isActive())
            ds->open();
    }
    // Called even when totals has no row; the sum labels are then cleared.
    showTotals();
}

// --- layout ----------------------------------------------------------------------------------

void TTranSouFrm::FormCreate()
{
    // The search bar is built before the pages; the basic page becomes tab 0 and the print page
    // tab 1.
    buildSearchBar();
    pages()->addTab(buildBasicPage(), m_settings.basicCaption);
    pages()->addTab(buildPrintPage(), QStringLiteral("列  印"));
    // A module character "0" browses and prints only.
    if (moduleCharacter() == QLatin1Char('0')) {
        // At this point the list holds only the two conversion buttons; tool buttons added later
        // make the same module test in addToolButton.
        for (QPushButton* b : std::as_const(m_browseButtons))
            b->setVisible(false);
    }
    // The sum labels follow both a reset of the totals and any change to its data.
    connect(&m_totalsSource, &TDataSource::rowsReset, this, [this] { showTotals(); });
    connect(&m_totalsSource, &TDataSource::dataChanged, this, [this] { showTotals(); });
    // RateDS is opened here because the rate rebuild reads it.
    if (!mainDM().RateDS.isActive())
        mainDM().RateDS.open();
    pages()->setCurrentIndex(0);
}

void TTranSouFrm::buildSearchBar()
{
    // FindBitBtnClick reads the edits back by position (0 number, 1 party name, 2 book number, 3+
    // extras), so this order must match it. Extras are named from Edit4 on; for example the order
    // window's 原採購號 becomes Edit4.
    QList<TSearchBar::Field> fields = {
        {m_settings.numberSearchCaption, QStringLiteral("Edit1")},
        {Schema::party(kind().party).nameCaption, QStringLiteral("Edit2")},
        {QStringLiteral("書籍編號"), QStringLiteral("Edit3")},
    };
    for (int i = 0; i < m_settings.searchExtras.size(); ++i)
        fields << TSearchBar::Field{m_settings.searchExtras.at(i).caption,
                                    QStringLiteral("Edit%1").arg(4 + i)};
    addSearchBar(fields);
}

QWidget* TTranSouFrm::buildBasicPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("BasicTabSheet"));
    auto* column = new QVBoxLayout(page);

    auto* box = new QWidget(page);
    box->setObjectName(QStringLiteral("ScrollBox1"));
    m_fields = new QGridLayout(box);
    m_fields->setContentsMargins(0, 0, 0, 0);
    // The document number is bound to PNo and can only be displayed here.
    auto* number = new TDBEditNew(&masterSource(), QStringLiteral("PNo"), box);
    number->setObjectName(QStringLiteral("DBText1"));
    number->setReadOnly(true);
    addField(0, 0, m_settings.numberCaption, number);
    QPushButton* partyBtn = Widgets::button(m_settings.partyCaption, QStringLiteral("BitBtn1"), box);
    connect(partyBtn, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // The partner number is bound to the header column the kind names and is upper-cased as it is
    // typed.
    m_partyEdit = new TDBEditNew(&masterSource(), kind().partner, box);
    m_partyEdit->setObjectName(QStringLiteral("DBEditNew1"));
    m_partyEdit->setCharCase(TDBEditNew::CharCase::Upper);
    addField(0, 1, partyBtn, m_partyEdit);
    const PartyDef& partyDef = Schema::party(kind().party);
    // These editors are bound to the party data set, not the header, so they show the selected
    // party's name, contact and phone and are read-only.
    const auto partyField = [&](int row, int col, const QString& caption, const QString& field,
                                const QString& name) {
        auto* edit = new TDBEditNew(&m_partySource, field, box);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        addField(row, col, caption, edit);
    };
    partyField(0, 2, partyDef.nameCaption, partyDef.nameField, QStringLiteral("PartyName"));
    partyField(1, 0, QStringLiteral("連 絡 人"), QStringLiteral("Contact"),
               QStringLiteral("PartyContact"));
    partyField(1, 1, QStringLiteral("電    話"), partyDef.telField, QStringLiteral("PartyTel"));
    // Entering the partner number is reported to the lifecycle, which lets it refuse edits of a
    // locked document.
    guardOnEnter(m_partyEdit);
    column->addWidget(box);

    auto* tools = new QWidget(page);
    tools->setObjectName(QStringLiteral("Panel6"));
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->addWidget(new QLabel(QStringLiteral("交易明細"), tools));
    // The money button is kept out of stateChanged and stays usable in every state; select-all is
    // shown only when the settings ask for it.
    m_selectAllBtn = Widgets::button(QStringLiteral("全選"), QStringLiteral("SelBitBtn"), tools);
    m_rateBtn = Widgets::button(QStringLiteral("匯率重建"), QStringLiteral("RateBtn"), tools);
    QPushButton* moneyBtn = Widgets::button(QStringLiteral("幣別統計"), QStringLiteral("MoneyBtn"), tools);
    m_countBtn = Widgets::button(QStringLiteral("重新計算"), QStringLiteral("CntBtn"), tools);
    connect(m_selectAllBtn, &QPushButton::clicked, this, [this] { SelBitBtnClick(); });
    connect(m_rateBtn, &QPushButton::clicked, this, [this] { RateBtnClick(); });
    connect(moneyBtn, &QPushButton::clicked, this, [this] { MoneyBtnClick(); });
    connect(m_countBtn, &QPushButton::clicked, this, [this] { CntBtnClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{m_selectAllBtn, m_rateBtn, moneyBtn, m_countBtn})
        toolRow->addWidget(w);
    m_selectAllBtn->setVisible(m_settings.selectAll);
    toolRow->addWidget(new QLabel(QStringLiteral("數量合計"), tools));
    m_sumQty = new QLabel(tools);
    m_sumQty->setObjectName(QStringLiteral("SumQty"));
    toolRow->addWidget(m_sumQty);
    toolRow->addWidget(new QLabel(QStringLiteral("台幣合計"), tools));
    m_sumPrice = new QLabel(tools);
    m_sumPrice->setObjectName(QStringLiteral("SumPrice"));
    toolRow->addWidget(m_sumPrice);
    toolRow->addStretch(1);
    column->addWidget(tools);

    // buildGrid must set m_grid before it is added to the column below.
    buildGrid(page);
    column->addWidget(m_grid, 1);

    // The edit buttons sit together next to the navigator: a hidden one leaves no gap.
    m_buttons =
        addButtonRow(page, HeaderNavigator | InsertButton | EditButton | PostButton | CancelButton |
                               LineDeleteButton | DeleteButton | UndoCompleteButton);
    // Appends a button to the edit row that runs the given callback when clicked.
    const auto add = [this](const QString& text, const QString& name, std::function<void()> run) {
        return m_buttons->add(text, name, std::move(run));
    };
    QPushButton* toPurchase = add(QStringLiteral("轉採購單"), QStringLiteral("InsBuyBtn"), [this] { InsBuyBtnClick(); });
    QPushButton* toShipment = add(QStringLiteral("轉出貨單"), QStringLiteral("InsExpBtn"), [this] { InsExpBtnClick(); });
    // m_labelsBtn is kept as the insertion point for addToolButton.
    m_labelsBtn = add(QStringLiteral("列印書條"), QStringLiteral("PntBookBitBtn"), [this] { PntBookBitBtnClick(); });
    // The conversion buttons are shown only when the settings ask for them. They join
    // m_browseButtons so that editing disables them and module character '0' hides them.
    for (QPushButton* b : {toPurchase, toShipment}) {
        b->setVisible(m_settings.conversions);
        m_browseButtons << b;
    }
    column->addWidget(m_buttons);
    return page;
}

void TTranSouFrm::buildGrid(QWidget* page)
{
    // Columns listed in InfoColumns are passed to the grid as information-only.
    m_grid = new TLineGrid(&lines(), QStringLiteral("DBGrid1"), InfoColumns, page);
    QStringList fields;
    QStringList titles;
    for (const Column& c : LineColumns) {
        fields << QLatin1String(c.field);
        titles << QString::fromUtf8(c.title);
        // The kind's own columns are inserted right after ETime. For example, with two own columns
        // A and B the order is BarCode … rate, ETime, A, B, BookName ….
        if (qstrcmp(c.field, "ETime") == 0) {
            for (const LineColumn& own : std::as_const(m_settings.lineColumns)) {
                fields << own.field;
                titles << own.title;
            }
        }
    }
    m_grid->setColumns(fields, titles);
    setLineGrid(m_grid);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // A title click is handled by the grid's own titleClick, not by this window.
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
}

QWidget* TTranSouFrm::buildPrintPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PrintTabSheet"));
    auto* grid = new QGridLayout(page);
    auto* number = new TDBEditNew(&masterSource(), QStringLiteral("PNo"), page);
    number->setObjectName(QStringLiteral("PrintNumber"));
    number->setReadOnly(true);
    auto* name = new TDBEditNew(&m_partySource, Schema::party(kind().party).nameField, page);
    name->setObjectName(QStringLiteral("PrintPartyName"));
    name->setReadOnly(true);
    m_printKind = new QComboBox(page);
    m_printKind->setObjectName(QStringLiteral("ComboBox1"));
    m_printKind->addItems(m_settings.printItems);
    // With no print items nothing is selected, and PntBitBtnClick then asks for a report type.
    m_printKind->setCurrentIndex(m_settings.printItems.isEmpty() ? -1 : 0);
    m_labelCurrency = new QComboBox(page);
    m_labelCurrency->setObjectName(QStringLiteral("MKindCB"));
    m_labelCurrency->setEditable(true);
    m_labelCurrency->addItems(LabelCurrencies);
    m_labelCurrency->setCurrentIndex(0);
    m_labelCurrency->lineEdit()->setMaxLength(3);
    // Typed text is upper-cased in place, keeping the cursor where it was. setText does not emit
    // textEdited, so this handler does not run again on its own change.
    connect(m_labelCurrency->lineEdit(), &QLineEdit::textEdited, m_labelCurrency,
            [this](const QString& text) {
                if (text != text.toUpper()) {
                    const int at = m_labelCurrency->lineEdit()->cursorPosition();
                    m_labelCurrency->lineEdit()->setText(text.toUpper());
                    m_labelCurrency->lineEdit()->setCursorPosition(at);
                }
            });
    m_printBtn = Widgets::button(QStringLiteral("列印"), QStringLiteral("PntBitBtn"), page);
    connect(m_printBtn, &QPushButton::clicked, this, [this] { PntBitBtnClick(); });
    const auto caption = [page](const QString& text) { return new QLabel(text, page); };
    grid->addWidget(caption(m_settings.numberCaption), 0, 0);
    grid->addWidget(number, 0, 1);
    grid->addWidget(caption(Schema::party(kind().party).nameCaption), 1, 0);
    grid->addWidget(name, 1, 1);
    grid->addWidget(caption(QStringLiteral("報表種類")), 2, 0);
    grid->addWidget(m_printKind, 2, 1);
    // printButtons() exposes this row so that subclasses can add buttons beside 列印.
    m_printButtons = new QHBoxLayout();
    m_printButtons->addWidget(m_printBtn);
    grid->addLayout(m_printButtons, 3, 1);
    // Without the selector book labels print in the first currency, NT.
    QLabel* currencyCaption = caption(QStringLiteral("書條幣別"));
    currencyCaption->setVisible(m_settings.labelCurrency);
    m_labelCurrency->setVisible(m_settings.labelCurrency);
    grid->addWidget(currencyCaption, 4, 0);
    grid->addWidget(m_labelCurrency, 4, 1);
    // The stretch row and column keep the print controls packed at the top left.
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);

    // A child's own fields go below, before the stretch.
    m_printFields = grid;
    // Row 5 is the first free row for addPrintField, which moves the stretch down as it adds rows.
    m_printRows = 5;
    return page;
}

void TTranSouFrm::addField(int row, int column, const QString& caption, QWidget* editor, int span)
{
    Widgets::addField(m_fields, row, column, caption, editor, span);
}

TDBEditNew* TTranSouFrm::headerEdit(const QString& field, bool readOnly)
{
    // The editor is parented to the field box through m_partyEdit, so this helper needs
    // buildBasicPage to have run; the same holds for the next three helpers.
    auto* edit = new TDBEditNew(&masterSource(), field, m_partyEdit->parentWidget());
    edit->setObjectName(field);
    edit->setReadOnly(readOnly);
    return edit;
}

TDBEnglishDate* TTranSouFrm::headerDate(const QString& field)
{
    auto* date = new TDBEnglishDate(&masterSource(), field, m_partyEdit->parentWidget());
    date->setObjectName(field);
    return date;
}

TBoundChoice* TTranSouFrm::currencyChoice()
{
    auto* currency =
        new TBoundChoice(&masterSource(), QStringLiteral("MKind"), QStringLiteral("台幣"),
                         QStringLiteral("外幣"), m_partyEdit->parentWidget());
    currency->setObjectName(QStringLiteral("MKind"));
    return currency;
}

TDBCheckBox* TTranSouFrm::completeBox()
{
    auto* complete = new TDBCheckBox(&masterSource(), QStringLiteral("EComplete"),
                                     QStringLiteral("完成"), m_partyEdit->parentWidget());
    complete->setObjectName(QStringLiteral("EComplete"));
    return complete;
}

// Each logical column takes two grid columns: the button at 2c and the editor at 2c+1, spanning
// span*2-1. For example, column 1 with span 1 puts the button in grid column 2 and the editor in
// column 3, one column wide.
void TTranSouFrm::addField(int row, int column, QPushButton* button, QWidget* editor, int span)
{
    m_fields->addWidget(button, row, column * 2);
    m_fields->addWidget(editor, row, column * 2 + 1, 1, span * 2 - 1);
}

// Each call takes the current stretch row for the new field and moves the stretch one row lower.
// For example, the first call fills row 5 and sets the stretch on row 6.
void TTranSouFrm::addPrintField(const QString& caption, QWidget* control)
{
    control->setParent(m_printFields->parentWidget());
    m_printFields->setRowStretch(m_printRows, 0);
    Widgets::addField(m_printFields, m_printRows++, 0, caption, control);
    m_printFields->setRowStretch(m_printRows, 1);
}

// The editor's existing children are filtered too, so focus landing on an inner widget still
// counts. Children created after this call are not covered.
void TTranSouFrm::guardOnEnter(QWidget* editor)
{
    m_guarded << editor;
    editor->installEventFilter(this);
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        m_guarded << child;
        child->installEventFilter(this);
    }
}

// The new button is placed before 列印書條 and joins the browse-only buttons. Its enabled state is set
// from the header's current state because stateChanged only runs on the next change.
QPushButton* TTranSouFrm::addToolButton(const QString& text, const QString& objectName)
{
    // Beside the conversions, before 列印書條.
    QPushButton* b = m_buttons->insert(m_labelsBtn, text, objectName);
    m_browseButtons << b;
    if (moduleCharacter() == QLatin1Char('0'))
        b->setVisible(false);
    b->setEnabled(header().state() == TDataSet::State::Browse ||
                  header().state() == TDataSet::State::Inactive);
    return b;
}

QLineEdit* TTranSouFrm::searchEdit(int index) const
{
    return searchBar()->edit(index);
}

void TTranSouFrm::showTotals()
{
    // With the totals inactive or without a current row (recNo below 0), both labels are cleared.
    const bool row = totals().isActive() && totals().recNo() >= 0;
    m_sumQty->setText(row ? totals().fieldByName(QStringLiteral("SumQty")).displayText() : QString());
    m_sumPrice->setText(row ? totals().fieldByName(QStringLiteral("SumPrice")).displayText()
                            : QString());
}

bool TTranSouFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering a guarded widget is reported to the lifecycle. The return value is not used
    // here, and the event is passed on rather than consumed.
    if (event->type() == QEvent::FocusIn && m_guarded.contains(watched))
        lifecycle().guarded();
    return QWidget::eventFilter(watched, event);
}

// --- search ------------------------------------------------------------------------------------

void TTranSouFrm::FindBitBtnClick()
{
    DocumentSearch::Fields f;
    f.number = searchEdit(0)->text();
    f.partyName = searchEdit(1)->text();
    f.bookNo = searchEdit(2)->text();
    // Each extra search field pairs its settings column with the edit at position 3+i, matching
    // buildSearchBar.
    for (int i = 0; i < m_settings.searchExtras.size(); ++i)
        f.extras << DocumentSearch::Extra{m_settings.searchExtras.at(i).column,
                                          searchEdit(3 + i)->text()};
    f.from = searchBar()->fromDate()->date();
    f.to = searchBar()->toDate()->date();
    f.uncompleted = searchBar()->openOnly()->isChecked();
    FindString(f);
}

void TTranSouFrm::FindString(const DocumentSearch::Fields& f)
{
    // A search never throws away a document being typed.
    if (header().isEditing())
        return;
    // When Apply returns false, the message is shown and the search result is not opened.
    if (!DocumentSearch::Apply(header(), kind(), mainDM().LoginArea(), f)) {
        TDialogs::information(NoCondition);
        return;
    }
    Widgets::openSearchResult(header(), statusStrip());
}

// --- editing -----------------------------------------------------------------------------------

void TTranSouFrm::DataSetInsert1Execute()
{
    // Focus moves to the partner number only when the lifecycle actually started a new header.
    if (lifecycle().insert())
        m_partyEdit->setFocus();
}

void TTranSouFrm::saveStopped(DocumentLifecycle::Stop where)
{
    // Only a save stopped at the party moves focus; the other stop points are left to the base
    // frame.
    if (where == DocumentLifecycle::Stop::Party)
        m_partyEdit->setFocus();
}

void TTranSouFrm::stateChanged(TDataSet::State state)
{
    // Edit and Insert both count as editing; Browse and Inactive do not.
    const bool editing = state == TDataSet::State::Edit || state == TDataSet::State::Insert;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_printBtn, m_selectAllBtn, m_countBtn, m_labelsBtn})
        w->setEnabled(!editing);
    for (QPushButton* b : std::as_const(m_browseButtons))
        b->setEnabled(!editing);
    m_rateBtn->setEnabled(editing);
    m_grid->setEditing(editing);
}

// --- the line grid -----------------------------------------------------------------------------

void TTranSouFrm::DBGrid1DblClick()
{
    const QModelIndex cell = m_grid->currentIndex();
    // Only a valid cell in the BookNo column, matched case-insensitively, opens the book; a blank
    // book number is ignored.
    if (!cell.isValid() || m_grid->fieldName(cell.column()).toUpper() != QLatin1String("BOOKNO"))
        return;
    const QString bookNo = cell.data(Qt::DisplayRole).toString().trimmed();
    if (!bookNo.isEmpty())
        Jump::toBook(context(), bookNo);
}

// Returns the selected row numbers in ascending order; for example, rows selected as 5 then 2 give
// [2, 5].
QList<int> TTranSouFrm::selectedLines() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Runs the transfer on the selected rows and then clears the selection. If the transfer fails, the
// same rows are selected again so the user can retry.
bool TTranSouFrm::transferSelected(const std::function<bool(const QList<int>&)>& transfer)
{
    const QList<int> rows = selectedLines();
    const bool done = transfer(rows);
    // The transfer re-shows the lines, which drops the selection the grid had.
    m_grid->clearSelection();
    if (!done) {
        for (int r : rows)
            m_grid->selectionModel()->select(m_grid->dataModel()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return done;
}

void TTranSouFrm::SelBitBtnClick()
{
    // Nothing is selected when the lines are closed or empty.
    if (!lines().isActive() || lines().isEmpty())
        return;
    // After everything is selected, the lines move to their first record.
    m_grid->selectAll();
    lines().first();
}

void TTranSouFrm::CntBtnClick()
{
    // The labels are also refreshed by the totals source's signals; the explicit call covers a
    // requery that emits neither signal.
    totals().requery();
    showTotals();
}

void TTranSouFrm::RateBtnClick()
{
    // A true answer from the guard stops the rebuild. A line still being edited is posted first,
    // and if that post fails the rebuild does not run.
    if (lifecycle().guarded())
        return;
    if (!TDialogs::confirm(QStringLiteral("是否以目前匯率重新計算？")))
        return;
    if (lines().isEditing() && !lines().post())
        return;
    LineRules::RebuildRates(lines(), mainDM().RateDS);
}

void TTranSouFrm::MoneyBtnClick()
{
    // An empty summary shows no dialog.
    const QString text = LineRules::CurrencySummary(lines());
    if (!text.isEmpty())
        TDialogs::information(QStringLiteral("幣別統計:\r\r") + text);
}

void TTranSouFrm::PntBookBitBtnClick()
{
    // Labels need a document, a report module and at least one selected line. The currency is the
    // box's text, so a typed code is used as it stands.
    if (!hasDocument() || !reportDM())
        return;
    const QList<int> rows = selectedLines();
    if (rows.isEmpty()) {
        TDialogs::information(QStringLiteral("未選擇要列印的資料"));
        return;
    }
    reportDM()->PrintBookLabels(
        lines(), rows, m_labelCurrency->currentText(),
        TEnglishDate::formatDate(header().fieldByName(QStringLiteral("EDate")).value().toDate()));
    // The selection is cleared after printing so the same lines are not printed again by accident.
    m_grid->clearSelection();
}

// --- conversions, printing, jumps ----------------------------------------------------------------

void TTranSouFrm::InsBuyBtnClick()
{
    // Only a saved document can be converted; its selected line rows are passed along.
    if (!hasDocument() || header().isEditing())
        return;
    Conversions::ToPurchase(mainDM(), header(), lines(), selectedLines());
    m_grid->clearSelection();
}

void TTranSouFrm::InsExpBtnClick()
{
    // The shipment conversion receives the header only, without the lines or a selection.
    if (header().isEditing())
        return;
    Conversions::ToShipment(mainDM(), header());
}

void TTranSouFrm::PntBitBtnClick()
{
    if (!hasDocument()) {
        TDialogs::information(m_settings.noDocumentToPrint);
        return;
    }
    // An index below 0 means no report type is selected; otherwise the index goes to the virtual
    // print.
    if (m_printKind->currentIndex() < 0) {
        TDialogs::information(QStringLiteral("請選擇列印報表總類"));
        return;
    }
    print(m_printKind->currentIndex());
}

void TTranSouFrm::printStandardForm()
{
    if (!reportDM())
        return;
    // The totals are requeried and shown before printing so that the window and the printed form
    // show the same sums.
    totals().requery();
    showTotals();
    runJob([&](ReportProgress* progress) {
        // The party kind and print kind both come from the kind definition.
        reportDM()->PrintDocument(header(), lines(), kind().party, PrintKind(kind().printKind),
                                  progress, totals());
    });
}

// Returns the field's trimmed text. While the header is being edited, a changed value is also
// written back, and an all-blank value is stored as null. For example, " A01 " is stored and
// returned as "A01"; outside editing the field itself is left unchanged.
QString TTranSouFrm::trimmedField(const QString& name)
{
    TField& field = header().fieldByName(name);
    const QString text = field.asString().trimmed();
    if (header().isEditing() && text != field.asString())
        field.setValue(text.isEmpty() ? QVariant() : QVariant(text));
    return text;
}

void TTranSouFrm::BitBtn1Click()
{
    // Opens the partner window for the trimmed partner number of the current header.
    Jump::toPartner(context(), kind().party, trimmedField(kind().partner));
}
