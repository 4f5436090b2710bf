/*
 * Builds the ranking query window and links it to data/Rankings and the page writer. Find gathers
 * the inputs through criteria() and passes them to Rankings::Select. A listed table is loaded into
 * ChartDS for the grid. A table that offers a page is also kept in m_lastTable, which enables the
 * page button, and that button publishes the stored table. Each query that gets an answer first
 * calls closeChart, so no rows, sort or page from an earlier query carry over. start runs
 * FormActivate only once, and FormClose closes ChartDS only once.
 */
#include "queries/TChartFrm.h"

#include <limits>

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/HtmlPage.h"
#include "widgets/Buttons.h"
#include "widgets/MdiActivation.h"
#include "widgets/TCompanyCombo.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"
#include "widgets/TStatusStrip.h"

namespace {

// Shown when Select lists a table that has no rows.
const QString NothingFound = QStringLiteral("查無資料，請重新查詢");

/// A spin field of whole numbers only; a text left empty stands for its default, also when the
/// field is left.
class WholeNumberSpin : public QSpinBox
{
public:
    // emptyValue is the number that an emptied field falls back to.
    WholeNumberSpin(int emptyValue, QWidget* parent) : QSpinBox(parent), m_emptyValue(emptyValue) {}
    // QAbstractSpinBox calls fixup for text it cannot accept as it stands. An empty or blank text
    // becomes emptyValue: clearing SpinEdit1 and leaving it gives Rankings::TopDefault. Any other
    // text gets the normal QSpinBox handling.
    void fixup(QString& input) const override
    {
        if (input.trimmed().isEmpty())
            input = QString::number(m_emptyValue);
        else
            QSpinBox::fixup(input);
    }

private:
    int m_emptyValue;
};

/// The field's date; none for a blank text.
QDate dateOf(const TEnglishDate* field)
{
    // A field whose text starts with a space counts as blank and gives a null QDate, so the
    // criteria carry no date.
    return field->text().startsWith(u' ') ? QDate() : field->date();
}

} // namespace

// ChartDS is built from the context parameter, not m_context. ChartDS is declared first, so it is
// initialised before m_context.
TChartFrm::TChartFrm(const TWindowContext& context, QWidget* parent)
    : QWidget(parent), ChartDS(context.mainDM.MainADOCon, QStringLiteral("ChartDS")),
      m_context(context)
{
    // The grid only shows the rows, so the dataset is never edited.
    ChartDS.setReadOnly(true);
    FormCreate();
}

TChartFrm::~TChartFrm() = default;

void TChartFrm::start()
{
    // Later calls do nothing, so FormActivate runs once from here.
    if (m_started)
        return;
    m_started = true;
    FormActivate();
}

// --- layout ----------------------------------------------------------------------------------

void TChartFrm::FormCreate()
{
    setWindowTitle(QStringLiteral("排行榜查詢及網頁產生作業"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    auto* first = new QHBoxLayout();
    first->addWidget(new QLabel(QStringLiteral("查詢種類"), this));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    // The combo lists the kinds in the order of Rankings::kinds(). Its index is the kind that
    // criteria() sends, so the two orders must match.
    for (const Rankings::KindDef& k : Rankings::kinds())
        m_kind->addItem(k.caption);
    // No kind is chosen at first, so criteria() sends -1 until the user picks one.
    m_kind->setCurrentIndex(-1);
    first->addWidget(m_kind);

    auto* rankBy = new QGroupBox(QStringLiteral("排行項目"), this);
    rankBy->setObjectName(QStringLiteral("RadioGroup1"));
    auto* rankByRow = new QHBoxLayout(rankBy);
    m_byBooks = new QRadioButton(QStringLiteral("書籍"), rankBy);
    m_byBooks->setObjectName(QStringLiteral("RadioBooks"));
    m_byBooks->setChecked(true);
    m_byPartners = new QRadioButton(QStringLiteral("客戶/供應商"), rankBy);
    m_byPartners->setObjectName(QStringLiteral("RadioPartners"));
    rankByRow->addWidget(m_byBooks);
    rankByRow->addWidget(m_byPartners);
    first->addWidget(rankBy);

    first->addWidget(new QLabel(QStringLiteral("日期起"), this));
    m_from = new TEnglishDate(this);
    m_from->setObjectName(QStringLiteral("EnglishDate1"));
    first->addWidget(m_from);
    first->addWidget(new QLabel(QStringLiteral("迄"), this));
    m_to = new TEnglishDate(this);
    m_to->setObjectName(QStringLiteral("EnglishDate2"));
    first->addWidget(m_to);
    first->addStretch(1);
    root->addLayout(first);

    auto* second = new QHBoxLayout();
    second->addWidget(new QLabel(QStringLiteral("排行前"), this));
    m_top = new WholeNumberSpin(Rankings::TopDefault, this);
    m_top->setObjectName(QStringLiteral("SpinEdit1"));
    // The range is set before the value. QSpinBox's own range is 0 to 99, and a default outside it
    // would be clamped.
    m_top->setRange(Rankings::TopMin, Rankings::TopMax);
    m_top->setValue(Rankings::TopDefault);
    second->addWidget(m_top);
    second->addWidget(new QLabel(QStringLiteral("名"), this));
    second->addSpacing(16);
    second->addWidget(new QLabel(QStringLiteral("總數超過"), this));
    m_threshold = new WholeNumberSpin(Rankings::ThresholdDefault, this);
    m_threshold->setObjectName(QStringLiteral("SpinEdit2"));
    // The threshold accepts any int, negative values included.
    m_threshold->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_threshold->setSingleStep(Rankings::ThresholdStep);
    m_threshold->setValue(Rankings::ThresholdDefault);
    second->addWidget(m_threshold);
    second->addWidget(new QLabel(QStringLiteral("(含)以上"), this));
    second->addSpacing(16);
    m_companyLabel = new QLabel(QStringLiteral("公司名稱"), this);
    second->addWidget(m_companyLabel);
    m_company = new TCompanyCombo(this);
    m_company->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_company->setMinimumContentsLength(12);
    second->addWidget(m_company);
    // Only the head office with the branch-query right chooses; everyone else ranks their own
    // branch.
    const bool choice = Rankings::companyChoice(mainDM());
    m_companyLabel->setVisible(choice);
    m_company->setVisible(choice);
    second->addStretch(1);
    root->addLayout(second);

    auto* buttons = new Widgets::ButtonRow(QStringLiteral("Panel2"), this);
    buttons->add(QStringLiteral("查詢"), QStringLiteral("FindBitBtn"),
                 [this] { FindBitBtnClick(); });
    buttons->add(QStringLiteral("清除"), QStringLiteral("BitBtn3"), [this] { ClearBitBtnClick(); });
    m_htmlBtn = buttons->add(QStringLiteral("產生網頁"), QStringLiteral("HtmlBitBtn"),
                             [this] { HtmlBitBtnClick(); });
    // Stays off until a query lists a table that offers a page.
    m_htmlBtn->setEnabled(false);
    buttons->addStretch();
    root->addWidget(buttons);

    m_grid = new TSouGrid(&ChartDS, QStringLiteral("DBGrid1"), this);
    // Clicking a title sorts the grid. closeChart clears that sort.
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    root->addWidget(m_grid, 1);

    m_statusStrip = new TStatusStrip(this);
    m_statusStrip->setObjectName(QStringLiteral("StatusBar1"));
    root->addWidget(m_statusStrip);
}

// --- activation and closing --------------------------------------------------------------------

void TChartFrm::FormActivate()
{
    // Without the company choice the combo is hidden, so there is nothing to fill.
    if (!Rankings::companyChoice(mainDM()))
        return;
    TDataSet& companies = mainDM().SubCompDS;
    // On the first activation the dataset is opened and the combo filled. If another window
    // already opened it, the combo is filled only while it is still empty.
    if (!companies.isActive()) {
        companies.open();
        m_company->fill(companies);
    } else if (m_company->count() == 0) {
        m_company->fill(companies);
    }
}

void TChartFrm::FormClose()
{
    // FormClose runs from closeEvent and can also be called directly, so the flag makes its work
    // happen once.
    if (m_closed)
        return;
    m_closed = true;
    ChartDS.close();
}

void TChartFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormActivate is handed to Widgets::followActivation after the base show handling.
    Widgets::followActivation(this, [this] { FormActivate(); });
}

void TChartFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

// --- operations --------------------------------------------------------------------------------

Rankings::Criteria TChartFrm::criteria()
{
    // The text typed so far counts, as when the field is left (an empty one its default).
    m_top->interpretText();
    m_threshold->interpretText();
    Rankings::Criteria c;
    // The value is -1 when no kind is chosen.
    c.kind = m_kind->currentIndex();
    c.rankBy = m_byPartners->isChecked() ? Rankings::RankBy::Partners : Rankings::RankBy::Books;
    c.from = dateOf(m_from);
    c.to = dateOf(m_to);
    c.top = m_top->value();
    c.threshold = m_threshold->value();
    // The code is read even when the company combo is hidden.
    c.company = m_company->code();
    return c;
}

void TChartFrm::closeChart()
{
    ChartDS.close();
    // A new list shows in its own order until a title is clicked again.
    ChartDS.setSort(QString());
    m_lastTable = {};
    m_htmlBtn->setEnabled(false);
    m_statusStrip->showStatus(QString());
}

void TChartFrm::FindBitBtnClick()
{
    Rankings::Table table;
    switch (Rankings::Select(mainDM(), criteria(), &table)) {
    // A missing start or end date moves the focus to that field. The list from the earlier query
    // stays on screen.
    case Rankings::Outcome::NoStart:
        m_from->setFocus();
        return;
    case Rankings::Outcome::NoEnd:
        m_to->setFocus();
        return;
    // A refused or failed query empties the grid and turns off the page button.
    case Rankings::Outcome::Refused:
    case Rankings::Outcome::Failed:
        closeChart();
        return;
    case Rankings::Outcome::Listed:
        break;
    }
    // Cleared before loading, so the old sort and the stored page table do not survive the new
    // list.
    closeChart();
    if (table.rows.isEmpty()) {
        TDialogs::warning(NothingFound);
        return;
    }
    ChartDS.loadRows(table.columns, table.rows);
    m_statusStrip->showStatus(QStringLiteral("資料筆數: ") + QString::number(table.rows.size()));
    // Only a table that offers a page is kept. Otherwise m_lastTable stays as closeChart left it,
    // and the button stays off.
    if (table.hasPage()) {
        m_lastTable = table;
        m_htmlBtn->setEnabled(true);
    }
}

void TChartFrm::ClearBitBtnClick()
{
    // Clear resets the dates and both numbers. The kind, rank-by choice and company stay as they
    // are.
    m_from->setDate(QDate());
    m_to->setDate(QDate());
    m_top->setValue(Rankings::TopDefault);
    m_threshold->setValue(Rankings::ThresholdDefault);
}

void TChartFrm::HtmlBitBtnClick()
{
    // Publishes the table stored by the last query that offered a page, not the current inputs.
    HtmlPage::Publish(m_lastTable);
}
