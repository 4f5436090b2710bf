// Runs from the bin folder of an installed tree (the test copies it there): the programs and the
// forms are the installed ones, the working folder and the user's data folder are elsewhere.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "data/TMainDM.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/WordDocument.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReportFakes.h"

class TestInstalledPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void findsInstalledFormsAndPrints();
    void userFormComesFirst();

private:
    // The forms folder is found relative to the test binary's own folder. cleanPath folds away the
    // "..", so the path compares equal to what TemplatePath returns.
    QString installedForms() const
    {
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/heyu-stock/Report");
    }

    // The three folders are the working folder (demo database and DBSet.INI), the user's data
    // folder named by HEYU_DATA_DIR, and the folder the printed documents go to. All three are
    // removed when the test object goes away.
    QTemporaryDir m_work;
    QTemporaryDir m_userData;
    QTemporaryDir m_out;
    QString m_previousDir;
};

void TestInstalledPrint::initTestCase()
{
    // heyu-db must sit next to this test. Otherwise every test stops here with the message.
    const QString heyuDb = QDir(QCoreApplication::applicationDirPath()).filePath("heyu-db");
    QVERIFY2(QFile::exists(heyuDb), "run this test from the bin folder of an installed tree");
    // Only the installed forms may be found.
    qunsetenv("HEYU_REPORT_DIR");
    // The user data folder starts empty, so the first print test can only find installed forms.
    // userFormComesFirst adds a form to it later.
    qputenv("HEYU_DATA_DIR", m_userData.path().toUtf8());

    QProcess demo;
    demo.setWorkingDirectory(m_work.path());
    demo.start(heyuDb, {"demo", "--sqlite", "heyu-demo.db"});
    // The demo database may take a while to build, so the process gets two minutes.
    QVERIFY(demo.waitForFinished(120000));
    QVERIFY2(demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0,
             demo.readAllStandardError().constData());
    QFile ini(m_work.filePath("DBSet.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // DBSet.INI holds two lines: the provider line and the database file. The file name is
    // relative to the working folder.
    ini.write("Provider=SQLite;\nheyu-demo.db\n");
    ini.close();
    m_previousDir = QDir::currentPath();
    // The current folder changes only after the demo is built. The old folder is kept so
    // cleanupTestCase can return to it.
    QVERIFY(QDir::setCurrent(m_work.path()));
}

void TestInstalledPrint::cleanupTestCase() { QDir::setCurrent(m_previousDir); }

void TestInstalledPrint::findsInstalledFormsAndPrints()
{
    MessageRecorder messages;
    TMainDM dm;
    QVERIFY(dm.ConfigureConnection());
    UserAccount clerk;
    clerk.code = "CLERK";
    clerk.area = "C0";
    clerk.priv = "0000000000000000";
    dm.SetLogin(clerk);
    FakeDesktop desktop;
    TReportDM reports(dm, desktop);
    reports.SetOutputFolder(m_out.path());
    // A ".dot" name is asked for, and the ".dotx" file in the installed forms folder is returned.
    QCOMPARE(reports.TemplatePath("CustReport.dot"), installedForms() + "/CustReport.dotx");

    QSqlQuery q(dm.MainADOCon.database());
    QVERIFY(q.exec("SELECT CustNo, CustName, Contact, CTel, CFax, CAddress, Remark FROM Customer "
                   "ORDER BY CustNo"));
    RecordTable customers = RecordTable::fromQuery(q);
    QVERIFY(customers.recordCount() > 0);
    reports.PrintMasterList(customers, nullptr, 0);
    QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join('\n')));
    // The fake desktop records each document the report asks to open. Exactly one must be opened.
    QCOMPARE(desktop.opened.size(), 1);
    office::WordDocument printed;
    QString error;
    QVERIFY2(printed.open(desktop.opened.first(), &error), qPrintable(error));
    // The printed table has one row per customer plus one header row. For example, 5 customers
    // give 6 rows.
    QCOMPARE(printed.table(1).rowCount(), customers.recordCount() + 1);
    customers.first();
    // The first customer lands in row 2, column 1, because row 1 is the header.
    QCOMPARE(printed.table(1).text(2, 1), customers.text("CustNo"));
}

void TestInstalledPrint::userFormComesFirst()
{
    // A copy of the installed form is put in the user data folder's Report subfolder. TemplatePath
    // must prefer it over the installed one.
    QVERIFY(QDir().mkpath(m_userData.filePath("Report")));
    const QString own = m_userData.filePath("Report/CustReport.dotx");
    QVERIFY(QFile::copy(installedForms() + "/CustReport.dotx", own));
    TMainDM dm;
    FakeDesktop desktop;
    TReportDM reports(dm, desktop);
    QCOMPARE(reports.TemplatePath("CustReport.dot"), QFileInfo(own).absoluteFilePath());
    // BookReport has no user copy, so it still resolves to the installed form.
    QCOMPARE(reports.TemplatePath("BookReport.dot"), installedForms() + "/BookReport.dotx");
}

QTEST_GUILESS_MAIN(TestInstalledPrint)
#include "tst_installedprint.moc"
