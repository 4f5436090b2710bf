#pragma once

#include "documents/TTranSouFrm.h"

/// Sales returns; a return received over the network keeps everything but its completion.
class TExpRetFrm : public TTranSouFrm
{
    Q_OBJECT
public:
    explicit TExpRetFrm(const TWindowContext& context, QWidget* parent = nullptr);

protected:
    void print(int item) override;
};
