/*
 * Turns the two lines of DBSet.INI into connection settings. readIniFile reads and trims the
 * lines, keywords splits a connection string into pairs with lowercase keys, and resolve takes
 * from those pairs either the SQLite file or the PostgreSQL host, port and login. location and
 * connectionFailure build the text the user reads about where a connection was tried.
 * BuiltInDefault has no data source, so resolving it gives a Postgres setting with an empty host.
 */
#include "data/DbConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace DbConfig {

const QString FixedPrefix = QStringLiteral(
    "Provider=SQLOLEDB.1;Password=7)3(9*1&2%;Persist Security Info=True;User ID=PellixSecAccount;");
const QString BuiltInDatabase = QStringLiteral("PellixDBNEW");
const QString BuiltInDefault =
    FixedPrefix + QStringLiteral("Initial Catalog=PellixDBNEW;Use Procedure for Prepare=1;"
                                 "Auto Translate=True;Packet Size=4096;Workstation ID=HEYU;"
                                 "Use Encryption for Data=False;"
                                 "Tag with column collation when possible=False");

QMap<QString, QString> keywords(const QString& connectionString)
{
    QMap<QString, QString> result;
    const QStringList pairs = connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // eq <= 0 skips a piece with no '=' or with nothing before it, such as "=x"; a key with an
        // empty value is kept.
        if (eq <= 0)
            continue;
        // Keys are trimmed and lowercased and values trimmed; insert replaces an earlier key, so
        // "User ID=a;user id=b" leaves "user id" as b.
        result.insert(pair.left(eq).trimmed().toLower(), pair.mid(eq + 1).trimmed());
    }
    return result;
}

QString trimLine(const QString& line)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    // Every code unit at or below 0x20 (space and control characters) counts as blank; other
    // whitespace, such as a no-break space, is kept.
    while (first < last && line.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && line.at(last - 1).unicode() <= 0x20)
        --last;
    return line.mid(first, last - first);
}

DbSettings resolve(const QString& connectionString, const QString& database, const QString& baseDir)
{
    const QMap<QString, QString> kw = keywords(connectionString);
    DbSettings s;
    s.connectionString = connectionString;
    s.database = database;
    if (kw.value(QStringLiteral("provider")).compare(QLatin1String("SQLite"), Qt::CaseInsensitive)
        == 0) {
        s.backend = Backend::Sqlite;
        const QDir base = baseDir.isEmpty() ? QDir::current() : QDir(baseDir);
        // An empty database line leaves sqliteFile empty rather than naming the base folder; an
        // absolute path is kept as it is by absoluteFilePath.
        s.sqliteFile = database.isEmpty() ? QString() : base.absoluteFilePath(database);
        return s;
    }
    s.backend = Backend::Postgres;
    const QString source = kw.value(QStringLiteral("data source"));
    // The text is split at its first comma: "db1, 5433" gives host db1 and port 5433. A port that
    // is not a number leaves the default 5432, and without a comma the whole text is the host.
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    s.host = comma < 0 ? source : source.left(comma).trimmed();
    if (comma >= 0) {
        bool ok = false;
        const int port = source.mid(comma + 1).trimmed().toInt(&ok);
        if (ok)
            s.port = port;
    }
    s.user = kw.value(QStringLiteral("user id"));
    s.password = kw.value(QStringLiteral("password"));
    return s;
}

bool readIniFile(const QString& path, QString* lineOne, QString* lineTwo, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The user must learn which file was looked for where: the program reads it from the
        // current directory, which a shortcut may have set anywhere.
        const QFileInfo info(path);
        const QString folder = QDir::toNativeSeparators(info.absolutePath());
        if (error) {
            *error =
                info.exists()
                    ? QStringLiteral("無法讀取設定檔 %1（資料夾 %2）：%3")
                          .arg(info.fileName(), folder, file.errorString())
                    : QStringLiteral("找不到設定檔 %1（資料夾 %2）").arg(info.fileName(), folder);
        }
        return false;
    }
    QTextStream in(&file);
    const QString first = in.readLine();
    // A file with a single line gives an empty second line.
    const QString second = in.atEnd() ? QString() : in.readLine();
    if (lineOne)
        *lineOne = trimLine(first);
    if (lineTwo)
        *lineTwo = trimLine(second);
    return true;
}

QString location(const DbSettings& settings)
{
    if (settings.backend == Backend::Sqlite) {
        return settings.sqliteFile.isEmpty()
                   ? QStringLiteral("資料庫檔案未指定")
                   : QStringLiteral("資料庫檔案 %1")
                         .arg(QDir::toNativeSeparators(settings.sqliteFile));
    }
    // The port is shown only together with a host, as in db1:5432; an empty host is shown as not
    // given.
    const QString server = settings.host.isEmpty()
                               ? QStringLiteral("未指定")
                               : QStringLiteral("%1:%2").arg(settings.host).arg(settings.port);
    return QStringLiteral("伺服器 %1，資料庫 %2").arg(server, settings.database);
}

QString connectionFailure(const DbSettings& settings, const QString& driverText)
{
    return QStringLiteral("無法連線到資料庫（%1）。\n%2").arg(location(settings), driverText);
}

} // namespace DbConfig
