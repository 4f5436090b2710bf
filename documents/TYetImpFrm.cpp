/*
 * Fills in the settings of the list of purchase lines not yet received and hands them to the
 * common outstanding-list window, the one of the two lists with a third search field and red due
 * rows.
 */
#include "documents/TYetImpFrm.h"

TYetImpFrm::TYetImpFrm(const TWindowContext& context, QWidget* parent)
    : TYetSouFrm(context, yetImpSettings(), parent)
{
}

TYetSouFrm::Settings TYetImpFrm::yetImpSettings()
{
    Settings s;
    s.list = Outstanding::List::Purchases;
    s.caption = QStringLiteral("已採購未進貨作業");
    s.dataSetName = QStringLiteral("YetImpDS");
    s.numberCaption = QStringLiteral("查詢採購編號");
    s.partyCaption = QStringLiteral("供應商名稱");
    // Adds Edit3 with its single-search note; FindBitBtnClick then reads edit(2) into custNo,
    // which it does only when this flag is set.
    s.customerSearch = true;
    s.pageCaption = QStringLiteral("已購未進檔");
    s.convertCaption = QStringLiteral("轉進貨單");
    s.convertObjectName = QStringLiteral("InsImpBtn");
    // FormCreate hides 轉進貨單 when the login's privilege character at index 9 is "0".
    s.convertPrivIndex = 9;
    s.columns = {{QStringLiteral("PNo"), QStringLiteral("採購號")},
                 {QStringLiteral("VName"), QStringLiteral("供應商名稱")},
                 {QStringLiteral("BookNo"), QStringLiteral("書籍編號")},
                 {QStringLiteral("SumQty"), QStringLiteral("採購數量")},
                 {QStringLiteral("SurQty"), QStringLiteral("未進貨量")},
                 {QStringLiteral("EDate"), QStringLiteral("採購日期")},
                 {QStringLiteral("PreDate"), QStringLiteral("預定日期")},
                 {QStringLiteral("BookName"), QStringLiteral("書名")},
                 {QStringLiteral("Author"), QStringLiteral("作者")},
                 {QStringLiteral("ISBN"), QStringLiteral("ISBN")},
                 {QStringLiteral("Stocks"), QStringLiteral("庫存")},
                 {QStringLiteral("SafeStock"), QStringLiteral("安全存量")}};
    // Each row's PreDate is read from the data set and checked against today() for the red
    // foreground, so YetImpDS must carry PreDate.
    s.dueRows = true;
    return s;
}
