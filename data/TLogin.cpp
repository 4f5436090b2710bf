/*
 * Reads every account, joined with its branch's vendor row, into a list once, then checks typed
 * codes and passwords against that list. LoadAccounts must have succeeded before Attempt can sign
 * anyone in; when it fails, its message is kept in m_loadError and shown at every attempt. Attempt
 * counts wrong codes and passwords in m_counter and accepts either a hashed or a plain stored
 * password. On a plain match it rewrites the row to a hash before handing the account to the data
 * module through SetLogin.
 */
#include "data/TLogin.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/DbConfig.h"
#include "data/PasswordHash.h"
#include "data/TDialogs.h"

namespace {

// An inner join: an account whose SArea matches no Vendor.VNo is not read and cannot sign in.
const char* const AccountListSql =
    "Select UserPass.*,Vendor.VName,Vendor.VAddress,Vendor.VTel,Vendor.VFax,Vendor.VEMail "
    "from UserPass inner join Vendor on (UserPass.SArea=Vendor.VNo)";

// Looks the column up by name on each call, ignoring case; a column absent from the result gives
// an empty string.
QString textOf(const QSqlQuery& q, const char* column)
{
    // PostgreSQL folds unquoted names to lower case.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i).compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return q.value(i).toString();
    }
    return {};
}

} // namespace

bool TLogin::LoadAccounts()
{
    // Cleared first, so after a failed reload no earlier list remains and Attempt reports
    // m_loadError instead.
    m_accounts.clear();
    m_loaded = false;
    const DbSettings& settings = m_dm.MainADOCon.settings();
    if (!m_dm.MainADOCon.open()) {
        m_loadError = DbConfig::connectionFailure(settings, m_dm.MainADOCon.lastErrorText());
        return false;
    }
    QSqlQuery q(m_dm.MainADOCon.database());
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(AccountListSql))) {
        // Connected, but not to a database of this program (or a damaged one).
        m_loadError = QStringLiteral("無法讀取使用者帳號（%1）。\n%2")
                          .arg(DbConfig::location(settings), q.lastError().text());
        return false;
    }
    while (q.next()) {
        UserAccount a;
        a.code = textOf(q, "UsCode");
        a.name = textOf(q, "UsName");
        a.password = textOf(q, "UsPass");
        a.hash = textOf(q, "UsHash");
        a.area = textOf(q, "SArea").trimmed();
        a.priv = textOf(q, "UsPriv");
        a.areaName = textOf(q, "VName");
        a.areaAddress = textOf(q, "VAddress");
        a.areaTel = textOf(q, "VTel");
        a.areaFax = textOf(q, "VFax");
        a.areaEMail = textOf(q, "VEMail");
        m_accounts << a;
    }
    m_loaded = true;
    return true;
}

// Case-insensitive, first match wins; the pointer points into m_accounts, so it lasts only until
// the list is reloaded.
const UserAccount* TLogin::find(const QString& code) const
{
    for (const UserAccount& a : m_accounts) {
        if (a.code.compare(code, Qt::CaseInsensitive) == 0)
            return &a;
    }
    return nullptr;
}

TLogin::Outcome TLogin::Attempt(QString& code, QString& password)
{
    // The trimmed values are written back through the references, so the caller holds what was
    // actually checked.
    code = code.trimmed();
    password = password.trimmed();
    if (code.isEmpty()) {
        TDialogs::information(QStringLiteral("請輸入使用者代號"));
        return Outcome::EmptyCode;
    }
    // Checked before the lookup, and only failures increment the counter, so four wrong tries are
    // answered normally and the fifth ends in the abort box; an empty code never counts.
    if (m_counter >= 4) {
        TDialogs::errorAbort(QStringLiteral("錯誤超過三次，系統結束"));
        return Outcome::TooManyAttempts;
    }
    if (!m_loaded) {
        TDialogs::error(m_loadError);
        return Outcome::NoAccountList;
    }
    const UserAccount* account = find(code);
    if (!account) {
        TDialogs::error(QStringLiteral("使用者代碼錯誤"));
        ++m_counter;
        return Outcome::UnknownCode;
    }
    // An empty hash marks a legacy row whose password is kept as text and compared exactly.
    const bool hashed = !account->hash.isEmpty();
    const bool match = hashed ? PasswordHash::verify(password, account->hash)
                              : account->password == password;
    if (!match) {
        TDialogs::error(QStringLiteral("密碼錯誤"));
        ++m_counter;
        return Outcome::WrongPassword;
    }
    if (!hashed)
        upgradeLegacyPassword(*account, password);
    m_dm.SetLogin(*account);
    return Outcome::Success;
}

void TLogin::upgradeLegacyPassword(const UserAccount& account, const QString& password)
{
    // A failed upgrade does not refuse a correct login; the row stays legacy and is retried at
    // the next one.
    QSqlQuery q(m_dm.MainADOCon.database());
    q.prepare(QStringLiteral("UPDATE UserPass SET UsHash = :hash, UsPass = '' WHERE UsCode = :code"));
    q.bindValue(QStringLiteral(":hash"), PasswordHash::make(password));
    q.bindValue(QStringLiteral(":code"), account.code);
    q.exec();
}
