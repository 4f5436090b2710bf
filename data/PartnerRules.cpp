/*
 * Implements the partner rules over the Customer and Vendor tables. tableOf gives each side its
 * table, key and eight copied columns, listed in matching order so that a value read from one side
 * lands in the column of the same meaning on the other. Every statement goes through run, which
 * binds values by position. copy opens a TransactionGuard, reads the stored source row, checks
 * whether the number is already in the target, then updates or inserts, writes the change-log
 * record and commits; any failing step rolls back through one helper. findTarget runs on the same
 * connection outside any transaction.
 */
#include "data/PartnerRules.h"

#include <QDate>
#include <QSqlQuery>

#include "data/Connection.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "data/procedures/InsLogRec.h"

namespace PartnerRules {

namespace {

/// The columns of one side a copy carries over, in the same order on both sides.
struct Table
{
    QString name;
    QString key;
    QStringList copied; ///< name, contact, fax, telephone, address, e-mail, birthday, remark
};

// Both tables are built once, on the first call; copied.first() is the name column that findTarget
// reads.
const Table& tableOf(Side side)
{
    static const Table customer{QStringLiteral("Customer"),
                                QStringLiteral("CustNo"),
                                {QStringLiteral("CustName"), QStringLiteral("Contact"),
                                 QStringLiteral("CFax"), QStringLiteral("CTel"),
                                 QStringLiteral("CAddress"), QStringLiteral("CEmail"),
                                 QStringLiteral("MDate"), QStringLiteral("Remark")}};
    static const Table supplier{QStringLiteral("Vendor"),
                                QStringLiteral("VNo"),
                                {QStringLiteral("VName"), QStringLiteral("Contact"),
                                 QStringLiteral("VFax"), QStringLiteral("VTel"),
                                 QStringLiteral("VAddress"), QStringLiteral("VEmail"),
                                 QStringLiteral("MDate"), QStringLiteral("Remark")}};
    return side == Side::Customer ? customer : supplier;
}

Side other(Side side)
{
    return side == Side::Customer ? Side::Supplier : Side::Customer;
}

/// Booleans are small integers in both schemas.
QVariant bindable(const QVariant& v)
{
    return v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v;
}

// False when prepare fails, in which case nothing is executed; values bind by position, so their
// order must follow the ? marks.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, bindable(values.at(i)));
    return q.exec();
}

} // namespace

// Pairs come in a fixed order: MKind for suppliers, then the discounts, then the side's own flags.
Values startingValues(Side side, const QString& loginArea)
{
    Values v;
    if (side == Side::Supplier)
        v << qMakePair(QStringLiteral("MKind"), QVariant(false));
    // The six discount columns DiscA to DiscF each start at 1.
    for (const char c : QByteArrayLiteral("ABCDEF"))
        v << qMakePair(QStringLiteral("Disc") + QLatin1Char(c), QVariant(1));
    // A new customer starts with CLock and AllClsNo false and SArea set to loginArea; a supplier
    // gets Alliance false instead.
    if (side == Side::Customer) {
        v << qMakePair(QStringLiteral("CLock"), QVariant(false))
          << qMakePair(QStringLiteral("AllClsNo"), QVariant(false))
          << qMakePair(QStringLiteral("SArea"), QVariant(loginArea));
    } else {
        v << qMakePair(QStringLiteral("Alliance"), QVariant(false));
    }
    return v;
}

void applyStartingValues(TDataSet& row, Side side, const QString& loginArea)
{
    // Each pair is set on the dataset's current row by column name, in the order startingValues
    // lists them.
    for (const auto& [column, value] : startingValues(side, loginArea))
        row.fieldByName(column).setValue(value);
}

Match findTarget(TMainDM& dm, Side target, const QString& number)
{
    const Table& t = tableOf(target);
    Match m;
    QSqlQuery q(dm.MainADOCon.database());
    // ok false means the look-up failed to prepare or run, and found then stays false; columns 0,
    // 1 and 2 are the key, the name column (CustName or VName) and Contact.
    m.ok = run(q,
               QStringLiteral("Select %1,%2,Contact from %3 where %1=?")
                   .arg(t.key, t.copied.first(), t.name),
               {number});
    // Only the first matching row is read.
    if (m.ok && q.next()) {
        m.found = true;
        m.number = q.value(0).toString();
        m.name = q.value(1).toString();
        m.contact = q.value(2).toString();
    }
    return m;
}

CopyOutcome copy(TMainDM& dm, Side from, const QString& number, const QString& logItem)
{
    const Table& source = tableOf(from);
    const Table& target = tableOf(other(from));
    Connection& con = dm.MainADOCon;
    TransactionGuard tx(con);
    if (!tx.begin())
        return CopyOutcome::Failed;
    // Rolled back while the statements still exist: PostgreSQL cannot free a statement inside a
    // failed transaction.
    const auto failed = [&tx] {
        tx.rollback();
        return CopyOutcome::Failed;
    };

    // The partner as stored: an edit not yet saved is not copied.
    QSqlQuery read(con.database());
    // A missing source row counts as a failure like a failed query: next() returns false and the
    // transaction is rolled back.
    if (!run(read,
             QStringLiteral("Select %1 from %2 where %3=?")
                 .arg(source.copied.join(QLatin1Char(',')), source.name, source.key),
             {number})
        || !read.next())
        return failed();
    QVariantList values;
    for (int i = 0; i < source.copied.size(); ++i)
        values << read.value(i);
    // The read's results are released before the next statement runs on the same connection.
    read.finish();

    QSqlQuery exists(con.database());
    if (!run(exists,
             QStringLiteral("Select %1 from %2 where %1=?").arg(target.key, target.name),
             {number}))
        return failed();
    // This decides between updating the existing target row and inserting a new one.
    const bool found = exists.next();
    exists.finish();

    // WDate is appended to the columns and today's date at midnight to the values, so the two
    // lists stay aligned one to one.
    QStringList columns = target.copied;
    columns << QStringLiteral("WDate");
    values << SqlDialect::dateTimeValue(QDate::currentDate().startOfDay());
    QSqlQuery write(con.database());
    bool ok = false;
    if (found) {
        // Joining with "=?," and the trailing "=?" yields, for columns [A,B,WDate], "Update
        // Customer set A=?,B=?,WDate=? where CustNo=?"; the number is bound last for the where
        // clause.
        ok = run(write,
                 QStringLiteral("Update %1 set %2=? where %3=?")
                     .arg(target.name, columns.join(QStringLiteral("=?,")), target.key),
                 values + QVariantList{number});
    } else {
        // A new row starts as one typed in would, so its documents price with its discounts.
        for (const auto& [column, value] :
             startingValues(other(from), dm.LoginArea())) {
            columns << column;
            values << value;
        }
        // The key comes last. A customer target has 8 copied columns, WDate, 9 starting values and
        // the key, which makes 19 columns; a supplier target has 18.
        columns << target.key;
        values << number;
        // columns.size()-1 marks of "?," plus one "?" make exactly one mark per column, with no
        // trailing comma.
        const QString marks = QStringLiteral("?,").repeated(int(columns.size()) - 1) +
                              QLatin1Char('?');
        ok = run(write,
                 QStringLiteral("Insert into %1 (%2) values (%3)")
                     .arg(target.name, columns.join(QLatin1Char(',')), marks),
                 values);
    }
    if (!ok)
        return failed();

    // A copy from a supplier puts the text right after the number; a copy from a customer
    // separates them with a slash.
    const QString remark = from == Side::Supplier ? number + QStringLiteral("轉入客戶檔")
                                                  : number + QStringLiteral("/轉入供應商檔");
    // The log record is written inside the transaction, so a failed log undoes the copied row as
    // well.
    if (!Procedures::InsLogRec(con, dm.LoginArea(), dm.LoginCode(), dm.LoginName(), logItem,
                               QStringLiteral("轉檔"), remark)
             .ok())
        return failed();
    // A failed commit also reports Failed.
    return tx.commit() ? CopyOutcome::Copied : CopyOutcome::Failed;
}

} // namespace PartnerRules
