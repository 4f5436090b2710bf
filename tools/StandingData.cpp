/*
 * Inserts the walk-in customer with a prepared statement. The bind calls follow the placeholders
 * in order, and the comma expression binds and executes only when prepare succeeded.
 */
#include "tools/StandingData.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "data/Connection.h"
#include "data/Privileges.h"
#include "data/SqlDialect.h"

namespace StandingData {

bool addGuest(Connection& connection, QString* error)
{
    QSqlQuery q(connection.database());
    const bool ok =
        q.prepare(QStringLiteral(
            "INSERT INTO Customer (CustNo, CustName, DiscA, DiscB, DiscC, DiscD, DiscE, DiscF, "
            "SArea, CLock, AllClsNo, WDate) VALUES (?, ?, 1, 1, 1, 1, 1, 1, ?, ?, ?, ?)")) &&
        (q.addBindValue(QStringLiteral("Guest")), q.addBindValue(QStringLiteral("門市散客")),
         q.addBindValue(Privileges::HeadOffice), q.addBindValue(0), q.addBindValue(1),
         q.addBindValue(SqlDialect::dateValue(QDate::currentDate())), q.exec());
    // Unlike the other tools, `error` may be null here. The result is then only the returned flag.
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

} // namespace StandingData
