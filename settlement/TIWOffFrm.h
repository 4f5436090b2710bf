#pragma once

#include "settlement/TWOffSouFrm.h"

/// 進貨沖銷帳作業: what the branch has paid its suppliers against their receipts and returns.
class TIWOffFrm : public TWOffSouFrm
{
    Q_OBJECT
public:
    explicit TIWOffFrm(const TWindowContext& context, QWidget* parent = nullptr);
};
