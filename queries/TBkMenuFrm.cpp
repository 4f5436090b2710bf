/*
 * Collects catalogue criteria (first-purchase dates, up to five subject codes, minimum stock,
 * supplier, publisher and publication years) and hands them to Catalogue, which selects rows into
 * the shared ComDS dataset. Printing the catalogue sends the selected books to the report module
 * as Word output or an Excel export; printing labels selects customers by subject codes alone and
 * prints their labels. Both use ComDS, which FormClose closes when the window closes, and the
 * status strip runs each report with progress.
 */
#include "queries/TBkMenuFrm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TStatusStrip.h"

namespace {

constexpr int SubjectFields = 5;

QLineEdit* edit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

TBkMenuFrm::TBkMenuFrm(const TWindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    FormCreate();
}

TBkMenuFrm::~TBkMenuFrm() = default;

// --- layout ----------------------------------------------------------------------------------

void TBkMenuFrm::FormCreate()
{
    setWindowTitle(QStringLiteral("目錄製作作業"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 2);

    auto* grid = new QGridLayout;
    int row = 0;
    const auto label = [this](const QString& text) { return new QLabel(text, this); };

    m_from = new TEnglishDate(this);
    m_from->setObjectName(QStringLiteral("EnglishDate1"));
    m_to = new TEnglishDate(this);
    m_to->setObjectName(QStringLiteral("EnglishDate2"));
    grid->addWidget(label(QStringLiteral("初進貨日期起")), row, 0);
    grid->addWidget(m_from, row, 1);
    grid->addWidget(label(QStringLiteral("迄")), row, 2);
    grid->addWidget(m_to, row, 3);
    ++row;

    grid->addWidget(label(QStringLiteral("科目編號")), row, 0);
    auto* subjectRow = new QHBoxLayout;
    // Five subject editors named Edit1 to Edit5, each at most six characters; their order in
    // m_subjects is the order subjects() returns.
    for (int i = 1; i <= SubjectFields; ++i) {
        QLineEdit* e = edit(QStringLiteral("Edit%1").arg(i), this);
        e->setMaxLength(6);
        m_subjects << e;
        subjectRow->addWidget(e);
    }
    grid->addLayout(subjectRow, row, 1, 1, 3);
    ++row;

    // The object names do not follow the field order (Edit9, Edit6, Edit10, Edit7, Edit8), so
    // editors must be looked up by these exact names.
    m_minStock = edit(QStringLiteral("Edit9"), this);
    grid->addWidget(label(QStringLiteral("庫存量大於(含)")), row, 0);
    grid->addWidget(m_minStock, row, 1);
    ++row;

    m_supplier = edit(QStringLiteral("Edit6"), this);
    grid->addWidget(label(QStringLiteral("供應商代碼")), row, 0);
    grid->addWidget(m_supplier, row, 1);
    ++row;

    m_publisher = edit(QStringLiteral("Edit10"), this);
    grid->addWidget(label(QStringLiteral("出版公司名稱")), row, 0);
    grid->addWidget(m_publisher, row, 1, 1, 3);
    ++row;

    m_yearFrom = edit(QStringLiteral("Edit7"), this);
    m_yearTo = edit(QStringLiteral("Edit8"), this);
    grid->addWidget(label(QStringLiteral("出版年代自")), row, 0);
    grid->addWidget(m_yearFrom, row, 1);
    grid->addWidget(label(QStringLiteral("至")), row, 2);
    grid->addWidget(m_yearTo, row, 3);
    ++row;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    root->addLayout(grid);

    auto* output = new QGroupBox(this);
    output->setObjectName(QStringLiteral("RadioGroup1"));
    auto* outputRow = new QHBoxLayout(output);
    m_toWord = new QRadioButton(QStringLiteral("轉Word"), output);
    m_toWord->setObjectName(QStringLiteral("WordRadio"));
    m_toExcel = new QRadioButton(QStringLiteral("轉Excel"), output);
    m_toExcel->setObjectName(QStringLiteral("ExcelRadio"));
    // Word is the default output; the two radios exclude each other as children of one group box.
    m_toWord->setChecked(true);
    outputRow->addWidget(m_toWord);
    outputRow->addWidget(m_toExcel);
    outputRow->addStretch(1);
    root->addWidget(output);

    auto* buttons = new Widgets::ButtonRow(QStringLiteral("Panel1"), this);
    buttons->add(QStringLiteral("列印目錄"), QStringLiteral("BitBtn3"), [this] { BitBtn3Click(); });
    buttons->add(QStringLiteral("列印名條"), QStringLiteral("BitBtn2"), [this] { BitBtn2Click(); });
    buttons->add(QStringLiteral("清除"), QStringLiteral("BitBtn1"), [this] { BitBtn1Click(); });
    buttons->addStretch();
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label5"));
    buttons->addWidget(m_count);
    root->addWidget(buttons);
    root->addStretch(1);

    m_statusStrip = new TStatusStrip(this);
    root->addWidget(m_statusStrip);
    resize(640, sizeHint().height());
}

// --- closing -----------------------------------------------------------------------------------

void TBkMenuFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TBkMenuFrm::FormClose()
{
    // Only the first close reaches ComDS; any later call returns at once.
    if (m_closed)
        return;
    m_closed = true;
    mainDM().ComDS.close();
}

// --- operations --------------------------------------------------------------------------------

QStringList TBkMenuFrm::subjects() const
{
    // Always one entry per subject editor with empty texts kept, so positions match the editors.
    QStringList texts;
    for (const QLineEdit* e : m_subjects)
        texts << e->text();
    return texts;
}

Catalogue::Criteria TBkMenuFrm::criteria() const
{
    Catalogue::Criteria c;
    c.subjects = subjects();
    c.from = m_from->date();
    c.to = m_to->date();
    // Stock, supplier, publisher and years go through as raw text, untrimmed except for the years
    // that BitBtn3Click trims first.
    c.minStock = m_minStock->text();
    c.supplier = m_supplier->text();
    c.publisher = m_publisher->text();
    c.yearFrom = m_yearFrom->text();
    c.yearTo = m_yearTo->text();
    return c;
}

void TBkMenuFrm::BitBtn3Click()
{
    // The years are trimmed in the editors themselves, so the clerk sees the cleaned text and
    // criteria() reads it.
    m_yearFrom->setText(m_yearFrom->text().trimmed());
    m_yearTo->setText(m_yearTo->text().trimmed());
    TDataSet& books = mainDM().ComDS;
    const int count = Catalogue::SelectBooks(mainDM(), books, criteria());
    // With no book selected nothing is printed and the count label keeps its earlier text.
    if (count == 0)
        return;
    m_count->setText(QStringLiteral("資料筆數：") + QString::number(count));
    // Without a report module the count is still shown but nothing is printed.
    if (!m_context.reportDM)
        return;
    // The date editors' texts go to the report, the end date before the start date in both calls.
    const QString startText = m_from->text();
    const QString endText = m_to->text();
    const bool toWord = m_toWord->isChecked();
    // The radio is read once before the run, so switching it meanwhile does not change this
    // report.
    m_statusStrip->run([&](ReportProgress* progress) {
        if (toWord)
            m_context.reportDM->PrintCatalogue(books, progress, endText, startText);
        else
            m_context.reportDM->ExportCatalogueToExcel(books, progress, endText, startText);
    });
}

void TBkMenuFrm::BitBtn2Click()
{
    TDataSet& customers = mainDM().ComDS;
    // Customers are chosen by the subject codes only; the other criteria play no part in labels.
    if (Catalogue::SelectLabelCustomers(mainDM(), customers, subjects()) == 0)
        return;
    if (!m_context.reportDM)
        return;
    m_statusStrip->run([&](ReportProgress* progress) {
        m_context.reportDM->PrintCustomerLabels(customers, progress, 1, 1);
    });
}

void TBkMenuFrm::BitBtn1Click()
{
    for (QLineEdit* e : m_subjects)
        e->clear();
    m_supplier->clear();
    m_yearFrom->clear();
    m_yearTo->clear();
    m_minStock->clear();
    // A null QDate clears both date editors.
    m_from->setDate(QDate());
    m_to->setDate(QDate());
}
