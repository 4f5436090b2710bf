/*
 * Changes a customer's rows in CustClsNo as a whole, each change going through writeLogged.
 * writeLogged binds positional values, runs one statement and writes the change-log record, all in
 * a single transaction. removeAll deletes every row of the customer, and addFound copies into
 * CustClsNo each class number that the search condition selects from Clases. Every failure tells
 * the user the caller's message through TDialogs and returns false, with nothing written.
 */
#include "data/CustomerClasses.h"

#include <QSqlQuery>
#include <QVariantList>

#include "data/Connection.h"
#include "data/LogItems.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/procedures/InsLogRec.h"

namespace CustomerClasses {

namespace {

/// Runs `sql` and logs `remark` in one transaction; tells the user `failure` when either fails.
bool writeLogged(TMainDM& dm, const QString& sql, const QVariantList& values, const QString& remark,
                 const QString& failure)
{
    Connection& con = dm.MainADOCon;
    TransactionGuard tx(con);
    if (!tx.begin()) {
        TDialogs::error(failure);
        return false;
    }
    QSqlQuery q(con.database());
    // Binding stops at the first failure; values are bound by position, so their order must match
    // the question marks in sql.
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    ok = ok && q.exec();
    // The log record is written on the same connection inside the transaction, so a statement that
    // succeeded but could not be logged is rolled back with it.
    ok = ok && Procedures::InsLogRec(con, dm.LoginArea(), dm.LoginCode(), dm.LoginName(),
                                     LogItems::Customers, QStringLiteral("修改"), remark)
                   .ok();
    if (!ok) {
        // Rolled back while the statement still exists: PostgreSQL cannot free a statement
        // inside a failed transaction.
        tx.rollback();
        TDialogs::error(failure);
        return false;
    }
    // A failed commit is reported with the same message as a failed statement.
    if (!tx.commit()) {
        TDialogs::error(failure);
        return false;
    }
    return true;
}

// Joins the parts with slashes: custNo A0001, name N and 全部刪除科別 give "A0001/N/全部刪除科別".
QString remarkOf(const QString& custNo, const QString& custName, const QString& done)
{
    return custNo + QLatin1Char('/') + custName + QLatin1Char('/') + done;
}

} // namespace

bool removeAll(TMainDM& dm, const QString& custNo, const QString& custName)
{
    return writeLogged(dm, QStringLiteral("Delete from CustClsNo where CustNo=?"), {custNo},
                       remarkOf(custNo, custName, QStringLiteral("全部刪除科別")),
                       QStringLiteral("無法刪除科別資料"));
}

bool addFound(TMainDM& dm, const QString& custNo, const QString& custName,
              const SearchCondition& found)
{
    // custNo is put first to fill the leading ? of the select list; positional() adds the
    // condition's own bound values to the same list.
    QVariantList values{custNo};
    const QString where = found.positional(&values);
    return writeLogged(
        dm,
        QStringLiteral("Insert into CustClsNo (CustNo,ClsNo) Select ?,ClsNo from Clases where ") +
            where,
        values, remarkOf(custNo, custName, QStringLiteral("全部轉入科別")),
        QStringLiteral("無法選入科別資料，請檢查是否重複選擇"));
}

} // namespace CustomerClasses
