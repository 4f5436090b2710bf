#include "data/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimeZone>

#include "data/SqlDialect.h"

Connection::Connection(const QString& name) : m_name(name) {}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::configure(const DbSettings& settings)
{
    close();
    m_settings = settings;
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void Connection::close()
{
    dropPrepared();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_inTransaction = false;
    m_broken = false;
}

bool Connection::fail(const QSqlError& error)
{
    const bool failed = fail(error.text());
    m_lastSqlError = error;
    return failed;
}

bool Connection::fail(const QString& text)
{
    dropPrepared();
    m_lastError = text;
    m_lastSqlError = QSqlError(text, {}, QSqlError::ConnectionError);
    // Closed, not removed: a query a caller still holds keeps its driver to end with.
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
    return false;
}

bool Connection::open()
{
    if (isOpen() && !m_broken)
        return true;
    if (m_inTransaction) {
        m_lastError = QStringLiteral("the connection was lost inside a transaction");
        m_lastSqlError = QSqlError(m_lastError, {}, QSqlError::ConnectionError);
        return false;
    }
    // A session the server ended (PostgreSQL's driver reads it as closed) or a database found
    // read-only is opened afresh; the statements prepared on it go first.
    dropPrepared();
    m_broken = false;
    m_lastError.clear();
    m_lastSqlError = QSqlError();
    const QString driver = m_settings.backend == Backend::Sqlite ? QStringLiteral("QSQLITE")
                                                                 : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return fail(QStringLiteral("資料庫驅動程式 %1 未安裝").arg(driver));
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driver, m_name);
    if (db.isOpen())
        db.close();
    return m_settings.backend == Backend::Sqlite ? openSqlite(db) : openPostgres(db);
}

bool Connection::openSqlite(QSqlDatabase& db)
{
    const QString file = m_settings.sqliteFile;
    if (file.isEmpty())
        return fail(QStringLiteral("未指定資料庫檔案"));
    // Never create a database by opening it: a typing error in DBSet.INI must not give an empty one.
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("資料庫檔案不存在: %1").arg(file));
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open())
        return fail(db.lastError());
    // Amounts are doubles on SQLite: round() must round their decimal value as PostgreSQL does.
    if (!SqlDialect::installSqliteFunctions(db))
        return fail(QStringLiteral("cannot install the SQL functions on %1").arg(file));
    QSqlQuery q(db);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON",
                               "PRAGMA synchronous=NORMAL"}) {
        if (!q.exec(QString::fromLatin1(pragma)))
            return fail(q.lastError());
    }
    // SQLite gives the files it makes beside the database the database's permissions: made
    // while it was read-only, they would keep every workstation from writing after it is not.
    for (const QString& companion :
         {file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
        const QFileInfo info(companion);
        if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
            QFile::setPermissions(companion, info.permissions() | QFileDevice::WriteOwner);
    }
    return true;
}

bool Connection::openPostgres(QSqlDatabase& db)
{
    if (m_settings.host.isEmpty())
        return fail(QStringLiteral("連線字串未指定伺服器 (Data Source)"));
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    db.setDatabaseName(m_settings.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open())
        return fail(db.lastError());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET client_encoding TO 'UTF8'")))
        return fail(q.lastError());
    // The server's clock (LOCALTIMESTAMP, the stamp of a log record) reads as the workstation's,
    // as SQLite's does. A zone the server does not know leaves the server's own.
    if (q.prepare(QStringLiteral("SELECT set_config('TimeZone', ?, false)"))) {
        q.addBindValue(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        q.exec();
    }
    return true;
}

QSqlDatabase Connection::database()
{
    open();
    return QSqlDatabase::database(m_name, false);
}

bool Connection::beginWrite()
{
    if (!open())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    bool ok = false;
    if (m_settings.backend == Backend::Sqlite) {
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!ok)
            m_lastSqlError = q.lastError();
    } else {
        ok = db.transaction();
        if (!ok)
            m_lastSqlError = db.lastError();
    }
    if (!ok)
        m_lastError = m_lastSqlError.text();
    m_inTransaction = ok;
    return ok;
}

bool Connection::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const bool ok = db.commit();
    if (!ok) {
        m_lastSqlError = db.lastError();
        m_lastError = m_lastSqlError.text();
        db.rollback();
    }
    m_inTransaction = false;
    m_retired.clear();
    return ok;
}

bool Connection::rollback()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const bool ok = db.rollback();
    m_inTransaction = false;
    m_retired.clear();
    return ok;
}

void Connection::dropPrepared()
{
    // A query must not outlive its database: these go before it is closed or removed.
    m_prepared.clear();
    m_retired.clear();
}

QSqlQuery* Connection::preparedQuery(const QString& sql, QSqlError* error)
{
    if (const auto it = m_prepared.find(sql); it != m_prepared.end())
        return it->second.get();
    // A column added to the table would change the number of columns such a statement returns,
    // which SQLite's driver does not expect of a statement it ran before (it writes past its row).
    static const QRegularExpression everyColumn(QStringLiteral(R"((?:^|[\s,.])\*\s*(?:,|FROM\b))"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (everyColumn.match(sql).hasMatch()) {
        if (error)
            *error = QSqlError(QStringLiteral("a statement kept prepared must name its columns"),
                               sql, QSqlError::StatementError);
        return nullptr;
    }
    auto query = std::make_unique<QSqlQuery>(database());
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        if (error)
            *error = query->lastError();
        return nullptr;
    }
    return m_prepared.emplace(sql, std::move(query)).first->second.get();
}

namespace {

/// The server has forgotten the statement, or its plan no longer fits the changed tables: it
/// runs again once prepared anew.
bool isStaleStatement(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    // PostgreSQL: invalid_sql_statement_name ("prepared statement does not exist") and
    // "cached plan must not change result type". SQLite prepares a stale statement again itself.
    return code == QLatin1String("26000") || code == QLatin1String("0A000");
}

} // namespace

QSqlQuery* Connection::execPrepared(const QString& sql, const QVariantList& values,
                                    QSqlError* error)
{
    for (int attempt = 0;; ++attempt) {
        QSqlQuery* query = preparedQuery(sql, error);
        if (!query)
            return nullptr;
        for (int i = 0; i < values.size(); ++i)
            query->bindValue(i, values.at(i));
        if (query->exec())
            return query;
        const QSqlError failed = query->lastError();
        // Whatever failed, the next call starts from a fresh prepare.
        const auto it = m_prepared.find(sql);
        const bool aborted = isPostgres() && m_inTransaction;
        if (aborted)
            m_retired.push_back(std::move(it->second));
        m_prepared.erase(it);
        // Inside a transaction PostgreSQL refuses everything after a failure: a second run could
        // only hide the first error behind "current transaction is aborted".
        if (attempt > 0 || !isStaleStatement(failed) || aborted) {
            if (error)
                *error = failed;
            return nullptr;
        }
    }
}

namespace {

/// SQLite's extended result codes keep the primary code in their low byte; PostgreSQL's codes
/// have five characters.
int sqlitePrimary(const QString& code)
{
    bool isNumber = false;
    const int value = code.size() < 5 ? code.toInt(&isNumber) : 0;
    return isNumber ? value & 0xff : -1;
}

DbError::Kind kindOfCode(const QString& code)
{
    using Kind = DbError::Kind;
    // clang-format off
    static const std::unordered_map<QString, Kind> exact = {
        // SQLite's extended codes
        {QStringLiteral("1555"), Kind::DuplicateKey}, {QStringLiteral("2067"), Kind::DuplicateKey},
        {QStringLiteral("787"), Kind::MissingReference}, {QStringLiteral("1299"), Kind::MissingValue},
        // PostgreSQL's SQLSTATE
        {QStringLiteral("23505"), Kind::DuplicateKey}, {QStringLiteral("23503"), Kind::MissingReference},
        {QStringLiteral("23502"), Kind::MissingValue}, {QStringLiteral("22003"), Kind::ValueTooLarge},
        {QStringLiteral("22001"), Kind::ValueTooLong}, {QStringLiteral("57P01"), Kind::ConnectionLost},
        {QStringLiteral("57P02"), Kind::ConnectionLost}, {QStringLiteral("57P03"), Kind::ConnectionLost},
        {QStringLiteral("53100"), Kind::DiskFull}, {QStringLiteral("25006"), Kind::ReadOnly},
        {QStringLiteral("40P01"), Kind::Busy}, {QStringLiteral("40001"), Kind::Busy},
        {QStringLiteral("55P03"), Kind::Busy}, {QStringLiteral("57014"), Kind::Busy},
    };
    // clang-format on
    if (const auto it = exact.find(code); it != exact.end())
        return it->second;
    if (code.startsWith(QLatin1String("08")))
        return Kind::ConnectionLost; // PostgreSQL's connection exceptions
    switch (sqlitePrimary(code)) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return Kind::Busy;
    case 8: // SQLITE_READONLY
        return Kind::ReadOnly;
    case 10: // SQLITE_IOERR: a write the file system refused
    case 13: // SQLITE_FULL
        return Kind::DiskFull;
    default:
        return Kind::Other;
    }
}

/// On SQLite a column's size is kept by the column's CHECK (Schema), which the failure quotes;
/// the other checks are rules of the table, told by the rule that broke them.
DbError::Kind kindOfSqliteCheck(const QString& text)
{
    if (text.contains(QLatin1String("CHECK constraint failed: length(")))
        return DbError::Kind::ValueTooLong;
    static const QRegularExpression sizeCheck(
        QStringLiteral(R"(CHECK constraint failed: typeof\(\w+\) IN \('integer','(?:real|null)')"));
    return sizeCheck.match(text).hasMatch() ? DbError::Kind::ValueTooLarge : DbError::Kind::Other;
}

} // namespace

DbError DbError::from(const QSqlError& error)
{
    DbError result;
    if (!error.isValid())
        return result;
    result.nativeCode = error.nativeErrorCode();
    result.text = error.text();
    result.kind = result.nativeCode == QLatin1String("275") ? kindOfSqliteCheck(result.text)
                                                            : kindOfCode(result.nativeCode);
    return result;
}

QString DbError::causeText() const
{
    switch (kind) {
    case Kind::ValueTooLarge:
        return QStringLiteral("輸入的值超出欄位的範圍，無法存檔");
    case Kind::ValueTooLong:
        return QStringLiteral("文字超過欄位的長度，無法存檔");
    case Kind::ConnectionLost:
        return QStringLiteral("與資料庫的連線已中斷，請稍後再試");
    case Kind::DiskFull:
        return QStringLiteral("磁碟空間不足或無法寫入，無法存檔");
    case Kind::ReadOnly:
        return QStringLiteral("資料庫為唯讀，無法存檔");
    case Kind::Busy:
        return QStringLiteral("資料正由其他使用者使用中，請稍後再試");
    default:
        return {};
    }
}

QString DbError::told(const QString& own) const
{
    const QString cause = causeText();
    if (cause.isEmpty())
        return own;
    const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return cause + QLatin1Char('\n') +
           (nativeCode.isEmpty() ? QStringLiteral("（%1）").arg(first)
                                 : QStringLiteral("（錯誤代碼 %1：%2）").arg(nativeCode, first));
}

DbError Connection::failure(const QSqlError& error)
{
    return failure(DbError::from(error));
}

DbError Connection::failure(DbError error)
{
    if (!error.isError())
        return error;
    // PostgreSQL's driver reports a session that is gone without a code, as a closed database.
    if (error.kind != DbError::Kind::Refused && isPostgres() && !isOpen())
        error.kind = DbError::Kind::ConnectionLost;
    if (error.kind == DbError::Kind::ConnectionLost || error.kind == DbError::Kind::ReadOnly)
        m_broken = true;
    return error;
}

DbError DbError::refused(const QString& text)
{
    return {Kind::Refused, QStringLiteral("P0001"), text};
}

TransactionGuard::~TransactionGuard()
{
    if (m_active)
        m_connection.rollback();
}

bool TransactionGuard::begin()
{
    m_active = m_connection.beginWrite();
    return m_active;
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    return m_connection.commit();
}

void TransactionGuard::rollback()
{
    if (m_active) {
        m_active = false;
        // A failed save's own rule may have rolled back already.
        if (m_connection.inTransaction())
            m_connection.rollback();
    }
}
