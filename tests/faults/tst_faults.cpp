// Faults made while documents are typed and saved: a full disk, a read-only database, a server
// that ends the connection, a workstation in another time zone, a schema changed meanwhile. Each
// case checks the rows stored, the message told, and that the same save done again once the
// cause is gone stores the work exactly once.

#include <memory>

#include <unistd.h>

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimeZone>
#include <QtTest>

#include "data/DocumentLifecycle.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "tests/support/AdminRun.h"
#include "tests/support/DemoEnv.h"
#include "tests/support/FileFault.h"
#include "tests/support/MessageRecorder.h"

namespace {

const QString LostConnection = QStringLiteral("與資料庫的連線已中斷，請稍後再試");
const QString DiskFull = QStringLiteral("磁碟空間不足或無法寫入，無法存檔");
const QString ReadOnly = QStringLiteral("資料庫為唯讀，無法存檔");

/// A shipment of the demo company open in its lifecycle, as its window opens it.
struct Shipment
{
    explicit Shipment(Backend backend)
        : env(backend), def(*Schema::docKind(3)), header(*env.dm->DataSetByName(def.headerDataSet)),
          lines(*env.dm->DataSetByName(def.detailDataSet)),
          totals(env.dm->DataSetByName(def.totalsDataSet)),
          life(*env.dm, def, header, &lines, totals)
    {
        header.setSql(
            QStringLiteral("select * from %1 where SArea='C0' order by PNo").arg(def.header));
        if (!header.open() || !lines.open() || (totals && !totals->isActive() && !totals->open()))
            qFatal("cannot open the shipments");
        life.activate();
    }

    int headers()
    {
        return env
            .scalar(QStringLiteral("select count(*) from %1 where SArea='C0'").arg(def.header))
            .toInt();
    }
    int linesOf(int pno)
    {
        return env
            .scalar(QStringLiteral("select count(*) from %1 where SArea='C0' and PNo=?")
                        .arg(def.detail),
                    {pno})
            .toInt();
    }
    /// A new line of `qty` copies of a demo book, typed but not saved.
    bool typeLine(int qty)
    {
        return lines.append() && lines.fieldByName(QStringLiteral("BookNo")).setValue("HY0002") &&
               lines.fieldByName(QStringLiteral("QTY")).setValue(qty);
    }
    /// A new header for a demo customer, typed but not saved.
    bool typeHeader() { return life.insert() && header.fieldByName(def.partner).setValue("A0001"); }
    int pno() { return header.fieldByName(QStringLiteral("PNo")).asInteger(); }

    DemoEnv env;
    MessageRecorder messages;
    const DocKindDef& def;
    TDataSet& header;
    TDataSet& lines;
    TDataSet* totals;
    DocumentLifecycle life;
};

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskKeepsTheLineUnsaved();
    void lostConnection_data();
    void lostConnection();
    void readOnlyDatabase();
    void datesKeepTheirDay();
    void numbersFitTheirColumn_data();
    void numbersFitTheirColumn();
    void branchAddedMeanwhile_data() { TestDb::addBackendRows(); }
    void branchAddedMeanwhile();
};

void TestFaults::fullDiskKeepsTheLineUnsaved()
{
    Shipment s(Backend::Sqlite);
    QVERIFY(s.header.locate({QStringLiteral("PNo")}, {3}));
    QVERIFY(s.life.edit());
    const int stored = s.linesOf(3);
    // Everything written so far goes into the database file: the next commit starts the log anew.
    s.env.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    QVERIFY(s.typeLine(7));
    {
        FileFault full(FileFault::Kind::DiskFull, s.env.db->dir());
        QVERIFY2(full.notMade().isEmpty(), qPrintable(full.notMade()));
        QVERIFY(!s.lines.post());
    }
    QCOMPARE(s.lines.state(), TDataSet::State::Insert);
    QCOMPARE(s.lines.fieldByName(QStringLiteral("QTY")).asInteger(), 7);
    QCOMPARE(s.messages.last().section('\n', 0, 0), DiskFull);
    QCOMPARE(s.linesOf(3), stored);

    // Space again: the same line is stored once.
    QVERIFY2(s.lines.post(), qPrintable(s.messages.texts().join('\n')));
    QCOMPARE(s.linesOf(3), stored + 1);
}

void TestFaults::lostConnection_data()
{
    QTest::addColumn<bool>("duringSave");
    QTest::newRow("between_saves") << false;
    QTest::newRow("during_a_save") << true;
}

void TestFaults::lostConnection()
{
    QFETCH(bool, duringSave);
    if (!TestDb::postgresAvailable())
        QSKIP("no PostgreSQL test server (HEYU_TEST_PG)");
    Shipment s(Backend::Postgres);
    const auto endBackend = [&s] {
        const QVariant pid =
            TestDb::scalar(s.env.dm->MainADOCon, QStringLiteral("select pg_backend_pid()"));
        s.env.scalar(QStringLiteral("select pg_terminate_backend(?)"), {pid});
    };
    QVERIFY(s.typeHeader());
    QVERIFY2(s.life.save(), qPrintable(s.messages.texts().join('\n')));
    const int before = s.headers();

    QVERIFY(s.typeHeader());
    QVERIFY(s.header.fieldByName(QStringLiteral("Remark")).setValue("斷線時打的字"));
    // In the middle of a save the backend goes once the save has begun its transaction and
    // numbered the header.
    bool armed = duringSave;
    TDataSet::chain(s.header.beforePost, [&](TDataSet&) {
        if (std::exchange(armed, false))
            endBackend();
    });
    if (!duringSave)
        endBackend();
    QVERIFY(!s.life.save());
    QCOMPARE(s.messages.last().section('\n', 0, 0), LostConnection);
    QCOMPARE(s.header.state(), TDataSet::State::Insert);
    QCOMPARE(s.header.fieldByName(QStringLiteral("Remark")).asString(),
             QStringLiteral("斷線時打的字"));
    QCOMPARE(s.headers(), before);

    QVERIFY2(s.life.save(), qPrintable(s.messages.texts().join('\n')));
    QCOMPARE(s.headers(), before + 1);
    QCOMPARE(s.env
                 .scalar(QStringLiteral("select count(*) from %1 where Remark=?").arg(s.def.header),
                         {QStringLiteral("斷線時打的字")})
                 .toInt(),
             1);
}

void TestFaults::readOnlyDatabase()
{
    Shipment s(Backend::Sqlite);
    const QString file = s.env.db->settings().sqliteFile;
    // Root writes whatever the permissions say: the case runs as another user.
    const bool asRoot = geteuid() == 0;
    const uid_t nobody = 65534;
    if (asRoot) {
        s.env.dm->MainADOCon.close();
        s.env.check->close();
        QVERIFY(QFile::setPermissions(
            s.env.db->dir(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        for (const QString& f : {file, file + "-wal", file + "-shm"})
            QVERIFY(!QFile::exists(f) || chown(qPrintable(f), nobody, nobody) == 0);
        QVERIFY(seteuid(nobody) == 0);
    }
    QVERIFY2(s.env.check->open(), qPrintable(s.env.check->lastErrorText()));
    const auto restore = qScopeGuard([asRoot] {
        if (asRoot)
            QVERIFY(seteuid(0) == 0);
    });
    const QFileDevice::Permissions writable = QFile::permissions(file);
    const int before = s.headers();

    QVERIFY(QFile::setPermissions(file,
                                  writable & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                               QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    s.env.dm->MainADOCon.close(); // a workstation starting while the file is read-only
    QVERIFY(s.typeHeader());
    QVERIFY(!s.life.save());
    QCOMPARE(s.messages.last().section('\n', 0, 0), ReadOnly);
    QCOMPARE(s.header.state(), TDataSet::State::Insert);

    // Writable again: the same window saves, once, and every file beside the database can be
    // written by its owner (a -shm made meanwhile included).
    QVERIFY(QFile::setPermissions(file, writable));
    QVERIFY2(s.life.save(), qPrintable(s.messages.texts().join('\n')));
    QCOMPARE(s.headers(), before + 1);
    for (const QString& f : {file + "-wal", file + "-shm"})
        QVERIFY2(!QFile::exists(f) || (QFile::permissions(f) & QFileDevice::WriteOwner),
                 qPrintable(f));
}

void TestFaults::datesKeepTheirDay()
{
    if (!TestDb::postgresAvailable())
        QSKIP("no PostgreSQL test server (HEYU_TEST_PG)");
    if (QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::currentDateTimeUtc()) == 0)
        QSKIP("the workstation must be east of the server: run with TZ=Asia/Taipei");
    Shipment s(Backend::Postgres);
    // The server keeps UTC for every session that does not say otherwise.
    s.env.exec(QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'UTC'")
                   .arg(s.env.db->settings().database));
    s.env.dm->MainADOCon.close();
    const int logs = s.env.logCount();

    QVERIFY(s.typeHeader());
    const QDateTime typed(QDate(2026, 12, 14), QTime(0, 30));
    QVERIFY(s.header.fieldByName(QStringLiteral("EDate")).setValue(typed));
    QVERIFY2(s.life.save(), qPrintable(s.messages.texts().join('\n')));
    const int pno = s.pno();
    QCOMPARE(s.env
                 .scalar(QStringLiteral("select to_char(EDate, 'YYYY-MM-DD HH24:MI') from %1 "
                                        "where SArea='C0' and PNo=?")
                             .arg(s.def.header),
                         {pno})
                 .toString(),
             QStringLiteral("2026-12-14 00:30"));
    QVERIFY(s.header.requery());
    QVERIFY(s.header.locate({QStringLiteral("PNo")}, {pno}));
    QCOMPARE(s.header.fieldByName(QStringLiteral("EDate")).asDateTime(), typed);

    // The server's clock stamps the log as the workstation's clock reads.
    QCOMPARE(s.env.logCount(), logs + 1);
    const QDateTime stamped = SqlDialect::toDateTime(
        s.env.scalar(QStringLiteral("select to_char(OPDTime, 'YYYY-MM-DD HH24:MI:SS') from LogRec "
                                    "order by LogNo desc")));
    QVERIFY2(qAbs(stamped.secsTo(QDateTime::currentDateTime())) < 600,
             qPrintable(stamped.toString()));
}

void TestFaults::numbersFitTheirColumn_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("price_three_places") << "Price"
                                  << "12.345" << QVariant(12.35);
        row("price_half_down") << "Price"
                               << "12.344" << QVariant(12.34);
        row("price_too_large") << "Price"
                               << "123456789012345" << QVariant();
        row("copies_beyond_integer") << "QTY"
                                     << "99999999999" << QVariant();
    });
}

void TestFaults::numbersFitTheirColumn()
{
    QFETCH(Backend, backend);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    Shipment s(backend);
    QVERIFY(s.header.locate({QStringLiteral("PNo")}, {3}));
    QVERIFY(s.life.edit());
    QVERIFY(s.typeLine(1));
    const bool taken = s.lines.fieldByName(field).setEditText(typed);
    QCOMPARE(taken, stored.isValid());
    if (!stored.isValid()) {
        QVERIFY2(s.messages.last().contains(QStringLiteral("數值太大")),
                 qPrintable(s.messages.last()));
        return;
    }
    QVERIFY2(s.lines.post(), qPrintable(s.messages.texts().join('\n')));
    const QVariant key = s.lines.fieldByName(QStringLiteral("PDNo")).value();
    QCOMPARE(s.env
                 .scalar(QStringLiteral("select %1 from %2 where PDNo=?").arg(field, s.def.detail),
                         {key})
                 .toDouble(),
             stored.toDouble());
}

void TestFaults::branchAddedMeanwhile()
{
    QFETCH(Backend, backend);
    Shipment s(backend);
    // The workstation has searched and saved: its statements are kept prepared.
    QVERIFY(s.typeHeader());
    QVERIFY2(s.life.save(), qPrintable(s.messages.texts().join('\n')));
    QVERIFY(s.env.dm->MainADOCon.preparedCount() > 0);

    const AdminRun added = admin(QStringList{QStringLiteral("add-branch"), QStringLiteral("C7"),
                                             QStringLiteral("第七分公司")} +
                                 s.env.db->heyuDbTarget());
    QVERIFY2(added.status == 0, qPrintable(added.err));

    // It goes on working: a search, a line and a new document.
    QVERIFY(s.header.requery());
    QVERIFY(s.header.locate({QStringLiteral("PNo")}, {3}));
    QVERIFY(s.life.edit());
    const int lines = s.linesOf(3);
    QVERIFY(s.typeLine(2));
    QVERIFY2(s.lines.post(), qPrintable(s.messages.texts().join('\n')));
    QVERIFY2(s.life.save(), qPrintable(s.messages.texts().join('\n')));
    QCOMPARE(s.linesOf(3), lines + 1);
    const int before = s.headers();
    QVERIFY(s.typeHeader());
    QVERIFY2(s.life.save(), qPrintable(s.messages.texts().join('\n')));
    QCOMPARE(s.headers(), before + 1);
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
