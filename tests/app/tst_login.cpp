/*
 * Tests TLogin's account checks and the TUserFrm login window against the demo database, on SQLite
 * and also on Postgres when a server is available. A MessageRecorder captures every dialog's text
 * and kind, so each test compares exactly what the user would have seen. fixture() builds one demo
 * database per backend on first use, adds the GHOST user, and shares it with every later test.
 * Attempt sequences check trimming, letter case, the empty-code rule and the three-failure limit.
 * Other tests cover replacing a plain password with a hash, branch columns and caption, the
 * window's layout and input, and connection failures.
 */
#include <map>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "admin/TUserFrm.h"
#include "data/PasswordHash.h"
#include "data/TLogin.h"
#include "data/TMainDM.h"
#include "../support/MessageRecorder.h"
#include "../support/TestDb.h"

namespace {

// Exact message texts TLogin shows; the tests compare them character for character.
const QString UnknownCode = QStringLiteral("使用者代碼錯誤");
const QString WrongPassword = QStringLiteral("密碼錯誤");
const QString EnterCode = QStringLiteral("請輸入使用者代號");
const QString TooMany = QStringLiteral("錯誤超過三次，系統結束");

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void legacyPasswordIsUpgradedOnce_data() { TestDb::addBackendRows(); }
    void legacyPasswordIsUpgradedOnce();
    void branchUserGetsBranchColumnsAndCaption();
    void windowLayout();
    void windowDrivenByKeysAndClicks();
    void windowEndsAfterThreeFailures();
    void connectionFailureNeverCountsAnAttempt();
    void connectionFailureSaysWhereInChinese_data();
    void connectionFailureSaysWhereInChinese();

private:
    TestDb& fixture(Backend backend);
    // Kept for the life of the test object, so each backend's demo data is loaded once and shared
    // by every test.
    std::map<Backend, std::unique_ptr<TestDb>> m_dbs;
};

/// The demo company plus a user of a branch that has no Vendor row.
TestDb& TestLogin::fixture(Backend backend)
{
    // operator[] inserts an empty pointer on first use for a backend, which makes the branch below
    // build it.
    auto& db = m_dbs[backend];
    if (!db) {
        db = TestDb::create(backend);
        QString error;
        // qFatal stops the whole run, since every test that calls fixture depends on this data.
        if (!db->loadDemo(&error))
            qFatal("demo data: %s", qPrintable(error));
        Connection con(QStringLiteral("fixture"));
        con.configure(db->settings());
        QSqlQuery q(con.database());
        // GHOST has the right plain password 'ghost' but sits in area C9; the
        // branch_without_vendor_row case expects UnknownCode for it anyway.
        if (!q.exec(QStringLiteral("INSERT INTO UserPass (UsCode, UsName, UsPass, SArea, UsPriv, UsHash) "
                                   "VALUES ('GHOST', '無名', 'ghost', 'C9', '1FFFFF7777771727', '')")))
            qFatal("fixture: %s", qPrintable(q.lastError().text()));
    }
    return *db;
}

void TestLogin::sequences_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QStringList>("attempts"); // "code|password"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("loggedInAs");

    struct Case
    {
        const char* name;
        QStringList attempts;
        QStringList messages;
        QString loggedInAs;
    };
    // Each case gives the attempts in order, the messages expected across all of them, and the
    // code logged in at the end, or empty for none. For example, empty_code_never_counts makes
    // five empty-code attempts, each giving EnterCode, and the sixth still logs in, so empty codes
    // do not count. fourth_ok_ends_even_when_right fails three times, so the correct fourth
    // attempt still gets TooMany and no login.
    const QList<Case> cases = {
        {"code_ignores_letter_case", {"admin|admin"}, {}, "ADMIN"},
        {"password_is_exact", {"ADMIN|Admin"}, {WrongPassword}, ""},
        {"blanks_around_both_removed", {"  clerk \t|  clerk  "}, {}, "CLERK"},
        {"unknown_code", {"NOBODY|admin"}, {UnknownCode}, ""},
        {"branch_without_vendor_row", {"GHOST|ghost"}, {UnknownCode}, ""},
        {"empty_code_never_counts",
         {"|x", "  |x", "|", "|x", "|x", "admin|admin"},
         {EnterCode, EnterCode, EnterCode, EnterCode, EnterCode},
         "ADMIN"},
        {"two_failures_then_success", {"x|1", "admin|no", "admin|admin"}, {UnknownCode, WrongPassword}, "ADMIN"},
        {"third_failure_shows_only_its_own_message",
         {"x|1", "y|1", "admin|no"},
         {UnknownCode, UnknownCode, WrongPassword},
         ""},
        {"fourth_ok_ends_even_when_right",
         {"x|1", "admin|no", "admin|no", "admin|admin"},
         {UnknownCode, WrongPassword, WrongPassword, TooMany},
         ""},
        {"empty_code_after_three_failures_does_not_end",
         {"x|1", "x|1", "x|1", "|"},
         {UnknownCode, UnknownCode, UnknownCode, EnterCode},
         ""},
    };
    // Row names are "backend/case", and Postgres rows are added only when TestDb reports a server.
    QList<Backend> backends = {Backend::Sqlite};
    if (TestDb::postgresAvailable())
        backends << Backend::Postgres;
    for (Backend b : backends) {
        for (const Case& c : cases) {
            QTest::addRow("%s/%s", b == Backend::Sqlite ? "sqlite" : "postgres", c.name)
                << b << c.attempts << c.messages << c.loggedInAs;
        }
    }
}

void TestLogin::sequences()
{
    QFETCH(Backend, backend);
    QFETCH(QStringList, attempts);
    QFETCH(QStringList, messages);
    QFETCH(QString, loggedInAs);

    // A fresh TMainDM and TLogin are made for each row, so the failure count starts at zero; only
    // the database is shared.
    TestDb& db = fixture(backend);
    MessageRecorder recorder;
    TMainDM dm;
    dm.MainADOCon.configure(db.settings());
    TLogin login(dm);
    // LoadAccounts must succeed before any Attempt, and loadError gives the reason when it does
    // not.
    QVERIFY2(login.LoadAccounts(), qPrintable(login.loadError()));

    TLogin::Outcome last = TLogin::Outcome::EmptyCode;
    for (const QString& attempt : attempts) {
        // The code is the text before the first bar; the password is everything after it,
        // including any further bars.
        QString code = attempt.section(QLatin1Char('|'), 0, 0);
        QString password = attempt.section(QLatin1Char('|'), 1);
        // Attempt gets both strings as modifiable arguments, and the checks below require it to
        // trim them in place.
        last = login.Attempt(code, password);
        // The trimmed texts are what the fields show afterwards.
        QCOMPARE(code, attempt.section(QLatin1Char('|'), 0, 0).trimmed());
        QCOMPARE(password, attempt.section(QLatin1Char('|'), 1).trimmed());
    }
    QCOMPARE(recorder.texts(), messages);
    // An empty loggedInAs means no login, so both the logged-in flag and the code must agree with
    // it.
    QCOMPARE(dm.IsLoggedIn(), !loggedInAs.isEmpty());
    QCOMPARE(dm.LoginCode(), loggedInAs);
    // The TooMany message must come with the TooManyAttempts outcome and an ErrorAbort dialog.
    if (messages.endsWith(TooMany)) {
        QCOMPARE(last, TLogin::Outcome::TooManyAttempts);
        QCOMPARE(recorder.lastKind(), TDialogs::Kind::ErrorAbort);
    }
    // EnterCode is shown as Information, while UnknownCode and WrongPassword are shown as Error.
    for (const MessageRecorder::Message& m : recorder.messages()) {
        if (m.text == EnterCode)
            QCOMPARE(m.kind, TDialogs::Kind::Information);
        else if (m.text == UnknownCode || m.text == WrongPassword)
            QCOMPARE(m.kind, TDialogs::Kind::Error);
    }
}

void TestLogin::legacyPasswordIsUpgradedOnce()
{
    QFETCH(Backend, backend);
    TestDb& db = fixture(backend);
    Connection con(QStringLiteral("legacy"));
    con.configure(db.settings());
    QSqlQuery q(con.database());
    // The fixture is shared across backend rows and reruns, so any earlier OLD row is removed
    // first.
    VERIFY_SQL(q, q.exec(QStringLiteral("DELETE FROM UserPass WHERE UsCode = 'OLD'")));
    // No UsHash is given, so the account starts with only the plain password.
    VERIFY_SQL(q, q.exec(QStringLiteral("INSERT INTO UserPass (UsCode, UsName, UsPass, SArea, UsPriv) "
                                        "VALUES ('OLD', '老帳號', 'Secret9', 'C1', '0333007777730720')")));
    MessageRecorder recorder;
    {
        TMainDM dm;
        dm.MainADOCon.configure(db.settings());
        TLogin login(dm);
        QVERIFY(login.LoadAccounts());
        QString code = QStringLiteral("old");
        QString password = QStringLiteral("Secret9");
        // The lowercase code "old" matches 'OLD', because codes ignore letter case.
        QCOMPARE(login.Attempt(code, password), TLogin::Outcome::Success);
    }
    VERIFY_SQL(q, q.exec(QStringLiteral("SELECT UsPass, UsHash FROM UserPass WHERE UsCode = 'OLD'")));
    QVERIFY(q.next());
    // After the first success, UsPass is emptied and UsHash holds a hash that verifies against the
    // password without containing it.
    QCOMPARE(q.value(0).toString(), QString());
    QVERIFY(PasswordHash::verify(QStringLiteral("Secret9"), q.value(1).toString()));
    QVERIFY(!q.value(1).toString().contains(QStringLiteral("Secret9")));
    // finish() releases the open result before the new TMainDM below reads and writes the same
    // table.
    q.finish();

    // From now on the hash decides, still letter for letter.
    TMainDM dm;
    dm.MainADOCon.configure(db.settings());
    TLogin login(dm);
    QVERIFY(login.LoadAccounts());
    QString code = QStringLiteral("OLD");
    QString wrong = QStringLiteral("secret9");
    QCOMPARE(login.Attempt(code, wrong), TLogin::Outcome::WrongPassword);
    QString right = QStringLiteral("Secret9");
    QCOMPARE(login.Attempt(code, right), TLogin::Outcome::Success);
    // The recorder spans both logins and holds only the one WrongPassword, so each successful
    // login showed nothing.
    QCOMPARE(recorder.texts(), QStringList{WrongPassword});
}

void TestLogin::branchUserGetsBranchColumnsAndCaption()
{
    TestDb& db = fixture(Backend::Sqlite);
    MessageRecorder recorder;
    TMainDM dm;
    dm.MainADOCon.configure(db.settings());
    TLogin login(dm);
    QVERIFY(login.LoadAccounts());
    QString code = QStringLiteral("tcadmin");
    QString password = QStringLiteral("tcadmin");
    // TCADMIN is a demo user of area C1, and the checks below read the branch values TMainDM
    // derived at login.
    QCOMPARE(login.Attempt(code, password), TLogin::Outcome::Success);
    QCOMPARE(dm.LoginCode(), QStringLiteral("TCADMIN"));
    QCOMPARE(dm.LoginArea(), QStringLiteral("C1"));
    QCOMPARE(dm.LoginName(), QStringLiteral("王經理"));
    QCOMPARE(dm.LoginPriv(), QStringLiteral("1330N07777770720"));
    QCOMPARE(dm.AreaName(), QStringLiteral("禾嶼圖書台中分公司"));
    QCOMPARE(dm.AreaTel(), QStringLiteral("04-23761122"));
    QCOMPARE(dm.MainCaption(), QStringLiteral("禾嶼圖書出版社庫存系統－禾嶼圖書台中分公司"));
    // BookCols ends with the C1 stock columns under the aliases Stocks and SafeStock.
    QVERIFY(dm.BookCols().endsWith(QStringLiteral("Book.StockC1 as Stocks,Book.SStockC1 as SafeStock")));

    // The branch columns the detail queries name exist for this branch.
    QSqlQuery q(dm.MainADOCon.database());
    // BookCols is pasted into a real query to prove that every column it names exists.
    VERIFY_SQL(q, q.exec(QStringLiteral("SELECT Book.BookNo,%1 FROM Book WHERE Book.BookNo = 'HY0001'")
                             .arg(dm.BookCols())));
    QVERIFY(q.next());
    // Index 0 is BookNo, so index 12 is the twelfth expression from BookCols, and 30 is the demo's
    // value there.
    QCOMPARE(q.value(12).toInt(), 30);
    // For this branch user, VendorDS is read-only while CustomerDS is writable.
    QVERIFY(dm.IsDataSetReadOnly(QStringLiteral("VendorDS")));
    QVERIFY(!dm.IsDataSetReadOnly(QStringLiteral("CustomerDS")));
}

void TestLogin::windowLayout()
{
    TestDb& db = fixture(Backend::Sqlite);
    MessageRecorder recorder;
    TMainDM dm;
    dm.MainADOCon.configure(db.settings());
    TUserFrm frm(dm);
    // With a working connection, building the form shows no message.
    QVERIFY(recorder.messages().isEmpty());
    QCOMPARE(frm.windowTitle(), QStringLiteral("禾嶼圖書出版公司"));
    // The window has no close button hint.
    QVERIFY(!(frm.windowFlags() & Qt::WindowCloseButtonHint));
    // The code field takes at most 8 characters and the password field at most 10.
    QCOMPARE(frm.codeEdit()->maxLength(), 8);
    QCOMPARE(frm.passwordEdit()->maxLength(), 10);
    QCOMPARE(frm.passwordEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(frm.okButton()->text(), QStringLiteral("確定"));
    QCOMPARE(frm.cancelButton()->text(), QStringLiteral("取消"));
    QStringList labels;
    for (QLabel* l : frm.findChildren<QLabel*>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("使用者代碼")));
    QVERIFY(labels.contains(QStringLiteral("密   碼")));
}

void TestLogin::windowDrivenByKeysAndClicks()
{
    TestDb& db = fixture(Backend::Sqlite);
    MessageRecorder recorder;
    TMainDM dm;
    dm.MainADOCon.configure(db.settings());
    TUserFrm frm(dm);
    frm.show();
    // Key and mouse events below need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&frm));

    // The blanks around admin are typed into the field, and after OK the field shows the trimmed
    // code.
    QTest::keyClicks(frm.codeEdit(), QStringLiteral(" admin "));
    QTest::keyClicks(frm.passwordEdit(), QStringLiteral("wrong"));
    QTest::mouseClick(frm.okButton(), Qt::LeftButton);
    QCOMPARE(recorder.texts(), QStringList{WrongPassword});
    QCOMPARE(frm.codeEdit()->text(), QStringLiteral("admin"));
    // After a wrong password, focus moves to the password field, which may happen through the
    // event loop, hence QTRY.
    QTRY_VERIFY(frm.passwordEdit()->hasFocus());

    frm.passwordEdit()->clear();
    QTest::keyClicks(frm.passwordEdit(), QStringLiteral("admin"));
    QTest::keyClick(frm.passwordEdit(), Qt::Key_Return); // Enter in the password field is OK
    // Success accepts the dialog, which also hides it.
    QCOMPARE(frm.result(), int(QDialog::Accepted));
    QVERIFY(!frm.isVisible());
    QCOMPARE(dm.LoginCode(), QStringLiteral("ADMIN"));
}

void TestLogin::windowEndsAfterThreeFailures()
{
    TestDb& db = fixture(Backend::Sqlite);
    MessageRecorder recorder;
    TMainDM dm;
    dm.MainADOCon.configure(db.settings());
    TUserFrm frm(dm);
    frm.show();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    // Three unknown codes, each with an empty password, keep the window open and return focus to
    // the code field.
    for (int i = 0; i < 3; ++i) {
        frm.codeEdit()->setText(QStringLiteral("nobody"));
        QTest::mouseClick(frm.okButton(), Qt::LeftButton);
        QVERIFY(frm.isVisible());
        QTRY_VERIFY(frm.codeEdit()->hasFocus());
    }
    frm.codeEdit()->setText(QStringLiteral("ADMIN"));
    frm.passwordEdit()->setText(QStringLiteral("admin"));
    // The fourth attempt has the right credentials but still ends with TooMany and a rejected
    // dialog.
    QTest::mouseClick(frm.okButton(), Qt::LeftButton);
    QCOMPARE(recorder.last(), TooMany);
    QCOMPARE(frm.result(), int(QDialog::Rejected));
    QVERIFY(!frm.isVisible());
    QVERIFY(!dm.IsLoggedIn());
}

void TestLogin::connectionFailureNeverCountsAnAttempt()
{
    QTemporaryDir dir;
    MessageRecorder recorder;
    TMainDM dm;
    // none.db does not exist in the fresh temporary directory, so the connection fails.
    dm.MainADOCon.configure(DbConfig::resolve(QStringLiteral("Provider=SQLite;"), dir.filePath("none.db")));
    TUserFrm frm(dm);
    // Building the form already shows one Error, and its text names the missing file.
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.lastKind(), TDialogs::Kind::Error);
    QVERIFY(recorder.last().contains(QStringLiteral("none.db")));
    for (int i = 0; i < 5; ++i) {
        frm.codeEdit()->setText(QStringLiteral("ADMIN"));
        frm.OKBtnClick();
    }
    // Each of the five clicks added one message to the first, and none was TooMany, so attempts
    // while unconnected never count.
    QCOMPARE(recorder.messages().size(), 6);
    QVERIFY(!recorder.texts().contains(TooMany));
    // Cancel still closes the dialog with Rejected.
    QTest::mouseClick(frm.cancelButton(), Qt::LeftButton);
    QCOMPARE(frm.result(), int(QDialog::Rejected));
}

void TestLogin::connectionFailureSaysWhereInChinese_data()
{
    QTest::addColumn<QString>("lineOne");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("lead");
    // The lead is the first line of the message; it names the file for SQLite, or the server and
    // database otherwise.
    QTest::newRow("missing_file") << "Provider=SQLite;"
                                  << "/nonexistent-heyu/none.db"
                                  << "無法連線到資料庫（資料庫檔案 /nonexistent-heyu/none.db）。";
    // Nothing listens on port 1 of this machine: refused at once.
    QTest::newRow("server_refuses") << "Data Source=127.0.0.1,1;"
                                    << "heyu"
                                    << "無法連線到資料庫（伺服器 127.0.0.1:1，資料庫 heyu）。";
    // With no server given, the lead still has a server slot, filled with a placeholder text.
    QTest::newRow("no_server_named") << ""
                                     << "heyu"
                                     << "無法連線到資料庫（伺服器 未指定，資料庫 heyu）。";
}

void TestLogin::connectionFailureSaysWhereInChinese()
{
    QFETCH(QString, lineOne);
    QFETCH(QString, database);
    QFETCH(QString, lead);
    MessageRecorder recorder;
    TMainDM dm;
    // FixedPrefix is prepended to each row's line one before resolving.
    dm.MainADOCon.configure(DbConfig::resolve(DbConfig::FixedPrefix + lineOne, database));
    TUserFrm frm(dm);
    QCOMPARE(recorder.messages().size(), 1);
    const QStringList lines = recorder.last().split(u'\n');
    QCOMPARE(lines.first(), lead);
    // Then the driver's own text, whatever its language.
    QVERIFY(lines.size() > 1 && !lines.at(1).trimmed().isEmpty());
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
