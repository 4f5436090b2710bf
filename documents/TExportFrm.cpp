/*
 * Shipment window on TTranSouFrm. exportSettings names three print items, and the PrintItem enum
 * mirrors their order. The constructor adds header fields, the return and transmit buttons, and
 * the mail-class and envelope-count controls of the print page; print() dispatches on the item
 * index. Returns are built from the selected lines through transferSelected. The branch shipment
 * note takes its number from the remark and the branch's details from party().
 */
#include "documents/TExportFrm.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include "data/Conversions.h"
#include "data/Privileges.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"

namespace {

// Must follow the order of s.printItems: ShipmentNote is 0, Envelope 1 and BranchShipment 2, the
// indices print() is given.
enum PrintItem { ShipmentNote, Envelope, BranchShipment };

TTranSouFrm::Settings exportSettings()
{
    TTranSouFrm::Settings s;
    s.numberSearchCaption = QStringLiteral("查詢出貨編號");
    s.numberCaption = QStringLiteral("出貨編號");
    s.basicCaption = QStringLiteral("出貨檔");
    s.partyCaption = QStringLiteral("客戶編號");
    s.printItems = {QStringLiteral("出貨單"), QStringLiteral("名條(信封)"), QStringLiteral("分公司出貨單")};
    s.noDocumentToPrint = QStringLiteral("請選擇列印出貨單資料");
    return s;
}

} // namespace

TExportFrm::TExportFrm(const TWindowContext& context, QWidget* parent)
    : TTranSouFrm(context, Schema::docKind(DocKindCode::Shipment), exportSettings(), parent)
{
    auto* currency = currencyChoice();
    auto* complete = completeBox();
    addField(2, 0, QStringLiteral("出貨日期"), headerDate(QStringLiteral("EDate")));
    addField(2, 1, QStringLiteral("交貨時間"), headerEdit(QStringLiteral("ETime")));
    addField(2, 2, QStringLiteral("原訂單號"), headerEdit(QStringLiteral("SOrdNo"), true));
    addField(3, 0, QStringLiteral("發票號碼"), headerEdit(QStringLiteral("Invoice")));
    addField(3, 1, QStringLiteral("發票時間"), headerDate(QStringLiteral("InvDate")));
    addField(4, 0, QStringLiteral("運費"), headerEdit(QStringLiteral("FCharge")));
    addField(4, 1, QStringLiteral("雜項"), headerEdit(QStringLiteral("Sundries")));
    addField(5, 0, QString(), currency);
    addField(5, 1, QString(), complete);
    addField(6, 0, QStringLiteral("備    註"), headerEdit(QStringLiteral("Remark")), 3);

    QPushButton* toReturn = addToolButton(QStringLiteral("轉退回單"), QStringLiteral("ERBitBtn"));
    connect(toReturn, &QPushButton::clicked, this, &TExportFrm::ERBitBtnClick);
    QPushButton* transmit = addToolButton(QStringLiteral("單據傳出"), QStringLiteral("NetImportBtn"));
    connect(transmit, &QPushButton::clicked, this, &TExportFrm::NetImportBtnClick);
    // Only the head office sends shipments to the branches.
    if (mainDM().LoginArea() != Privileges::HeadOffice)
        transmit->setVisible(false);

    m_mailClass = new QComboBox(this);
    m_mailClass->setObjectName(QStringLiteral("ComboBox2"));
    // Only the index reaches the envelope form; the items keep their trailing tab.
    m_mailClass->addItems({QStringLiteral("印刷品\t"), QStringLiteral("限時\t"), QStringLiteral("平信\t"),
                           QStringLiteral("掛號\t"), QStringLiteral("雙掛號\t")});
    // No mail class is chosen at first. Until the user picks one, currentIndex is -1, and -1 is
    // what PrintEnvelope receives.
    m_mailClass->setCurrentIndex(-1);
    m_envelopes = new QSpinBox(this);
    m_envelopes->setObjectName(QStringLiteral("SpinEdit1"));
    // Between 1 and 999 envelopes, starting at 1.
    m_envelopes->setRange(1, 999);
    m_envelopes->setValue(1);
    // Both controls go to the print page and are read only by the Envelope item.
    addPrintField(QStringLiteral("郵寄種類"), m_mailClass);
    addPrintField(QStringLiteral("信封數量"), m_envelopes);
}

void TExportFrm::ERBitBtnClick()
{
    // Does nothing without a current shipment or while it is being edited, so only stored lines
    // are converted.
    if (!hasDocument() || header().isEditing())
        return;
    // transferSelected hands the lambda the chosen line rows, and the result of ToReturn is
    // returned to it.
    transferSelected([this](const QList<int>& rows) {
        return Conversions::ToReturn(mainDM(), header(), lines(), rows);
    });
}

void TExportFrm::NetImportBtnClick()
{
    if (!hasDocument() || header().isEditing())
        return;
    Conversions::Transmit(mainDM(), header());
}

void TExportFrm::print(int item)
{
    // Without a report module no item prints, not even the standard shipment note.
    if (!reportDM())
        return;
    switch (item) {
    case ShipmentNote:
        printStandardForm();
        break;
    case Envelope:
        runJob([&](ReportProgress* progress) {
            reportDM()->PrintEnvelope(header(), progress, m_envelopes->value(),
                                      m_mailClass->currentIndex());
        });
        break;
    case BranchShipment:
        printBranchShipment();
        break;
    // An index outside PrintItem does nothing.
    default:
        break;
    }
}

void TExportFrm::printBranchShipment()
{
    // Only the head office keeps the branches' shipments; at a branch the item does nothing.
    if (mainDM().LoginArea() != Privileges::HeadOffice)
        return;
    QString number;
    // BranchShipmentNumber reads the remark and writes the number into number; when it returns
    // false there is nothing to print and no job runs.
    if (!TReportDM::BranchShipmentNumber(header().fieldByName(QStringLiteral("Remark")).asString(),
                                         &number))
        return;
    // party() supplies the receiving branch's name, address, telephone, fax and e-mail for the
    // note.
    TDataSet& branch = party();
    const auto text = [&](const char* field) {
        return branch.fieldByName(QLatin1String(field)).asString();
    };
    runJob([&](ReportProgress* progress) {
        // The customer number is trimmed before it is passed; the branch details are passed as
        // stored.
        reportDM()->PrintBranchShipment(header().fieldByName(QStringLiteral("CustNo")).asString().trimmed(),
                                        number, progress, text("CustName"), text("CAddress"),
                                        text("CTel"), text("CFax"), text("CEMail"));
    });
}
