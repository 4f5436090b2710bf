/*
 * Builds the shipping-agent window on TBasicSouFrm. forwarderSettings gives the base ForwarderDS,
 * the FNo key, three search fields and two required fields. The constructor removes the history
 * tab, adds the agent fields, a web-address button and a list-print button to the basic page, and
 * sets the list grid's columns. The web button opens the stored FNetAdd text, and list printing
 * runs PrintMasterList as a progress job.
 */
#include "master/TForwarderFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include "data/LogItems.h"
#include "data/TMainDM.h"
#include "master/WebAddress.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/TBoundMemo.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TSouGrid.h"

namespace {

// Module number given to the base settings for this window's rights.
constexpr int AgentModule = 4;
// Passed unchanged to PrintMasterList to choose the list this window prints.
constexpr int AgentListKind = 3;

} // namespace

// Unlike the customer settings, no history procedure or history buttons are set.
TBasicSouFrm::Settings TForwarderFrm::forwarderSettings(const TWindowContext& context)
{
    Settings s;
    s.caption = QStringLiteral("船務商基本資料");
    s.master = &context.mainDM.ForwarderDS;
    s.module = AgentModule;
    s.keyField = QStringLiteral("FNo");
    s.keyCaption = QStringLiteral("船務商編號");
    s.nameField = QStringLiteral("FName");
    s.searchFields = {
        {QStringLiteral("查詢船務商編號"), QStringLiteral("FNo"), QStringLiteral("FFNoEdit")},
        {QStringLiteral("船務商名稱"), QStringLiteral("FName"), QStringLiteral("FFNameEdit")},
        {QStringLiteral("連絡人"), QStringLiteral("Contact"), QStringLiteral("FContactEdit")}};
    s.selectPrefix = QStringLiteral("Select * from Forwarder where ");
    s.initialQuery = QStringLiteral("Select * from Forwarder where 0=1");
    s.basicCaption = QStringLiteral("船務商基本資料");
    s.logItem = LogItems::ShippingAgents;
    s.required = {{QStringLiteral("FNo"), QStringLiteral("請輸入船務商編號"), QStringLiteral("DBEditNew1")},
                  {QStringLiteral("FName"), QStringLiteral("請輸入船務商名稱"), QStringLiteral("FNameEdit")}};
    s.keyGuardMessage = QStringLiteral("無權修改船務商編號");
    s.keyGuardEditor = QStringLiteral("FNameEdit");
    return s;
}

TForwarderFrm::TForwarderFrm(const TWindowContext& context, QWidget* parent)
    : TBasicSouFrm(context, forwarderSettings(context), parent)
{
    setObjectName(QStringLiteral("ForwarderFrm"));
    // Agents have no transaction history.
    PageControl1()->removeTab(PageControl1()->indexOf(historyPage()));
    buildFields();

    listGrid()->setColumns(
        {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("Contact"),
         QStringLiteral("FTel"), QStringLiteral("FFax"), QStringLiteral("FAddress")},
        {QStringLiteral("編號"), QStringLiteral("名稱"), QStringLiteral("連絡人"),
         QStringLiteral("電話"), QStringLiteral("傳真"), QStringLiteral("地址")});
}

TForwarderFrm::~TForwarderFrm() = default;

void TForwarderFrm::buildFields()
{
    QWidget* page = basicPage();
    TDataSource* src = &masterSource();
    const auto edit = [&](const QString& field) {
        auto* e = new TDBEditNew(src, field, page);
        e->setObjectName(field + QStringLiteral("Edit"));
        m_editors.insert(field, e);
        return e;
    };
    // The base's key editor is filed under FNo next to the editors made below.
    m_editors.insert(QStringLiteral("FNo"), DBEditNew1());
    addField(1, 0, QStringLiteral("船務商名稱"), edit(QStringLiteral("FName")), 2);
    addField(2, 0, QStringLiteral("連 絡 人"), edit(QStringLiteral("Contact")));
    // The address uses a multi-line memo capped at 64 pixels high.
    auto* address = new TBoundMemo(src, QStringLiteral("FAddress"), page);
    address->setObjectName(QStringLiteral("FAddressEdit"));
    address->setMaximumHeight(64);
    m_editors.insert(QStringLiteral("FAddress"), address);
    addField(3, 0, QStringLiteral("地 址"), address, 3);
    addField(4, 0, QStringLiteral("電 話"), edit(QStringLiteral("FTel")));
    addField(4, 1, QStringLiteral("傳 真"), edit(QStringLiteral("FFax")));
    addField(5, 0, QStringLiteral("電子郵件"), edit(QStringLiteral("FEMail")), 2);
    addField(6, 0, QStringLiteral("網 址"), edit(QStringLiteral("FNetAdd")), 2);
    QPushButton* web = Widgets::button(QStringLiteral("網 址"), QStringLiteral("BitBtn2"), page);
    connect(web, &QPushButton::clicked, this, &TForwarderFrm::BitBtn2Click);
    // The button sits in row 6, column 4, beside the FNetAdd field on the same row.
    fieldsLayout()->addWidget(web, 6, 4);
    addField(7, 0, QStringLiteral("備 註"), edit(QStringLiteral("Remark")), 3);
    TDBEditNew* changed = edit(QStringLiteral("WDate"));
    changed->setReadOnly(true);
    addField(8, 0, QStringLiteral("異動日期"), changed);

    QPushButton* listPrint =
        Widgets::button(QStringLiteral("清單列印"), QStringLiteral("BPntBitBtn"), page);
    connect(listPrint, &QPushButton::clicked, this, &TForwarderFrm::BPntBitBtnClick);
    // Inserted just before the last widget of the basic button row.
    basicButtons()->insertWidget(basicButtons()->count() - 1, listPrint);
}

void TForwarderFrm::BitBtn2Click()
{
    // Needs a current agent; the FNetAdd text is passed on as stored.
    if (currentKey().isEmpty())
        return;
    WebAddress::open(master().fieldByName(QStringLiteral("FNetAdd")).asString());
}

void TForwarderFrm::BPntBitBtnClick()
{
    // Needs a current agent and a report module; the job gets its progress object from runJob.
    if (currentKey().isEmpty() || !reportDM())
        return;
    runJob([this](ReportProgress* progress) {
        reportDM()->PrintMasterList(master(), progress, AgentListKind);
    });
}
