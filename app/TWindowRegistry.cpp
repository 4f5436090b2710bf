#include "app/TWindowRegistry.h"

#include "app/TAccMrgFrm.h"
#include "app/TLogFrm.h"
#include "documents/TOrderFrm.h"
#include "documents/TQuoteFrm.h"
#include "master/TBookFrm.h"
#include "master/TClasesFrm.h"
#include "master/TCustomerFrm.h"
#include "master/TForwarderFrm.h"
#include "master/TRateFrm.h"
#include "master/TVendorFrm.h"

TWindowRegistry TWindowRegistry::programWindows()
{
    TWindowRegistry registry;
    // Each module adds its windows here as they are built, by menu item name.
    registry.add(QStringLiteral("CustomerItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        auto* w = new TCustomerFrm(ctx, parent);
        w->start();
        return w;
    });
    registry.add(QStringLiteral("BookItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        auto* w = new TBookFrm(ctx, parent);
        w->start();
        return w;
    });
    registry.add(QStringLiteral("VendorItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        auto* w = new TVendorFrm(ctx, parent);
        w->start();
        return w;
    });
    registry.add(QStringLiteral("ForwarderItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        auto* w = new TForwarderFrm(ctx, parent);
        w->start();
        return w;
    });
    registry.add(QStringLiteral("ClasesItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        auto* w = new TClasesFrm(ctx, parent);
        w->start();
        return w;
    });
    registry.add(QStringLiteral("RateItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TRateFrm(ctx.mainDM, parent);
    });
    registry.add(QStringLiteral("QuoteItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        auto* w = new TQuoteFrm(ctx, parent);
        w->start();
        return w;
    });
    registry.add(QStringLiteral("OrderItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        auto* w = new TOrderFrm(ctx, parent);
        w->start();
        return w;
    });
    registry.add(QStringLiteral("AccMrgItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TAccMrgFrm(ctx.mainDM, parent);
    });
    registry.add(QStringLiteral("RLogItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TLogFrm(ctx.mainDM, parent);
    });
    return registry;
}
