/*
 * Builds the reconciliation statement window and prints what data/Reconciliation selects. Print
 * first runs FindData. FindData hands the form's criteria to Reconciliation::Select, which fills
 * the window's two read-only datasets and returns a row count. A negative count stops at once,
 * zero gives a warning, and a positive count is shown. The report module then gets the same two
 * datasets, with a progress object from the status strip. Both datasets belong to the window and
 * are closed only once, when it closes.
 */
#include "queries/TCompFrm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TStatusStrip.h"

namespace {

const QString NothingFound = QStringLiteral("查無資料，請重新查詢");

/// Partner numbers are kept in upper case: the letters typed become capitals.
class UpperCase : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is upper-cased where it stands and always accepted, so typing "ab12" shows "AB12".
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

TCompFrm::TCompFrm(const TWindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_comp(context.mainDM.MainADOCon, QStringLiteral("CompDS")),
      m_compOri(context.mainDM.MainADOCon, QStringLiteral("CompORIDS"))
{
    m_comp.setReadOnly(true);
    m_compOri.setReadOnly(true);
    FormCreate();
}

TCompFrm::~TCompFrm() = default;

// --- layout ----------------------------------------------------------------------------------

void TCompFrm::FormCreate()
{
    setWindowTitle(QStringLiteral("對帳報表作業"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    auto* form = new QFormLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    for (const Reconciliation::KindDef& k : Reconciliation::kinds())
        m_kind->addItem(k.caption);
    m_kind->setCurrentIndex(-1);
    form->addRow(QStringLiteral("報表種類"), m_kind);

    m_partnerNo = new QLineEdit(this);
    m_partnerNo->setObjectName(QStringLiteral("Edit1"));
    m_partnerNo->setValidator(new UpperCase(m_partnerNo));
    form->addRow(QStringLiteral("客戶/供應商編號"), m_partnerNo);

    m_partnerName = new QLineEdit(this);
    m_partnerName->setObjectName(QStringLiteral("Edit2"));
    form->addRow(QStringLiteral("客戶/供應商名稱"), m_partnerName);

    m_from = new TEnglishDate(this);
    m_from->setObjectName(QStringLiteral("EnglishDate1"));
    form->addRow(QStringLiteral("單據/發票日期起"), m_from);
    m_to = new TEnglishDate(this);
    m_to->setObjectName(QStringLiteral("EnglishDate2"));
    form->addRow(QStringLiteral("迄"), m_to);

    m_area = new QComboBox(this);
    m_area->setObjectName(QStringLiteral("ComboBox2"));
    // The first, empty item means any area. Its position matters because criteria() maps by index.
    m_area->addItems({QString(), QStringLiteral("國內"), QStringLiteral("國外")});
    form->addRow(QStringLiteral("採購單區域"), m_area);
    root->addLayout(form);

    auto* buttons = new Widgets::ButtonRow(QStringLiteral("Panel2"), this);
    m_printBtn = buttons->add(QStringLiteral("列印"), QStringLiteral("PrintBitBtn"),
                              [this] { PrintBitBtnClick(); });
    m_clearBtn = buttons->add(QStringLiteral("清除"), QStringLiteral("ClearBitBtn"),
                              [this] { ClearBitBtnClick(); });
    buttons->addStretch();
    root->addWidget(buttons);
    root->addStretch(1);

    m_statusStrip = new TStatusStrip(this);
    m_statusStrip->setObjectName(QStringLiteral("StatusBar1"));
    root->addWidget(m_statusStrip);
}

// --- closing -------------------------------------------------------------------------------------

void TCompFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TCompFrm::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_comp.close();
    m_compOri.close();
}

// --- operations --------------------------------------------------------------------------------

Reconciliation::Criteria TCompFrm::criteria() const
{
    Reconciliation::Criteria c;
    c.kind = m_kind->currentIndex();
    c.partnerNo = m_partnerNo->text();
    c.partnerName = m_partnerName->text();
    c.from = m_from->date();
    c.to = m_to->date();
    const int area = m_area->currentIndex();
    // Index 1 means domestic and 2 means foreign. Index 0, or -1 with nothing chosen, means any
    // area.
    c.area = area == 1   ? Reconciliation::Area::Domestic
             : area == 2 ? Reconciliation::Area::Foreign
                         : Reconciliation::Area::Any;
    return c;
}

int TCompFrm::FindData()
{
    // Fills m_comp and m_compOri in place and returns their row count.
    return Reconciliation::Select(mainDM(), m_comp, m_compOri, criteria());
}

void TCompFrm::PrintBitBtnClick()
{
    const int count = FindData();
    // A refused selection returns at once and leaves the status as it was.
    if (count < 0)
        return;
    if (count == 0) {
        // Clears the previous count, so no stale number shows beside the warning.
        m_statusStrip->showStatus(QString());
        TDialogs::warning(NothingFound);
        return;
    }
    m_statusStrip->showStatus(QStringLiteral("資料筆數: ") + QString::number(count));
    // With no report module the count is shown but nothing is printed.
    if (!m_context.reportDM)
        return;
    // The report gets the date fields' texts as typed, not parsed dates, plus the kind index.
    const QString startText = m_from->text();
    const QString endText = m_to->text();
    const int kind = m_kind->currentIndex();
    // The status strip hands the print call a progress object to report through.
    m_statusStrip->run([&](ReportProgress* progress) {
        m_context.reportDM->PrintReconciliation(m_comp, m_compOri, startText, endText, kind,
                                                progress);
    });
}

void TCompFrm::ClearBitBtnClick()
{
    m_partnerNo->clear();
    m_partnerName->clear();
    m_from->setDate(QDate());
    m_to->setDate(QDate());
    // Clear goes back to the empty "any" area item. The statement kind stays chosen.
    m_area->setCurrentIndex(0);
}
