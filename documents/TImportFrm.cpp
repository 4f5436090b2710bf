/*
 * Goods-receipt window on TTranSouFrm. importSettings adds an invoice-number search field. The
 * constructor builds the header with a highlighted date, a button to the source purchase order and
 * guarded fields, and checkBeforePost refuses a changed receipt without a date. IRBitBtnClick
 * turns the selected lines into purchase returns, and BitBtn2Click opens the purchase order named
 * in SOrdNo.
 */
#include "documents/TImportFrm.h"

#include <QPushButton>

#include "data/Conversions.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "widgets/Buttons.h"
#include "widgets/Jump.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"

namespace {

TTranSouFrm::Settings importSettings()
{
    TTranSouFrm::Settings s;
    s.numberSearchCaption = QStringLiteral("查詢進貨編號");
    s.numberCaption = QStringLiteral("進貨編號");
    s.basicCaption = QStringLiteral("進貨檔");
    s.partyCaption = QStringLiteral("供應商號");
    // Pairs the extra search caption with the header field Invoice it filters on.
    s.searchExtras = {{QStringLiteral("發票號碼"), QStringLiteral("Invoice")}};
    s.printItems = {QStringLiteral("進貨單")};
    s.noDocumentToPrint = QStringLiteral("請選擇列印進貨單資料");
    return s;
}

} // namespace

TImportFrm::TImportFrm(const TWindowContext& context, QWidget* parent)
    : TTranSouFrm(context, Schema::docKind(DocKindCode::Receipt), importSettings(), parent)
{
    QWidget* box = partyEdit()->parentWidget();
    m_date = headerDate(QStringLiteral("EDate"));
    // The receipt's date is the one field a receipt cannot do without.
    QPalette highlighted = m_date->palette();
    // The yellow base marks the date as required; checkBeforePost is what enforces it.
    highlighted.setColor(QPalette::Base, QColor(Qt::yellow));
    m_date->setPalette(highlighted);
    TDBEditNew* time = headerEdit(QStringLiteral("ETime"));
    TDBEditNew* invoice = headerEdit(QStringLiteral("Invoice"));
    invoice->setCharCase(TDBEditNew::CharCase::Upper);
    auto* invoiceDate = headerDate(QStringLiteral("InvDate"));
    QPushButton* orderBtn = Widgets::button(QStringLiteral("原採購號"), QStringLiteral("BitBtn2"), box);
    connect(orderBtn, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    TDBEditNew* order = headerEdit(QStringLiteral("SOrdNo"), true);
    TDBEditNew* shipment = headerEdit(QStringLiteral("SExpNo"), true);
    auto* currency = currencyChoice();
    auto* complete = completeBox();
    TDBEditNew* remark = headerEdit(QStringLiteral("Remark"));

    addField(2, 0, QStringLiteral("進貨日期"), m_date);
    addField(2, 1, QStringLiteral("進貨時間"), time);
    addField(3, 0, QStringLiteral("發票號碼"), invoice);
    addField(3, 1, QStringLiteral("發票日期"), invoiceDate);
    addField(4, 0, orderBtn, order);
    addField(4, 1, QStringLiteral("原出單號"), shipment);
    addField(5, 0, QString(), currency);
    addField(5, 1, QString(), complete);
    addField(6, 0, QStringLiteral("備    註"), remark, 3);
    // Of a receipt received over the network only the completion and the currency may change.
    for (QWidget* w : std::initializer_list<QWidget*>{m_date, invoiceDate, time, invoice, remark})
        guardOnEnter(w);

    QPushButton* toReturn = addToolButton(QStringLiteral("轉退出單"), QStringLiteral("IRBitBtn"));
    connect(toReturn, &QPushButton::clicked, this, [this] { IRBitBtnClick(); });
}

bool TImportFrm::checkBeforePost()
{
    // The date is demanded only when the header has pending changes, so a post with nothing
    // changed passes even with a null EDate. On refusal the cursor goes to the date, and false
    // stops the save.
    if (header().hasPendingChanges() && header().fieldByName(QStringLiteral("EDate")).isNull()) {
        TDialogs::warning(QStringLiteral("請輸入進貨日期"));
        m_date->setFocus();
        return false;
    }
    return true;
}

void TImportFrm::IRBitBtnClick()
{
    // A silent refusal without a current receipt or while it is being edited.
    if (!hasDocument() || header().isEditing())
        return;
    transferSelected([this](const QList<int>& rows) {
        return Conversions::ToReturn(mainDM(), header(), lines(), rows);
    });
}

void TImportFrm::BitBtn2Click()
{
    // With a closed header or no current row (recNo below 0) the number is empty. An empty or
    // all-space SOrdNo also leaves it empty, and nothing opens.
    const QString number = header().isActive() && header().recNo() >= 0
                               ? header().fieldByName(QStringLiteral("SOrdNo")).asString().trimmed()
                               : QString();
    if (number.isEmpty())
        return;
    // Completed or not, and whatever the user's rights on purchasing.
    Jump::toDocument(context(), kindNumber(DocKindCode::Purchase), number.toInt());
}

void TImportFrm::print(int item)
{
    // Only item 0 prints.
    if (item == 0)
        printStandardForm();
}
