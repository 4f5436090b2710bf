/*
 * Builds and runs a two-tab dialog: a password-change page for the logged-in user and, for
 * managers, an account page bound to the main data module's UserDS set. Each account's privilege
 * string is decoded by AccountRules into a PrivForm and shown as radio buttons, check boxes and a
 * stock button group. formFromControls gathers those controls back into a PrivForm, which
 * SaveAccount receives together with the typed passwords. The m_loading flag is raised around
 * every programmatic change to the boxes, so the toggle handlers apply their rules only to the
 * user's own clicks. updateControls runs again after each state change of the set, so the controls
 * follow the current mode.
 */
#include "admin/TAccMrgFrm.h"

#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/LogItems.h"
#include "data/Privileges.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TField.h"
#include "widgets/Buttons.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TSouGrid.h"

using AccountRules::Box;

namespace {

// Makes a masked line edit that takes at most 10 characters; both password pairs in the dialog use
// it.
QLineEdit* passwordEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(10);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// Gives the object-name suffix of a check box, for example Priv3_ChangeNo at position 3. A value
// outside the enumeration falls through to an empty string.
QString boxName(Box box)
{
    switch (box) {
    case Box::None:
        return QStringLiteral("None");
    case Box::Insert:
        return QStringLiteral("Insert");
    case Box::Update:
        return QStringLiteral("Update");
    case Box::ChangeNumber:
        return QStringLiteral("ChangeNo");
    case Box::Delete:
        return QStringLiteral("Delete");
    }
    return {};
}

// Gives the visible caption for the same five kinds of box.
QString boxText(Box box)
{
    switch (box) {
    case Box::None:
        return QStringLiteral("無");
    case Box::Insert:
        return QStringLiteral("新增");
    case Box::Update:
        return QStringLiteral("更新");
    case Box::ChangeNumber:
        return QStringLiteral("更新編號");
    case Box::Delete:
        return QStringLiteral("刪除");
    }
    return {};
}

} // namespace

// The pages are built before FormCreate runs, because FormCreate hides widgets of the account page
// and picks the current tab.
TAccMrgFrm::TAccMrgFrm(TMainDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("AccMrgFrm"));
    setWindowTitle(QStringLiteral("帳號管理作業"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    buildPasswordPage();
    buildAccountPage();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    FormCreate();
}

TAccMrgFrm::~TAccMrgFrm() = default;

// The login counts as a manager only when the character at the Manager position of its privilege
// string is '1'; any other character means ordinary staff.
bool TAccMrgFrm::isManagerUser() const
{
    return m_dm.PrivAt(Privileges::Manager) == QLatin1Char('1');
}

// True for a manager logged into any area other than the head office.
bool TAccMrgFrm::isBranchManager() const
{
    return isManagerUser() && m_dm.LoginArea() != Privileges::HeadOffice;
}

void TAccMrgFrm::buildPasswordPage()
{
    m_passwordPage = new QWidget(m_pages);
    m_passwordPage->setObjectName(QStringLiteral("PasswordPage"));
    m_loginCode = new QLabel(m_passwordPage);
    m_loginCode->setObjectName(QStringLiteral("LoginCodeLabel"));
    m_newPass = passwordEdit(QStringLiteral("NewPassEdit"), m_passwordPage);
    m_confirmPass = passwordEdit(QStringLiteral("ConfirmPassEdit"), m_passwordPage);
    auto* ok = Widgets::button(QStringLiteral("確認"), QStringLiteral("PassOkBtn"), m_passwordPage);
    auto* cancel =
        Widgets::button(QStringLiteral("取消"), QStringLiteral("PassCancelBtn"), m_passwordPage);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("使用者代號"), m_loginCode);
    form->addRow(QStringLiteral("新密碼"), m_newPass);
    form->addRow(QStringLiteral("確認密碼"), m_confirmPass);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(m_passwordPage);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    m_pages->addTab(m_passwordPage, QStringLiteral("修改密碼"));

    connect(ok, &QPushButton::clicked, this, &TAccMrgFrm::PassOkBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TAccMrgFrm::PassCancelBtnClick);
}

void TAccMrgFrm::buildAccountPage()
{
    m_accountPage = new QWidget(m_pages);
    m_accountPage->setObjectName(QStringLiteral("AccountPage"));
    // The data source, the grid and the edits all bind to the module's shared UserDS set, so a
    // move or an edit in one shows in the others.
    TDataSet& users = m_dm.UserDS;
    m_source = new TDataSource(&users, this);
    // Accounts change only through 新增 and 修改, so every save passes the checks.
    m_source->setAutoEdit(false);

    m_code = new TDBEditNew(m_source, QStringLiteral("UsCode"), m_accountPage);
    m_code->setObjectName(QStringLiteral("UsCodeEdit"));
    m_name = new TDBEditNew(m_source, QStringLiteral("UsName"), m_accountPage);
    m_name->setObjectName(QStringLiteral("UsNameEdit"));
    m_area = new TDBEditNew(m_source, QStringLiteral("SArea"), m_accountPage);
    m_area->setObjectName(QStringLiteral("SAreaEdit"));
    // The company number is shown and stored in upper case.
    m_area->setCharCase(TDBEditNew::CharCase::Upper);
    m_password = passwordEdit(QStringLiteral("PasswordEdit"), m_accountPage);
    m_confirm = passwordEdit(QStringLiteral("ConfirmEdit"), m_accountPage);

    m_grid = new TSouGrid(&users, QStringLiteral("UserGrid"), m_accountPage);
    m_grid->setColumns({QStringLiteral("UsCode"), QStringLiteral("UsName")},
                       {QStringLiteral("代號"), QStringLiteral("姓名")});

    m_kindBox = new QGroupBox(QStringLiteral("人員種類"), m_accountPage);
    m_kindBox->setObjectName(QStringLiteral("KindGroup"));
    m_staff = new QRadioButton(QStringLiteral("一般人員"), m_kindBox);
    m_staff->setObjectName(QStringLiteral("KindStaff"));
    m_manager = new QRadioButton(QStringLiteral("管理人員"), m_kindBox);
    m_manager->setObjectName(QStringLiteral("KindManager"));
    auto* kindLayout = new QHBoxLayout(m_kindBox);
    kindLayout->addWidget(m_staff);
    kindLayout->addWidget(m_manager);

    auto* groupsLayout = new QGridLayout;
    int cell = 0;
    // Each AccountRules group gets one group box, keyed in m_groups by its position. Every group
    // has None, Insert, Update and Delete boxes, and a master group also has a ChangeNumber box
    // between Update and Delete.
    for (const AccountRules::Group& g : AccountRules::groups()) {
        GroupControls controls;
        controls.box = new QGroupBox(g.title, m_accountPage);
        controls.box->setObjectName(QStringLiteral("PrivGroup%1").arg(g.position));
        auto* boxLayout = new QVBoxLayout(controls.box);
        QList<Box> boxes = {Box::None, Box::Insert, Box::Update};
        if (g.master)
            boxes << Box::ChangeNumber;
        boxes << Box::Delete;
        for (Box b : boxes) {
            auto* check = new QCheckBox(boxText(b), controls.box);
            check->setObjectName(QStringLiteral("Priv%1_%2").arg(g.position).arg(boxName(b)));
            boxLayout->addWidget(check);
            controls.checks.insert(b, check);
            // The lambda captures the group position and the box kind by value, so the single
            // BoxToggled handler serves every check box.
            connect(check, &QCheckBox::toggled, this,
                    [this, position = g.position, b](bool on) { BoxToggled(position, b, on); });
        }
        // Groups are placed seven to a row: the ninth group (cell 8) lands in row 1, column 1.
        groupsLayout->addWidget(controls.box, cell / 7, cell % 7);
        ++cell;
        m_groups.insert(g.position, controls);
    }

    m_branchQuery = new QCheckBox(QStringLiteral("查詢分公司單據"), m_accountPage);
    m_branchQuery->setObjectName(QStringLiteral("BranchQueryBox"));
    connect(m_branchQuery, &QCheckBox::toggled, this, &TAccMrgFrm::BranchQueryToggled);
    m_stockBox = new QGroupBox(QStringLiteral("庫存"), m_accountPage);
    m_stockBox->setObjectName(QStringLiteral("StockGroup"));
    // The button ids are the indexes 0 to 2 of stockTexts. ShowPriv and formFromControls use these
    // ids as the stock value of the form.
    m_stock = new QButtonGroup(this);
    auto* stockLayout = new QHBoxLayout(m_stockBox);
    const QStringList stockTexts = {QStringLiteral("不可查詢"), QStringLiteral("有無庫存"),
                                    QStringLiteral("詳細數字")};
    for (int i = 0; i < stockTexts.size(); ++i) {
        auto* r = new QRadioButton(stockTexts.at(i), m_stockBox);
        r->setObjectName(QStringLiteral("Stock%1").arg(i));
        m_stock->addButton(r, i);
        stockLayout->addWidget(r);
    }

    // The buttons are appended in first, prior, next, last order, and the index-based connections
    // below rely on that order.
    for (const char* name : {"FirstBtn", "PriorBtn", "NextBtn", "LastBtn"}) {
        const QString n = QLatin1String(name);
        m_navigator << Widgets::button(n == QLatin1String("FirstBtn")   ? QStringLiteral("|<")
                                       : n == QLatin1String("PriorBtn") ? QStringLiteral("<")
                                       : n == QLatin1String("NextBtn")  ? QStringLiteral(">")
                                                                        : QStringLiteral(">|"),
                                       n, m_accountPage);
    }
    // Navigation acts on the set itself; the bound grid and edits follow its current row.
    connect(m_navigator[0], &QPushButton::clicked, this, [&users] { users.first(); });
    connect(m_navigator[1], &QPushButton::clicked, this, [&users] { users.prior(); });
    connect(m_navigator[2], &QPushButton::clicked, this, [&users] { users.next(); });
    connect(m_navigator[3], &QPushButton::clicked, this, [&users] { users.last(); });
    m_insert = Widgets::button(QStringLiteral("新增"), QStringLiteral("InsertBtn"), m_accountPage);
    m_edit = Widgets::button(QStringLiteral("修改"), QStringLiteral("EditBtn"), m_accountPage);
    m_delete = Widgets::button(QStringLiteral("刪除"), QStringLiteral("DeleteBtn"), m_accountPage);
    m_save = Widgets::button(QStringLiteral("存檔"), QStringLiteral("SaveBtn"), m_accountPage);
    m_cancel = Widgets::button(QStringLiteral("取消"), QStringLiteral("CancelBtn"), m_accountPage);
    connect(m_insert, &QPushButton::clicked, this, &TAccMrgFrm::InsertBtnClick);
    connect(m_edit, &QPushButton::clicked, this, &TAccMrgFrm::EditBtnClick);
    connect(m_delete, &QPushButton::clicked, this, &TAccMrgFrm::DeleteBtnClick);
    connect(m_save, &QPushButton::clicked, this, &TAccMrgFrm::SaveBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &TAccMrgFrm::CancelBtnClick);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("使用者代號"), m_code);
    fields->addRow(QStringLiteral("密碼"), m_password);
    fields->addRow(QStringLiteral("確認密碼"), m_confirm);
    fields->addRow(QStringLiteral("使用者姓名"), m_name);
    fields->addRow(QStringLiteral("公司編號"), m_area);
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addWidget(m_grid);
    auto* switches = new QHBoxLayout;
    switches->addWidget(m_kindBox);
    switches->addWidget(m_branchQuery);
    switches->addWidget(m_stockBox);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : m_navigator)
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {m_insert, m_edit, m_delete, m_save, m_cancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(m_accountPage);
    layout->addLayout(top);
    layout->addLayout(switches);
    layout->addLayout(groupsLayout);
    layout->addLayout(buttons);
    m_pages->addTab(m_accountPage, QStringLiteral("帳號管理"));

    // The kind of staff writes position 0; the click rule does not run while an account is shown.
    connect(m_manager, &QRadioButton::toggled, this, [this] { updateControls(); });

    // Moving to another row or reloading the set refreshes the boxes from the new current row.
    connect(&users, &TDataSet::currentChanged, this, &TAccMrgFrm::ShowPriv);
    connect(&users, &TDataSet::rowsReset, this, &TAccMrgFrm::ShowPriv);
    // A new row's starting string arrives after the row itself.
    connect(&users, &TDataSet::fieldChanged, this, [this](TField* field) {
        if (field && field->name().compare(QLatin1String("UsPriv"), Qt::CaseInsensitive) == 0)
            ShowPriv();
    });
    connect(&users, &TDataSet::stateChanged, this, [this](TDataSet::State state) {
        // A new row shows its starting string; a finished save or cancel the stored one.
        if (state != TDataSet::State::Edit)
            ShowPriv();
        // On the return to browse, the typed passwords are dropped so they do not carry over to
        // the next account.
        if (state == TDataSet::State::Browse) {
            m_password->clear();
            m_confirm->clear();
        }
        // Runs after every state change, so buttons and boxes always follow the new mode.
        updateControls();
    });
}

void TAccMrgFrm::FormCreate()
{
    TDataSet& users = m_dm.UserDS;
    if (isManagerUser()) {
        // The set is closed while its query text changes and is then reopened. A branch manager
        // sees only the rows of their own login area; a head-office manager sees every account.
        users.close();
        if (isBranchManager()) {
            users.setSql(QStringLiteral("Select * from UserPass where SArea = :SArea"));
            users.setParam(QStringLiteral("SArea"), m_dm.LoginArea());
            // Branches have no shipping agents, no branch query and no rights on rates.
            m_groups[4].box->setVisible(false);
            m_groups[Privileges::ExchangeRates].box->setVisible(false);
            m_branchQuery->setVisible(false);
            // A branch manager cannot type a different company number into an account.
            m_area->setReadOnly(true);
        } else {
            users.setSql(QStringLiteral("Select * from UserPass "));
        }
        users.open();
    } else {
        // Non-managers see only the password tab. The account set stays closed, so updateControls
        // leaves every account button disabled.
        m_pages->setTabVisible(m_pages->indexOf(m_accountPage), false);
    }
    m_pages->setCurrentWidget(m_passwordPage);
    // With the set closed, ShowPriv fills the boxes from a string of Privileges::Length zeros
    // instead of a row.
    ShowPriv();
    updateControls();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Only shows requested by the program refresh the login code.
void TAccMrgFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TAccMrgFrm::FormActivate()
{
    m_loginCode->setText(m_dm.LoginCode());
}

// AccountRules::ChangePassword decides the outcome. Whatever it leaves in the two strings is
// written back to the fields. A mismatch moves the focus to the confirmation, success clears both
// fields, and any other outcome leaves them as they are.
void TAccMrgFrm::PassOkBtnClick()
{
    QString password = m_newPass->text();
    QString confirm = m_confirmPass->text();
    const auto outcome = AccountRules::ChangePassword(m_dm, password, confirm);
    m_newPass->setText(password);
    m_confirmPass->setText(confirm);
    if (outcome == AccountRules::PasswordOutcome::Mismatch) {
        m_confirmPass->setFocus();
    } else if (outcome == AccountRules::PasswordOutcome::Changed) {
        m_newPass->clear();
        m_confirmPass->clear();
    }
}

// For a non-manager the password page is the whole dialog, so Cancel closes it. A manager keeps
// the dialog open for the account tab, and only the two fields are cleared.
void TAccMrgFrm::PassCancelBtnClick()
{
    if (!isManagerUser()) {
        reject();
        return;
    }
    m_newPass->clear();
    m_confirmPass->clear();
}

void TAccMrgFrm::ShowPriv()
{
    TDataSet& users = m_dm.UserDS;
    // UsPriv is read only from an open set that is on a row (recNo >= 0).
    const QString priv = users.isActive() && users.recNo() >= 0
                             ? users.fieldByName(QStringLiteral("UsPriv")).asString()
                             : QString(Privileges::Length, QLatin1Char('0'));
    const AccountRules::PrivForm form = AccountRules::PrivForm::fromString(priv);
    // While m_loading is set, BoxToggled and BranchQueryToggled ignore these setChecked calls, so
    // loading a stored account triggers no refusal warnings.
    m_loading = true;
    (form.manager ? m_manager : m_staff)->setChecked(true);
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        // QMap::value gives a default-constructed GroupBoxes for a position the form lacks.
        const AccountRules::GroupBoxes boxes = form.groups.value(it.key());
        for (auto c = it->checks.cbegin(); c != it->checks.cend(); ++c)
            c.value()->setChecked(boxes.checked(c.key()));
    }
    m_branchQuery->setChecked(form.branchQuery);
    // If the form's stock value matches no button id, the stock buttons are left unchanged.
    if (QAbstractButton* stock = m_stock->button(form.stock))
        stock->setChecked(true);
    m_loading = false;
    // Run after loading, so the None rule disables the right boxes for the values just shown.
    updateControls();
}

void TAccMrgFrm::BoxToggled(int position, Box box, bool checked)
{
    if (m_loading)
        return;
    const GroupControls& controls = m_groups[position];
    // Checking None clears every other box in its group: with Insert and Update checked, checking
    // None unchecks both. Clearing None only re-enables the other boxes through updateControls.
    if (box == Box::None) {
        if (checked) {
            m_loading = true;
            for (QCheckBox* c : controls.checks) {
                if (c != controls.checks.value(Box::None))
                    c->setChecked(false);
            }
            m_loading = false;
        }
        updateControls();
        return;
    }
    // Only a box that has just been checked is tested. isRefused receives the typed area, the kind
    // of staff, the position and the box. On a refusal the box is unchecked under m_loading, so
    // this handler does not run again, and a warning is shown.
    if (checked &&
        AccountRules::isRefused(m_area->text().trimmed(), m_manager->isChecked(), position, box)) {
        m_loading = true;
        controls.checks.value(box)->setChecked(false);
        m_loading = false;
        TDialogs::warning(AccountRules::BranchStaffRefused);
    }
}

void TAccMrgFrm::BranchQueryToggled(bool checked)
{
    // Clearing the box is never refused; only checking it is tested.
    if (m_loading || !checked)
        return;
    // The branch-query box is tested as an Insert at the BranchQuery position, with the same
    // refusal and warning as a group box.
    if (AccountRules::isRefused(m_area->text().trimmed(), m_manager->isChecked(),
                                Privileges::BranchQuery, Box::Insert)) {
        m_loading = true;
        m_branchQuery->setChecked(false);
        m_loading = false;
        TDialogs::warning(AccountRules::BranchStaffRefused);
    }
}

// Reads the controls back into a PrivForm, the reverse of ShowPriv. When no stock button is
// checked, checkedId() returns -1 and qMax stores 0.
AccountRules::PrivForm TAccMrgFrm::formFromControls() const
{
    AccountRules::PrivForm form;
    form.manager = m_manager->isChecked();
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        AccountRules::GroupBoxes boxes;
        for (auto c = it->checks.cbegin(); c != it->checks.cend(); ++c)
            boxes.setChecked(c.key(), c.value()->isChecked());
        form.groups.insert(it.key(), boxes);
    }
    form.branchQuery = m_branchQuery->isChecked();
    form.stock = qMax(0, m_stock->checkedId());
    return form;
}

void TAccMrgFrm::InsertBtnClick()
{
    // The password fields are cleared before append; the focus moves to the code only if the
    // append succeeds.
    m_password->clear();
    m_confirm->clear();
    if (m_dm.UserDS.append())
        m_code->setFocus();
}

void TAccMrgFrm::EditBtnClick()
{
    // Stored passwords are hashes: both fields start empty, and left empty they keep it.
    m_password->clear();
    m_confirm->clear();
    // The focus goes to the name only if the set actually entered edit mode.
    if (m_dm.UserDS.edit())
        m_name->setFocus();
}

void TAccMrgFrm::DeleteBtnClick()
{
    TDataSet& users = m_dm.UserDS;
    // Deletion runs only while browsing an open, non-empty set; a pending insert or edit must be
    // saved or cancelled first.
    if (users.isActive() && !users.isEmpty() && !users.isEditing())
        users.remove();
}

void TAccMrgFrm::SaveBtnClick()
{
    TDataSet& users = m_dm.UserDS;
    // Does nothing unless the set is inserting or editing.
    if (!users.isEditing())
        return;
    // Text still being typed reaches the fields before the checks read them.
    for (TDBEditNew* e : {m_code, m_name, m_area}) {
        // The first edit whose text cannot be committed takes the focus, and the save stops there.
        if (!e->commit()) {
            e->setFocus();
            return;
        }
    }
    // SaveAccount receives the passwords and the boxes as a PrivForm and returns the field the
    // user must correct. SaveField::None leaves the focus where it is.
    const auto focus =
        AccountRules::SaveAccount(m_dm, m_password->text(), m_confirm->text(), formFromControls());
    switch (focus) {
    case AccountRules::SaveField::Code:
        m_code->setFocus();
        break;
    case AccountRules::SaveField::Confirm:
        m_confirm->setFocus();
        break;
    case AccountRules::SaveField::Name:
        m_name->setFocus();
        break;
    case AccountRules::SaveField::None:
        break;
    }
}

void TAccMrgFrm::CancelBtnClick()
{
    // Discards the pending insert or edit; the password fields are cleared here as well.
    m_dm.UserDS.cancel();
    m_password->clear();
    m_confirm->clear();
}

void TAccMrgFrm::updateControls()
{
    const TDataSet& users = m_dm.UserDS;
    const bool editing = users.isEditing();
    const bool active = users.isActive();
    // The kind, branch-query, stock and group boxes take input only while the set is inserting or
    // editing.
    m_kindBox->setEnabled(editing);
    m_branchQuery->setEnabled(editing);
    m_stockBox->setEnabled(editing);
    for (const GroupControls& g : std::as_const(m_groups)) {
        const bool none = g.checks.value(Box::None)->isChecked();
        for (auto c = g.checks.cbegin(); c != g.checks.cend(); ++c)
            c.value()->setEnabled(editing && (c.key() == Box::None || !none));
    }
    m_password->setReadOnly(!editing);
    m_confirm->setReadOnly(!editing);
    // Moving to another account while editing would save without the checks.
    m_grid->setEnabled(!editing);
    for (QPushButton* b : m_navigator)
        b->setEnabled(active && !editing);
    m_insert->setEnabled(active && !editing);
    // Edit and Delete also need a current row (recNo >= 0). On an open but empty set, only Insert
    // and the navigator stay enabled.
    m_edit->setEnabled(active && !editing && users.recNo() >= 0);
    m_delete->setEnabled(active && !editing && users.recNo() >= 0);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
}

// Every way of closing the dialog passes through here. A pending insert or edit is cancelled, not
// saved, and then the set is closed.
void TAccMrgFrm::done(int result)
{
    TDataSet& users = m_dm.UserDS;
    if (users.isEditing())
        users.cancel();
    users.close();
    QDialog::done(result);
}
