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
    void print(int item) override;
};
