/*
 * Drives the program's whole start-up through RunProgram on the real application object.
 * ModalScript answers the login dialog as a user would, and MessageRecorder captures every message
 * the program shows. Each test first makes a temporary folder the working directory, since
 * start-up reads DBSet.INI from there. That folder holds a good file, a bad one, or none. init and
 * cleanup save and restore the previous directory so one test's folder never leaks into the next.
 * A last data-driven test installs the Qt translation and checks that Qt's own button and menu
 * captions come out in Chinese.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "admin/TUserFrm.h"
#include "app/TMainFrm.h"
#include "app/TStartup.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestDb.h"
#include "widgets/TMessageBoxSink.h"

namespace {

// Returns the first TMainFrm among the top-level widgets, or null when none exists yet, so callers
// must check the result before using it.
TMainFrm* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* frm = qobject_cast<TMainFrm*>(w))
            return frm;
    }
    return nullptr;
}

/// A caption without its keyboard mnemonic: "是(&Y)" and "&Yes" read "是" and "Yes".
QString plain(QString text)
{
    // The alternation removes a parenthesised mnemonic such as "(&Y)" whole, and otherwise drops a
    // lone ampersand. It is static, so the expression is compiled once for all calls.
    static const QRegularExpression mnemonic(QStringLiteral(R"(\(&\w\)|&)"));
    return text.remove(mnemonic).trimmed();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_previousDir = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(m_previousDir); }
    // One row per backend that TestDb offers, so the same start-up runs on each database.
    void managerReachesMainWindow_data() { TestDb::addBackendRows(); }
    void managerReachesMainWindow();
    void missingIniFileReportsAndEndsOnCancel();
    void connectionFailureNamesTheFile();
    void qtTextsReadChinese_data();
    void qtTextsReadChinese();

private:
    QString m_previousDir;
};

void TestStartup::managerReachesMainWindow()
{
    QFETCH(Backend, backend);
    auto db = TestDb::create(backend);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    QTemporaryDir work;
    QFile ini(work.filePath("DBSet.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    // Spaces around the first line and a third line after the second check that start-up trims the
    // first line and reads only two lines.
    ini.write(("  " + db->iniLineOne() + "  \n" + db->iniLineTwo() + "\nignored line\n").toUtf8());
    ini.close();
    QVERIFY(QDir::setCurrent(work.path()));

    MessageRecorder recorder;
    bool mainExistedBeforeLogin = false;
    QString caption;
    bool fullMenu = false;
    // Runs when the login dialog comes up modally. The main window must already exist but stay
    // hidden at that point, so start-up builds it before asking for the login.
    auto loginScript = ModalScript::when<TUserFrm>([&](TUserFrm* login) {
        mainExistedBeforeLogin = mainWindow() && !mainWindow()->isVisible();
        QTest::keyClicks(login->codeEdit(), "admin");
        QTest::keyClicks(login->passwordEdit(), "admin");
        // Queued before the OK click, this runs only once the event loop is free again, after the
        // dialog has closed. It reads the window and then closes it, which is what lets RunProgram
        // return.
        QTimer::singleShot(0, [&] {
            TMainFrm* frm = mainWindow();
            if (!frm) {
                QApplication::exit(1); // no window to close would leave the program running
                return;
            }
            caption = frm->windowTitle();
            fullMenu = frm->menuItem("RLogItem")->isEnabled() && frm->menuItem("VoucherItem")->isVisible()
                       && frm->menuItem("ForwarderItem")->isVisible();
            frm->close();
        });
        QTest::mouseClick(login->okButton(), Qt::LeftButton);
    });
    // Zero is the exit code of a normal run. The queued check exits with 1 when no main window
    // appeared, which fails this comparison.
    QCOMPARE(RunProgram(*qApp), 0);
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('\n')));
    QVERIFY(mainExistedBeforeLogin);
    QCOMPARE(caption, QStringLiteral("禾嶼圖書出版社庫存系統－禾嶼圖書出版社"));
    QVERIFY(fullMenu);
}

void TestStartup::missingIniFileReportsAndEndsOnCancel()
{
    QTemporaryDir work;
    QVERIFY(QDir::setCurrent(work.path()));
    MessageRecorder recorder;
    bool mainShown = false;
    // The code is typed but the INI file is missing, so OK yields an error and leaves the dialog
    // open. Cancel then ends the program, and mainShown is sampled after that.
    auto loginScript = ModalScript::when<TUserFrm>([&](TUserFrm* login) {
        login->codeEdit()->setText("ADMIN");
        QTest::mouseClick(login->okButton(), Qt::LeftButton);
        QTest::mouseClick(login->cancelButton(), Qt::LeftButton);
        mainShown = mainWindow() && mainWindow()->isVisible();
    });
    QCOMPARE(RunProgram(*qApp), 0);
    QVERIFY(!mainShown);
    // The file error, the connection failure when the account list is read, and the OK press.
    QCOMPARE(recorder.messages().size(), 3);
    for (const MessageRecorder::Message& m : recorder.messages())
        QCOMPARE(m.kind, TDialogs::Kind::Error);
    // The file and the folder it was looked for in; then the connection failure in Chinese first.
    const QString first = recorder.messages().at(0).text;
    QVERIFY2(first.startsWith(QStringLiteral("找不到設定檔 DBSet.INI")) &&
                 first.contains(QDir::toNativeSeparators(QDir::currentPath())),
             qPrintable(first));
    QVERIFY2(recorder.messages().at(1).text.startsWith(QStringLiteral("無法連線到資料庫")),
             qPrintable(recorder.messages().at(1).text));
    // A failed start must not leave a PellixDBNEW file in the working folder.
    QVERIFY(!QFile::exists(work.filePath("PellixDBNEW")));
}

void TestStartup::connectionFailureNamesTheFile()
{
    QTemporaryDir work;
    QFile ini(work.filePath("DBSet.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    // The second line names a relative SQLite file that is not there, so the connection fails at
    // the first read.
    ini.write("Provider=SQLite;\nabsent.db\n");
    ini.close();
    QVERIFY(QDir::setCurrent(work.path()));
    MessageRecorder recorder;
    // Rejecting at once means the only recorded message is the connection failure.
    auto loginScript = ModalScript::when<TUserFrm>([](TUserFrm* login) { login->reject(); });
    QCOMPARE(RunProgram(*qApp), 0);
    // The expected text names the file twice. It appears once with native separators and once as
    // Qt's own absolute path, both resolved against the working folder.
    const QString file = QDir::toNativeSeparators(QDir(work.path()).absoluteFilePath("absent.db"));
    QCOMPARE(recorder.texts(),
             QStringList{QStringLiteral("無法連線到資料庫（資料庫檔案 %1）。\n資料庫檔案不存在: %2")
                             .arg(file, QDir(work.path()).absoluteFilePath("absent.db"))});
}

void TestStartup::qtTextsReadChinese_data()
{
    QTest::addColumn<TDialogs::Kind>("kind");
    QTest::addColumn<QStringList>("buttons");
    // Each row pairs a message kind with the captions its box must carry, without mnemonics.
    QTest::newRow("information") << TDialogs::Kind::Information << QStringList{"確定"};
    QTest::newRow("error") << TDialogs::Kind::Error << QStringList{"確定"};
    QTest::newRow("question") << TDialogs::Kind::Question << QStringList{"是", "否"};
    QTest::newRow("question_cancel") << TDialogs::Kind::QuestionCancel << QStringList{"是", "否", "取消"};
    QTest::newRow("error_abort") << TDialogs::Kind::ErrorAbort << QStringList{"終止"};
}

/// The test runs under LANG=C (see its CMake entry): Qt's texts are Chinese all the same.
void TestStartup::qtTextsReadChinese()
{
    QFETCH(TDialogs::Kind, kind);
    QFETCH(QStringList, buttons);
    // The translation must be installed before any box or menu is built, or their captions would
    // keep the C locale's English.
    QVERIFY(InstallQtTranslation(*qApp));

    TMessageBoxSink boxes;
    // Real message boxes replace the current sink for this test; the previous sink is put back
    // once the box has been handled.
    TDialogs::Sink* previous = TDialogs::setSink(&boxes);
    QStringList shown;
    {
        // The inner block ends boxScript's life before the sink is restored, so the script cannot
        // catch a later box.
        auto boxScript = ModalScript::when<QMessageBox>([&shown](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                shown << plain(b->text());
            // Clicking any button closes the box, which lets the show call below return.
            box->buttons().constLast()->click();
        });
        TDialogs::Sink* sink = &boxes;
        sink->show(kind, QStringLiteral("測試"));
    }
    TDialogs::setSink(previous);
    // Both lists are sorted because the order of buttons in a box depends on the platform style.
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);

    // The edit menu of every text field.
    QLineEdit edit;
    // The standard context menu belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator())
            actions << plain(a->text()).section(QLatin1Char('\t'), 0, 0);
    }
    QVERIFY2(actions.contains(QStringLiteral("復原")) && actions.contains(QStringLiteral("貼上")),
             qPrintable(actions.join(u'|')));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
