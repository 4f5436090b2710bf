/*
 * Turns an account's privilege string into per-group check boxes and back, applies the limits on
 * branch staff, and checks and saves account edits and password changes. PrivForm::fromString
 * reads a normalized privilege string one position at a time, each group position holding one
 * hexadecimal digit or 'N' that GroupBoxes::fromChar splits into boxes; PrivForm::toString
 * rebuilds the string from '0's, or returns a fixed manager string. ChangePassword and SaveAccount
 * store only a hash and clear UsPass. SaveAccount needs UserDS already in an edit or insert state,
 * and tells the caller which field stopped the save.
 */
#include "data/AccountRules.h"

#include <QSqlQuery>

#include "data/LogItems.h"
#include "data/PasswordHash.h"
#include "data/Privileges.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"

namespace AccountRules {

const QString NewAccountPriv = QStringLiteral("0000N00000000000");
const QString BranchStaffRefused = QStringLiteral("分公司人員不可有此權限");
const QString PasswordsDiffer = QStringLiteral("新密碼與確認密碼不同，請重新輸入");

const QList<Group>& groups()
{
    // The list is built once, on the first call. Its order is the order of display, not of
    // position (5 comes before 4), so code that needs a position must read Group::position.
    static const QList<Group> list = {
        {1, QStringLiteral("客戶基資"), true},   {2, QStringLiteral("書籍基資"), true},
        {3, QStringLiteral("供應商基資"), true}, {5, QStringLiteral("科目基資"), true},
        {4, QStringLiteral("船務商基資"), true}, {6, QStringLiteral("詢價單"), false},
        {7, QStringLiteral("估價單"), false},    {8, QStringLiteral("客戶訂單"), false},
        {13, QStringLiteral("採購單"), false},   {9, QStringLiteral("進貨單"), false},
        {10, QStringLiteral("出貨單"), false},   {11, QStringLiteral("庫存調整"), false},
        {15, QStringLiteral("匯率"), false},
    };
    return list;
}

bool GroupBoxes::checked(Box box) const
{
    switch (box) {
    case Box::None:
        return none;
    case Box::Insert:
        return insert;
    case Box::Update:
        return update;
    case Box::ChangeNumber:
        return changeNumber;
    case Box::Delete:
        return remove;
    }
    // Reached only for a value outside the enum.
    return false;
}

void GroupBoxes::setChecked(Box box, bool on)
{
    switch (box) {
    case Box::None:
        none = on;
        break;
    case Box::Insert:
        insert = on;
        break;
    case Box::Update:
        update = on;
        break;
    case Box::ChangeNumber:
        changeNumber = on;
        break;
    case Box::Delete:
        remove = on;
        break;
    }
}

// Each digit is a sum of bits: 1 insert, 2 update, 4 delete, 8 change number. For example 'B'
// reads as 11; 8 or more sets changeNumber and leaves 3, which is odd (insert) and is 2 or 3
// (update) but not 4 to 7 (no delete). '0' leaves every flag false with none unset.
GroupBoxes GroupBoxes::fromChar(QChar c)
{
    GroupBoxes b;
    bool ok = false;
    int n = QString(c).toInt(&ok, 16);
    if (c == QLatin1Char('N') || !ok) {
        // Anything that is not a digit grants nothing, as at login.
        b.none = true;
        return b;
    }
    if (n >= 8) {
        b.changeNumber = true;
        n -= 8;
    }
    b.insert = n % 2 == 1;
    b.update = n == 2 || n == 3 || n == 6 || n == 7;
    b.remove = n >= 4 && n <= 7;
    return b;
}

// The inverse of fromChar: insert and delete give 1 + 4 = 5, so '5', and all four give 15, so 'F'.
// When none is set the other flags are ignored.
QChar GroupBoxes::toChar() const
{
    if (none)
        return QLatin1Char('N');
    const int n = (insert ? 1 : 0) + (update ? 2 : 0) + (remove ? 4 : 0) + (changeNumber ? 8 : 0);
    return QString::number(n, 16).toUpper().at(0);
}

// Every at() call relies on the normalized string reaching each position read. A stock character
// that is not a digit has digitValue -1, so it falls back to StockNone, as any digit outside the
// range does.
PrivForm PrivForm::fromString(const QString& priv)
{
    const QString p = Privileges::normalized(priv);
    PrivForm f;
    f.manager = p.at(Privileges::Manager) == QLatin1Char('1');
    for (const Group& g : AccountRules::groups())
        f.groups.insert(g.position, GroupBoxes::fromChar(p.at(g.position)));
    f.branchQuery = p.at(Privileges::BranchQuery) == QLatin1Char('1');
    const int stock = p.at(Privileges::StockDisplay).digitValue();
    f.stock = stock >= StockNone && stock <= StockQuantities ? stock : StockNone;
    return f;
}

// A manager's string ignores every box. Otherwise a group missing from the map is written as 'N',
// and positions that no group, branch query or stock uses stay '0'.
QString PrivForm::toString(const QString& area) const
{
    if (manager)
        return managerString(area, stock);
    QString p(Privileges::Length, QLatin1Char('0'));
    for (const Group& g : AccountRules::groups())
        p[g.position] = groups.value(g.position, GroupBoxes::fromChar(QLatin1Char('N'))).toChar();
    p[Privileges::BranchQuery] = branchQuery ? QLatin1Char('1') : QLatin1Char('0');
    // The character is '0' plus the stock item, which holds only while the item is a single digit.
    p[Privileges::StockDisplay] = QChar(QLatin1Char('0').unicode() + stock);
    if (area != Privileges::HeadOffice) {
        // Branches have no shipping agents and no query of other branches' documents.
        p[4] = QLatin1Char('N');
        p[Privileges::BranchQuery] = QLatin1Char('0');
    }
    return p;
}

// Box::None is never refused, so unticking is always allowed. On position 1 only Insert is
// allowed, on 2 only Update, on exchange rates only ChangeNumber. On 3, 4, 5 and branch query
// every box is refused, and all other positions allow every box.
bool refusedForBranchStaff(int position, Box box)
{
    if (box == Box::None)
        return false;
    switch (position) {
    case 1:
        return box != Box::Insert;
    case 2:
        return box != Box::Update;
    case 3:
    case 4:
    case 5:
    case Privileges::BranchQuery:
        return true;
    case Privileges::ExchangeRates:
        return box != Box::ChangeNumber;
    default:
        return false;
    }
}

bool isRefused(const QString& area, bool manager, int position, Box box)
{
    // Head office accounts and managers are never refused.
    return area != Privileges::HeadOffice && !manager && refusedForBranchStaff(position, box);
}

QString managerString(const QString& area, int stockItem)
{
    // The head office gets one string whatever stock item was chosen.
    if (area == Privileges::HeadOffice)
        return QStringLiteral("1FFFFF7777771727");
    // The branch manager's stock display follows the item chosen: exact quantities only when
    // they were chosen. The item shown for either string picks that string again, so saving a
    // manager's account for another change leaves the rights as they were.
    return stockItem == StockQuantities ? QStringLiteral("1330N07777770720")
                                        : QStringLiteral("1320N07777770710");
}

namespace {

/// Stores a new password for an account: the hash, and no plain text left behind.
bool storePassword(TMainDM& dm, const QString& code, const QString& password)
{
    QSqlQuery q(dm.MainADOCon.database());
    q.prepare(QStringLiteral("Update UserPass set UsHash=?, UsPass='' where UsCode=?"));
    q.bindValue(0, PasswordHash::make(password));
    q.bindValue(1, code);
    // No row changed means the account is gone: the change did not happen.
    return q.exec() && q.numRowsAffected() == 1;
}

} // namespace

// Both texts are trimmed through the references, so the caller sees them trimmed. Storing the
// hash, writing the log and the commit run in one transaction, and the first step that fails stops
// the later ones and rolls everything back.
PasswordOutcome ChangePassword(TMainDM& dm, QString& password, QString& confirm)
{
    password = password.trimmed();
    confirm = confirm.trimmed();
    if (password != confirm) {
        TDialogs::warning(PasswordsDiffer);
        return PasswordOutcome::Mismatch;
    }
    TransactionGuard tx(dm.MainADOCon);
    bool ok = tx.begin() && storePassword(dm, dm.LoginCode(), password);
    ok = ok && dm.WriteLog(LogItems::PasswordChange, QString(), QString()) && tx.commit();
    if (!ok) {
        tx.rollback();
        // If the connection still reports an open transaction after the guard's rollback, that
        // transaction is rolled back directly too.
        if (dm.MainADOCon.inTransaction())
            dm.MainADOCon.rollback();
        TDialogs::error(QStringLiteral("密碼更新失敗"));
        return PasswordOutcome::Failed;
    }
    return PasswordOutcome::Changed;
}

// The return value names the field to focus and is None whenever no check stopped the save, even
// when the dataset is not being edited or the post fails. Only *saved tells whether the post
// succeeded. The checks run in order: code, confirmation, name.
SaveField SaveAccount(TMainDM& dm, const QString& password, const QString& confirm,
                      const PrivForm& form, bool* saved)
{
    if (saved)
        *saved = false;
    TDataSet& ds = dm.UserDS;
    if (!ds.isEditing())
        return SaveField::None;
    TField& code = ds.fieldByName(QStringLiteral("UsCode"));
    const QString trimmedCode = code.asString().trimmed();
    // The trimmed code is written back only when trimming changed it.
    if (trimmedCode != code.asString())
        code.setValue(trimmedCode);
    if (trimmedCode.isEmpty()) {
        TDialogs::warning(QStringLiteral("請輸入使用者代號"));
        return SaveField::Code;
    }
    // Passwords are compared as typed, as the password page trims only its own fields.
    if (password != confirm) {
        TDialogs::warning(PasswordsDiffer);
        return SaveField::Confirm;
    }
    TField& name = ds.fieldByName(QStringLiteral("UsName"));
    if (name.asString().trimmed().isEmpty()) {
        TDialogs::warning(QStringLiteral("請輸入使用者姓名"));
        return SaveField::Name;
    }
    TField& area = ds.fieldByName(QStringLiteral("SArea"));
    const QString trimmedArea = area.asString().trimmed();
    if (trimmedArea != area.asString())
        area.setValue(trimmedArea);

    // The string is built from the trimmed area as it will be saved, so the branch limits of
    // toString follow the area stored with the account.
    ds.fieldByName(QStringLiteral("UsPriv")).setValue(form.toString(trimmedArea));
    // An edit with both fields left empty keeps the stored password; a new account always gets a
    // hash, of the empty password when none was typed.
    if (!password.isEmpty() || ds.state() == TDataSet::State::Insert) {
        ds.fieldByName(QStringLiteral("UsHash")).setValue(PasswordHash::make(password));
        ds.fieldByName(QStringLiteral("UsPass")).setValue(QString());
    }
    const bool ok = ds.post();
    if (saved)
        *saved = ok;
    return SaveField::None;
}

} // namespace AccountRules
