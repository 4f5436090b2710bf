/*
 * Opens the shared write-off frame on the payables side, labelled for suppliers: the captions name
 * supplier numbers, payable and paid amounts, receipt and return dates, and the receipt write-off
 * print item.
 */
#include "settlement/TIWOffFrm.h"

namespace {

TWOffSouFrm::Settings payablesSettings()
{
    TWOffSouFrm::Settings s;
    s.partyCaption = QStringLiteral("供應商號");
    s.partyNameCaption = QStringLiteral("供應商名稱");
    s.owedCaption = QStringLiteral("應付金額");
    s.paidCaption = QStringLiteral("實付金額");
    s.convertPartyCaption = QStringLiteral("轉入供應商號");
    s.convertFromCaption = QStringLiteral("進(退)貨日期起");
    s.documentCaption = QStringLiteral("進貨沖銷檔");
    s.printItem = QStringLiteral("進貨沖銷單");
    return s;
}

} // namespace

TIWOffFrm::TIWOffFrm(const TWindowContext& context, QWidget* parent)
    : TWOffSouFrm(context, WriteOffs::Side::Payables, payablesSettings(), parent)
{
}
