/*
 * Sales-return window on TTranSouFrm. returnSettings supplies the captions and the single print
 * item. The constructor lays out the header fields, with the original shipment and return numbers
 * passed to headerEdit with true. It then guards the date, remark and currency on entry.
 */
#include "documents/TExpRetFrm.h"

#include "data/TMainDM.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"

namespace {

TTranSouFrm::Settings returnSettings()
{
    TTranSouFrm::Settings s;
    s.numberSearchCaption = QStringLiteral("查詢退回編號");
    s.numberCaption = QStringLiteral("退回編號");
    s.basicCaption = QStringLiteral("出貨退回檔");
    s.partyCaption = QStringLiteral("客戶編號");
    s.printItems = {QStringLiteral("出貨退回單")};
    s.noDocumentToPrint = QStringLiteral("請選擇列印銷貨退回單資料");
    // selectAll and labelCurrency are switched off here, while the shipment, purchase and receipt
    // settings keep their defaults.
    s.selectAll = false;
    s.labelCurrency = false;
    return s;
}

} // namespace

TExpRetFrm::TExpRetFrm(const TWindowContext& context, QWidget* parent)
    : TTranSouFrm(context, Schema::docKind(DocKindCode::SalesReturn), returnSettings(), parent)
{
    auto* date = headerDate(QStringLiteral("EDate"));
    auto* currency = currencyChoice();
    auto* complete = completeBox();
    auto* remark = headerEdit(QStringLiteral("Remark"));
    addField(2, 0, QStringLiteral("退回日期"), date);
    addField(2, 1, QStringLiteral("原出單號"), headerEdit(QStringLiteral("ExpNo"), true));
    addField(2, 2, QStringLiteral("原退回單號"), headerEdit(QStringLiteral("SIRNo"), true));
    addField(3, 0, QString(), currency);
    addField(3, 1, QString(), complete);
    addField(4, 0, QStringLiteral("備    註"), remark, 3);
    // Of a return received over the network only the completion may change.
    for (QWidget* w : std::initializer_list<QWidget*>{date, remark, currency})
        guardOnEnter(w);
}

void TExpRetFrm::print(int item)
{
    // Only item 0 exists; any other index prints nothing.
    if (item == 0)
        printStandardForm();
}
