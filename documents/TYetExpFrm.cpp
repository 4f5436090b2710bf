/*
 * Fills in the settings of the list of customer-order lines not yet shipped and hands them to the
 * common outstanding-list window, which does all the building, searching, converting and printing.
 */
#include "documents/TYetExpFrm.h"

TYetExpFrm::TYetExpFrm(const TWindowContext& context, QWidget* parent)
    : TYetSouFrm(context, yetExpSettings(), parent)
{
}

TYetSouFrm::Settings TYetExpFrm::yetExpSettings()
{
    Settings s;
    // Orders selects the Outstanding rules for customer orders; the same value chooses the
    // transfer target and the report's print kind.
    s.list = Outstanding::List::Orders;
    s.caption = QStringLiteral("已訂貨未出貨作業");
    s.dataSetName = QStringLiteral("YetExpDS");
    s.numberCaption = QStringLiteral("查詢訂單編號");
    s.partyCaption = QStringLiteral("客戶名稱");
    s.pageCaption = QStringLiteral("已訂未出檔");
    s.convertCaption = QStringLiteral("轉出貨單");
    s.convertObjectName = QStringLiteral("InsExpBtn");
    // FormCreate hides 轉出貨單 when the login's privilege character at index 10 is "0".
    s.convertPrivIndex = 10;
    // No PreDate column, and dueRows is left false, so this list never colours rows red; BookNo is
    // shown yellow and double-clicking it opens the book.
    s.columns = {{QStringLiteral("PNo"), QStringLiteral("訂單號")},
                 {QStringLiteral("CustName"), QStringLiteral("客戶名稱")},
                 {QStringLiteral("BookNo"), QStringLiteral("書籍編號")},
                 {QStringLiteral("SumQty"), QStringLiteral("訂購數量")},
                 {QStringLiteral("SurQty"), QStringLiteral("未出貨量")},
                 {QStringLiteral("EDate"), QStringLiteral("訂單日期")},
                 {QStringLiteral("BookName"), QStringLiteral("書名")},
                 {QStringLiteral("Author"), QStringLiteral("作者")},
                 {QStringLiteral("Stocks"), QStringLiteral("庫存")},
                 {QStringLiteral("SafeStock"), QStringLiteral("安全存量")}};
    return s;
}
