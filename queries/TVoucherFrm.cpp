#include "queries/TVoucherFrm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/procedures/Voucher.h"
#include "widgets/Buttons.h"
#include "widgets/MdiActivation.h"
#include "widgets/TCompanyCombo.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

namespace {

struct KindButton
{
    int tag;
    const char* name;
    const char* caption;
};

const KindButton KindButtons[] = {
    {1, "QuBitBtn", "估價"},       {2, "OrdBitBtn", "訂貨"},      {3, "BuyBitBtn", "採購"},
    {4, "ImpBitBtn", "進貨"},      {5, "IRBitBtn", "進貨退出"},   {6, "IWOBitBtn", "進貨沖銷"},
    {7, "ExpBitBtn", "出貨"},      {8, "ERBitBtn", "出貨退回"},   {9, "EWOBitBtn", "出貨沖銷"},
    {10, "CntBitBtn", "櫃台"},
};

/// A date field without a date: blank text or nothing a date can be read from.
bool noDate(const TEnglishDate* field)
{
    return field->text().startsWith(QLatin1Char(' ')) || !field->date().isValid();
}

QString figure(const TDataSet& ds, const QString& field)
{
    if (!ds.isActive() || ds.recordCount() == 0)
        return {};
    const QVariant v = ds.value(0, field);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

TVoucherFrm::TVoucherFrm(const TWindowContext& context, QWidget* parent)
    : QWidget(parent), MasterDS(context.mainDM.MainADOCon, QStringLiteral("MasterDS")),
      DetailDS(context.mainDM.MainADOCon, QStringLiteral("DetailDS")),
      SumDS(context.mainDM.MainADOCon, QStringLiteral("SumDS")), m_context(context)
{
    for (TDataSet* ds : {&MasterDS, &DetailDS, &SumDS})
        ds->setReadOnly(true);
    // Lines and totals read the current header's company and number through their parameters.
    DetailDS.setMaster(&MasterDS);
    SumDS.setMaster(&MasterDS);
    FormCreate();
}

TVoucherFrm::~TVoucherFrm() = default;

void TVoucherFrm::start()
{
    if (m_started)
        return;
    m_started = true;
    FormActivate();
}

// --- layout ----------------------------------------------------------------------------------

void TVoucherFrm::FormCreate()
{
    setWindowTitle(QStringLiteral("分公司單據查詢作業"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    auto* conditions = new QHBoxLayout();
    conditions->addWidget(new QLabel(QStringLiteral("查詢日期起"), this));
    m_fromDate = new TEnglishDate(this);
    m_fromDate->setObjectName(QStringLiteral("EnglishDate1"));
    conditions->addWidget(m_fromDate);
    conditions->addWidget(new QLabel(QStringLiteral("迄"), this));
    m_toDate = new TEnglishDate(this);
    m_toDate->setObjectName(QStringLiteral("EnglishDate2"));
    conditions->addWidget(m_toDate);
    conditions->addWidget(new QLabel(QStringLiteral("公司名稱"), this));
    m_company = new TCompanyCombo(this);
    m_company->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_company->setMinimumContentsLength(12);
    conditions->addWidget(m_company);
    conditions->addStretch(1);
    root->addLayout(conditions);

    auto* buttons = new Widgets::ButtonRow(QStringLiteral("KindButtons"), this);
    for (const KindButton& k : KindButtons) {
        QPushButton* b = buttons->add(QString::fromUtf8(k.caption), QLatin1String(k.name),
                                      [this, tag = k.tag] { QuBitBtnClick(tag); });
        b->setProperty("tag", k.tag);
    }
    root->addWidget(buttons);

    m_headerGrid = new TSouGrid(&MasterDS, QStringLiteral("DBGrid1"), this);
    m_headerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_headerGrid, &TSouGrid::titleClicked, m_headerGrid, &TSouGrid::titleClick);
    root->addWidget(m_headerGrid, 1);

    auto* numberRow = new QHBoxLayout();
    numberRow->addWidget(new QLabel(QStringLiteral("交易明細"), this));
    numberRow->addSpacing(16);
    numberRow->addWidget(new QLabel(QStringLiteral("單號："), this));
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("PNoLabel"));
    m_number->setMinimumWidth(80);
    numberRow->addWidget(m_number);
    numberRow->addWidget(new QLabel(QStringLiteral("數量合計"), this));
    m_sumQty = new QLabel(this);
    m_sumQty->setObjectName(QStringLiteral("SumQtyLabel"));
    m_sumQty->setMinimumWidth(80);
    numberRow->addWidget(m_sumQty);
    numberRow->addWidget(new QLabel(QStringLiteral("台幣合計"), this));
    m_sumPrice = new QLabel(this);
    m_sumPrice->setObjectName(QStringLiteral("SumPriceLabel"));
    m_sumPrice->setMinimumWidth(80);
    numberRow->addWidget(m_sumPrice);
    numberRow->addStretch(1);
    root->addLayout(numberRow);

    m_lineGrid = new TSouGrid(&DetailDS, QStringLiteral("DBGrid2"), this);
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_lineGrid, &TSouGrid::titleClicked, m_lineGrid, &TSouGrid::titleClick);
    root->addWidget(m_lineGrid, 1);

    connect(&MasterDS, &TDataSet::currentChanged, this, [this] { showNumber(); });
    connect(&MasterDS, &TDataSet::rowsReset, this, [this] { showNumber(); });
    connect(&SumDS, &TDataSet::rowsReset, this, [this] { showTotals(); });
    connect(&SumDS, &TDataSet::currentChanged, this, [this] { showTotals(); });

    const QDate today = QDate::currentDate();
    m_toDate->setDate(today);
    m_fromDate->setDate(today.addMonths(-3));
}

void TVoucherFrm::showNumber()
{
    const bool row = m_kind != 0 && MasterDS.isActive() && MasterDS.recNo() >= 0;
    m_number->setText(row ? MasterDS.field(0).displayText() : QString());
}

void TVoucherFrm::showTotals()
{
    m_sumQty->setText(figure(SumDS, QStringLiteral("SumQty")));
    m_sumPrice->setText(figure(SumDS, QStringLiteral("SumPrice")));
}

// --- activation and closing --------------------------------------------------------------------

void TVoucherFrm::FormActivate()
{
    TDataSet& companies = mainDM().SubCompDS;
    if (!companies.isActive()) {
        companies.open();
        m_company->fill(companies);
    } else if (m_company->count() == 0) {
        m_company->fill(companies);
    }
}

void TVoucherFrm::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    closeAll();
    mainDM().SubCompDS.close();
}

void TVoucherFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Widgets::followActivation(this, [this] { FormActivate(); });
}

void TVoucherFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TVoucherFrm::closeAll()
{
    m_kind = 0;
    DetailDS.close();
    SumDS.close();
    MasterDS.close();
    showNumber();
    showTotals();
}

// --- the query ---------------------------------------------------------------------------------

void TVoucherFrm::QuBitBtnClick(int tag)
{
    if (noDate(m_fromDate)) {
        TDialogs::warning(QStringLiteral("請設定查詢起始日期"));
        m_fromDate->setFocus();
        return;
    }
    if (noDate(m_toDate)) {
        TDialogs::warning(QStringLiteral("請設定查詢迄止日期"));
        m_toDate->setFocus();
        return;
    }
    closeAll();
    const Procedures::RowsResult r =
        Procedures::Voucher(mainDM().MainADOCon, tag, m_fromDate->date(), m_toDate->date(),
                            m_company->codeOrAll());
    if (!r.ok()) {
        TDialogs::error(r.error.text);
        return;
    }
    if (r.rows.isEmpty()) {
        TDialogs::warning(QStringLiteral("查無資料"));
        return;
    }
    // From here on each header row the cursor reaches re-reads the details with its own values.
    DetailDS.setSql(Procedures::VoucherLinesSql(tag));
    SumDS.setSql(Procedures::VoucherTotalsSql(tag));
    m_kind = tag;
    MasterDS.loadRows(r.rows.columns, r.rows.rows);
    DetailDS.open();
    SumDS.open();
    showNumber();
    showTotals();
}
