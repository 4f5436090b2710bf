#pragma once

#include <QHash>

#include "master/TBasicSouFrm.h"

class QPushButton;

/**
 * @brief The supplier window: the common master-data window over VendorDS (module 3) with the
 * supplier's fields, its web address, the copy into the customer table, the list and the
 * purchase and receipt history.
 *
 * Outside the head office the supplier table is read-only, so branches only browse it.
 */
class TVendorFrm : public TBasicSouFrm
{
    Q_OBJECT
public:
    explicit TVendorFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TVendorFrm() override;

    void BitBtn1Click();    ///< copy to the customer table
    void BitBtn2Click();    ///< open the web address
    void BPntBitBtnClick(); ///< supplier list

protected:
    void MasterDSouStateChange(TDataSet::State state) override;

private:
    static Settings vendorSettings(const TWindowContext& context);
    void buildFields();

    QHash<QString, QWidget*> m_editors; ///< by field name
    QPushButton* m_toCustomerBtn = nullptr;
};
