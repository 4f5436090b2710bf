/*
 * Drives the payables and receivables write-off windows through their own widgets against the demo
 * company and checks what reaches the tables, the log record, the message boxes and the status
 * line. WOffWindow adds helpers to a WindowFixture that insert write-offs with SQL, fill the
 * search and convert fields, press buttons by object name, and read rows and grid cells back. Each
 * test builds a fresh fixture, so rows added in one test never reach another. Tests whose `_data`
 * calls TestDb::addBackendRows or addBackendCases run once for each backend; the others use the
 * fixture's default.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "reports/office/ExcelWorkbook.h"
#include "settlement/TEWOffFrm.h"
#include "settlement/TIWOffFrm.h"
#include "tests/support/Keyboard.h"
#include "tests/support/WindowFixture.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

namespace {

// Character positions in the privilege string: buttonsByPrivilege overwrites the character at the
// window's module position with the level under test.
constexpr int PayablesModule = 9;
constexpr int ReceivablesModule = 10;

/// A write-off window on the demo company. The demo holds one open write-off per side at the
/// head office: V101 (a receipt of 6815, 3407.5 paid now) and A0002 (a shipment of 896).
template <typename T> struct WOffWindow : WindowFixture<T>
{
    using WindowFixture<T>::WindowFixture;
    using WindowFixture<T>::env;
    using WindowFixture<T>::click;
    using WindowFixture<T>::frm;

    // Shortcuts to the window's header and line datasets, which the assertions read after each
    // button press.
    TDataSet& header() const { return frm->header(); }
    TDataSet& lines() const { return frm->lines(); }
    // The name of the party column differs by side, so SQL and listed() ask the window for it
    // instead of naming one.
    QString partner() const { return frm->side().kind.partner; }

    /// A write-off of `party` at `area` whose period starts on `from`; returns its number.
    int addWriteOff(const QString& area, const QString& party, const QDate& from, bool complete)
    {
        const Backend b = env.db->settings().backend;
        // EDate is the day before the same day next month, so a period that starts on the 1st of a
        // 30-day month ends on the 30th. POff starts at 0, and EComplete stores the flag as 1 or
        // 0.
        env.exec(QStringLiteral("INSERT INTO %1 (SArea, %2, BDate, EDate, POff, EComplete) "
                                "VALUES (?, ?, ?, ?, 0, ?)")
                     .arg(frm->side().kind.header, partner()),
                 {area, party, SqlDialect::dateValue(from),
                  SqlDialect::dateValue(from.addMonths(1).addDays(-1)), complete ? 1 : 0});
        // Takes the newly inserted row to hold the highest PNo of the header table.
        return env.scalar(QStringLiteral("SELECT MAX(PNo) FROM %1").arg(frm->side().kind.header))
            .toInt();
    }
    /// The listed write-offs as "party/start day".
    QStringList listed() const
    {
        QStringList rows;
        // Walks the dataset as the window loaded it, not the table, so the result shows what the
        // last load or search listed. Party values are trimmed so that padded column values
        // compare equal.
        for (int r = 0; r < header().recordCount(); ++r)
            rows << header().value(r, partner()).toString().trimmed() + QLatin1Char('/') +
                        SqlDialect::toDateTime(header().value(r, QStringLiteral("BDate")))
                            .date()
                            .toString(QStringLiteral("MMdd"));
        return rows;
    }
    // An empty QDate leaves that date field blank. openOnly sets the check box that limits the
    // search to open write-offs.
    void search(const QString& number, const QString& party, const QDate& from = {},
                const QDate& to = {}, bool openOnly = false)
    {
        // Every field is set on each call, so a value from an earlier search never carries over.
        this->template child<QLineEdit>("Edit1")->setText(number);
        this->template child<QLineEdit>("Edit2")->setText(party);
        this->template child<TEnglishDate>("EnglishDate1")->setDate(from);
        this->template child<TEnglishDate>("EnglishDate2")->setDate(to);
        this->template child<QCheckBox>("CheckBox1")->setChecked(openOnly);
        click("FindBitBtn");
    }
    void convert(const QString& party, const QDate& from, const QDate& to)
    {
        // Fills the conversion fields: a party pattern and a period. ImpCBitBtn then brings
        // matching source documents into write-offs.
        this->template child<QLineEdit>("Edit4")->setText(party);
        this->template child<TEnglishDate>("EnglishDate3")->setDate(from);
        this->template child<TEnglishDate>("EnglishDate4")->setDate(to);
        click("ImpCBitBtn");
    }
    int count(const QString& table) { return env.scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    QString lastLog(const QString& column)
    {
        // Ordering by LogNo descending puts the newest log record first, so this reads the record
        // of the last logged action.
        return env.scalar("SELECT " + column + " FROM LogRec ORDER BY LogNo DESC").toString();
    }
    /// Puts `text` into a line cell as the grid's editor does.
    bool setLine(int row, const QString& field, const QString& text)
    {
        // Matches the dataset field name without regard to case and writes through the model's
        // setData, as a committed cell editor would. Returns false when no column has that field,
        // so callers can QVERIFY the result.
        TSouGrid* grid = this->template child<TSouGrid>("DBGrid1");
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
                return grid->model()->setData(grid->model()->index(row, c), text);
        }
        return false;
    }
    bool lineEditable(const QString& column)
    {
        // Matches the visible column caption, not the field name, and checks the flags of the
        // first row only. A missing caption reads as not editable.
        TSouGrid* grid = this->template child<TSouGrid>("DBGrid1");
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == column)
                return grid->model()->flags(grid->model()->index(0, c)) & Qt::ItemIsEditable;
        }
        return false;
    }
};

using Payables = WOffWindow<TIWOffFrm>;
using Receivables = WOffWindow<TEWOffFrm>;

QString day(int m, int d)
{
    // Gives a day in the yyyy/MM/dd form used in the conversion log remarks.
    return QDate(2026, m, d).toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

// Each slot gets a new fixture on the demo company. Slots with a `_data` function that adds
// backend rows are repeated for every backend.
class TestWOffSouFrm : public QObject
{
    Q_OBJECT

private slots:
    void opensOnBranchOpenWriteOffs_data() { TestDb::addBackendRows(); }
    void opensOnBranchOpenWriteOffs();
    void search_data();
    void search();
    void convert_data();
    void convert();
    void convertFailureLeavesNothing_data() { TestDb::addBackendRows(); }
    void convertFailureLeavesNothing();
    void settleWithAllowance_data() { TestDb::addBackendRows(); }
    void settleWithAllowance();
    void amountsTakeOnlyNumbers();
    void editWhenCompletedDoesNothing();
    void deleteLine();
    void deleteWriteOff_data() { TestDb::addBackendRows(); }
    void deleteWriteOff();
    void completeAndUndo_data() { TestDb::addBackendRows(); }
    void completeAndUndo();
    void buttonsByPrivilege_data();
    void buttonsByPrivilege();
    void partyButton();
    void print();
};

void TestWOffSouFrm::opensOnBranchOpenWriteOffs()
{
    QFETCH(Backend, backend);
    Payables w(backend);
    // The completed write-off at the head office and the open one at branch C1 must both be left
    // out of the opening list.
    w.addWriteOff("C0", "V001", QDate(2026, 9, 1), true);
    w.addWriteOff("C1", "V002", QDate(2026, 10, 1), false);
    // A window opened now: the branch's open write-offs only.
    w.frm->FormClose();
    w.frm = std::make_unique<TIWOffFrm>(TWindowContext{*w.env.dm, w.reports.get(), {}});
    w.frm->start();
    // Only the demo's open head-office write-off is listed, in the party/MMdd form of listed().
    QCOMPARE(w.listed(), QStringList{"V101/1001"});
    QCOMPARE(w.env.dm->DocKind, 8);
    QCOMPARE(w.child<QTabWidget>("PageControl1")->currentWidget()->objectName(),
             QStringLiteral("BasicTabSheet"));
    // The party and total fields follow the current header row. PayResult shows what remains
    // unpaid, two decimals, here 6815 less the 3407.5 paid now.
    QCOMPARE(w.child<TDBEditNew>("PartyName")->text(), QStringLiteral("Harbor Academic Press"));
    QCOMPARE(w.child<TDBEditNew>("PartyContact")->text(), QStringLiteral("Margaret Ellis"));
    QCOMPARE(w.child<TDBEditNew>("SumSPay")->text(), QStringLiteral("6815"));
    QCOMPARE(w.child<QLabel>("PayResult")->text(), QStringLiteral("3407.50"));

    Receivables r(backend);
    QCOMPARE(r.listed(), QStringList{"A0002/1001"});
    // The receivables window sets a different DocKind on the shared data module than the payables
    // window does.
    QCOMPARE(r.env.dm->DocKind, 9);
    QCOMPARE(r.frm->windowTitle(), QStringLiteral("出貨沖銷帳作業"));
}

void TestWOffSouFrm::search_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("number"); // "nov": the November write-off's number
    QTest::addColumn<QString>("party");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("openOnly");
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");
    const QDate none;
    // Each row is added once per backend. Wherever a message is expected, listed() is not
    // compared: a found nothing message instead demands an empty header.
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        // A start day alone finds the write-offs starting on or after it, so the September one
        // drops out.
        row("start_day_only") << "" << "" << QDate(2026, 10, 1) << none << false << false
                              << QStringList{"V101/1001"} << "";
        // An end day alone finds the write-offs that start on that very day.
        row("end_day_only_is_that_start") << "" << "" << none << QDate(2026, 9, 1) << false
                                          << false << QStringList{"V001/0901"} << "";
        // Both days bound the start day. The branch C1 write-off starts inside the range but is
        // left out, so searches stay within the login's branch.
        row("start_days_between") << "" << "" << QDate(2026, 9, 1) << QDate(2026, 10, 31) << false
                                  << false << QStringList{"V101/1001", "V001/0901"} << "";
        // The party is matched without regard to case: "v101" finds V101.
        row("number_and_party") << "nov" << "v101" << none << none << false << false
                                << QStringList{"V101/1101"} << "";
        row("number_of_another_party") << "nov" << "V001" << none << none << false << false
                                       << QStringList() << "查無資料，請重新查詢";
        // "*" is the wildcard. The open only box drops the completed V001 write-off.
        row("party_pattern_open_only") << "" << "V*" << none << none << true << false
                                       << QStringList{"V101/1001", "V101/1101"} << "";
        // The clear button empties the number and ticks the open only box, so the next search
        // lists the branch's open write-offs.
        row("clear_then_search_lists_open") << "" << "" << none << none << false << true
                                            << QStringList{"V101/1001", "V101/1101"} << "";
        row("number_holding_no_number") << "12 or 1=1" << "" << none << none << false << false
                                        << QStringList() << "查無資料，請重新查詢";
        // With no condition at all the window only asks for one and keeps the list it loaded on
        // opening.
        row("nothing_filled") << "" << "" << none << none << false << false
                              << QStringList{"V101/1001"} << "請輸入查詢條件";
    });
}

void TestWOffSouFrm::search()
{
    QFETCH(Backend, backend);
    QFETCH(QString, number);
    QFETCH(QString, party);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, openOnly);
    QFETCH(bool, clearFirst);
    QFETCH(QStringList, found);
    QFETCH(QString, message);
    Payables w(backend);
    w.addWriteOff("C0", "V001", QDate(2026, 9, 1), true);
    // Kept so that rows with the number "nov" can search for this write-off's real PNo.
    const int nov = w.addWriteOff("C0", "V101", QDate(2026, 11, 1), false);
    w.addWriteOff("C1", "V101", QDate(2026, 10, 1), false); // another branch's
    if (clearFirst) {
        w.child<QLineEdit>("Edit1")->setText("1");
        w.click("ClearBitBtn");
        QVERIFY(w.child<QLineEdit>("Edit1")->text().isEmpty());
        QVERIFY(w.child<QCheckBox>("CheckBox1")->isChecked());
        w.click("FindBitBtn");
    } else {
        w.search(number == "nov" ? QString::number(nov) : number, party, from, to, openOnly);
    }
    QCOMPARE(w.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (message == "查無資料，請重新查詢")
        QCOMPARE(w.header().recordCount(), 0);
    else
        QCOMPARE(w.listed(), found);
    // The status line shows the number of rows found only when the search ran without a message.
    if (message.isEmpty())
        QCOMPARE(w.status(), QStringLiteral("資料筆數: ") + QString::number(found.size()));
    // Typed text never reaches the statement: every write-off is still there.
    QCOMPARE(w.count("ImpWOff"), 4);
}

void TestWOffSouFrm::convert_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("payables");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("made"); // party/number of source of each new line
    QTest::addColumn<QString>("remark");   // of the log record, none when empty
    // The log remark shows the party pattern with "*" turned into "%", and an empty pattern as "%"
    // alone. So "A*" logs "A%=>", then the two days.
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        // The head office's completed purchase return of September, of V001.
        row("payables_every_supplier")
            << true << "" << QDate(2026, 9, 1) << QDate(2026, 9, 30)
            << "轉入供應商資料共 1 筆" << QStringList{"V001/退出"}
            << "%=>" + day(9, 1) + "至" + day(9, 30) + "轉入沖銷檔";
        // A0003's shipment of September and A0002's sales return of October; A0002's shipment is
        // on the open write-off already.
        row("receivables_A_star")
            << false << "A*" << QDate(2026, 9, 1) << QDate(2026, 10, 31)
            << "轉入客戶資料共 2 筆" << QStringList{"A0002/退回", "A0003/出貨"}
            << "A%=>" + day(9, 1) + "至" + day(10, 31) + "轉入沖銷檔";
        // Only the stars are wild: a typed "_" is no stand-in for A0003's "0".
        row("underscore_matches_itself")
            << false << "A_003" << QDate(2026, 9, 1) << QDate(2026, 10, 31) << "查無資料轉入"
            << QStringList() << "";
        row("nothing_to_bring_in") << true << "V9*" << QDate(2026, 9, 1) << QDate(2026, 9, 30)
                                   << "查無資料轉入" << QStringList() << "";
        // The missing day message names the source documents of each side.
        row("no_start_day") << true << "" << QDate() << QDate(2026, 9, 30)
                            << "請輸入進貨單起始日期" << QStringList() << "";
        row("no_end_day") << false << "" << QDate(2026, 9, 1) << QDate()
                          << "請輸入出貨單結束日期" << QStringList() << "";
    });
}

void TestWOffSouFrm::convert()
{
    QFETCH(Backend, backend);
    QFETCH(bool, payables);
    QFETCH(QString, party);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, message);
    QFETCH(QStringList, made);
    QFETCH(QString, remark);
    // A generic lambda, so the same checks run on either window type.
    const auto run = [&](auto& w) {
        const QString head = w.frm->side().kind.header;
        const QString detail = w.frm->side().kind.detail;
        const int logs = w.env.logCount();
        const int before = w.count(detail);
        w.convert(party, from, to);
        QCOMPARE(w.messages.texts(), QStringList{message});
        QCOMPARE(w.count(detail) - before, made.size());
        QStringList lines;
        // Picks the newest made.size() detail rows by PDNo, taken to be the ones the conversion
        // added. It joins each to its header for the party and orders by party to match `made`.
        QSqlQuery q = TestDb::exec(*w.env.check,
                                   QStringLiteral("SELECT h.%1, d.SKind FROM %2 d JOIN %3 h ON "
                                                  "h.SArea = d.SArea AND h.PNo = d.PNo "
                                                  "WHERE d.PDNo > (SELECT MAX(PDNo) - ? FROM %2) "
                                                  "ORDER BY h.%1")
                                       .arg(w.partner(), detail, head),
                                   {made.size()});
        // With no rows expected the query is not read at all, so a leftover row can never be
        // compared.
        while (!made.isEmpty() && q.next())
            lines << q.value(0).toString().trimmed() + "/" + q.value(1).toString().trimmed();
        QCOMPARE(lines, made);
        if (remark.isEmpty()) {
            // A refused or empty conversion writes no log record.
            QCOMPARE(w.env.logCount(), logs);
            return;
        }
        QCOMPARE(w.env.logCount(), logs + 1);
        QCOMPARE(w.lastLog("OPRemark"), remark);
        QCOMPARE(w.lastLog("OPKind"), QStringLiteral("轉檔"));
        QCOMPARE(w.lastLog("OPItem"), w.frm->side().kind.logItem);
        // The new write-offs are listed with the open one of the demo.
        QCOMPARE(w.header().recordCount(), 1 + int(QSet<QString>(made.begin(), made.end()).size()));
    };
    if (payables) {
        Payables w(backend);
        run(w);
    } else {
        Receivables w(backend);
        run(w);
    }
}

void TestWOffSouFrm::convertFailureLeavesNothing()
{
    QFETCH(Backend, backend);
    Payables w(backend);
    // The log record cannot be written: the write-off the procedure made goes with it.
    w.env.exec("DROP TABLE LogRec");
    w.convert("", QDate(2026, 9, 1), QDate(2026, 9, 30));
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("轉檔失敗，請檢查資料")});
    // The tables hold only the demo's header and line again, and no V001 write-off is left behind.
    QCOMPARE(w.count("ImpWOff"), 1);
    QCOMPARE(w.count("IWODetail"), 1);
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM ImpWOff WHERE VNo='V001'").toInt(), 0);
    QCOMPARE(w.header().recordCount(), 1);
}

void TestWOffSouFrm::settleWithAllowance()
{
    QFETCH(Backend, backend);
    Payables w(backend);
    // Shown so that focus and key events reach the widgets.
    w.show();
    // Browsing: nothing of the lines can be typed.
    QVERIFY(!w.lineEditable("付款金額"));
    w.click("EditBitBtn");
    QCOMPARE(w.header().state(), TDataSet::State::Edit);
    // Cancelling a completion is not offered while editing.
    QVERIFY(!w.child<QPushButton>("CCBitBtn")->isEnabled());
    QVERIFY(w.lineEditable("付款金額"));
    QVERIFY(w.lineEditable("備註"));
    // Columns the window fills from the source documents stay read-only while editing; only the
    // payment and remark columns take input.
    for (const char* made : {"來源", "原單號", "日期", "交易金額", "累計付款金額", "未付款金額"})
        QVERIFY2(!w.lineEditable(QString::fromUtf8(made)), made);

    QVERIFY(w.setLine(0, "OffMoney", "5000"));
    auto* allowance = w.child<TDBEditNew>("POff");
    allowance->setFocus();
    allowance->selectAll();
    // Typing over the selection replaces the allowance with 100.
    QTest::keyClicks(allowance, "100");
    // The totals are computed only when CntBtn is pressed.
    w.click("CntBtn");
    // 6815 owed, nothing paid before, 5000 paid now, 100 allowed.
    QCOMPARE(w.child<QLabel>("PayResult")->text(), QStringLiteral("1715.00"));
    QCOMPARE(w.child<TDBEditNew>("SumOff")->text(), QStringLiteral("5000"));

    // An allowance cleared to blank saves as none.
    allowance->setFocus();
    allowance->selectAll();
    // Deleting the whole allowance leaves the field blank.
    QTest::keyClick(allowance, Qt::Key_Delete);
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    // The blank allowance is stored as 0, not as null or an error.
    QCOMPARE(w.env.scalar("SELECT POff FROM ImpWOff").toDouble(), 0.0);
    QCOMPARE(w.env.scalar("SELECT OffMoney FROM IWODetail").toDouble(), 5000.0);
    // The log remark for the saved change is the area and write-off number.
    QCOMPARE(w.lastLog("OPRemark"), QStringLiteral("C0/1"));
    w.click("CntBtn");
    // With the allowance gone: 6815 - 0 - 5000 = 1815.
    QCOMPARE(w.child<QLabel>("PayResult")->text(), QStringLiteral("1815.00"));
}

void TestWOffSouFrm::amountsTakeOnlyNumbers()
{
    Payables w;
    w.show();
    w.click("EditBitBtn");
    const QString notANumber = QStringLiteral("「abc」不是有效的數值");
    // The clipboard holds a text that is no number, for the Ctrl+V pastes below.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));

    // The allowance, a field of the write-off: a letter beeps and goes; a pasted text that is no
    // number is refused on leaving, with a message, and the field keeps its value.
    auto* allowance = w.child<TDBEditNew>("POff");
    allowance->setFocus();
    allowance->selectAll();
    // The letter is dropped while typing, so "1x2" becomes "12".
    typeKeys(QStringLiteral("1x2"));
    QCOMPARE(allowance->text(), QStringLiteral("12"));
    // commit() writes the editor's text into the field and returns true when it took.
    QVERIFY(allowance->commit());
    QCOMPARE(w.header().fieldByName("POff").asFloat(), 12.0);
    allowance->selectAll();
    QTest::keyClick(allowance, Qt::Key_V, Qt::ControlModifier);
    // The pasted text is refused: commit() returns false, one message shows, and the field keeps
    // 12.
    QVERIFY(!allowance->commit());
    QCOMPARE(w.messages.texts(), QStringList{notANumber});
    QCOMPARE(w.header().fieldByName("POff").asFloat(), 12.0);
    // Escape puts the stored value back into the editor.
    QTest::keyClick(allowance, Qt::Key_Escape);
    QCOMPARE(allowance->text(), QStringLiteral("12"));

    // The payment of a line, a cell of the grid: the same, and the caret stays in the cell.
    w.messages.clear();
    auto* grid = w.child<TSouGrid>("DBGrid1");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, grid->columnOf("OffMoney")));
    // The letter is dropped again and Return commits, so the payment becomes 50 with no message.
    typeKeys(QStringLiteral("5a0\r"));
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.lines().fieldByName("OffMoney").asFloat(), 50.0);
    // Typing opens the cell editor. Ctrl+A and Ctrl+V then replace its text with the non-number
    // before Return.
    typeKeys(QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.messages.texts(), QStringList{notANumber});
    QCOMPARE(w.lines().fieldByName("OffMoney").asFloat(), 50.0);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(cell);
    // After the refusal the editor shows the stored 50, selected, and keeps focus.
    QCOMPARE(cell->selectedText(), QStringLiteral("50"));
}

void TestWOffSouFrm::editWhenCompletedDoesNothing()
{
    Payables w;
    // Marks every write-off complete, the demo's included.
    w.env.exec("UPDATE ImpWOff SET EComplete = 1");
    w.search("", "V101");
    QCOMPARE(w.header().recordCount(), 1);
    w.click("EditBitBtn");
    // Editing a completed write-off leaves the dataset browsing, with no message.
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    QVERIFY(!w.lineEditable("付款金額"));
    QCOMPARE(w.messages.texts(), QStringList());
}

void TestWOffSouFrm::deleteLine()
{
    Receivables w;
    // Copies the demo's line as a return of -224 with SNo 99, so the total owed becomes 896 - 224
    // = 672.
    w.env.exec("INSERT INTO EWODetail (SArea, PNo, SKind, SNo, EDate, SPay, SumPay, OffMoney) "
               "SELECT SArea, PNo, '退回', 99, EDate, -224, 0, 0 FROM EWODetail");
    w.search("", "A0002");
    QCOMPARE(w.child<TDBEditNew>("SumSPay")->text(), QStringLiteral("672"));
    QCOMPARE(w.lines().recordCount(), 2);
    // Browsing deletes nothing.
    w.click("DDelBitBtn");
    QCOMPARE(w.count("EWODetail"), 2);

    w.click("EditBitBtn");
    // Makes the added return the current line, so it is the one the delete button acts on.
    QVERIFY(w.lines().locate({QStringLiteral("SNo")}, {99}));
    // The fixture's message box answers the confirmation with no, and the line stays.
    w.messages.answer({false});
    w.click("DDelBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("確定刪除？")});
    QCOMPARE(w.count("EWODetail"), 2);
    w.messages.clear();
    w.messages.answer({true});
    w.click("DDelBitBtn");
    QCOMPARE(w.count("EWODetail"), 1);
    QCOMPARE(w.lines().recordCount(), 1);
    // With the return gone the total is back to the shipment's 896.
    QCOMPARE(w.child<TDBEditNew>("SumSPay")->text(), QStringLiteral("896"));
}

void TestWOffSouFrm::deleteWriteOff()
{
    QFETCH(Backend, backend);
    Receivables w(backend);
    const int logs = w.env.logCount();
    // Answers the delete confirmation with yes.
    w.messages.answer({true});
    w.click("DelBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("確定刪除出貨沖銷帳作業及相關資料？")});
    // The write-off goes with its lines and is logged.
    QCOMPARE(w.count("ExpWOff"), 0);
    QCOMPARE(w.count("EWODetail"), 0);
    QCOMPARE(w.env.logCount(), logs + 1);
    QCOMPARE(w.header().recordCount(), 0);
}

void TestWOffSouFrm::completeAndUndo()
{
    QFETCH(Backend, backend);
    Payables w(backend, "C0", DemoEnv::AdminPriv);
    w.show();
    w.click("EditBitBtn");
    // Ticking the complete box and posting stores EComplete as 1.
    w.child<TDBCheckBox>("EComplete")->click();
    w.click("PostBitBtn");
    QCOMPARE(w.env.scalar("SELECT EComplete FROM ImpWOff").toInt(), 1);
    // Completed: no more changes, until a manager cancels the completion.
    w.click("EditBitBtn");
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    w.messages.answer({true});
    // With the manager privilege the cancel completion button asks first; answered yes, it clears
    // EComplete and logs the remark checked below.
    w.click("CCBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("確定取消完成？")});
    QCOMPARE(w.env.scalar("SELECT EComplete FROM ImpWOff").toInt(), 0);
    QCOMPARE(w.lastLog("OPRemark"), QStringLiteral("C0/1/取消完成"));
    w.click("EditBitBtn");
    QCOMPARE(w.header().state(), TDataSet::State::Edit);
}

void TestWOffSouFrm::buttonsByPrivilege_data()
{
    QTest::addColumn<bool>("payables");
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<QStringList>("shown");
    // Every button whose visibility depends on privilege. The print button is outside this list
    // and is checked on its own.
    const QStringList all = {"EditBitBtn", "PostBitBtn", "CancelBitBtn", "DDelBitBtn",
                             "DelBitBtn", "CCBitBtn", "ImpCBitBtn"};
    QTest::newRow("payables_7_manager") << true << QChar('7') << true << all;
    // The clerk row shows every button except CCBitBtn, so cancelling a completion needs the
    // manager flag.
    QTest::newRow("receivables_7_clerk")
        << false << QChar('7') << false
        << QStringList{"EditBitBtn", "PostBitBtn", "CancelBitBtn", "DDelBitBtn", "DelBitBtn",
                       "ImpCBitBtn"};
    QTest::newRow("payables_2_edit_only")
        << true << QChar('2') << true
        << QStringList{"EditBitBtn", "PostBitBtn", "CancelBitBtn", "DDelBitBtn", "CCBitBtn",
                       "ImpCBitBtn"};
    // Delete only shows DelBitBtn, CCBitBtn and ImpCBitBtn, while edit only shows every button
    // except DelBitBtn.
    QTest::newRow("receivables_4_delete_only")
        << false << QChar('4') << true << QStringList{"DelBitBtn", "CCBitBtn", "ImpCBitBtn"};
    // At level 0 none of the listed buttons shows, on either side.
    QTest::newRow("payables_0_browse_only") << true << QChar('0') << true << QStringList();
    QTest::newRow("receivables_0_browse_only") << false << QChar('0') << true << QStringList();
}

void TestWOffSouFrm::buttonsByPrivilege()
{
    QFETCH(bool, payables);
    QFETCH(QChar, c);
    QFETCH(bool, manager);
    QFETCH(QStringList, shown);
    QString priv = DemoEnv::AdminPriv;
    // Starts from the admin string and overwrites the window's module character with the level
    // under test.
    priv[payables ? PayablesModule : ReceivablesModule] = c;
    // Position 0 carries the manager flag, '1' or '0'.
    priv[0] = manager ? '1' : '0';
    const auto check = [&](auto& w) {
        // The window has no insert button at all, whatever the privilege.
        QVERIFY(!w.frm->template findChild<QPushButton*>("InsertBitBtn"));
        for (const char* name : {"EditBitBtn", "PostBitBtn", "CancelBitBtn", "DDelBitBtn",
                                 "DelBitBtn", "CCBitBtn", "ImpCBitBtn"})
            QVERIFY2(!w.template child<QPushButton>(name)->isHidden() == shown.contains(name),
                     name);
        // Printing stays visible at every level.
        QVERIFY(!w.template child<QPushButton>("PntBitBtn")->isHidden());
    };
    if (payables) {
        // Visibility needs no database work, so one backend is enough.
        Payables w(Backend::Sqlite, "C0", priv);
        check(w);
    } else {
        Receivables w(Backend::Sqlite, "C0", priv);
        check(w);
    }
}

void TestWOffSouFrm::partyButton()
{
    Payables w;
    w.click("BitBtn1");
    // The party button opens the supplier window on the current write-off's party.
    QCOMPARE(w.opened, QStringList{"VendorItem"});
    QCOMPARE(w.env.dm->VendorDS.fieldByName("VNo").asString().trimmed(), QStringLiteral("V101"));

    // The supplier window has unsaved edits: they stay, and it is only brought forward.
    QVERIFY(w.env.dm->VendorDS.edit());
    QVERIFY(w.env.dm->VendorDS.fieldByName("VName").setValue(QStringLiteral("改名中")));
    // Adds a write-off for another supplier so that the second click would ask for a different
    // party.
    w.env.exec("INSERT INTO ImpWOff (SArea, VNo, BDate, EDate, POff) SELECT SArea, 'V001', BDate, "
               "EDate, 0 FROM ImpWOff");
    w.search("", "V001");
    w.click("BitBtn1");
    // The supplier window is opened again, but the data module keeps its unsaved edit instead of
    // moving to V001.
    QCOMPARE(w.opened, (QStringList{"VendorItem", "VendorItem"}));
    QCOMPARE(w.env.dm->VendorDS.state(), TDataSet::State::Edit);
    QCOMPARE(w.env.dm->VendorDS.fieldByName("VName").asString(), QStringLiteral("改名中"));
    // Drops the edit so it does not outlive the test.
    w.env.dm->VendorDS.cancel();

    // With this privilege the customer button shows a refusal and opens nothing.
    Receivables r(Backend::Sqlite, "C0", Receivables::priv(1, 'N'));
    r.click("BitBtn1");
    QCOMPARE(r.messages.texts(), QStringList{QStringLiteral("無權查詢客戶資料")});
    QVERIFY(r.opened.isEmpty());
}

void TestWOffSouFrm::print()
{
    Payables w;
    // A pattern that finds nothing leaves no write-off to print, so printing only asks for one and
    // opens no document.
    w.search("", "V9*");
    w.messages.clear();
    w.click("PntBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("請選擇列印進貨沖銷單資料")});
    QVERIFY(w.desktop.opened.isEmpty());

    w.messages.clear();
    w.search("", "V101");
    // The report choice defaults to the write-off slip.
    QCOMPARE(w.child<QComboBox>("ComboBox1")->currentText(), QStringLiteral("進貨沖銷單"));
    w.click("PntBitBtn");
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.desktop.opened.size(), 1);
    office::ExcelWorkbook book;
    QString error;
    // Opens the workbook the report just wrote, and shows the open error if it fails.
    QVERIFY2(book.open(w.reports->LastDocument(), &error), qPrintable(error));
    // The cells hold the write-off number, the total owed and the amount paid now, plus a line
    // text made of the source kind, a space and the source number.
    QCOMPARE(book.cell(2, 9), QVariant(w.env.scalar("SELECT PNo FROM ImpWOff").toDouble()));
    QCOMPARE(book.cell(5, 3), QVariant(6815.0));
    QCOMPARE(book.cell(5, 9), QVariant(3407.5));
    QCOMPARE(book.cell(7, 3).toString(),
             "進貨 " + w.env.scalar("SELECT SNo FROM IWODetail").toString());
}

QTEST_MAIN(TestWOffSouFrm)
#include "tst_woffsoufrm.moc"
