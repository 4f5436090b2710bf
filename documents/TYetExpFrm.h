#pragma once

#include "documents/TYetSouFrm.h"

/// Customer-order lines not yet shipped; chosen lines are shipped with 轉出貨單.
class TYetExpFrm : public TYetSouFrm
{
    Q_OBJECT
public:
    explicit TYetExpFrm(const TWindowContext& context, QWidget* parent = nullptr);

    /// 轉出貨單: the selected lines go to the shipments of their orders.
    void InsExportActionExecute() { convertSelected(); }

    static Settings yetExpSettings();
};
