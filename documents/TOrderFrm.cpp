/*
 * Builds the customer-order window on the shared transaction frame. The settings give its
 * captions, one extra search field on the original purchase number, two print layouts and the
 * conversion buttons. The constructor adds the order's header fields below the frame's number and
 * party rows, and guards the date, remark and currency editors so that entering them is reported
 * to the document lifecycle. Printing item 0 prints the standard form and any other item prints
 * the picking list.
 */
#include "documents/TOrderFrm.h"

#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"

namespace {

TTranSouFrm::Settings orderSettings()
{
    TTranSouFrm::Settings s;
    s.numberSearchCaption = QStringLiteral("查詢訂單編號");
    s.numberCaption = QStringLiteral("訂單編號");
    s.basicCaption = QStringLiteral("客戶訂單檔");
    s.partyCaption = QStringLiteral("訂購客戶");
    // The caption becomes the search edit after the three standard ones, and SOrdNo is the header
    // column searched.
    s.searchExtras = {{QStringLiteral("原採購號"), QStringLiteral("SOrdNo")}};
    s.printItems = {QStringLiteral("客戶訂單"), QStringLiteral("撿書單")};
    s.noDocumentToPrint = QStringLiteral("請選擇列印訂貨單資料");
    s.conversions = true;
    return s;
}

} // namespace

TOrderFrm::TOrderFrm(const TWindowContext& context, QWidget* parent)
    : TTranSouFrm(context, Schema::docKind(DocKindCode::Order), orderSettings(), parent)
{
    auto* date = headerDate(QStringLiteral("EDate"));
    // The source purchase number is shown read-only; the second argument sets that.
    auto* source = headerEdit(QStringLiteral("SOrdNo"), true);
    auto* remark = headerEdit(QStringLiteral("Remark"));
    auto* complete = completeBox();
    auto* currency = currencyChoice();
    // Rows 0 and 1 of the field grid already hold the frame's number, party and contact fields, so
    // the order's own fields start at row 2.
    addField(2, 0, QStringLiteral("訂單日期"), date);
    addField(2, 1, QStringLiteral("原採購號"), source);
    addField(3, 0, QStringLiteral("備    註"), remark, 2);
    addField(4, 0, QString(), complete);
    addField(4, 1, QString(), currency);
    // Of an order received over the network only the completion may change.
    for (QWidget* w : std::initializer_list<QWidget*>{date, remark, currency})
        guardOnEnter(w);
}

void TOrderFrm::print(int item)
{
    if (item == 0) {
        printStandardForm();
        return;
    }
    // With no report module nothing prints and no message is shown.
    if (reportDM())
        reportDM()->WritePickingList(lines());
}
