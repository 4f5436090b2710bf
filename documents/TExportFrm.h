#pragma once

#include "documents/TTranSouFrm.h"

class QComboBox;
class QSpinBox;

/// Shipments to customers: sales returns from selected lines, transmission of a head-office
/// shipment to the receiving branch, envelopes and the note of a branch's own shipment.
class TExportFrm : public TTranSouFrm
{
    Q_OBJECT
public:
    explicit TExportFrm(const TWindowContext& context, QWidget* parent = nullptr);

    /// 轉退回單: the selected lines become sales return lines.
    void ERBitBtnClick();
    /// 單據傳出: the head office sends the shipment to the branch it is for.
    void NetImportBtnClick();

protected:
    void print(int item) override;

private:
    /// The branch's own shipment named in the remark, with the branch's details from CustDS.
    void printBranchShipment();

    QComboBox* m_mailClass;
    QSpinBox* m_envelopes;
};
