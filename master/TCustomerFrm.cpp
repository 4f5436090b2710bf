/*
 * Builds the customer window on TBasicSouFrm. customerSettings tells the base which dataset, key,
 * search fields, required fields and history to use. The constructor adds the customer fields, a
 * subject tab, list columns and print buttons, then hides controls by login area and rights. The
 * subject tab pairs a search of the shared ClasesDS with CustClsNoDS, the current customer's
 * subject rows, and four buttons that add or remove those rows through AllInsSBtnClick. State
 * changes run the base handler first, then enable the copy and label buttons and lock the number,
 * name and discounts for branch edits. CustClsNoDS is opened in the constructor and closed in
 * FormClose before the base closes.
 */
#include "master/TCustomerFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/CustomerClasses.h"
#include "data/LogItems.h"
#include "data/PartnerRules.h"
#include "data/Privileges.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/procedures/CustomerDetail.h"
#include "master/TCustPntFrm.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TSouGrid.h"
#include "reports/TReportDM.h"
#include "widgets/Buttons.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"

namespace {

// Module number given to the base settings for this window's rights.
constexpr int CustomerModule = 1;
// Passed to PrivAt; an 'N' there hides and blocks the subject search.
constexpr int SubjectModule = 5;

// The six discount columns; their order gives captions A to F and their grid places in
// buildFields.
const QStringList DiscountFields = {QStringLiteral("DiscA"), QStringLiteral("DiscB"),
                                    QStringLiteral("DiscC"), QStringLiteral("DiscD"),
                                    QStringLiteral("DiscE"), QStringLiteral("DiscF")};

} // namespace

TBasicSouFrm::Settings TCustomerFrm::customerSettings(const TWindowContext& context)
{
    Settings s;
    s.caption = QStringLiteral("客戶基本資料");
    s.master = &context.mainDM.CustomerDS;
    s.module = CustomerModule;
    s.keyField = QStringLiteral("CustNo");
    s.keyCaption = QStringLiteral("客戶編號");
    s.nameField = QStringLiteral("CustName");
    s.searchFields = {
        {QStringLiteral("查詢客戶編號"), QStringLiteral("CustNo"), QStringLiteral("FCustNoEdit")},
        {QStringLiteral("客戶名稱"), QStringLiteral("CustName"), QStringLiteral("FCustNameEdit")},
        {QStringLiteral("連絡人"), QStringLiteral("Contact"), QStringLiteral("FContactEdit")},
        {QStringLiteral("VIP編號"), QStringLiteral("VIPNo"), QStringLiteral("FVIPNoEdit")}};
    s.selectPrefix = QStringLiteral("Select * from Customer where ");
    s.initialQuery = QStringLiteral("Select * from Customer where 0=1");
    s.history = &Procedures::CustomerDetail;
    // Passed to the base as given, together with the history procedure above.
    s.historyButtons = {1, 2, 5};
    s.basicCaption = QStringLiteral("客戶基本資料");
    s.logItem = LogItems::Customers;
    // Each entry holds the field, the warning shown when it is blank, and the object name of its
    // editor; DBEditNew1 is the base's key editor.
    s.required = {{QStringLiteral("CustNo"), QStringLiteral("請輸入客戶編號"), QStringLiteral("DBEditNew1")},
                  {QStringLiteral("CustName"), QStringLiteral("請輸入客戶名稱"), QStringLiteral("CustNameEdit")}};
    s.keyGuardMessage = QStringLiteral("無權修改客戶編號");
    s.keyGuardEditor = QStringLiteral("VIPNoEdit");
    return s;
}

TCustomerFrm::TCustomerFrm(const TWindowContext& context, QWidget* parent)
    : TBasicSouFrm(context, customerSettings(context), parent),
      CustClsNoDS(context.mainDM.MainADOCon, QStringLiteral("CustClsNoDS"))
{
    setObjectName(QStringLiteral("CustomerFrm"));
    // The select joins Clases only to show the subject names. setTable names CustClsNo as the
    // table the rows belong to, and setMaster ties the dataset to the customer dataset that
    // supplies :CustNo.
    CustClsNoDS.setSql(
        QStringLiteral("select CustClsNo.CustNo,CustClsNo.ClsNo, Clases.ClsENm,ClsCNm\r\n"
                       "from CustClsNo inner join Clases on (CustClsNo.ClsNo=Clases.ClsNo)\r\n"
                       "where CustClsNo.CustNo=:CustNo"));
    CustClsNoDS.setTable(QStringLiteral("CustClsNo"));
    CustClsNoDS.setMaster(&master());

    // Fields are built before the subject tab is inserted at index 1, right after the first page.
    buildFields();
    PageControl1()->insertTab(1, buildSubjectPage(), QStringLiteral("挑選科別"));

    listGrid()->setColumns(
        {QStringLiteral("CustNo"), QStringLiteral("CustName"), QStringLiteral("Contact"),
         QStringLiteral("VIPNo"), QStringLiteral("CTel"), QStringLiteral("CFax"),
         QStringLiteral("CAddress"), QStringLiteral("Uniform_id"), QStringLiteral("CEmail")},
        {QStringLiteral("編號"), QStringLiteral("名稱"), QStringLiteral("連絡人"),
         QStringLiteral("VIP編號"), QStringLiteral("電話"), QStringLiteral("傳真"),
         QStringLiteral("地址"), QStringLiteral("統一編號"), QStringLiteral("電子郵件")});
    auto* listPrint = Widgets::button(QStringLiteral("清單列印"), QStringLiteral("BPntBitBtn"), this);
    auto* allLabels = Widgets::button(QStringLiteral("列印全部名條"), QStringLiteral("BCBitBtn"), this);
    connect(listPrint, &QPushButton::clicked, this, &TCustomerFrm::BPntBitBtnClick);
    connect(allLabels, &QPushButton::clicked, this, &TCustomerFrm::BCBitBtnClick);
    // The list buttons go to positions 1 and 2 of the list button row.
    listButtons()->insertWidget(1, listPrint);
    listButtons()->insertWidget(2, allLabels);

    TMainDM& dm = mainDM();
    const bool headOffice = dm.LoginArea() == Privileges::HeadOffice;
    // Outside the head office, the remark editor, its label and the delete button are hidden.
    if (!headOffice) {
        m_editors.value(QStringLiteral("Remark"))->setVisible(false);
        findChild<QLabel*>(QStringLiteral("RemarkEditLabel"))->setVisible(false);
        deleteButton()->setVisible(false);
    }
    // The copy-to-supplier button is hidden when VendorDS is read-only.
    if (dm.IsDataSetReadOnly(QStringLiteral("VendorDS")))
        m_toVendorBtn->setVisible(false);
    const bool customersWritable = !dm.IsDataSetReadOnly(QStringLiteral("CustomerDS"));
    // All four subject buttons follow whether CustomerDS is writable.
    for (QPushButton* b : std::as_const(m_subjectButtons))
        b->setVisible(customersWritable);
    // Only the button is hidden; Enter in the search box still reaches BitBtn3Click, which checks
    // the same right again.
    if (dm.PrivAt(SubjectModule) == QLatin1Char('N'))
        m_subjectFindBtn->setVisible(false);
    CustClsNoDS.open();
}

TCustomerFrm::~TCustomerFrm() = default;

void TCustomerFrm::buildFields()
{
    QWidget* page = basicPage();
    // Makes an editor bound to the master source, names it <field>Edit, and records it in
    // m_editors so MasterDSouStateChange can find it by field name.
    const auto edit = [&](const QString& field) {
        auto* e = new TDBEditNew(&masterSource(), field, page);
        e->setObjectName(field + QStringLiteral("Edit"));
        m_editors.insert(field, e);
        return e;
    };
    // The base's key editor is filed under CustNo so the branch lock reaches it.
    m_editors.insert(QStringLiteral("CustNo"), DBEditNew1());
    addField(0, 1, QStringLiteral("VIP編號"), edit(QStringLiteral("VIPNo")));
    TDBEditNew* area = edit(QStringLiteral("SArea"));
    area->setReadOnly(true);
    addField(0, 2, QStringLiteral("區域"), area);
    addField(1, 0, QStringLiteral("客戶名稱"), edit(QStringLiteral("CustName")), 2);
    auto* lock =
        new TDBCheckBox(&masterSource(), QStringLiteral("CLock"), QStringLiteral("鎖定"), page);
    lock->setObjectName(QStringLiteral("CLockCheck"));
    m_editors.insert(QStringLiteral("CLock"), lock);
    fieldsLayout()->addWidget(lock, 1, 5);
    addField(2, 0, QStringLiteral("連 絡 人"), edit(QStringLiteral("Contact")));
    auto* birthday = new TDBEnglishDate(&masterSource(), QStringLiteral("MDate"), page);
    birthday->setObjectName(QStringLiteral("MDateEdit"));
    m_editors.insert(QStringLiteral("MDate"), birthday);
    addField(2, 1, QStringLiteral("生日"), birthday);
    addField(3, 0, QStringLiteral("地 址"), edit(QStringLiteral("CAddress")), 3);
    addField(4, 0, QStringLiteral("電 話"), edit(QStringLiteral("CTel")));
    addField(4, 1, QStringLiteral("傳真"), edit(QStringLiteral("CFax")));
    // i/3 and i%3 lay the six fields out in two rows of three. For example, i=4 goes to row 6,
    // column 1, with caption "E類折扣" ('A'+4 is 'E').
    for (int i = 0; i < DiscountFields.size(); ++i)
        addField(5 + i / 3, i % 3, QString(QChar(u'A' + i)) + QStringLiteral("類折扣"),
                 edit(DiscountFields.at(i)));
    addField(7, 0, QStringLiteral("統一編號"), edit(QStringLiteral("Uniform_id")));
    TDBEditNew* changed = edit(QStringLiteral("WDate"));
    changed->setReadOnly(true);
    addField(7, 1, QStringLiteral("異動日期"), changed);
    addField(8, 0, QStringLiteral("電子郵件"), edit(QStringLiteral("CEMail")), 2);
    addField(9, 0, QStringLiteral("備 註"), edit(QStringLiteral("Remark")), 3);

    m_toVendorBtn = Widgets::button(QStringLiteral("轉供應商"), QStringLiteral("BitBtn1"), page);
    m_labelBtn = Widgets::button(QStringLiteral("列印名條"), QStringLiteral("BitBtn2"), page);
    connect(m_toVendorBtn, &QPushButton::clicked, this, &TCustomerFrm::BitBtn1Click);
    connect(m_labelBtn, &QPushButton::clicked, this, &TCustomerFrm::BitBtn2Click);
    // Each is inserted before the last widget of the row. The second insertion lands after the
    // first, so the order is copy, then labels, then the last widget.
    basicButtons()->insertWidget(basicButtons()->count() - 1, m_toVendorBtn);
    basicButtons()->insertWidget(basicButtons()->count() - 1, m_labelBtn);
}

QWidget* TCustomerFrm::buildSubjectPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ClsTabSheet"));
    auto* column = new QVBoxLayout(page);

    auto* who = new QHBoxLayout();
    // Read-only copies of the number and name show which customer the subject rows belong to; only
    // the AllClsNo check box here edits the customer.
    auto* no = new TDBEditNew(&masterSource(), QStringLiteral("CustNo"), page);
    no->setObjectName(QStringLiteral("ClsCustNoEdit"));
    no->setReadOnly(true);
    auto* name = new TDBEditNew(&masterSource(), QStringLiteral("CustName"), page);
    name->setObjectName(QStringLiteral("ClsCustNameEdit"));
    name->setReadOnly(true);
    auto* all =
        new TDBCheckBox(&masterSource(), QStringLiteral("AllClsNo"), QStringLiteral("全部"), page);
    all->setObjectName(QStringLiteral("AllClsNoCheck"));
    who->addWidget(no);
    who->addWidget(name, 1);
    who->addWidget(all);
    column->addLayout(who);

    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("科目檔"), page));
    search->addWidget(new QLabel(QStringLiteral("查詢科目編號"), page));
    m_subjectFind = new QLineEdit(page);
    m_subjectFind->setObjectName(QStringLiteral("FClsNoEdit"));
    connect(m_subjectFind, &QLineEdit::returnPressed, this, &TCustomerFrm::BitBtn3Click);
    search->addWidget(m_subjectFind);
    m_subjectFindBtn = Widgets::button(QStringLiteral("查詢"), QStringLiteral("BitBtn3"), page);
    connect(m_subjectFindBtn, &QPushButton::clicked, this, &TCustomerFrm::BitBtn3Click);
    search->addWidget(m_subjectFindBtn);
    search->addStretch(1);
    column->addLayout(search);

    const QStringList cols = {QStringLiteral("ClsNo"), QStringLiteral("ClsENm"),
                              QStringLiteral("ClsCNm")};
    const QStringList titles = {QStringLiteral("編號"), QStringLiteral("英文名稱"),
                                QStringLiteral("中文名稱")};
    // This grid shows the shared ClasesDS, so a subject search here also changes what the class
    // window shows.
    m_clasesGrid = new TSouGrid(&mainDM().ClasesDS, QStringLiteral("DBGrid4"), page);
    m_clasesGrid->setColumns(cols, titles);
    connect(m_clasesGrid, &TSouGrid::titleClicked, this,
            [this](int c) { DBGrid1TitleClick(m_clasesGrid, c); });
    column->addWidget(m_clasesGrid, 1);

    auto* buttons = new QHBoxLayout();
    // One row per subject button. Each lambda captures its own action, and all four go to
    // AllInsSBtnClick.
    const struct
    {
        const char* name;
        const char* caption;
        SubjectAction action;
    } speed[] = {{"AllInsSBtn", "全部轉入", SubjectAction::AddAll},
                 {"SelInsSBtn", "選擇資料轉入", SubjectAction::AddSelected},
                 {"SelDelSBtn", "選擇資料刪除", SubjectAction::DeleteSelected},
                 {"AllDelSBtn", "全部刪除", SubjectAction::DeleteAll}};
    for (const auto& s : speed) {
        auto* b = Widgets::button(QString::fromUtf8(s.caption), QLatin1String(s.name), page);
        connect(b, &QPushButton::clicked, this,
                [this, action = s.action] { AllInsSBtnClick(action); });
        buttons->addWidget(b);
        m_subjectButtons << b;
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    auto* chosen = new QHBoxLayout();
    chosen->addWidget(new QLabel(QStringLiteral("客戶已挑選的科目檔"), page));
    auto* refresh = Widgets::button(QStringLiteral("重新整理"), QStringLiteral("BitBtn4"), page);
    connect(refresh, &QPushButton::clicked, this, &TCustomerFrm::BitBtn4Click);
    chosen->addWidget(refresh);
    chosen->addStretch(1);
    column->addLayout(chosen);
    // The customer's chosen subjects use the same columns and titles as the search grid.
    m_custClsGrid = new TSouGrid(&CustClsNoDS, QStringLiteral("DBGrid5"), page);
    m_custClsGrid->setColumns(cols, titles);
    connect(m_custClsGrid, &TSouGrid::titleClicked, this,
            [this](int c) { DBGrid1TitleClick(m_custClsGrid, c); });
    column->addWidget(m_custClsGrid, 1);
    return page;
}

// The detail is closed before the base closes the customer dataset it depends on.
void TCustomerFrm::FormClose()
{
    CustClsNoDS.close();
    TBasicSouFrm::FormClose();
}

void TCustomerFrm::MasterDSouStateChange(TDataSet::State state)
{
    TBasicSouFrm::MasterDSouStateChange(state);
    // Copy and label printing are allowed only in Browse, never during an insert or edit.
    const bool browsing = state == TDataSet::State::Browse;
    m_toVendorBtn->setEnabled(browsing);
    m_labelBtn->setEnabled(browsing);
    // A branch may not change an existing customer's number, name or discounts.
    const bool branchEdit =
        state == TDataSet::State::Edit && mainDM().LoginArea() != Privileges::HeadOffice;
    for (const QString& f :
         QStringList{QStringLiteral("CustNo"), QStringLiteral("CustName")} + DiscountFields) {
        if (auto* e = qobject_cast<TDBEditNew*>(m_editors.value(f)))
            e->setReadOnly(branchEdit);
    }
    // The branch rule above must not free the key of a user without the right to change it.
    if (state == TDataSet::State::Edit && !canChangeNumber())
        DBEditNew1()->setReadOnly(true);
}

// --- copy to the supplier table ------------------------------------------------------------------

void TCustomerFrm::BitBtn1Click()
{
    // The base does the copy; the Customer side tells it which direction to copy.
    copyToOtherPartner(PartnerRules::Side::Customer);
}

// --- printing ----------------------------------------------------------------------------------

void TCustomerFrm::BitBtn2Click()
{
    // Needs a current customer. The modal dialog gets the whole customer dataset and the report
    // module.
    if (currentKey().isEmpty())
        return;
    TCustPntFrm dialog(reportDM(), master(), this);
    dialog.exec();
}

void TCustomerFrm::BPntBitBtnClick()
{
    if (currentKey().isEmpty() || !reportDM())
        return;
    // The list kind passed here is 0.
    runJob([this](ReportProgress* progress) { reportDM()->PrintMasterList(master(), progress, 0); });
}

void TCustomerFrm::BCBitBtnClick()
{
    // An empty list is the report's to answer: it says there is nothing to print.
    if (!reportDM())
        return;
    runJob([this](ReportProgress* progress) {
        // Prints one copy for every row of the customer dataset, with 2 as the last argument.
        reportDM()->PrintCustomerLabels(master(), progress, 1, 2);
    });
}

// --- subjects ------------------------------------------------------------------------------------

void TCustomerFrm::BitBtn3Click()
{
    TMainDM& dm = mainDM();
    // With an 'N' right on subjects, no search is run.
    if (dm.PrivAt(SubjectModule) == QLatin1Char('N')) {
        TDialogs::warning(QStringLiteral("無權查詢科目資料"));
        return;
    }
    SearchCondition condition(dm.MainADOCon.backend(), QStringLiteral("Clases"));
    // addText returns false when the box adds no condition, so an empty box is warned about before
    // ClasesDS is touched.
    if (!condition.addText(QStringLiteral("ClsNo"), m_subjectFind->text())) {
        TDialogs::warning(QStringLiteral("請輸入查詢條件"));
        return;
    }
    // The shared ClasesDS is closed and re-queried. If it fails to open, the previously stored
    // condition stays, but AllInsSBtnClick still refuses to add because ClasesDS is then inactive.
    dm.ClasesDS.close();
    condition.applyTo(dm.ClasesDS, QStringLiteral("Select * from Clases where "));
    if (!dm.ClasesDS.open()) {
        TDialogs::error(QStringLiteral("無法查詢，請檢查網路"));
        return;
    }
    // Stored only after a successful open, for AddAll.
    m_lastSubjectCondition = condition;
}

void TCustomerFrm::BitBtn4Click()
{
    // Re-reads when open; otherwise opens for the first time.
    if (CustClsNoDS.isActive())
        CustClsNoDS.requery();
    else
        CustClsNoDS.open();
}

// True only when a current customer is in Edit with a non-blank number. A customer in Insert is
// posted and put back into Edit first; if the post fails, it stays in Insert and nothing is done.
bool TCustomerFrm::subjectPrecondition()
{
    TDataSet& ds = master();
    if (!ds.isActive() || ds.recNo() < 0)
        return false;
    if (!ds.isEditing()) {
        TDialogs::warning(QStringLiteral("請選擇新增或修改狀態"));
        return false;
    }
    // Subject rows need the customer on file: a new customer is saved first and edited on.
    if (ds.state() == TDataSet::State::Insert) {
        if (!DataSetPost1Execute())
            return false;
        if (!ds.edit())
            return false;
    }
    return !currentKey().isEmpty();
}

void TCustomerFrm::AllInsSBtnClick(SubjectAction action)
{
    if (!subjectPrecondition())
        return;
    // The key and name are read after subjectPrecondition, so a just-posted new customer gives its
    // saved values.
    const QVariant custNo = master().fieldByName(QStringLiteral("CustNo")).value();
    const QString custName = master().fieldByName(QStringLiteral("CustName")).asString();
    // Removing all and adding all go through CustomerClasses with the number and name; the detail
    // is re-read only when that call succeeds.
    if (action == SubjectAction::DeleteAll) {
        if (CustomerClasses::removeAll(mainDM(), custNo.toString(), custName))
            CustClsNoDS.requery();
        return;
    }
    if (action == SubjectAction::DeleteSelected) {
        // Removes the current detail row; with the detail closed or empty, nothing happens and no
        // message is shown.
        if (CustClsNoDS.isActive() && !CustClsNoDS.isEmpty() && !CustClsNoDS.remove())
            TDialogs::error(QStringLiteral("無法刪除科別資料"));
        return;
    }

    TDataSet& clases = mainDM().ClasesDS;
    // Both add actions need an open, non-empty ClasesDS and a stored search. AddAll uses the
    // stored condition rather than the grid's current row.
    if (!clases.isActive() || clases.isEmpty() || !m_lastSubjectCondition) {
        TDialogs::error(QStringLiteral("請查詢欲轉入的科別資料"));
        return;
    }
    if (action == SubjectAction::AddAll) {
        if (CustomerClasses::addFound(mainDM(), custNo.toString(), custName,
                                      *m_lastSubjectCondition))
            CustClsNoDS.requery();
        return;
    }
    // AddSelected appends one row pairing the selected ClasesDS row's ClsNo with this customer's
    // CustNo. Each step runs only if the previous one succeeded, and any failure cancels the
    // pending row before the message.
    const QVariant clsNo = clases.fieldByName(QStringLiteral("ClsNo")).value();
    bool ok = CustClsNoDS.isActive() && CustClsNoDS.append();
    ok = ok && CustClsNoDS.fieldByName(QStringLiteral("CustNo")).setValue(custNo);
    ok = ok && CustClsNoDS.fieldByName(QStringLiteral("ClsNo")).setValue(clsNo);
    ok = ok && CustClsNoDS.post();
    if (!ok) {
        if (CustClsNoDS.isEditing())
            CustClsNoDS.cancel();
        TDialogs::error(QStringLiteral("無法選入科別資料，請檢查是否重複選擇"));
        return;
    }
    // The joined subject names come with a re-read.
    CustClsNoDS.requery();
}
