/*
 * Searches and prunes the change log table LogRec through a dataset of its own. Search builds a
 * condition from user code, user name and dates, limits it to one branch, and opens the matching
 * rows newest first. DeleteOne removes the current row through the dataset's hooks. DeleteAll
 * deletes every key of the last result in one transaction and then requeries. m_canDeleteAll is
 * set by each search and delete and guards DeleteAll, so a search that found rows must come first.
 * OpenCompanies and Close pair up over the shared branch list.
 */
#include "data/ChangeLog.h"

#include <QSqlQuery>

#include "data/Privileges.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"

namespace {

const QString SelectLog = QStringLiteral("Select * from LogRec where ");
// Records stamped in the same second keep the order they were written in.
const QString NewestFirst = QStringLiteral(" Order by OPDTime Desc, LogNo Desc");
const QString CannotDelete = QStringLiteral("無法刪除此資料");
/// Keys deleted by one statement, well below either backend's limit of bound values.
constexpr int KeysPerStatement = 500;

} // namespace

ChangeLog::ChangeLog(TMainDM& dm)
    : m_dm(dm), m_log(std::make_unique<TDataSet>(dm.MainADOCon, QStringLiteral("LogDS")))
{
    // The starting query matches no row, so opening before any search shows an empty log.
    m_log->setSql(SelectLog + QStringLiteral("0=1"));
    m_log->setTable(QStringLiteral("LogRec"));
    // Deleting log records is not itself logged.
    m_log->beforeDelete = [](TDataSet&) {
        if (!TDialogs::confirm(QStringLiteral("確定刪除？")))
            TDataSet::abort();
    };
    m_log->onDeleteError = [](TDataSet&) { TDialogs::error(CannotDelete); };
    // Records are pruned, never edited here.
    m_log->beforeInsert = [](TDataSet&) { TDataSet::abort(); };
    m_log->beforeEdit = [](TDataSet&) { TDataSet::abort(); };
}

ChangeLog::~ChangeLog() = default;

bool ChangeLog::companyChoiceAllowed() const
{
    // Only a head-office login with the branch-query right may choose a company; any other login
    // sees only its own branch's records.
    return m_dm.LoginArea() == Privileges::HeadOffice &&
           m_dm.PrivAt(Privileges::BranchQuery) == QLatin1Char('1');
}

TDataSet* ChangeLog::OpenCompanies()
{
    if (!companyChoiceAllowed())
        return nullptr;
    TDataSet& companies = m_dm.SubCompDS;
    if (!companies.isActive()) {
        if (!companies.open())
            return nullptr;
        m_openedCompanies = true;
    }
    return &companies;
}

ChangeLog::Outcome ChangeLog::Search(const Criteria& criteria)
{
    const Backend backend = m_dm.MainADOCon.backend();
    SearchCondition c(backend, QStringLiteral("LogRec"));
    c.addText(QStringLiteral("OPUserC"), criteria.userCode);
    c.addText(QStringLiteral("OPUserN"), criteria.userName);
    c.addDays(QStringLiteral("OPDTime"), criteria.from, criteria.to);
    if (c.isEmpty()) {
        TDialogs::information(QStringLiteral("請輸入查詢條件"));
        m_canDeleteAll = false;
        return Outcome::NoCondition;
    }

    QString branch;
    // Without the choice, the login's branch is forced and the typed company is ignored. With the
    // choice, a blank company leaves out the branch test and so covers every branch.
    if (!companyChoiceAllowed())
        branch = m_dm.LoginArea();
    else
        branch = criteria.company;
    const QString prefix =
        branch.isEmpty() ? SelectLog : SelectLog + QStringLiteral("(SArea=:branch) and ");
    // The typed terms are bracketed as one group, so the branch test joins all of them with and.
    c.applyTo(*m_log, prefix + QStringLiteral("("), QStringLiteral(")") + NewestFirst);
    if (!branch.isEmpty())
        m_log->setParam(QStringLiteral("branch"), branch);

    if (!m_log->open()) {
        m_canDeleteAll = false;
        TDialogs::error(QStringLiteral("查詢錯誤--") + m_log->connection().lastErrorText());
        return Outcome::Failed;
    }
    m_canDeleteAll = !m_log->isEmpty();
    if (!m_canDeleteAll) {
        TDialogs::warning(QStringLiteral("查無資料，請重新查詢"));
        return Outcome::NotFound;
    }
    return Outcome::Found;
}

bool ChangeLog::DeleteOne()
{
    if (!m_log->isActive() || m_log->isEmpty())
        return false;
    const bool ok = m_log->remove();
    // Once the last row is gone, DeleteAll stays refused until a new search finds rows.
    m_canDeleteAll = m_canDeleteAll && !m_log->isEmpty();
    return ok;
}

bool ChangeLog::DeleteAll()
{
    if (!m_canDeleteAll || !m_log->isActive())
        return false;
    if (!TDialogs::confirm(QStringLiteral("確定全部刪除？")))
        return false;

    QVariantList keys;
    for (int row = 0; row < m_log->recordCount(); ++row)
        keys << m_log->value(row, QStringLiteral("LogNo"));

    TransactionGuard tx(m_dm.MainADOCon);
    bool ok = tx.begin();
    // Example: 1,200 keys run as three statements of 500, 500 and 200 keys; the first failure ends
    // the loop and skips the commit.
    for (int start = 0; ok && start < keys.size(); start += KeysPerStatement) {
        const QVariantList chunk = keys.mid(start, KeysPerStatement);
        QStringList marks;
        marks.fill(QStringLiteral("?"), chunk.size());
        QSqlQuery q(m_dm.MainADOCon.database());
        ok = q.prepare(QStringLiteral("Delete from LogRec where LogNo in (%1)")
                           .arg(marks.join(QLatin1Char(','))));
        for (int i = 0; ok && i < chunk.size(); ++i)
            q.bindValue(i, chunk.at(i));
        ok = ok && q.exec();
    }
    ok = ok && tx.commit();
    if (!ok) {
        tx.rollback();
        // A transaction still open on the connection after the guard is rolled back as well, so a
        // failed delete leaves none open.
        if (m_dm.MainADOCon.inTransaction())
            m_dm.MainADOCon.rollback();
        TDialogs::error(CannotDelete);
    }
    // Requeried even after a failure, so the rows shown are those the database still holds.
    m_log->requery();
    m_canDeleteAll = !m_log->isEmpty();
    return ok;
}

void ChangeLog::Close()
{
    m_log->close();
    // The branch list is shared: closed only when this window opened it.
    if (m_openedCompanies)
        m_dm.SubCompDS.close();
    m_openedCompanies = false;
}
