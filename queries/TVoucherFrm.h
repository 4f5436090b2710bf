#pragma once

/*
 * TVoucherFrm: the head office's read-only query of the documents of every company of the group,
 * or of one of them, for a period and one document kind.
 */

#include <QWidget>

#include "widgets/TWindowContext.h"

class TVoucherFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TVoucherFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TVoucherFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }

    /// Activates the window; called once after construction.
    void start();

private:
    TWindowContext m_context;
};
