/*
 * Tests the backup and check commands of the administration tool, each run as a separate process
 * through admin(). The central test keeps a Writer thread saving multi-line quotes on its own
 * connection while three backups are taken. It then opens or restores each copy and uses
 * readRestored to confirm that only whole quotes came along, numbered without gaps. SQLite copies
 * are opened directly; PostgreSQL archives go through pg_restore into a fresh database. Other
 * tests check that an existing target file survives, that a failed backup leaves nothing behind,
 * and that check reports each kind of harm that damage() plants without altering a SQLite file.
 */
#include <atomic>
#include <memory>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include "../support/AdminRun.h"
#include "../support/TestDb.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "tools/Backup.h"

namespace {

/// The writer's quotes are numbered from here, clear of the demo company's.
constexpr int FirstWriterNo = 900000;

/// Quote n of the writer has 1 + n % 5 lines, so a restored header shows whether all came along.
int linesOf(int n)
{
    // For example, quote 7 has 1 + 7 % 5 = 3 lines. The cutHeaders query in readRestored uses the
    // same formula in SQL, so both must change together.
    return 1 + n % 5;
}

/**
 * Saves quotes, each header with its lines in one transaction, on a connection of its own, as a
 * clerk keeps saving while the office takes its backup. `committed` counts the quotes whose commit
 * returned.
 */
class Writer
{
public:
    // The connection is made before the thread starts; run uses it from the writer thread until it
    // ends.
    Writer(const TestDb& db, const QString& custNo, const QString& bookNo)
        : m_con(db.connect(QStringLiteral("writer"))), m_custNo(custNo), m_bookNo(bookNo)
    {
        // The thread is created and started last, once every member it reads has been set.
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    ~Writer() { stop(); }

    // The flag is only read between quotes, so the quote in progress is finished, whether
    // committed or failed, before wait returns. The destructor calls this again; waiting on a
    // finished thread returns at once.
    void stop()
    {
        m_stop = true;
        m_thread->wait();
    }
    int committed() const { return m_committed.load(); }
    QString error() const { return m_error; }

private:
    void run()
    {
        // Quote n gets number FirstWriterNo + n. Storing n + 1 only after save succeeds keeps
        // committed equal to the count of quotes whose commit returned. Those quotes are numbered
        // from FirstWriterNo to FirstWriterNo + committed - 1.
        for (int n = 0; !m_stop; ++n) {
            if (!save(n)) {
                // Undoes the quote that failed partway and ends the loop; the reason stays in
                // m_error for the test to read after stop.
                m_con->rollback();
                break;
            }
            m_committed.store(n + 1);
        }
        // A database connection is closed in the thread that opened it.
        m_con.reset();
    }
    bool save(int n)
    {
        if (!m_con->beginWrite())
            return fail(m_con->lastErrorText());
        QSqlQuery q(m_con->database());
        q.prepare(QStringLiteral("INSERT INTO Quote (SArea, PNo, CustNo, EDate, MKind, EComplete) "
                                 "VALUES (?, ?, ?, ?, 0, 0)"));
        q.addBindValue(QStringLiteral("C0"));
        q.addBindValue(FirstWriterNo + n);
        q.addBindValue(m_custNo);
        q.addBindValue(QDateTime::currentDateTime());
        if (!q.exec())
            return fail(q.lastError().text());
        q.prepare(QStringLiteral("INSERT INTO QuoteDetail (SArea, PNo, BookNo, Price, Qty) "
                                 "VALUES (?, ?, ?, 100, ?)"));
        // Every line shares the header's area and number, with a line number running from 1 to
        // linesOf(n).
        for (int line = 1; line <= linesOf(n); ++line) {
            q.addBindValue(QStringLiteral("C0"));
            q.addBindValue(FirstWriterNo + n);
            q.addBindValue(m_bookNo);
            q.addBindValue(line);
            if (!q.exec())
                return fail(q.lastError().text());
        }
        q.finish();
        // A commit that returns true ends the expression. A failed commit records its error and
        // yields false, which makes run roll back.
        return m_con->commit() || fail(m_con->lastErrorText());
    }
    bool fail(const QString& text)
    {
        m_error = text;
        return false;
    }

    std::unique_ptr<Connection> m_con;
    const QString m_custNo;
    const QString m_bookNo;
    std::unique_ptr<QThread> m_thread;
    // Both atomics are shared between the test thread and the writer thread.
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_committed = 0;
    QString m_error; ///< read only after the thread ended
};

/// pg_restore beside the pg_dump heyu-db uses; empty when the client programs are missing.
QString pgRestoreProgram()
{
    const QString dump = Backup::pgDumpProgram();
    // Looks for pg_restore only in the folder that holds the pg_dump the tool would use, so the
    // two programs come from the same client install.
    return dump.isEmpty() ? QString()
                          : QStandardPaths::findExecutable(QStringLiteral("pg_restore"),
                                                           {QFileInfo(dump).absolutePath()});
}

/// Restores a pg_dump archive into the empty database of @p into; the error text when it fails.
QString pgRestore(const QString& archive, const TestDb& into)
{
    const DbSettings& s = into.settings();
    // The server settings travel as the PG* environment variables the client programs read,
    // leaving only the database name and the archive on the command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), s.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(s.port));
    env.insert(QStringLiteral("PGUSER"), s.user);
    env.insert(QStringLiteral("PGPASSWORD"), s.password);
    QProcess restore;
    restore.setProcessEnvironment(env);
    restore.start(pgRestoreProgram(),
                  {QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"),
                   QStringLiteral("--dbname=") + s.database, archive});
    // Gives the restore 120000 ms, two minutes. A timeout, a crash or a non-zero exit code returns
    // Qt's error string followed by the program's error output; an empty result means success.
    if (!restore.waitForFinished(120000) || restore.exitStatus() != QProcess::NormalExit ||
        restore.exitCode() != 0)
        return restore.errorString() + QLatin1Char(' ') +
               QString::fromLocal8Bit(restore.readAllStandardError());
    return {};
}

/// What the writer's quotes look like in a restored copy.
struct Restored
{
    // Every field starts at -1, which is also what the helper below yields when a query gives no
    // value, so a failed query can never pass as zero.
    qint64 headers = -1;
    qint64 highestNo = -1;
    qint64 cutHeaders = -1;  ///< headers whose lines are not all there
    qint64 orphanLines = -1; ///< lines without their header
};

Restored readRestored(Connection& con)
{
    // The default binding counts only rows numbered from FirstWriterNo, leaving the demo company's
    // quotes out.
    const auto number = [&con](const QString& sql, const QVariantList& values = {FirstWriterNo}) {
        const QVariant v = TestDb::scalar(con, sql, values);
        return v.isValid() ? v.toLongLong() : -1;
    };
    Restored r;
    r.headers = number(QStringLiteral("SELECT COUNT(*) FROM Quote WHERE PNo >= ?"));
    // COALESCE turns "no writer quotes" into 0 rather than NULL.
    r.highestNo = number(QStringLiteral("SELECT COALESCE(MAX(PNo), 0) FROM Quote WHERE PNo >= ?"));
    // Counts headers whose line count differs from 1 + (PNo - FirstWriterNo) % 5. For instance,
    // header 900007 must have exactly 3 lines; both placeholders take FirstWriterNo.
    r.cutHeaders =
        number(QStringLiteral("SELECT COUNT(*) FROM Quote h WHERE h.PNo >= ? AND "
                              "(SELECT COUNT(*) FROM QuoteDetail d WHERE d.SArea = h.SArea AND "
                              "d.PNo = h.PNo) <> 1 + (h.PNo - ?) % 5"),
               {FirstWriterNo, FirstWriterNo});
    // Counts writer lines for which no header with the same area and number exists.
    r.orphanLines =
        number(QStringLiteral("SELECT COUNT(*) FROM QuoteDetail d WHERE d.PNo >= ? AND NOT EXISTS "
                              "(SELECT 1 FROM Quote h WHERE h.SArea = d.SArea AND h.PNo = d.PNo)"));
    return r;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    // An unreadable file hashes to an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

/// Files of the folder besides the database's own: a backup's file or a left-over part.
QStringList backupFiles(const QString& dir)
{
    // Hidden files are listed too, and the prefix test drops test.db with any companion files
    // named after it. What is left is whatever a backup wrote, whole or in part.
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString& f) { return f.startsWith(QLatin1String("test.db")); });
    files.removeAll(QStringLiteral("DBSet.INI"));
    return files;
}

// Each value except None names one change that damage() makes to a demo database before check
// runs.
enum class Damage {
    None,
    NewerVersion,
    OlderVersion,
    SecondVersionRow,
    MissingTable,
    MissingColumn,
    DanglingLine,
    GarbagePages,
    GarbageHeader,
};

/// Overwrites @p size bytes at @p offset of a closed SQLite file (its log folded in on closing).
bool overwrite(const QString& path, qint64 offset, qint64 size)
{
    QFile file(path);
    // Refuses when the file is shorter than offset + size, so the file is never lengthened, and
    // fills the range with one fixed byte.
    return file.open(QIODevice::ReadWrite) && file.size() >= offset + size && file.seek(offset) &&
           file.write(QByteArray(size, '\x5a')) == size;
}

// For the version, table, column and dangling-line cases, one SQL statement is run on a fresh
// connection. The two garbage cases close that connection first and then overwrite bytes of the
// closed file. On failure, error receives the database's message when a statement failed or its
// connection would not open.
bool damage(TestDb& db, Damage what, QString* error)
{
    auto con = db.connect(QStringLiteral("damage"));
    if (!con->open()) {
        *error = con->lastErrorText();
        return false;
    }
    const QString file = db.settings().sqliteFile;
    const int version = Schema::version();
    QString sql;
    QVariantList values;
    switch (what) {
    case Damage::None:
        return true;
    case Damage::NewerVersion:
    case Damage::OlderVersion:
        sql = QStringLiteral("UPDATE SchemaInfo SET Version = ?");
        // One above or one below the version this program expects.
        values << (what == Damage::NewerVersion ? version + 1 : version - 1);
        break;
    case Damage::SecondVersionRow:
        sql = QStringLiteral("INSERT INTO SchemaInfo (Version) VALUES (?)");
        values << version;
        break;
    case Damage::MissingTable:
        sql = QStringLiteral("DROP TABLE SubjectCls");
        break;
    case Damage::MissingColumn:
        sql = QStringLiteral("ALTER TABLE Forwarder DROP COLUMN Remark");
        break;
    case Damage::DanglingLine:
        // As a tool of its own would, with the references SQLite checks switched off.
        if (!TestDb::exec(*con, QStringLiteral("PRAGMA foreign_keys=OFF")).isActive())
            return false;
        sql = QStringLiteral("INSERT INTO QuoteDetail (SArea, PNo, BookNo, Qty) "
                             "SELECT 'C0', 999999, MIN(BookNo), 1 FROM Book");
        break;
    case Damage::GarbagePages: {
        // The top page of the books' table: the schema still reads, the table does not.
        const qint64 pageSize =
            TestDb::scalar(*con, QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 root = TestDb::scalar(*con,
                                           QStringLiteral("SELECT rootpage FROM sqlite_master "
                                                          "WHERE type = 'table' AND name = ?"),
                                           {QStringLiteral("Book")})
                                .toLongLong();
        con.reset();
        // Pages are numbered from 1, so page n starts at (n - 1) * pageSize. With a page size of
        // 4096 and root page 5, the write covers bytes 16384 to 20479. Requiring root > 1 keeps
        // page 1, which holds the schema, intact.
        return pageSize > 0 && root > 1 && overwrite(file, (root - 1) * pageSize, pageSize);
    }
    case Damage::GarbageHeader:
        con.reset();
        // The first 100 bytes are the SQLite file header.
        return overwrite(file, 0, 100);
    }
    QSqlQuery q(con->database());
    // Statements that change the schema cannot be prepared on PostgreSQL.
    bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    // Only the two version cases carry a value to bind.
    if (ok && !values.isEmpty()) {
        q.addBindValue(values.first());
        ok = q.exec();
    }
    if (!ok) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void copyWhileSavingHoldsWholeDocuments_data() { TestDb::addBackendRows(); }
    void copyWhileSavingHoldsWholeDocuments();
    void existingFileIsKept();
    void failedBackupLeavesNoFile_data();
    void failedBackupLeavesNoFile();
    void checkReports_data();
    void checkReports();
};

void TestBackup::copyWhileSavingHoldsWholeDocuments()
{
    QFETCH(Backend, backend);
    // Without both client programs there is no way to read a PostgreSQL archive back, so that row
    // is skipped.
    if (backend == Backend::Postgres && pgRestoreProgram().isEmpty())
        QSKIP("pg_dump or pg_restore is not installed");
    auto db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    QString custNo;
    QString bookNo;
    {
        // The block closes this connection before the writer opens its own.
        auto con = db->connect(QStringLiteral("partners"));
        custNo =
            TestDb::scalar(*con, QStringLiteral("SELECT MIN(CustNo) FROM Customer")).toString();
        bookNo = TestDb::scalar(*con, QStringLiteral("SELECT MIN(BookNo) FROM Book")).toString();
    }
    QVERIFY(!custNo.isEmpty() && !bookNo.isEmpty());

    Writer writer(*db, custNo, bookNo);
    // Waits until at least five quotes exist, so the first backup runs against data that is
    // already moving.
    QTRY_VERIFY_WITH_TIMEOUT(writer.committed() >= 5, 30000);
    // Remembered so that the end of the test can show the writer kept saving through all three
    // backups.
    const int firstBefore = writer.committed();
    for (int round = 1; round <= 3; ++round) {
        const QString file = db->dir() + QStringLiteral("/backup-%1").arg(round);
        const int before = writer.committed();
        // before and after are read on either side of the backup process. They bracket the count
        // of quotes committed when the copy began and when it ended.
        const AdminRun r = admin(QStringList{QStringLiteral("backup"), file} << db->heyuDbTarget());
        const int after = writer.committed();
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(file));

        std::unique_ptr<TestDb> restoredDb;
        std::unique_ptr<Connection> con;
        // A SQLite backup is itself a database file, opened directly and checked by the tool. A
        // PostgreSQL backup is an archive restored into a new empty test database.
        if (backend == Backend::Sqlite) {
            con = std::make_unique<Connection>(QStringLiteral("restored-%1").arg(round));
            con->configure(DbConfig::resolve(QStringLiteral("Provider=SQLite"), file));
            const AdminRun check =
                admin({QStringLiteral("check"), QStringLiteral("--sqlite"), file});
            QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
        } else {
            restoredDb = TestDb::postgres();
            QVERIFY(restoredDb);
            const QString restoreError = pgRestore(file, *restoredDb);
            QVERIFY2(restoreError.isEmpty(), qPrintable(restoreError));
            con = restoredDb->connect(QStringLiteral("restored"));
        }
        QVERIFY2(con->open(), qPrintable(con->lastErrorText()));
        const Restored got = readRestored(*con);
        // Every quote committed before the copy began is there; at most the one whose commit was
        // returning as the copy ended is there beyond the count read then.
        QVERIFY2(got.headers >= before && got.headers <= after + 1,
                 qPrintable(QStringLiteral("%1 quotes, committed %2 before and %3 after")
                                .arg(got.headers)
                                .arg(before)
                                .arg(after)));
        // Whole quotes without gaps means numbers run on from FirstWriterNo. For example, 12
        // headers give a highest number of 900011, and 0 headers give the 0 from COALESCE.
        QCOMPARE(got.highestNo, got.headers == 0 ? 0 : FirstWriterNo + got.headers - 1);
        QCOMPARE(got.cutHeaders, 0);
        QCOMPARE(got.orphanLines, 0);
    }
    // More than five quotes beyond firstBefore shows the writer was not stalled by the backups.
    QTRY_VERIFY_WITH_TIMEOUT(writer.committed() > firstBefore + 5, 30000);
    writer.stop();
    QVERIFY2(writer.error().isEmpty(), qPrintable(writer.error()));
}

void TestBackup::existingFileIsKept()
{
    auto db = TestDb::sqlite();
    QVERIFY(db->createSchema());
    const QString file = db->dir() + QStringLiteral("/monday.db");
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("Monday's backup");
    old.close();

    const AdminRun r = admin(QStringList{QStringLiteral("backup"), file} << db->heyuDbTarget());
    // Exit status 1 with "already exists", and the old contents still there byte for byte, show
    // that the existing file was not overwritten.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("already exists")), qPrintable(r.err));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("Monday's backup"));
    // The folder holds nothing beyond the database files, the INI file and the old backup.
    QCOMPARE(backupFiles(db->dir()), QStringList{QStringLiteral("monday.db")});
}

enum class Failure { MissingDatabase, NotADatabase, NoPgDump, UnknownPgDatabase };
Q_DECLARE_METATYPE(Failure)

void TestBackup::failedBackupLeavesNoFile_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("said");
    QTest::newRow("sqlite_file_missing") << Failure::MissingDatabase << "does not exist";
    QTest::newRow("sqlite_not_a_database") << Failure::NotADatabase << "not a database";
    QTest::newRow("postgres_without_pg_dump") << Failure::NoPgDump << "pg_dump not found";
    QTest::newRow("postgres_unknown_database") << Failure::UnknownPgDatabase << "does not exist";
}

void TestBackup::failedBackupLeavesNoFile()
{
    QFETCH(Failure, failure);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QStringList target;
    const QString ini = dir.filePath(QStringLiteral("DBSet.INI"));
    const auto writeIni = [&ini](const QString& lineOne, const QString& lineTwo) {
        QFile file(ini);
        return file.open(QIODevice::WriteOnly) &&
               file.write((lineOne + QLatin1Char('\n') + lineTwo + QLatin1Char('\n')).toUtf8()) > 0;
    };
    std::unique_ptr<TestDb> server;
    switch (failure) {
    case Failure::MissingDatabase:
        target << QStringLiteral("--sqlite") << dir.filePath(QStringLiteral("test.db"));
        break;
    case Failure::NotADatabase: {
        QFile text(dir.filePath(QStringLiteral("test.db")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // 8192 bytes of one letter: a file of the right name that is not a SQLite database.
        text.write(QByteArray(8192, 'x'));
        text.close();
        target << QStringLiteral("--sqlite") << text.fileName();
        break;
    }
    case Failure::NoPgDump:
        // Never reached: the missing program is noticed before any connection.
        QVERIFY(writeIni(QStringLiteral("Data Source=127.0.0.1,1;User ID=u;Password=p;"),
                         QStringLiteral("stock")));
        // Points the tool at the empty temporary folder as its PostgreSQL program folder, so
        // pg_dump cannot be found there.
        qputenv("HEYU_PG_BINDIR", dir.path().toLocal8Bit());
        target << QStringLiteral("--config") << ini;
        break;
    case Failure::UnknownPgDatabase:
        server = TestDb::postgres();
        if (!server)
            QSKIP("no PostgreSQL test server (HEYU_TEST_PG)");
        if (Backup::pgDumpProgram().isEmpty())
            QSKIP("pg_dump is not installed");
        // The server is reachable, but the "_gone" suffix names a database it does not have.
        QVERIFY(writeIni(server->iniLineOne(), server->iniLineTwo() + QStringLiteral("_gone")));
        target << QStringLiteral("--config") << ini;
        break;
    }
    const QString file = dir.filePath(QStringLiteral("backup"));
    const AdminRun r = admin(QStringList{QStringLiteral("backup"), file} << target);
    // Cleared straight after the run so later rows find pg_dump again.
    qunsetenv("HEYU_PG_BINDIR");
    QCOMPARE(r.status, 1);
    // Every failure must be a single line starting with the tool's prefix.
    QVERIFY2(r.err.startsWith(QStringLiteral("heyu-db: ")) && r.err.count(QLatin1Char('\n')) == 1,
             qPrintable(r.err));
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    // With the database and INI files filtered out, any remaining entry would be a file the failed
    // backup wrote.
    QCOMPARE(backupFiles(dir.path()), QStringList());
}

void TestBackup::checkReports_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("said");
    const int version = Schema::version();
    // The lambda receives a row maker for each backend TestDb provides, so these cases run on
    // every backend.
    TestDb::addBackendCases([version](const TestDb::CaseRow& row) {
        row("sound") << Damage::None << QStringLiteral("no problems found");
        row("version_newer") << Damage::NewerVersion
                             << QStringLiteral("schema version %1 is newer than this program's %2")
                                    .arg(version + 1)
                                    .arg(version);
        row("version_older")
            << Damage::OlderVersion
            << QStringLiteral("older than this program's %1: run heyu-db upgrade").arg(version);
        row("second_version_row") << Damage::SecondVersionRow
                                  << QStringLiteral("SchemaInfo holds 2 rows instead of one");
        row("table_dropped") << Damage::MissingTable << QStringLiteral("missing table SubjectCls");
        row("column_dropped") << Damage::MissingColumn
                              << QStringLiteral("missing column Forwarder.Remark");
    });
    // PostgreSQL keeps its pages and references itself.
    QTest::newRow("sqlite_line_without_header")
        << Backend::Sqlite << Damage::DanglingLine
        << QStringLiteral("refers to a missing row of Quote\n");
    // An overwritten table page surfaces in the integrity part of the report, hence the match on
    // the line start.
    QTest::newRow("sqlite_table_pages_overwritten")
        << Backend::Sqlite << Damage::GarbagePages << QStringLiteral("\nintegrity: ");
    QTest::newRow("sqlite_file_header_overwritten")
        << Backend::Sqlite << Damage::GarbageHeader << QStringLiteral("file is not a database");
}

void TestBackup::checkReports()
{
    QFETCH(Backend, backend);
    QFETCH(Damage, damage);
    QFETCH(QString, said);
    auto db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    QVERIFY2(::damage(*db, damage, &error), qPrintable(error));
    // Hashed after damaging and before check, so the comparison at the end shows that check
    // changed no byte of the file.
    const QByteArray before =
        backend == Backend::Sqlite ? fileHash(db->settings().sqliteFile) : QByteArray();

    const AdminRun r = admin(QStringList{QStringLiteral("check")} << db->heyuDbTarget());
    QVERIFY2((r.out + r.err).contains(said), qPrintable(r.out + r.err));
    // Only a sound database exits with 0; every planted fault must give 1.
    QCOMPARE(r.status, damage == Damage::None ? 0 : 1);
    if (damage == Damage::None) {
        QVERIFY2(
            r.out.startsWith(
                QStringLiteral("schema version %1, this program's %1\n").arg(Schema::version())),
            qPrintable(r.out));
        QCOMPARE(r.err, QString());
    } else {
        QVERIFY2(r.err.startsWith(QStringLiteral("heyu-db: ")) &&
                     r.err.count(QLatin1Char('\n')) == 1,
                 qPrintable(r.err));
    }
    if (backend == Backend::Sqlite)
        QCOMPARE(fileHash(db->settings().sqliteFile), before);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
