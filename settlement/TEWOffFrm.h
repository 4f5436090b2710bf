#pragma once

#include "settlement/TWOffSouFrm.h"

/// 出貨沖銷帳作業: what customers have paid the branch against their shipments and returns.
class TEWOffFrm : public TWOffSouFrm
{
    Q_OBJECT
public:
    explicit TEWOffFrm(const TWindowContext& context, QWidget* parent = nullptr);
};
