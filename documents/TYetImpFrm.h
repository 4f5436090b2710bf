#pragma once

#include "documents/TYetSouFrm.h"

/// Purchase lines not yet received; those expected within 14 days or overdue show red, and
/// chosen lines are received with 轉進貨單.
class TYetImpFrm : public TYetSouFrm
{
    Q_OBJECT
public:
    explicit TYetImpFrm(const TWindowContext& context, QWidget* parent = nullptr);

    /// 轉進貨單: the selected lines go to the goods receipts of their purchases.
    void InsImportActionExecute() { convertSelected(); }

    static Settings yetImpSettings();
};
