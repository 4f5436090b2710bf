#pragma once

#include "documents/TTranSouFrm.h"

/// Customers' orders; an order received over the network keeps everything but its completion.
class TOrderFrm : public TTranSouFrm
{
    Q_OBJECT
public:
    explicit TOrderFrm(const TWindowContext& context, QWidget* parent = nullptr);

protected:
    void print(int item) override;
};
