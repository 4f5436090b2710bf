#pragma once

#include "documents/TTranSouFrm.h"

class TDBEnglishDate;

/// Goods received from suppliers; a receipt that came over the network keeps everything but its
/// completion and its currency, and chosen lines go back to the supplier with 轉退出單.
class TImportFrm : public TTranSouFrm
{
    Q_OBJECT
public:
    explicit TImportFrm(const TWindowContext& context, QWidget* parent = nullptr);

    /// 轉退出單: the selected lines are handed to purchase returns.
    void IRBitBtnClick();
    /// 原採購號: the purchase order the receipt came from, in the purchasing window.
    void BitBtn2Click();

protected:
    bool checkBeforePost() override;
    void print(int item) override;

private:
    TDBEnglishDate* m_date = nullptr;
};
