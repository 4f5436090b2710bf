/*
 * Sets the title of the branch documents query window; it keeps only the context, and start does
 * nothing.
 */
#include "queries/TVoucherFrm.h"

#include "data/TMainDM.h"

TVoucherFrm::TVoucherFrm(const TWindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setWindowTitle(QStringLiteral("分公司單據查詢作業"));
}

TVoucherFrm::~TVoucherFrm() = default;

void TVoucherFrm::start() {}
