#pragma once

#include "documents/TTranSouFrm.h"

/// Quotations to customers: freight and sundries, three print layouts and an Excel export.
class TQuoteFrm : public TTranSouFrm
{
    Q_OBJECT
public:
    explicit TQuoteFrm(const TWindowContext& context, QWidget* parent = nullptr);

    void ExcelBtnClick();

protected:
    void newDocumentDefaults(TDataSet& header) override;
    bool checkBeforePost() override;
    void print(int item) override;
};
