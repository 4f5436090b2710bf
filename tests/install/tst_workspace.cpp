/*
 * Drives TWorkspace, which picks and enters the folder the program works in, by scripting its
 * modal TWorkspaceDlg and the QFileDialog windows it opens through ModalScript. Each test then
 * checks the current folder, the files left there, the saved settings and the recorded messages.
 * init() gives each test a fresh temporary root: HEYU_DATA_DIR points at its "data" subfolder,
 * which is the expected default folder, and the settings go to an INI file in that root. cleanup()
 * restores the current folder and the environment so tests do not see each other's state.
 * connectsHere() is the final check that the chosen folder really opens a database that has the
 * schema.
 */
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "admin/TWorkspace.h"
#include "admin/TWorkspaceDlg.h"
#include "data/DbConfig.h"
#include "data/Schema.h"
#include "data/TMainDM.h"
#include "tests/support/FileFault.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestDb.h"

namespace {

// The button is looked up by object name. If it is missing, QVERIFY2 fails the test but returns
// only from this helper, so the caller goes on.
void click(QWidget* window, const char* button)
{
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

/// Picks @p path in the file dialog the button opens, typed into its file name box as a user
/// does. selectFile() would not do: it leaves a box that has the focus as it is, so the dialog
/// found nothing chosen and stayed open whenever its focus had arrived first.
void pickIn(QWidget* window, const char* button, const QString& path)
{
    // The script stays alive in this local while click() runs, and click() is what opens the file
    // dialog.
    auto picked = ModalScript::when<QFileDialog>([path](QFileDialog* files) {
        // The line edit is found by object name inside the Qt-built file dialog. The test fails
        // here if that widget is not present.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        static_cast<QDialog*>(files)->accept(); // as the dialog's own button does
    });
    click(window, button);
}

void writeFile(const QString& path, const QByteArray& text)
{
    // The file is truncated. It is closed, and so flushed, when f goes out of scope.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

/// The main data module as the program makes it in the current folder; connects and checks the
/// schema is there.
bool connectsHere()
{
    // A TMainDM made here reads the connection settings from the current folder. The && chain
    // stops at the first step that fails.
    TMainDM dm;
    return dm.ConfigureConnection() && dm.MainADOCon.open() && Schema::exists(dm.MainADOCon);
}

} // namespace

class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultIsPerUserDataFolder();
    void demoChosen();
    void iniChosen_data() { TestDb::addBackendRows(); }
    void iniChosen();
    void cancelledCreatesNothing();
    void otherFolderRememberedForNextStart();
    void unusableFolderIsReported();
    void iniCopyFaultKeepsTheOldOne_data() { FileFault::addRows(); }
    void iniCopyFaultKeepsTheOldOne();

private:
    // These are unique_ptrs so that init() can make a fresh folder and settings file for each
    // test, and cleanup() can drop them in a chosen order.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QSettings> m_settings;
    QString m_previousDir;
    QByteArray m_previousData;
};

void TestWorkspace::init()
{
    m_previousDir = QDir::currentPath();
    // qgetenv returns a null QByteArray when the variable is unset. cleanup() uses that to tell
    // "unset" apart from "set but empty".
    m_previousData = qgetenv("HEYU_DATA_DIR");
    m_root = std::make_unique<QTemporaryDir>();
    qputenv("HEYU_DATA_DIR", m_root->filePath("data").toUtf8());
    m_settings = std::make_unique<QSettings>(m_root->filePath("settings.conf"), QSettings::IniFormat);
}

void TestWorkspace::cleanup()
{
    // The current folder moves back first, because a test may have left it inside the temporary
    // root that is about to be removed.
    QDir::setCurrent(m_previousDir);
    // The settings go before the root, so any pending write to settings.conf happens while its
    // folder still exists.
    m_settings.reset();
    m_root.reset();
    if (m_previousData.isNull())
        qunsetenv("HEYU_DATA_DIR");
    else
        qputenv("HEYU_DATA_DIR", m_previousData);
}

void TestWorkspace::defaultIsPerUserDataFolder()
{
    TWorkspace workspace(*m_settings);
    // The default folder need not exist yet, and a folder without DBSet.INI reports no INI.
    QCOMPARE(workspace.folder(), m_root->filePath("data"));
    QVERIFY(!workspace.hasIni());
}

void TestWorkspace::demoChosen()
{
    MessageRecorder recorder;
    TWorkspace workspace(*m_settings);
    auto demo = ModalScript::when<TWorkspaceDlg>([](TWorkspaceDlg* dlg) { click(dlg, "DemoBtn"); });
    QVERIFY(workspace.enter());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    QCOMPARE(QDir::currentPath(), m_root->filePath("data"));
    // Relative names are checked against the current folder, which enter() has just moved to the
    // data folder.
    QVERIFY(QFile::exists("heyu-demo.db"));
    QVERIFY(connectsHere());

    // Only DBSet.INI deleted: the demo database is used again, with the rows it holds.
    {
        // The dataset module is scoped so that it ends before DBSet.INI is removed and enter()
        // runs again.
        TMainDM dm;
        QVERIFY(dm.ConfigureConnection() && dm.MainADOCon.open());
        // This marker table shows the second enter() reused the existing database file. A newly
        // built demo database would not have it.
        QVERIFY(dm.MainADOCon.database().exec("CREATE TABLE KeptMarker (x INTEGER)").isActive());
    }
    QVERIFY(QFile::remove("DBSet.INI"));
    // The second enter() starts from the same folder the first one did.
    QDir::setCurrent(m_previousDir);
    auto demoAgain =
        ModalScript::when<TWorkspaceDlg>([](TWorkspaceDlg* dlg) { click(dlg, "DemoBtn"); });
    QVERIFY(workspace.enter());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    TMainDM dm;
    QVERIFY(dm.ConfigureConnection());
    QVERIFY2(dm.MainADOCon.open(), qPrintable(dm.MainADOCon.lastErrorText()));
    QVERIFY(dm.MainADOCon.database().tables().contains("KeptMarker"));
}

void TestWorkspace::iniChosen()
{
    QFETCH(Backend, backend);
    auto db = TestDb::create(backend);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    // The user's file names an embedded database relative to itself; the copy must still find it.
    const QString iniLineTwo = backend == Backend::Sqlite
                                   ? QDir(m_root->path()).relativeFilePath(db->settings().sqliteFile)
                                   : db->iniLineTwo();
    const QString chosen = m_root->filePath("DBSet.INI");
    writeFile(chosen, (db->iniLineOne() + "\n" + iniLineTwo + "\n").toUtf8());

    MessageRecorder recorder;
    TWorkspace workspace(*m_settings);
    auto pick = ModalScript::when<TWorkspaceDlg>(
        [chosen](TWorkspaceDlg* dlg) { pickIn(dlg, "IniBtn", chosen); });
    QVERIFY(workspace.enter());
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    QCOMPARE(QDir::currentPath(), m_root->filePath("data"));
    QVERIFY(QFile::exists("DBSet.INI"));
    // Choosing an INI must not also build the demo database.
    QVERIFY(!QFile::exists("heyu-demo.db"));
    QVERIFY(connectsHere());
}

void TestWorkspace::cancelledCreatesNothing()
{
    MessageRecorder recorder;
    TWorkspace workspace(*m_settings);
    // The file dialog cancelled first, then the workspace dialog.
    auto cancel = ModalScript::when<TWorkspaceDlg>([](TWorkspaceDlg* dlg) {
        {
            auto noFile =
                ModalScript::when<QFileDialog>([](QFileDialog* files) { files->reject(); });
            click(dlg, "IniBtn");
        }
        click(dlg, "CancelBtn");
    });
    QVERIFY(!workspace.enter());
    QVERIFY(recorder.messages().isEmpty());
    QCOMPARE(QDir::currentPath(), m_previousDir);
    // A cancelled dialog neither creates the default folder nor saves a workspace folder in the
    // settings.
    QVERIFY(!QFileInfo::exists(m_root->filePath("data")));
    QVERIFY(!m_settings->contains("workspace/folder"));
}

void TestWorkspace::otherFolderRememberedForNextStart()
{
    // The folder name contains a space, so the path must survive being stored and read back.
    const QString other = m_root->filePath("shared office");
    QVERIFY(QDir().mkpath(other));
    MessageRecorder recorder;
    {
        TWorkspace first(*m_settings);
        auto moveAndDemo = ModalScript::when<TWorkspaceDlg>([other](TWorkspaceDlg* dlg) {
            pickIn(dlg, "FolderBtn", other);
            click(dlg, "DemoBtn");
        });
        QVERIFY(first.enter());
    }
    QCOMPARE(QDir::currentPath(), other);
    QVERIFY(QFile::exists(QDir(other).filePath("DBSet.INI")));
    // When another folder is chosen, the default data folder is never created.
    QVERIFY(!QFileInfo::exists(m_root->filePath("data")));

    // The next start goes straight there: no dialog, nothing asked.
    QDir::setCurrent(m_previousDir);
    // A separate QSettings is opened over the same file, as the next program start would open it.
    QSettings reread(m_root->filePath("settings.conf"), QSettings::IniFormat);
    TWorkspace second(reread);
    QCOMPARE(second.folder(), other);
    // No dialog script is set up here, so enter() has to succeed without showing the workspace
    // dialog.
    QVERIFY(second.enter());
    QCOMPARE(QDir::currentPath(), other);
    QVERIFY(recorder.messages().isEmpty());
    QVERIFY(connectsHere());
}

void TestWorkspace::unusableFolderIsReported()
{
    // A folder that cannot hold the database: a file stands where the folder should be.
    writeFile(m_root->filePath("data"), "not a folder");
    MessageRecorder recorder;
    TWorkspace workspace(*m_settings);
    // The Demo click fails and shows one error. Cancel then closes the dialog, so enter() returns
    // false.
    auto failThenCancel = ModalScript::when<TWorkspaceDlg>([](TWorkspaceDlg* dlg) {
        click(dlg, "DemoBtn");
        click(dlg, "CancelBtn");
    });
    QVERIFY(!workspace.enter());
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.lastKind(), TDialogs::Kind::Error);
    QVERIFY2(recorder.last().startsWith(QStringLiteral("無法建立工作資料夾")), qPrintable(recorder.last()));
    QCOMPARE(QDir::currentPath(), m_previousDir);
}

void TestWorkspace::iniCopyFaultKeepsTheOldOne()
{
    QFETCH(FileFault::Kind, fault);
    QFETCH(QString, cause);
    const QString folder = m_root->filePath("data");
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath("DBSet.INI");
    // The old INI names a relative database file, and the chosen one an absolute path. If the
    // contents were mixed up, the comparison at the end would show it.
    const QByteArray old = "Provider=SQLite;\nheyu-demo.db\n";
    writeFile(target, old);
    // A database named by its full path: the chosen file is copied as it is.
    const QString chosen = m_root->filePath("DBSet.INI");
    writeFile(chosen, "Provider=SQLite;\n/srv/heyu/stock.db\n");

    MessageRecorder recorder;
    TWorkspace workspace(*m_settings);
    {
        // The fault is active only inside this block. The rows come from FileFault::addRows. When
        // the fault cannot be set up on this system, the row is skipped with the reason.
        FileFault made(fault, folder);
        if (!made.notMade().isEmpty())
            QSKIP(qPrintable(made.notMade()));
        QVERIFY(!workspace.copyIni(chosen));
    }
    // The expected text is built from the target's path with native separators, followed by the
    // fault row's cause.
    QCOMPARE(recorder.texts(), QStringList{"無法複製 DBSet.INI：無法寫入" +
                                           QDir::toNativeSeparators(target) + "：" + cause});
    QCOMPARE(recorder.lastKind(), TDialogs::Kind::Error);
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    // The folder must hold only DBSet.INI. Hidden files are listed too, so no leftover temporary
    // file escapes the check.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"DBSet.INI"});
}

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
