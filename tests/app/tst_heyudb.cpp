/*
 * Runs the admin command-line tool through the admin() helper and checks its exit status, its
 * error output and the database it leaves behind. One test builds the demo on a fresh SQLite file
 * and queries it over a separate connection. A data-driven test feeds bad argument lists. The last
 * test writes a two-line DBSet.INI for each backend, runs demo through it twice, and checks that
 * the second run fails while the user count stays at its first-run value.
 */
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "../support/AdminRun.h"
#include "../support/TestDb.h"

class TestHeyuDb : public QObject
{
    Q_OBJECT
private slots:
    void demoOnSqliteFile();
    void errors_data();
    void errors();
    void demoThroughConfig_data() { TestDb::addBackendRows(); }
    void demoThroughConfig();
};

void TestHeyuDb::demoOnSqliteFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("demo.db");
    // Only the status is checked here; the queries below confirm that the tables exist and hold
    // the demo rows.
    QCOMPARE(admin({"demo", "--sqlite", file}).status, 0);
    Connection con("check");
    // A separate connection named "check" reads what the tool wrote, resolving the same SQLite
    // provider line against the file path.
    con.configure(DbConfig::resolve("Provider=SQLite;", file));
    QSqlQuery q(con.database());
    VERIFY_SQL(q, q.exec("SELECT COUNT(*) FROM Vendor WHERE Alliance = 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    // The rows counted are users with a hash and no plain password; the test asks for at least
    // four rather than an exact count.
    VERIFY_SQL(q, q.exec("SELECT COUNT(*) FROM UserPass WHERE UsHash <> '' AND (UsPass IS NULL OR UsPass = '')"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toInt() >= 4);
    // Only the row's existence is checked, which still needs all three named stock columns to
    // exist.
    VERIFY_SQL(q, q.exec("SELECT StockC0, StockC1, StockC2 FROM Book WHERE BookNo = 'HY0001'"));
    QVERIFY(q.next());
}

void TestHeyuDb::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no_command") << QStringList{} << 2;
    QTest::newRow("unknown_command") << QStringList{"drop"} << 2;
    QTest::newRow("missing_target") << QStringList{"init"} << 2;
    QTest::newRow("config_file_missing") << QStringList{"init", "--config", "/nonexistent/DBSet.INI"} << 2;
    // Usage problems exit with 2, while a valid command that fails on its target exits with 1.
    QTest::newRow("folder_missing") << QStringList{"init", "--sqlite", "/nonexistent/dir/x.db"} << 1;
}

void TestHeyuDb::errors()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const AdminRun r = admin(args);
    QCOMPARE(r.status, exitCode);
    // Every failure must also write some non-blank text to stderr.
    QVERIFY(!r.err.trimmed().isEmpty());
}

void TestHeyuDb::demoThroughConfig()
{
    QFETCH(Backend, backend);
    auto db = TestDb::create(backend);
    QTemporaryDir dir;
    QFile ini(dir.filePath("DBSet.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // A relative database file is taken beside the DBSet.INI it is named in.
    const QString lineTwo = backend == Backend::Sqlite ? QStringLiteral("company.db") : db->iniLineTwo();
    ini.write((db->iniLineOne() + "\n" + lineTwo + "\n").toUtf8());
    ini.close();
    // An empty company.db is created beside the INI so the relative name written into it refers to
    // an existing file.
    if (backend == Backend::Sqlite) {
        QFile f(dir.filePath("company.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(admin({"demo", "--config", ini.fileName()}).status, 0);

    // Run twice: the schema exists, one clear line, non-zero, nothing changed.
    const AdminRun again = admin({"demo", "--config", ini.fileName()});
    QCOMPARE(again.status, 1);
    // Exactly one newline means the second run reports a single line.
    QCOMPARE(again.err.count('\n'), 1);

    DbSettings s = db->settings();
    if (backend == Backend::Sqlite)
        s.sqliteFile = dir.filePath("company.db");
    Connection con("check");
    con.configure(s);
    QSqlQuery q(con.database());
    VERIFY_SQL(q, q.exec("SELECT COUNT(*) FROM UserPass"));
    QVERIFY(q.next());
    // Five is the count after the first run, so the second run added no users.
    QCOMPARE(q.value(0).toInt(), 5);
}

QTEST_GUILESS_MAIN(TestHeyuDb)
#include "tst_heyudb.moc"
