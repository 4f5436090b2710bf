/*
 * Asks for a number of copies (1 to 9999, starting at 1) and, on OK, prints labels for the
 * customer dataset it was given through the report module, when one exists. It then closes as
 * accepted, even without a report module. Cancel closes as rejected without printing.
 */
#include "master/TCustPntFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "reports/TReportDM.h"
#include "widgets/Buttons.h"

TCustPntFrm::TCustPntFrm(TReportDM* reportDM, TDataSet& customers, QWidget* parent)
    : QDialog(parent), m_reportDM(reportDM), m_customers(customers)
{
    setObjectName(QStringLiteral("CustPntFrm"));
    setWindowTitle(QStringLiteral("列印名條"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("列印數量"), this));
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("SpinEdit1"));
    m_copies->setRange(1, 9999);
    m_copies->setValue(1);
    row->addWidget(m_copies);
    column->addLayout(row);
    auto* buttons = new QHBoxLayout();
    auto* ok = Widgets::button(QStringLiteral("確定"), QStringLiteral("OKBitBtn"), this);
    auto* cancel = Widgets::button(QStringLiteral("取消"), QStringLiteral("CancelBitBtn"), this);
    // Enter in the count confirms, as in any dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TCustPntFrm::OKBitBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

void TCustPntFrm::OKBitBtnClick()
{
    // Prints with no progress object and 0 as the last argument.
    if (m_reportDM)
        m_reportDM->PrintCustomerLabels(m_customers, nullptr, m_copies->value(), 0);
    accept();
}
