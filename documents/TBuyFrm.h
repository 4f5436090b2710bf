#pragma once

#include "documents/TTranSouFrm.h"

class QPushButton;

/// Purchase orders to suppliers; at a branch every order goes to the head office and is handed
/// to it with 單據傳出.
class TBuyFrm : public TTranSouFrm
{
    Q_OBJECT
public:
    explicit TBuyFrm(const TWindowContext& context, QWidget* parent = nullptr);

    /// 轉進貨單: the order becomes a goods receipt.
    void InsImpBtnClick();
    /// 單據傳出: the branch's order goes to the head office.
    void NetOrderBtnClick();
    /// 訂購客戶: the customer the books are for, in the customer window.
    void BitBtn4Click();
    /// Forwarder: the shipping agent, in the agents' window (head office only).
    void BitBtn2Click();

    void FormActivate() override;
    void FormClose() override;

protected:
    void newDocumentDefaults(TDataSet& header) override;
    void print(int item) override;

private:
    bool atHeadOffice() const;

    TDataSource m_customerSource;
    QPushButton* m_forwarderBtn = nullptr;
};
