#include "app/TWindowRegistry.h"

#include "app/TAccMrgFrm.h"
#include "app/TLogFrm.h"
#include "documents/TBRStockFrm.h"
#include "documents/TBuyFrm.h"
#include "documents/TExpRetFrm.h"
#include "documents/TExportFrm.h"
#include "documents/TImpRetFrm.h"
#include "documents/TImportFrm.h"
#include "documents/TInquireFrm.h"
#include "documents/TOrderFrm.h"
#include "documents/TQuoteFrm.h"
#include "documents/TYetExpFrm.h"
#include "documents/TYetImpFrm.h"
#include "master/TBookFrm.h"
#include "master/TClasesFrm.h"
#include "master/TCustomerFrm.h"
#include "master/TForwarderFrm.h"
#include "master/TOnixFrm.h"
#include "master/TRateFrm.h"
#include "master/TVendorFrm.h"
#include "queries/TBkMenuFrm.h"
#include "queries/TChartFrm.h"
#include "queries/TCompFrm.h"
#include "queries/TVoucherFrm.h"
#include "settlement/TCounterFrm.h"
#include "settlement/TEWOffFrm.h"
#include "settlement/TIWOffFrm.h"

TWindowRegistry TWindowRegistry::programWindows()
{
    TWindowRegistry registry;
    // Each module adds its windows here as they are built, by menu item name.
    registry.addStarted<TCustomerFrm>(QStringLiteral("CustomerItem"));
    registry.addStarted<TBookFrm>(QStringLiteral("BookItem"));
    registry.addStarted<TVendorFrm>(QStringLiteral("VendorItem"));
    registry.addStarted<TForwarderFrm>(QStringLiteral("ForwarderItem"));
    registry.addStarted<TClasesFrm>(QStringLiteral("ClasesItem"));
    registry.add(QStringLiteral("RateItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TRateFrm(ctx.mainDM, parent);
    });
    registry.addStarted<TQuoteFrm>(QStringLiteral("QuoteItem"));
    registry.addStarted<TOrderFrm>(QStringLiteral("OrderItem"));
    registry.addStarted<TBuyFrm>(QStringLiteral("BuyItem"));
    registry.addStarted<TImportFrm>(QStringLiteral("ImportItem"));
    registry.addStarted<TImpRetFrm>(QStringLiteral("ImpRetItem"));
    registry.addStarted<TExportFrm>(QStringLiteral("ExportItem"));
    registry.addStarted<TExpRetFrm>(QStringLiteral("ExpRetItem"));
    registry.addStarted<TBRStockFrm>(QStringLiteral("BRStockItem"));
    registry.add(QStringLiteral("YetImpItem"),
                 [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
                     return new TYetImpFrm(ctx, parent);
                 });
    registry.add(QStringLiteral("YetExpItem"),
                 [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
                     return new TYetExpFrm(ctx, parent);
                 });
    registry.addStarted<TInquireFrm>(QStringLiteral("InquireItem"));
    registry.addStarted<TIWOffFrm>(QStringLiteral("IWOFFItem"));
    registry.addStarted<TEWOffFrm>(QStringLiteral("EWoffItem"));
    registry.addStarted<TCounterFrm>(QStringLiteral("CntItem"));
    registry.addStarted<TVoucherFrm>(QStringLiteral("VoucherItem"));
    registry.add(QStringLiteral("CompItem"),
                 [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
                     return new TCompFrm(ctx, parent);
                 });
    registry.addStarted<TBkMenuFrm>(QStringLiteral("N1"));
    registry.addStarted<TChartFrm>(QStringLiteral("HTMLItem"));
    registry.add(QStringLiteral("AccMrgItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TAccMrgFrm(ctx.mainDM, parent);
    });
    registry.add(QStringLiteral("RLogItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TLogFrm(ctx.mainDM, parent);
    });
    registry.add(QStringLiteral("OnixItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TOnixFrm(ctx.mainDM, parent);
    });
    return registry;
}
