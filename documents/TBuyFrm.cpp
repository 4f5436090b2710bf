/*
 * Builds the purchase-order window on top of TTranSouFrm. buySettings supplies the captions, the
 * extra line column and the print items; the constructor adds the header fields, the two tool
 * buttons and the head-office or branch differences. CustDS is made a detail of the header, so the
 * read-only customer name shown through m_customerSource follows CustNo. FormActivate attaches and
 * opens CustDS and FormClose closes it, so the name and the fieldChanged requery only work while
 * the window is active. Print item 0 is the shared standard form; item 1, the foreign form, prints
 * only at the head office.
 */
#include "documents/TBuyFrm.h"

#include <QPushButton>

#include "data/Conversions.h"
#include "data/Privileges.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/Jump.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TBoundCombo.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"

namespace {

// The order of printItems is the index print() receives: 0 is the domestic form and 1 the foreign
// one. lineColumns adds the lines' CustNo column under its caption.
TTranSouFrm::Settings buySettings()
{
    TTranSouFrm::Settings s;
    s.numberSearchCaption = QStringLiteral("查詢採購編號");
    s.numberCaption = QStringLiteral("採購編號");
    s.basicCaption = QStringLiteral("採購檔");
    s.partyCaption = QStringLiteral("供應商號");
    s.lineColumns = {{QStringLiteral("CustNo"), QStringLiteral("訂購客戶")}};
    s.printItems = {QStringLiteral("國內採購單"), QStringLiteral("國外採購單")};
    s.noDocumentToPrint = QStringLiteral("請選擇列印採購單資料");
    return s;
}

// The fixed items of the ShipMode combo, offered in this order.
const QStringList ShipModes = {
    QStringLiteral("See Above"),     QStringLiteral("Courier"),         QStringLiteral("Air Freight"),
    QStringLiteral("10% Air Freight"), QStringLiteral("Ocean Freight"), QStringLiteral("AirMail"),
    QStringLiteral("BookPost"),      QStringLiteral("Forwarder"),       QStringLiteral("Sin Console"),
};

} // namespace

TBuyFrm::TBuyFrm(const TWindowContext& context, QWidget* parent)
    : TTranSouFrm(context, Schema::docKind(DocKindCode::Purchase), buySettings(), parent),
      m_customerSource(&context.mainDM.CustDS)
{
    // The extra widgets are parented to the box that holds the party editor, the same box the
    // header fields are laid out in.
    QWidget* box = partyEdit()->parentWidget();
    // Shorthand for a header editor bound to field that also carries the object name given.
    const auto edit = [&](const QString& field, const QString& name) {
        TDBEditNew* e = headerEdit(field);
        e->setObjectName(name);
        return e;
    };
    auto* date = headerDate(QStringLiteral("EDate"));
    auto* due = headerDate(QStringLiteral("PreDate"));
    QPushButton* customerBtn = Widgets::button(QStringLiteral("訂購客戶"), QStringLiteral("BitBtn4"), box);
    connect(customerBtn, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    TDBEditNew* customer = edit(QStringLiteral("CustNo"), QStringLiteral("DBEditNew6"));
    customer->setCharCase(TDBEditNew::CharCase::Upper);
    // Bound to m_customerSource, that is CustDS, rather than to the header: it shows the name of
    // the record CustDS holds and is never typed into.
    auto* customerName = new TDBEditNew(&m_customerSource, QStringLiteral("CustName"), box);
    customerName->setObjectName(QStringLiteral("CustName"));
    customerName->setReadOnly(true);
    auto* shipMode = new TBoundCombo(&masterSource(), QStringLiteral("ShipMode"), ShipModes, box);
    shipMode->setObjectName(QStringLiteral("DBComboBox1"));
    shipMode->setUpperCase(false);
    // The combo starts with no item selected.
    shipMode->setCurrentIndex(-1);
    m_forwarderBtn = Widgets::button(QStringLiteral("Forwarder"), QStringLiteral("BitBtn2"), box);
    connect(m_forwarderBtn, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    TDBEditNew* forwarder = edit(QStringLiteral("FNo"), QStringLiteral("DBEditNew2"));
    forwarder->setCharCase(TDBEditNew::CharCase::Upper);
    TDBEditNew* orderRef = edit(QStringLiteral("OrderRef"), QStringLiteral("DBEditNew4"));
    auto* area = new TBoundChoice(&masterSource(), QStringLiteral("CArea"), QStringLiteral("國內"),
                                  QStringLiteral("國外"), box);
    area->setObjectName(QStringLiteral("CArea"));
    auto* currency = currencyChoice();
    auto* complete = completeBox();
    auto* untracked = new TDBCheckBox(&masterSource(), QStringLiteral("YetFlag"), QStringLiteral("不追蹤"), box);
    untracked->setObjectName(QStringLiteral("YetFlag"));
    TDBEditNew* remark = headerEdit(QStringLiteral("Remark"));

    // Fields are placed by row and column of the header grid, beginning at row 2.
    addField(2, 0, QStringLiteral("採購日期"), date);
    addField(2, 1, QStringLiteral("預定到期"), due);
    addField(3, 0, customerBtn, customer);
    addField(3, 1, QStringLiteral("客戶名稱"), customerName, 2);
    addField(4, 0, QStringLiteral("Ship By"), shipMode);
    addField(4, 1, m_forwarderBtn, forwarder);
    addField(4, 2, QStringLiteral("Order No"), orderRef);
    addField(5, 0, QString(), area);
    addField(5, 1, QString(), currency);
    addField(5, 2, QString(), complete);
    addField(6, 0, QString(), untracked);
    addField(7, 0, QStringLiteral("備    註"), remark, 3);

    QPushButton* toReceipt = addToolButton(QStringLiteral("轉進貨單"), QStringLiteral("InsImpBtn"));
    connect(toReceipt, &QPushButton::clicked, this, [this] { InsImpBtnClick(); });
    QPushButton* transmit = addToolButton(QStringLiteral("單據傳出"), QStringLiteral("NetOrderBtn"));
    connect(transmit, &QPushButton::clicked, this, [this] { NetOrderBtnClick(); });
    // A branch buys from the head office only, and the head office ships.
    if (atHeadOffice()) {
        transmit->setVisible(false);
    } else {
        partyEdit()->setReadOnly(true);
        m_forwarderBtn->setEnabled(false);
    }
    // The customer's name follows the number as it is typed.
    connect(&header(), &TDataSet::fieldChanged, this, [this](TField* field) {
        TDataSet& customers = mainDM().CustDS;
        // Requeries only when the changed field is CustNo, compared case-insensitively, and only
        // while CustDS has this header as master and is open, that is between FormActivate and
        // FormClose.
        if (field && field->name().compare(QLatin1String("CustNo"), Qt::CaseInsensitive) == 0 &&
            customers.master() == &header() && customers.isActive())
            customers.requery();
    });
}

bool TBuyFrm::atHeadOffice() const
{
    // Every head-office or branch difference in this window goes through this comparison of
    // LoginArea with Privileges::HeadOffice.
    return mainDM().LoginArea() == Privileges::HeadOffice;
}

void TBuyFrm::FormActivate()
{
    // The base activation runs first. Then CustDS gets this header as master and is requeried if
    // it is already open, so it follows the new master, or is opened otherwise.
    TTranSouFrm::FormActivate();
    TDataSet& customers = mainDM().CustDS;
    customers.setMaster(&header());
    if (customers.isActive())
        customers.requery();
    else
        customers.open();
}

void TBuyFrm::FormClose()
{
    TTranSouFrm::FormClose();
    // Once CustDS is closed, the fieldChanged handler finds it inactive and stops requerying.
    mainDM().CustDS.close();
}

void TBuyFrm::newDocumentDefaults(TDataSet& header)
{
    // New orders start with CArea false. At a branch the supplier is preset to the head office's
    // code, and the read-only party editor keeps it there.
    header.fieldByName(QStringLiteral("CArea")).setValue(false);
    if (!atHeadOffice())
        header.fieldByName(QStringLiteral("VNo")).setValue(Privileges::HeadOffice);
}

void TBuyFrm::InsImpBtnClick()
{
    // An empty list is told so; an order being typed is not handed on.
    if (header().isEditing())
        return;
    Conversions::ToReceipt(mainDM(), header());
}

void TBuyFrm::NetOrderBtnClick()
{
    // Three silent refusals: at the head office, without a current order, and while the order is
    // being edited.
    if (atHeadOffice() || !hasDocument() || header().isEditing())
        return;
    Conversions::Transmit(mainDM(), header());
}

void TBuyFrm::BitBtn4Click()
{
    // The trimmed CustNo of the current order is passed whether or not it is empty.
    Jump::toPartner(context(), PartySide::Customer, trimmedField(QStringLiteral("CustNo")));
}

void TBuyFrm::BitBtn2Click()
{
    // A branch cannot open the forwarder window; its BitBtn2 button is also disabled in the
    // constructor.
    if (!atHeadOffice())
        return;
    Jump::toForwarder(context(), trimmedField(QStringLiteral("FNo")));
}

void TBuyFrm::print(int item)
{
    // Item 0, the first of printItems, uses the base class's standard form whatever the login
    // area.
    if (item == 0) {
        printStandardForm();
        return;
    }
    // The foreign form is the head office's; a branch's orders go to the head office.
    if (!atHeadOffice() || !reportDM())
        return;
    // The totals are requeried before the job, so the foreign form receives the totals as they now
    // stand together with the header and lines.
    totals().requery();
    runJob([&](ReportProgress* progress) {
        reportDM()->PrintForeignPurchaseOrder(header(), lines(), progress, totals());
    });
}
