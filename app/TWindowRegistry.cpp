/*
 * Fills the registry with one factory per menu item name that TMainFrm opens. Most windows use
 * addStarted, which builds them from the full context and then calls start(). The rest use
 * explicit lambdas that pass only ctx.mainDM or the context and call no start(). Document-kind
 * windows are keyed by Schema::docKind(code).menuItem, the same lookup the menu uses, so the names
 * match. An item with no factory here shows OpenFailedMessage when opened.
 */
#include "app/TWindowRegistry.h"

#include "admin/TAccMrgFrm.h"
#include "admin/TLogFrm.h"
#include "data/Schema.h"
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
    // A document kind's window opens by its kind's menu item.
    const auto doc = [](DocKindCode code) { return Schema::docKind(code).menuItem; };
    // Each module adds its windows here as they are built, by menu item name.
    registry.addStarted<TCustomerFrm>(QStringLiteral("CustomerItem"));
    registry.addStarted<TBookFrm>(QStringLiteral("BookItem"));
    registry.addStarted<TVendorFrm>(QStringLiteral("VendorItem"));
    registry.addStarted<TForwarderFrm>(QStringLiteral("ForwarderItem"));
    registry.addStarted<TClasesFrm>(QStringLiteral("ClasesItem"));
    // The menu opens this item modally, and openModal discards any window that is not a QDialog;
    // the same applies to the AccMrgItem and RLogItem factories.
    registry.add(QStringLiteral("RateItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TRateFrm(ctx.mainDM, parent);
    });
    registry.addStarted<TQuoteFrm>(doc(DocKindCode::Quote));
    registry.addStarted<TOrderFrm>(doc(DocKindCode::Order));
    registry.addStarted<TBuyFrm>(doc(DocKindCode::Purchase));
    registry.addStarted<TImportFrm>(doc(DocKindCode::Receipt));
    registry.addStarted<TImpRetFrm>(doc(DocKindCode::PurchaseReturn));
    registry.addStarted<TExportFrm>(doc(DocKindCode::Shipment));
    registry.addStarted<TExpRetFrm>(doc(DocKindCode::SalesReturn));
    registry.addStarted<TBRStockFrm>(doc(DocKindCode::StockAdjustment));
    // Built from the whole context but not started, unlike the addStarted windows; YetExpItem and
    // CompItem below work the same way.
    registry.add(QStringLiteral("YetImpItem"),
                 [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
                     return new TYetImpFrm(ctx, parent);
                 });
    registry.add(QStringLiteral("YetExpItem"),
                 [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
                     return new TYetExpFrm(ctx, parent);
                 });
    registry.addStarted<TInquireFrm>(doc(DocKindCode::BranchInquiry));
    registry.addStarted<TIWOffFrm>(doc(DocKindCode::PayablesWriteOff));
    registry.addStarted<TEWOffFrm>(doc(DocKindCode::ReceivablesWriteOff));
    registry.addStarted<TCounterFrm>(doc(DocKindCode::Counter));
    registry.addStarted<TVoucherFrm>(QStringLiteral("VoucherItem"));
    registry.add(QStringLiteral("CompItem"),
                 [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
                     return new TCompFrm(ctx, parent);
                 });
    // The menu shows this item at its own size, centred, instead of maximised.
    registry.addStarted<TBkMenuFrm>(QStringLiteral("N1"));
    registry.addStarted<TChartFrm>(QStringLiteral("HTMLItem"));
    registry.add(QStringLiteral("AccMrgItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TAccMrgFrm(ctx.mainDM, parent);
    });
    registry.add(QStringLiteral("RLogItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TLogFrm(ctx.mainDM, parent);
    });
    // Gets only the main data module and no start() call, though the menu opens it as a maximised
    // MDI child.
    registry.add(QStringLiteral("OnixItem"), [](const TWindowContext& ctx, QWidget* parent) -> QWidget* {
        return new TOnixFrm(ctx.mainDM, parent);
    });
    // Returned by value; TMainFrm takes it by value and moves it into its member.
    return registry;
}
