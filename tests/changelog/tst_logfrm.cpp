/*
 * Drives the change-log window through its widgets against a demo database holding seven log rows.
 * It checks what a search shows and in which order, what each login's area and privilege let it
 * see, and how the clear and delete buttons behave. The data-driven search runs on SQLite, and on
 * Postgres too when a server is reachable. LogWindow finds the controls by object name, so
 * renaming one in the form breaks these tests. A recorder catches message boxes and its queued
 * answers decide confirmations; the last test opens maintenance menu items from the main window
 * and checks which dialogs are kept.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "admin/TLogFrm.h"
#include "app/TMainFrm.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "tests/support/DemoEnv.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"

namespace {

// These privilege strings go unchanged to the demo login; search() reads only the character at
// index 12 of each.
const QString BranchManager = QStringLiteral("1330N07777770720");
/// A head-office manager without the right to see other branches.
const QString HeadOfficeNoBranchRight = QStringLiteral("1FFFFF7777770727");

/// The demo company with a change log spread over three days and three branches.
class LogEnv : public DemoEnv
{
public:
    // Seven rows: four in C0, two in C1 and one in C2. Four fall on 2004-03-01, one of them at
    // 23:59:59, which a single-date search must still include, and one on 2004-02-29 opens a
    // range.
    LogEnv(Backend backend, const QString& area, const QString& priv) : DemoEnv(backend, area, priv)
    {
        add("C0", "ADMIN", "陳總經理", "2004-03-01 10:00:00");
        add("C0", "ADMIN", "陳總經理", "2004-03-02 09:00:00");
        add("C0", "CLERK", "林小姐", "2004-03-01 23:59:59");
        add("C0", "CLERK", "林小姐", "2004-02-29 23:59:00");
        add("C1", "TCADMIN", "王經理", "2004-03-01 08:00:00");
        add("C1", "TCCLERK", "張先生", "2004-03-03 12:00:00");
        add("C2", "KHADMIN", "黃經理", "2004-03-01 12:00:00");
    }

    // Every row gets the same item, kind and remark, so only time, user and area differ. The time
    // is converted by SqlDialect for the current backend and all values are bound, not spliced
    // into the SQL.
    void add(const char* area, const char* code, const char* name, const char* time)
    {
        const QDateTime at =
            QDateTime::fromString(QLatin1String(time), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        exec(QStringLiteral(
                 "INSERT INTO LogRec (OPDTime, OPUserC, OPUserN, OPItem, OPKind, OPRemark, SArea) "
                 "VALUES (?,?,?,?,?,?,?)"),
             {SqlDialect::dateTimeValue(at), QString::fromUtf8(code), QString::fromUtf8(name),
              QStringLiteral("客戶檔管理作業"), QStringLiteral("更新"), QStringLiteral("K001/書店"),
              QString::fromUtf8(area)});
    }
};

/// The window shown, with its controls by name.
struct LogWindow
{
    // The window is shown first because search() compares the company combo's visibility, which is
    // false while its parent is hidden.
    explicit LogWindow(TMainDM& dm) : w(dm)
    {
        w.show();
        code = w.findChild<QLineEdit*>(QStringLiteral("UserCodeEdit"));
        name = w.findChild<QLineEdit*>(QStringLiteral("UserNameEdit"));
        from = w.findChild<QLineEdit*>(QStringLiteral("FromDate"));
        to = w.findChild<QLineEdit*>(QStringLiteral("ToDate"));
        company = w.findChild<QComboBox*>(QStringLiteral("CompanyCombo"));
        grid = w.findChild<QTableView*>(QStringLiteral("LogGrid"));
        deleteAll = w.findChild<QPushButton*>(QStringLiteral("DeleteAllBtn"));
    }
    // QVERIFY returns only from this helper, so a missing button fails the test but the caller
    // carries on.
    void click(const char* button) const
    {
        auto* b = w.findChild<QPushButton*>(QLatin1String(button));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void chooseCompany(const QString& branch) const
    {
        // findData gives -1 for an unknown branch, and setting index -1 clears the selection.
        company->setCurrentIndex(company->findData(branch));
    }
    int rows() const { return grid->model()->rowCount(); }
    QStringList headers() const
    {
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    }
    /// The column of the grid with that title, for every row.
    QStringList column(const QString& title) const
    {
        QStringList values;
        const auto* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->headerData(c, Qt::Horizontal).toString() != title)
                continue;
            for (int r = 0; r < m->rowCount(); ++r)
                values << m->index(r, c).data().toString();
        }
        return values;
    }

    TLogFrm w;
    QLineEdit* code;
    QLineEdit* name;
    QLineEdit* from;
    QLineEdit* to;
    QComboBox* company;
    QTableView* grid;
    QPushButton* deleteAll;
};

} // namespace

class TestLogFrm : public QObject
{
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void newestFirst();
    void gridShowsWholeTexts();
    void companyClearedByBackspace();
    void emptySearchDisablesDeleteAll();
    void deleteAllOnlyWhatTheSearchShowed_data() { TestDb::addBackendRows(); }
    void deleteAllOnlyWhatTheSearchShowed();
    void deleteOneAsks();
    void maintenanceMenuOpensTheDialogs();
};

void TestLogFrm::search_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("priv");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QStringList>("codes"); // newest first

    // SQLite rows are always added, Postgres rows only when a server can be reached, and each row
    // name is prefixed with its backend.
    QList<std::pair<const char*, Backend>> backends = {{"sqlite", Backend::Sqlite}};
    if (TestDb::postgresAvailable())
        backends.append({"postgres", Backend::Postgres});
    const QString admin = DemoEnv::AdminPriv;
    for (const auto& [b, backend] : backends) {
        // b is copied into the lambda because structured bindings cannot be captured before C++20.
        const auto row = [b = b](const char* rowName) -> QTestData& {
            return QTest::newRow(
                qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(b), QLatin1String(rowName))));
        };
        // A from date alone matches only that day, up to 23:59:59. Newest first, that is CLERK
        // 23:59:59, KHADMIN 12:00, ADMIN 10:00 and TCADMIN 08:00.
        row("one_date_is_that_day_only_in_every_branch")
            << backend << "C0" << admin << ""
            << ""
            << "2004/03/01"
            << ""
            << "" << QStringList{"CLERK", "KHADMIN", "ADMIN", "TCADMIN"};
        // A to date alone is also just that day, so the 03-01 and 03-03 rows stay out and only
        // ADMIN's 03-02 entry is left.
        row("only_the_to_date_is_that_day_too") << backend << "C0" << admin << ""
                                                << ""
                                                << ""
                                                << "2004/03/02"
                                                << "" << QStringList{"ADMIN"};
        // With both dates the range runs from 02-29 through the end of 03-01, so both CLERK rows
        // are found.
        row("both_dates_include_both_days") << backend << "C0" << admin << "CLERK"
                                            << ""
                                            << "2004/02/29"
                                            << "2004/03/01"
                                            << "" << QStringList{"CLERK", "CLERK"};
        // A lone * matches every code, but a C1 login is held to the C1 rows.
        row("branch_manager_star_sees_own_branch_only") << backend << "C1" << BranchManager << "*"
                                                        << ""
                                                        << ""
                                                        << ""
                                                        << "" << QStringList{"TCCLERK", "TCADMIN"};
        // Naming a head-office user still yields nothing for a branch login, so the no-data
        // message is expected.
        row("branch_manager_cannot_reach_other_branches")
            << backend << "C1" << BranchManager << "ADMIN"
            << ""
            << ""
            << ""
            << "" << QStringList{};
        // Same area as the admin but a different privilege, so the C1 and C2 rows of 03-01 drop
        // out.
        row("head_office_without_right_sees_head_office_only")
            << backend << "C0" << HeadOfficeNoBranchRight << "*"
            << ""
            << "2004/03/01"
            << ""
            << "" << QStringList{"CLERK", "ADMIN"};
        row("head_office_chosen_company") << backend << "C0" << admin << "*"
                                          << ""
                                          << ""
                                          << ""
                                          << "C2" << QStringList{"KHADMIN"};
        // Lower case typed still finds the upper-case CLERK codes.
        row("code_ignores_letter_case") << backend << "C0" << admin << "clerk"
                                        << ""
                                        << ""
                                        << ""
                                        << "" << QStringList{"CLERK", "CLERK"};
        // TC* finds both C1 users, whose codes start with TC.
        row("trailing_star_is_a_prefix") << backend << "C0" << admin << "TC*"
                                         << ""
                                         << ""
                                         << ""
                                         << "" << QStringList{"TCCLERK", "TCADMIN"};
        row("name_whole_text") << backend << "C0" << admin << ""
                               << "王經理"
                               << ""
                               << ""
                               << "" << QStringList{"TCADMIN"};
        // Quote and comment marks are searched for as a literal code and match nothing.
        row("typed_quote_is_only_text") << backend << "C0" << admin << "' or 1=1 --"
                                        << ""
                                        << ""
                                        << ""
                                        << "" << QStringList{};
    }
}

void TestLogFrm::search()
{
    QFETCH(Backend, backend);
    QFETCH(QString, area);
    QFETCH(QString, priv);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, company);
    QFETCH(QStringList, codes);

    LogEnv env(backend, area, priv);
    MessageRecorder rec;
    LogWindow win(*env.dm);
    // The company picker is expected only for a C0 login whose privilege has '1' at index 12.
    QCOMPARE(win.company->isVisible(),
             area == QLatin1String("C0") && priv.at(12) == QLatin1Char('1'));
    // Nothing has been found yet, so delete-all starts disabled.
    QVERIFY(!win.deleteAll->isEnabled());
    // The code is typed key by key while the other fields are set directly, so any keystroke
    // handling on the code field runs.
    QTest::keyClicks(win.code, code);
    win.name->setText(name);
    win.from->setText(from);
    win.to->setText(to);
    if (!company.isEmpty())
        win.chooseCompany(company);
    win.click("FindBtn");

    // Comparing the code column in display order is how the newest-first order is checked.
    QCOMPARE(win.column(QStringLiteral("代號")), codes);
    QCOMPARE(win.deleteAll->isEnabled(), !codes.isEmpty());
    // An empty result must show exactly that one message, and a non-empty result must show none.
    if (codes.isEmpty())
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("查無資料，請重新查詢")});
    else
        QVERIFY(rec.texts().isEmpty());
    // For a login that cannot pick a company, every shown row must carry its own area in the
    // company column.
    if (area != QLatin1String("C0") || priv.at(12) != QLatin1Char('1'))
        QVERIFY(win.column(QStringLiteral("公司編號")).filter(area).size() == codes.size());
}

void TestLogFrm::gridShowsWholeTexts()
{
    LogEnv env(Backend::Sqlite, "C0", DemoEnv::AdminPriv);
    // Gives the clerk's rows a long remark so the content column has a wide text to fit.
    env.exec(QStringLiteral("UPDATE LogRec SET OPRemark = ? WHERE OPUserC = 'CLERK'"),
             {QStringLiteral("K0012/禾嶼圖書文化事業股份有限公司台北重慶南路門市部")});
    MessageRecorder rec;
    LogWindow win(*env.dm);
    // Fixes the viewport width that the last check compares the header length with.
    win.w.resize(1000, 600);
    const QStringList titles{"時間", "代號", "姓名", "項目", "動作", "內容", "公司編號"};
    QCOMPARE(win.headers(), titles); // before any search
    QTest::keyClicks(win.code, "*");
    win.click("FindBtn");
    QVERIFY(win.rows() > 0);
    QCOMPARE(win.headers(), titles);
    // Each column must be at least as wide as its header and its widest cell, taking both from the
    // view's own size hints.
    for (int c = 0; c < titles.size(); ++c) {
        int needed = win.grid->horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < win.rows(); ++r)
            needed =
                qMax(needed, win.grid->sizeHintForIndex(win.grid->model()->index(r, c)).width());
        QVERIFY2(win.grid->columnWidth(c) >= needed,
                 qPrintable(titles.at(c) + QStringLiteral(" is cut")));
    }
    // Together the columns must reach the viewport's width, leaving no empty strip at the right.
    QVERIFY(win.grid->horizontalHeader()->length() >= win.grid->viewport()->width());
}

void TestLogFrm::newestFirst()
{
    LogEnv env(Backend::Sqlite, "C0", DemoEnv::AdminPriv);
    MessageRecorder rec;
    LogWindow win(*env.dm);
    QTest::keyClicks(win.code, "ADMIN");
    win.click("FindBtn");
    // ADMIN matches only itself, not TCADMIN or KHADMIN, so a code without a trailing * is
    // compared as whole text.
    QCOMPARE(win.column(QStringLiteral("時間")),
             (QStringList{"2004/03/02 09:00:00", "2004/03/01 10:00:00"}));
}

void TestLogFrm::companyClearedByBackspace()
{
    LogEnv env(Backend::Sqlite, "C0", DemoEnv::AdminPriv);
    MessageRecorder rec;
    LogWindow win(*env.dm);
    win.from->setText("2004/03/01");
    // On 03-01 only TCADMIN is in C1.
    win.chooseCompany("C1");
    win.click("FindBtn");
    QCOMPARE(win.column(QStringLiteral("公司編號")), QStringList{"C1"});

    // Backspace clears the choice, and the same search then returns all four 03-01 rows across the
    // branches.
    QTest::keyClick(win.company, Qt::Key_Backspace);
    QCOMPARE(win.company->currentIndex(), -1);
    win.click("FindBtn");
    QCOMPARE(win.rows(), 4);

    win.chooseCompany("C2");
    // Delete clears the choice as well.
    QTest::keyClick(win.company, Qt::Key_Delete);
    QCOMPARE(win.company->currentIndex(), -1);
}

void TestLogFrm::emptySearchDisablesDeleteAll()
{
    LogEnv env(Backend::Sqlite, "C0", DemoEnv::AdminPriv);
    MessageRecorder rec;
    LogWindow win(*env.dm);
    QTest::keyClicks(win.code, "CLERK");
    win.from->setText("2004/03/01");
    win.click("FindBtn");
    QVERIFY(win.deleteAll->isEnabled());

    // Clearing empties the fields but keeps the company and the list.
    win.chooseCompany("C0");
    win.click("ClearBtn");
    QVERIFY(win.code->text().isEmpty());
    // A cleared date field may come back as spaces rather than empty.
    QVERIFY(win.from->text().isEmpty() || win.from->text().startsWith(QLatin1Char(' ')));
    QCOMPARE(win.company->currentData().toString(), QStringLiteral("C0"));
    // The single row found before clearing is still listed.
    QCOMPARE(win.rows(), 1);

    // A search with no criteria at all is refused with one information message, and delete-all is
    // disabled again.
    win.click("FindBtn");
    QCOMPARE(rec.messages().size(), 1);
    QCOMPARE(rec.lastKind(), TDialogs::Kind::Information);
    QCOMPARE(rec.last(), QStringLiteral("請輸入查詢條件"));
    QVERIFY(!win.deleteAll->isEnabled());
    // The disabled button does nothing, however it is pressed.
    win.click("DeleteAllBtn");
    // All seven rows remain.
    QCOMPARE(env.logCount(), 7);
}

void TestLogFrm::deleteAllOnlyWhatTheSearchShowed()
{
    QFETCH(Backend, backend);
    LogEnv env(backend, "C0", DemoEnv::AdminPriv);
    MessageRecorder rec;
    LogWindow win(*env.dm);
    QTest::keyClicks(win.code, "CLERK");
    win.chooseCompany("C0");
    win.click("FindBtn");
    // Only the two C0 CLERK rows are listed.
    QCOMPARE(win.rows(), 2);

    // Declining the confirmation deletes nothing.
    rec.answer({false});
    win.click("DeleteAllBtn");
    QCOMPARE(rec.last(), QStringLiteral("確定全部刪除？"));
    QCOMPARE(env.logCount(), 7);

    // Logged by the clerk after the search: the manager never saw it, so it stays.
    env.add("C0", "CLERK", "林小姐", "2004-03-05 08:00:00");
    rec.answer({true});
    win.click("DeleteAllBtn");
    QCOMPARE(env.scalar("SELECT COUNT(*) FROM LogRec WHERE OPUserC='CLERK'").toInt(), 1);
    QCOMPARE(env.scalar("SELECT COUNT(*) FROM LogRec").toInt(), 6);
    // The list is read again; deleting is not itself logged (six is eight less the two).
    QCOMPARE(win.column(QStringLiteral("時間")), QStringList{"2004/03/05 08:00:00"});
}

void TestLogFrm::deleteOneAsks()
{
    LogEnv env(Backend::Sqlite, "C0", DemoEnv::AdminPriv);
    MessageRecorder rec;
    LogWindow win(*env.dm);
    QTest::keyClicks(win.code, "ADMIN");
    win.click("FindBtn");
    QCOMPARE(win.rows(), 2);
    // Selects the second row, the older ADMIN entry of 03-01 10:00.
    win.grid->setCurrentIndex(win.grid->model()->index(1, 0));

    rec.answer({false});
    // Declining leaves all seven rows in place.
    win.click("DeleteOneBtn");
    QCOMPARE(rec.last(), QStringLiteral("確定刪除？"));
    QCOMPARE(env.logCount(), 7);

    rec.answer({true});
    win.click("DeleteOneBtn");
    // Accepting removes just the selected row, and the reloaded grid keeps only the 03-02 entry.
    QCOMPARE(env.logCount(), 6);
    QCOMPARE(win.column(QStringLiteral("時間")), QStringList{"2004/03/02 09:00:00"});
    QCOMPARE(env.scalar("SELECT COUNT(*) FROM LogRec WHERE OPUserC='ADMIN'").toInt(), 1);
}

void TestLogFrm::maintenanceMenuOpensTheDialogs()
{
    DemoEnv env(Backend::Sqlite, "C0", DemoEnv::AdminPriv);
    MessageRecorder rec;
    TMainFrm main(*env.dm, TWindowRegistry::programWindows());
    QStringList shown;
    QList<QWidget*> dialogs;
    // RateItem is opened twice to see whether the same dialog object comes back.
    for (const char* item : {"RLogItem", "AccMrgItem", "RateItem", "RateItem"}) {
        // Each modal dialog is recorded and rejected as soon as it appears, so OpenItem returns.
        auto dialog = ModalScript::when<QDialog>([&](QDialog* d) {
            shown << d->windowTitle();
            dialogs << d;
            d->reject();
        });
        main.OpenItem(QLatin1String(item));
    }
    QVERIFY(rec.texts().isEmpty());
    QCOMPARE(shown, (QStringList{"異動記錄作業", "帳號管理作業", "匯率資料", "匯率資料"}));
    // The rate dialog is kept and shown again; the other two are made anew each time.
    QCOMPARE(dialogs.at(2), dialogs.at(3));
    QCOMPARE(main.openedWindow("RateItem"), dialogs.at(3));
    // The log dialog is not kept once it is closed.
    QVERIFY(!main.openedWindow("RLogItem"));
}

QTEST_MAIN(TestLogFrm)
#include "tst_logfrm.moc"
