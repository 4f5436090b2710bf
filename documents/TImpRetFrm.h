#pragma once

#include "documents/TTranSouFrm.h"

/// Books sent back to suppliers; a branch hands its finished return to the head office with
/// 單據傳出.
class TImpRetFrm : public TTranSouFrm
{
    Q_OBJECT
public:
    explicit TImpRetFrm(const TWindowContext& context, QWidget* parent = nullptr);

    /// 單據傳出: the branch's return goes to the head office.
    void NetExpRetBtnClick();

protected:
    void print(int item) override;
};
