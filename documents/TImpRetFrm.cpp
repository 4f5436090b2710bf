/*
 * Purchase-return window on TTranSouFrm. returnSettings gives the captions and one print item. The
 * constructor lays out the date, the original receipt number, the currency, the completion box and
 * the remark, then adds a 單據傳出 button that only a branch sees. NetExpRetBtnClick hands a stored
 * return to Conversions::Transmit.
 */
#include "documents/TImpRetFrm.h"

#include <QPushButton>

#include "data/Conversions.h"
#include "data/Privileges.h"
#include "data/TMainDM.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"

namespace {

TTranSouFrm::Settings returnSettings()
{
    TTranSouFrm::Settings s;
    s.numberSearchCaption = QStringLiteral("查詢退貨編號");
    s.numberCaption = QStringLiteral("退出編號");
    s.basicCaption = QStringLiteral("進貨退出檔");
    s.partyCaption = QStringLiteral("供應商號");
    s.printItems = {QStringLiteral("進貨退出單")};
    s.noDocumentToPrint = QStringLiteral("請選擇列印進貨退出單資料");
    // As for sales returns, selectAll and labelCurrency are switched off.
    s.selectAll = false;
    s.labelCurrency = false;
    return s;
}

} // namespace

TImpRetFrm::TImpRetFrm(const TWindowContext& context, QWidget* parent)
    : TTranSouFrm(context, Schema::docKind(DocKindCode::PurchaseReturn), returnSettings(), parent)
{
    auto* date = headerDate(QStringLiteral("EDate"));
    auto* receipt = headerEdit(QStringLiteral("ImpNo"));
    auto* currency = currencyChoice();
    auto* complete = completeBox();
    auto* remark = headerEdit(QStringLiteral("Remark"));
    addField(2, 0, QStringLiteral("退出日期"), date);
    addField(2, 1, QStringLiteral("原進貨號"), receipt);
    addField(3, 0, QString(), currency);
    addField(3, 1, QString(), complete);
    addField(4, 0, QStringLiteral("備    註"), remark, 3);

    QPushButton* transmit = addToolButton(QStringLiteral("單據傳出"), QStringLiteral("NetExpRetBtn"));
    connect(transmit, &QPushButton::clicked, this, [this] { NetExpRetBtnClick(); });
    // Only a branch hands its returns on to the head office.
    if (mainDM().LoginArea() == Privileges::HeadOffice)
        transmit->setVisible(false);
}

void TImpRetFrm::NetExpRetBtnClick()
{
    // The head-office check repeats the rule of the hidden button. Without a current return, or
    // while it is being edited, the click also does nothing.
    if (mainDM().LoginArea() == Privileges::HeadOffice || !hasDocument() || header().isEditing())
        return;
    Conversions::Transmit(mainDM(), header());
}

void TImpRetFrm::print(int item)
{
    // Only item 0 prints; other indices are ignored.
    if (item == 0)
        printStandardForm();
}
