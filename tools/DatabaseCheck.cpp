#include "tools/DatabaseCheck.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/Connection.h"
#include "data/Schema.h"

namespace DatabaseCheck {
namespace {

/// SQLite's own check of every page, index and constraint; it says "ok" alone when all is well.
void checkSqlitePages(Connection& con, QStringList* problems)
{
    QSqlQuery q(con.database());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        *problems << QStringLiteral("integrity check failed: %1").arg(q.lastError().text());
        return;
    }
    while (q.next()) {
        const QString line = q.value(0).toString();
        if (line != QLatin1String("ok"))
            *problems << QStringLiteral("integrity: %1").arg(line.simplified());
    }
}

/// References SQLite let pass while they were switched off (an upgrade, a tool of its own).
void checkSqliteReferences(Connection& con, QStringList* problems)
{
    QSqlQuery q(con.database());
    if (!q.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
        *problems << QStringLiteral("reference check failed: %1").arg(q.lastError().text());
        return;
    }
    while (q.next())
        *problems << QStringLiteral("table %1 row %2 refers to a missing row of %3")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}

/// The one row of SchemaInfo; 0 with the problem noted when it is not one readable row.
int readVersion(Connection& con, QStringList* problems)
{
    QSqlQuery q(con.database());
    if (!q.exec(QStringLiteral("SELECT Version FROM SchemaInfo"))) {
        *problems << QStringLiteral("schema version unreadable: %1").arg(q.lastError().text());
        return 0;
    }
    QList<int> versions;
    while (q.next())
        versions << q.value(0).toInt();
    if (versions.size() != 1) {
        *problems << QStringLiteral("SchemaInfo holds %1 rows instead of one").arg(versions.size());
        return 0;
    }
    return versions.first();
}

} // namespace

Report read(Connection& con)
{
    Report report;
    // Pages first: when they are damaged, what the later reads say follows from it.
    if (!con.isPostgres())
        checkSqlitePages(con, &report.problems);
    if (!Schema::exists(con)) {
        report.problems << QStringLiteral("the database holds no schema (no table SchemaInfo)");
        return report;
    }
    report.storedVersion = readVersion(con, &report.problems);
    const int program = Schema::version();
    if (report.storedVersion > program) {
        report.problems << QStringLiteral("schema version %1 is newer than this program's %2")
                               .arg(report.storedVersion)
                               .arg(program);
    } else if (report.storedVersion > 0 && report.storedVersion < program) {
        report.problems << QStringLiteral(
                               "schema version %1 is older than this program's %2: run heyu-db "
                               "upgrade")
                               .arg(report.storedVersion)
                               .arg(program);
    } else if (report.storedVersion == program) {
        for (const QString& missing : Schema::missingObjects(con))
            report.problems << QStringLiteral("missing %1").arg(missing);
    }
    if (!con.isPostgres())
        checkSqliteReferences(con, &report.problems);
    return report;
}

} // namespace DatabaseCheck
