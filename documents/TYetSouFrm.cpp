/*
 * Runs the window shared by the two outstanding lists: the constructor opens a read-only data set
 * named by the settings, then builds a search bar, a list page and a print page. 查詢 turns the
 * search fields into Outstanding criteria for the login's branch and enables 全選, the conversion
 * and 列印 only when the result has rows. The conversion hands the grid's selected rows, sorted, to
 * Outstanding::Transfer; double-clicking a book number opens that book, and 列印 runs the list
 * report with the status strip's progress.
 */
#include "documents/TYetSouFrm.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/Jump.h"
#include "widgets/SearchResult.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TNavigator.h"
#include "widgets/TSearchBar.h"
#include "widgets/TSouGrid.h"
#include "widgets/TStatusStrip.h"

namespace {

const QString NoCondition = QStringLiteral("請輸入查詢條件");

// Case-insensitive, so a field named "bookno" or "BOOKNO" still counts as the book number.
bool isBookNo(const QString& field)
{
    return field.compare(QLatin1String("BookNo"), Qt::CaseInsensitive) == 0;
}

/// The book number on yellow, as in every list of books.
class BookNoDelegate : public QStyledItemDelegate
{
public:
    explicit BookNoDelegate(TSouGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The colour is chosen by the field of the column, not its position, so it follows BookNo
        // wherever the settings place it.
        if (isBookNo(m_grid->fieldName(index.column())))
            option->backgroundBrush = QColor(Qt::yellow);
    }

private:
    TSouGrid* m_grid;
};

} // namespace

TYetSouFrm::TYetSouFrm(const TWindowContext& context, const Settings& settings, QWidget* parent)
    : QWidget(parent), m_context(context), m_settings(settings),
      m_list(context.mainDM.MainADOCon, settings.dataSetName), m_source(&m_list)
{
    // Read-only before FormCreate, so the grid built on it never offers editing.
    m_list.setReadOnly(true);
    FormCreate();
}

TYetSouFrm::~TYetSouFrm() = default;

void TYetSouFrm::setToday(const QDate& today)
{
    m_today = today;
    // Repaints the grid so the red rows are judged again against the new date straight away.
    m_grid->viewport()->update();
}

QDate TYetSouFrm::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

// --- layout ----------------------------------------------------------------------------------

void TYetSouFrm::FormCreate()
{
    setWindowTitle(m_settings.caption);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(buildSearchBar());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildListPage(), m_settings.pageCaption);
    m_pages->addTab(buildPrintPage(), QStringLiteral("列  印"));
    root->addWidget(m_pages, 1);

    m_statusStrip = new TStatusStrip(this);
    m_statusStrip->setObjectName(QStringLiteral("StatusBar1"));
    root->addWidget(m_statusStrip);

    // The documents' own module browsing only ("0") may not make one from the list.
    m_convertBtn->setVisible(mainDM().PrivAt(m_settings.convertPrivIndex) != QLatin1Char('0'));
    // The three result buttons stay disabled until a search finds rows.
    enableResults(false);
    m_pages->setCurrentIndex(0);
}

QWidget* TYetSouFrm::buildSearchBar()
{
    // The order matters: FindBitBtnClick reads edit(0) as the number, edit(1) as the party and
    // edit(2) as the customer.
    QList<TSearchBar::Field> fields = {
        {m_settings.numberCaption, QStringLiteral("Edit1")},
        {m_settings.partyCaption, QStringLiteral("Edit2")},
    };
    if (m_settings.customerSearch)
        fields << TSearchBar::Field{QStringLiteral("客戶編號"), QStringLiteral("Edit3")};
    m_searchBar = new TSearchBar(fields, this);
    m_searchBar->setObjectName(QStringLiteral("Panel1"));
    if (m_settings.customerSearch)
        m_searchBar->addControl(new QLabel(QStringLiteral("(客戶編號只能單一查詢)"), m_searchBar));
    m_searchBar->addDateRange();
    connect(m_searchBar, &TSearchBar::searchRequested, this, [this] { FindBitBtnClick(); });
    connect(m_searchBar, &TSearchBar::clearRequested, this, [this] { ClearBitBtnClick(); });
    return m_searchBar;
}

QWidget* TYetSouFrm::buildListPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("BasicTabSheet"));
    auto* column = new QVBoxLayout(page);

    m_grid = new TSouGrid(&m_list, QStringLiteral("DBGrid1"), page);
    QStringList fields;
    QStringList titles;
    for (const Column& c : std::as_const(m_settings.columns)) {
        fields << c.field;
        titles << c.title;
    }
    m_grid->setColumns(fields, titles);
    m_grid->setItemDelegate(new BookNoDelegate(m_grid));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSortPrefix(QStringLiteral("SArea,PNo,"));
    if (m_settings.dueRows) {
        // today() is called at paint time, so a later setToday takes effect on the next repaint;
        // any role other than the foreground gets an empty value and keeps the model's default.
        m_grid->dataModel()->rowData = [this](const TDataSet& ds, int row, int role) -> QVariant {
            if (role == Qt::ForegroundRole &&
                Outstanding::isDue(ds.value(row, QStringLiteral("PreDate")), today()))
                return QColor(Qt::red);
            return {};
        };
    }
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    column->addWidget(m_grid, 1);

    auto* buttons = new Widgets::ButtonRow(QStringLiteral("Panel3"), page);
    m_selectAllBtn =
        buttons->add(QStringLiteral("全選"), QStringLiteral("SelBitBtn"), [this] { SelBitBtnClick(); });
    buttons->addWidget(new TNavigator(&m_source, QStringLiteral("DBNavigator1"), buttons));
    buttons->addStretch();
    // Bound to convertSelected, the same call the children's own actions make.
    m_convertBtn = buttons->add(m_settings.convertCaption, m_settings.convertObjectName,
                                [this] { convertSelected(); });
    column->addWidget(buttons);
    return page;
}

QWidget* TYetSouFrm::buildPrintPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PrintTabSheet"));
    auto* grid = new QGridLayout(page);
    m_printBtn = Widgets::button(QStringLiteral("列印"), QStringLiteral("PrintBitBtn"), page);
    connect(m_printBtn, &QPushButton::clicked, this, [this] { PrintBitBtnClick(); });
    grid->addWidget(m_printBtn, 0, 0);
    // The stretches keep 列印 in the top-left corner.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void TYetSouFrm::enableResults(bool found)
{
    for (QPushButton* b : {m_selectAllBtn, m_convertBtn, m_printBtn})
        b->setEnabled(found);
}

// --- closing -------------------------------------------------------------------------------------

void TYetSouFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TYetSouFrm::FormClose()
{
    // FormClose is public and virtual and also runs from closeEvent, so the flag stops a second
    // call from closing the list again.
    if (m_closed)
        return;
    m_closed = true;
    m_list.close();
}

// --- operations --------------------------------------------------------------------------------

void TYetSouFrm::FindBitBtnClick()
{
    Outstanding::Criteria c;
    c.number = m_searchBar->edit(0)->text();
    c.partyName = m_searchBar->edit(1)->text();
    if (m_settings.customerSearch)
        c.custNo = m_searchBar->edit(2)->text();
    c.from = m_searchBar->fromDate()->date();
    c.to = m_searchBar->toDate()->date();
    // A search without a condition leaves the list as it was.
    if (!Outstanding::Apply(m_list, m_settings.list, mainDM().LoginArea(), c)) {
        TDialogs::information(NoCondition);
        return;
    }
    // The search result's outcome decides the buttons, so a search that finds nothing disables
    // them again.
    enableResults(Widgets::openSearchResult(m_list, m_statusStrip));
}

void TYetSouFrm::ClearBitBtnClick()
{
    m_searchBar->clear();
}

void TYetSouFrm::SelBitBtnClick()
{
    // Nothing to select before a search or when it found no rows.
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    m_grid->selectAll();
    // Moves the current record to the first row as well.
    m_list.first();
}

QList<int> TYetSouFrm::selectedRows() const
{
    QList<int> rows;
    // The selection model gives rows in the order they were picked; sorting puts them in list
    // order, so picking 5 then 2 hands over {2, 5}.
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TYetSouFrm::convertSelected()
{
    // A failed transfer keeps the selection for another try; the list is not read again either
    // way.
    if (Outstanding::Transfer(mainDM(), m_settings.list, m_list, selectedRows()))
        m_grid->clearSelection();
}

void TYetSouFrm::DBGrid1DblClick()
{
    const QModelIndex cell = m_grid->currentIndex();
    // Only a cell of the BookNo column jumps; other columns ignore the double-click.
    if (!cell.isValid() || !isBookNo(m_grid->fieldName(cell.column())))
        return;
    const QString bookNo = cell.data(Qt::DisplayRole).toString().trimmed();
    // A blank book number after trimming opens nothing.
    if (!bookNo.isEmpty())
        Jump::toBook(m_context, bookNo);
}

void TYetSouFrm::PrintBitBtnClick()
{
    // Without a report module, before a search or with no rows, 列印 does nothing.
    if (!m_context.reportDM || !m_list.isActive() || m_list.isEmpty())
        return;
    // The report receives the list, the search bar's two date texts and the print kind of this
    // list.
    m_statusStrip->run([this](ReportProgress* progress) {
        m_context.reportDM->PrintOutstandingList(m_list, progress, m_searchBar->toDate()->text(),
                                                 m_searchBar->fromDate()->text(),
                                                 Outstanding::listDef(m_settings.list).printKind);
    });
}
