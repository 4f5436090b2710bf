/*
 * Opens the shared write-off frame on the receivables side, labelled for customers: the captions
 * name customer numbers, receivable and received amounts, shipment and return dates, and the
 * shipment write-off print item.
 */
#include "settlement/TEWOffFrm.h"

namespace {

TWOffSouFrm::Settings receivablesSettings()
{
    TWOffSouFrm::Settings s;
    s.partyCaption = QStringLiteral("客戶編號");
    s.partyNameCaption = QStringLiteral("客戶名稱");
    s.owedCaption = QStringLiteral("應收金額");
    s.paidCaption = QStringLiteral("實收金額");
    s.convertPartyCaption = QStringLiteral("轉入客戶編號");
    s.convertFromCaption = QStringLiteral("出(退)貨日期起");
    s.documentCaption = QStringLiteral("出貨沖銷檔");
    s.printItem = QStringLiteral("出貨沖銷單");
    return s;
}

} // namespace

TEWOffFrm::TEWOffFrm(const TWindowContext& context, QWidget* parent)
    : TWOffSouFrm(context, WriteOffs::Side::Receivables, receivablesSettings(), parent)
{
}
