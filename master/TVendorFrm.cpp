/*
 * Builds the supplier master-data window on TBasicSouFrm: vendorSettings gives the base class the
 * dataset, key and name fields, search fields, SQL frame, history procedure and required fields,
 * and buildFields lays out the supplier's editors on the base class's basic page. The constructor
 * then adds the list-print button and hides what a branch may not use, looking editors up in
 * m_editors by field name. The copy-to-customer button is enabled only while the master dataset
 * browses; list print and the web-address button act on the current record.
 */
#include "master/TVendorFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "data/LogItems.h"
#include "data/PartnerRules.h"
#include "data/Privileges.h"
#include "data/TMainDM.h"
#include "data/procedures/VendorDetail.h"
#include "master/WebAddress.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"
#include "widgets/TDBSpinEdit.h"
#include "widgets/TSouGrid.h"

namespace {

constexpr int SupplierModule = 3;
constexpr int SupplierListKind = 2;

// Six discount fields, laid out three to a row by buildFields with the labels A to F in this
// order.
const QStringList DiscountFields = {QStringLiteral("DiscA"), QStringLiteral("DiscB"),
                                    QStringLiteral("DiscC"), QStringLiteral("DiscD"),
                                    QStringLiteral("DiscE"), QStringLiteral("DiscF")};

} // namespace

TBasicSouFrm::Settings TVendorFrm::vendorSettings(const TWindowContext& context)
{
    Settings s;
    s.caption = QStringLiteral("供應商基本資料");
    s.master = &context.mainDM.VendorDS;
    s.module = SupplierModule;
    s.keyField = QStringLiteral("VNo");
    s.keyCaption = QStringLiteral("供應商編號");
    s.nameField = QStringLiteral("VName");
    s.searchFields = {
        {QStringLiteral("查詢供應商編號"), QStringLiteral("VNo"), QStringLiteral("FVNoEdit")},
        {QStringLiteral("供應商名稱"), QStringLiteral("VName"), QStringLiteral("FVNameEdit")},
        {QStringLiteral("連絡人"), QStringLiteral("Contact"), QStringLiteral("FContactEdit")}};
    s.selectPrefix = QStringLiteral("Select * from Vendor where ");
    s.selectSuffix = QStringLiteral(" order by VNo");
    // The condition 0=1 matches no row, so the window opens with an empty result until a search
    // runs.
    s.initialQuery = QStringLiteral("Select * from Vendor where 0=1");
    s.history = &Procedures::VendorDetail;
    s.historyButtons = {3, 4};
    s.basicCaption = QStringLiteral("供應商基本資料");
    s.logItem = LogItems::Suppliers;
    // The third entry of each requirement is an editor's object name: DBEditNew1 from the base
    // class and VNameEdit from buildFields' edit helper, so renaming either editor means changing
    // these strings, and keyGuardEditor, too.
    s.required = {{QStringLiteral("VNo"), QStringLiteral("請輸入供應商編號"), QStringLiteral("DBEditNew1")},
                  {QStringLiteral("VName"), QStringLiteral("請輸入供應商名稱"), QStringLiteral("VNameEdit")}};
    s.keyGuardMessage = QStringLiteral("無權修改供應商編號");
    s.keyGuardEditor = QStringLiteral("VNameEdit");
    return s;
}

TVendorFrm::TVendorFrm(const TWindowContext& context, QWidget* parent)
    : TBasicSouFrm(context, vendorSettings(context), parent)
{
    setObjectName(QStringLiteral("VendorFrm"));
    buildFields();

    listGrid()->setColumns(
        {QStringLiteral("VNo"), QStringLiteral("VName"), QStringLiteral("Contact"),
         QStringLiteral("VTel"), QStringLiteral("VFax"), QStringLiteral("VAddress"),
         QStringLiteral("VEmail"), QStringLiteral("MKind")},
        {QStringLiteral("編號"), QStringLiteral("名稱"), QStringLiteral("連絡人"),
         QStringLiteral("電話"), QStringLiteral("傳真"), QStringLiteral("地址"),
         QStringLiteral("電子郵件"), QStringLiteral("幣別")});
    QPushButton* listPrint =
        Widgets::button(QStringLiteral("清單列印"), QStringLiteral("BPntBitBtn"), this);
    connect(listPrint, &QPushButton::clicked, this, &TVendorFrm::BPntBitBtnClick);
    listButtons()->insertWidget(1, listPrint);

    TMainDM& dm = mainDM();
    const bool headOffice = dm.LoginArea() == Privileges::HeadOffice;
    // m_editors holds Remark only because buildFields ran above, so this lookup must stay after
    // it.
    if (!headOffice) {
        m_editors.value(QStringLiteral("Remark"))->setVisible(false);
        findChild<QLabel*>(QStringLiteral("RemarkEditLabel"))->setVisible(false);
    }
    // The copy button is hidden outside the head office, and also when the customer dataset is
    // read-only.
    if (!headOffice || dm.IsDataSetReadOnly(QStringLiteral("CustomerDS")))
        m_toCustomerBtn->setVisible(false);
}

TVendorFrm::~TVendorFrm() = default;

void TVendorFrm::buildFields()
{
    QWidget* page = basicPage();
    TDataSource* src = &masterSource();
    // Creates a data-bound editor for the field, names it field plus "Edit" ("VName" gives
    // "VNameEdit") and records it in m_editors.
    const auto edit = [&](const QString& field) {
        auto* e = new TDBEditNew(src, field, page);
        e->setObjectName(field + QStringLiteral("Edit"));
        m_editors.insert(field, e);
        return e;
    };
    // The key editor belongs to the base class; it is only registered here under VNo.
    m_editors.insert(QStringLiteral("VNo"), DBEditNew1());
    auto* alliance = new TDBCheckBox(src, QStringLiteral("Alliance"), QStringLiteral("聯盟公司"), page);
    alliance->setObjectName(QStringLiteral("AllianceCheck"));
    m_editors.insert(QStringLiteral("Alliance"), alliance);
    fieldsLayout()->addWidget(alliance, 0, 3);
    addField(1, 0, QStringLiteral("供應商名稱"), edit(QStringLiteral("VName")), 2);
    addField(2, 0, QStringLiteral("連 絡 人"), edit(QStringLiteral("Contact")));
    auto* birthday = new TDBEnglishDate(src, QStringLiteral("MDate"), page);
    birthday->setObjectName(QStringLiteral("MDateEdit"));
    m_editors.insert(QStringLiteral("MDate"), birthday);
    addField(2, 1, QStringLiteral("生日"), birthday);
    addField(3, 0, QStringLiteral("地 址"), edit(QStringLiteral("VAddress")), 3);
    addField(4, 0, QStringLiteral("電 話"), edit(QStringLiteral("VTel")));
    auto* currency = new TBoundChoice(src, QStringLiteral("MKind"), QStringLiteral("台幣"),
                                      QStringLiteral("外幣"), page);
    currency->setObjectName(QStringLiteral("MKindChoice"));
    m_editors.insert(QStringLiteral("MKind"), currency);
    addField(4, 1, QStringLiteral("交易幣別"), currency);
    addField(5, 0, QStringLiteral("傳 真"), edit(QStringLiteral("VFax")));
    auto* credit = new TDBSpinEdit(src, QStringLiteral("V_CR"), page);
    credit->setObjectName(QStringLiteral("V_CREdit"));
    m_editors.insert(QStringLiteral("V_CR"), credit);
    addField(5, 1, QStringLiteral("信用期限"), credit);
    // i from 0 to 5 fills rows 6 and 7, three columns each; i=4, for example, lands at row 7,
    // column 1 with the label "E類折扣".
    for (int i = 0; i < DiscountFields.size(); ++i)
        addField(6 + i / 3, i % 3, QString(QChar(u'A' + i)) + QStringLiteral("類折扣"),
                 edit(DiscountFields.at(i)));
    addField(8, 0, QStringLiteral("電子郵件"), edit(QStringLiteral("VEMail")), 2);
    addField(9, 0, QStringLiteral("網 址"), edit(QStringLiteral("VNetAdd")), 2);
    QPushButton* web = Widgets::button(QStringLiteral("網 址"), QStringLiteral("BitBtn2"), page);
    connect(web, &QPushButton::clicked, this, &TVendorFrm::BitBtn2Click);
    fieldsLayout()->addWidget(web, 9, 4);
    addField(10, 0, QStringLiteral("備 註"), edit(QStringLiteral("Remark")), 3);
    TDBEditNew* changed = edit(QStringLiteral("WDate"));
    changed->setReadOnly(true);
    addField(11, 0, QStringLiteral("異動日期"), changed);

    m_toCustomerBtn = Widgets::button(QStringLiteral("轉客戶檔"), QStringLiteral("BitBtn1"), page);
    connect(m_toCustomerBtn, &QPushButton::clicked, this, &TVendorFrm::BitBtn1Click);
    // Inserted before the last button of the basic page's row, not at its end.
    basicButtons()->insertWidget(basicButtons()->count() - 1, m_toCustomerBtn);
}

void TVendorFrm::MasterDSouStateChange(TDataSet::State state)
{
    TBasicSouFrm::MasterDSouStateChange(state);
    // The base handler runs first; copying is possible only in Browse, so it never starts while a
    // record is being inserted or edited.
    m_toCustomerBtn->setEnabled(state == TDataSet::State::Browse);
}

// --- copy to the customer table ------------------------------------------------------------------

void TVendorFrm::BitBtn1Click()
{
    copyToOtherPartner(PartnerRules::Side::Supplier);
}

void TVendorFrm::BitBtn2Click()
{
    // Without a current supplier there is nothing to open; WebAddress::open itself ignores a blank
    // address.
    if (currentKey().isEmpty())
        return;
    WebAddress::open(master().fieldByName(QStringLiteral("VNetAdd")).asString());
}

void TVendorFrm::BPntBitBtnClick()
{
    // Needs a current supplier and a report module; runJob hands its progress object to
    // PrintMasterList, which prints the master dataset with list kind 2.
    if (currentKey().isEmpty() || !reportDM())
        return;
    runJob([this](ReportProgress* progress) {
        reportDM()->PrintMasterList(master(), progress, SupplierListKind);
    });
}
