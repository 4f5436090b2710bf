#include "tools/Backup.h"

#include <sqlite3.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace Backup {
namespace {

/// Waits as long as the clients do for a lock (Connection's QSQLITE_BUSY_TIMEOUT).
constexpr int BusyTimeoutMs = 30000;

/// Closes a handle SQLite gave even when opening failed, as its interface asks.
struct SqliteHandle
{
    sqlite3* db = nullptr;
    ~SqliteHandle() { sqlite3_close(db); }
};

bool copySqlite(const QString& source, const QString& copy, QString* error)
{
    // Opening must never create a database: a mistyped name would back up an empty one.
    if (!QFileInfo(source).isFile()) {
        *error = QStringLiteral("database file does not exist: %1").arg(source);
        return false;
    }
    SqliteHandle from;
    SqliteHandle to;
    if (sqlite3_open_v2(source.toUtf8().constData(), &from.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        *error = QStringLiteral("%1: %2").arg(source, QString::fromUtf8(sqlite3_errmsg(from.db)));
        return false;
    }
    if (sqlite3_open_v2(copy.toUtf8().constData(), &to.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        *error = QStringLiteral("%1: %2").arg(copy, QString::fromUtf8(sqlite3_errmsg(to.db)));
        return false;
    }
    sqlite3_busy_timeout(from.db, BusyTimeoutMs);
    sqlite3_busy_timeout(to.db, BusyTimeoutMs);
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(to.db));
        return false;
    }
    // All pages in one step: one read transaction, so the copy is one moment of the database
    // while writers go on in the write-ahead log. The copy's own commit syncs it to the disk.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
        return false;
    }
    if (sqlite3_close(to.db) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(to.db));
        return false;
    }
    to.db = nullptr;
    // Whoever may open the database may open its copy (the temporary file was its owner's only).
    if (!QFile::setPermissions(copy, QFileInfo(source).permissions())) {
        *error = QStringLiteral("%1: cannot set the permissions of the copy").arg(copy);
        return false;
    }
    return true;
}

/// The first folder of /usr/lib/postgresql/N/bin, newest N first, that holds the program.
QString packagedPostgresProgram(const QString& name)
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                               .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& version : versions) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        const QString program = QStandardPaths::findExecutable(name, {path});
        if (!program.isEmpty())
            return program;
    }
    return {};
}

bool dumpPostgres(const DbSettings& s, const QString& copy, QString* error)
{
    if (s.host.isEmpty()) {
        *error = QStringLiteral("the connection string names no server (Data Source)");
        return false;
    }
    const QString program = pgDumpProgram();
    if (program.isEmpty()) {
        *error = qEnvironmentVariableIsSet("HEYU_PG_BINDIR")
                     ? QStringLiteral("pg_dump not found in HEYU_PG_BINDIR (%1)")
                           .arg(qEnvironmentVariable("HEYU_PG_BINDIR"))
                     : QStringLiteral("pg_dump not found: install the PostgreSQL client programs "
                                      "or name their folder in HEYU_PG_BINDIR");
        return false;
    }
    // Everything about the connection goes through the environment: the password never shows in
    // the process list, and a name beginning with "-" is never read as an option.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), s.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(s.port));
    env.insert(QStringLiteral("PGUSER"), s.user);
    env.insert(QStringLiteral("PGDATABASE"), s.database);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), s.password);
    QProcess dump;
    dump.setProcessEnvironment(env);
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.setStandardOutputFile(QProcess::nullDevice());
    // --no-password: a missing password fails at once instead of waiting at a prompt.
    dump.start(program, {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                         QStringLiteral("--file=") + copy});
    if (!dump.waitForStarted() || !dump.waitForFinished(-1)) {
        *error = QStringLiteral("%1: %2").arg(program, dump.errorString());
        return false;
    }
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(dump.readAllStandardError()).simplified();
        *error = said.isEmpty()
                     ? QStringLiteral("pg_dump failed with exit code %1")
                           .arg(dump.exitStatus() == QProcess::NormalExit ? dump.exitCode() : -1)
                     : said;
        return false;
    }
    return true;
}

} // namespace

QString pgDumpProgram()
{
    const QString name = QStringLiteral("pg_dump");
    if (qEnvironmentVariableIsSet("HEYU_PG_BINDIR"))
        return QStandardPaths::findExecutable(name, {qEnvironmentVariable("HEYU_PG_BINDIR")});
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() ? packagedPostgresProgram(name) : onPath;
}

bool write(const DbSettings& settings, const QString& target, QString* error)
{
    if (QFileInfo::exists(target)) {
        *error = QStringLiteral("%1 already exists: name a new file").arg(target);
        return false;
    }
    QTemporaryFile part(target + QStringLiteral(".XXXXXX.part"));
    if (!part.open()) {
        *error = QStringLiteral("%1: %2").arg(target, part.errorString());
        return false;
    }
    part.close();
    const bool copied = settings.backend == Backend::Sqlite
                            ? copySqlite(settings.sqliteFile, part.fileName(), error)
                            : dumpPostgres(settings, part.fileName(), error);
    if (!copied)
        return false;
    // Renaming never replaces a file that appeared meanwhile; the part goes with `part`.
    if (!part.rename(target)) {
        *error = QStringLiteral("%1: %2").arg(target, part.errorString());
        return false;
    }
    part.setAutoRemove(false);
    return true;
}

} // namespace Backup
