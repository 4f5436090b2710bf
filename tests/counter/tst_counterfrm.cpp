/*
 * Qt Test suite that drives the counter-sales window `TCounterFrm` as a clerk would, then checks
 * what it shows, what its data module holds and what reached the database. `CounterWindow` wraps
 * the window fixture with the clerk's steps: open a document, type into grid cells and sell lines.
 * Each slot then compares the recorded messages, the datasets (`CounterMDS`, `CountDDS`,
 * `CountTDS`, `CTempDS`) and the `CountDetail` rows and book stock. `_data` slots add rows per
 * backend, and PostgreSQL rows are added only when a server is available. Two slots work without
 * the window: one posts through `CounterSales::PostLines` from two threads, and one initialises a
 * fresh SQLite file with `DbAdmin`.
 */
#include <atomic>
#include <thread>

#include <QColor>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include "data/CounterSales.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "reports/office/ExcelWorkbook.h"
#include "settlement/TCounterFrm.h"
#include "tests/support/WindowFixture.h"
#include "tools/DbAdmin.h"
#include "widgets/Jump.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

/// The messages shown, in one line so that a failure names them.
#define COMPARE_MESSAGES(window, expected) \
    QCOMPARE((window).messages.texts().join(u'|'), QStringList(expected).join(u'|'))

namespace {

// Expected when the grid is entered before any document exists.
const QString NoDocument = QStringLiteral("請新增櫃台單號或查詢欲修改資料的櫃台單號");
// Expected when posting the buffer fails. Messages pile up until cleared, so
// `failedPostKeepsEverything` still sees it first after a later delete.
const QString PostFailed = QStringLiteral("無法轉入櫃台檔或無法修正書籍庫存");

/// The counter window on the demo company (branch C0, no document today), with a clerk's steps.
struct CounterWindow : WindowFixture<TCounterFrm>
{
    using WindowFixture::WindowFixture;

    // Dereferences the environment's data module, so the fixture must have one.
    TMainDM& dm() const { return *env.dm; }
    TSouGrid* grid() const { return child<TSouGrid>(QStringLiteral("DBGrid1")); }
    QLineEdit* customer() const { return child<QLineEdit>(QStringLiteral("Edit1")); }
    // The named child must exist and be a `QLabel`; the totals labels `SumQty` and `SumPrice` are
    // read this way.
    QString label(const char* name) const { return child<QLabel>(QLatin1String(name))->text(); }
    // Counts detail rows over all branches and documents, so callers compare it before and after
    // an action rather than against a fixed number.
    int detailCount() { return env.scalar(QStringLiteral("SELECT COUNT(*) FROM CountDetail")).toInt(); }

    /// 新增 and into the grid: today's document, numbered.
    void newDocument()
    {
        // The insert button creates the header. Focusing the grid afterwards is what starts the
        // buffer's first line: `noDocumentToday` finds `CTempDS` in Insert state after this.
        click(QStringLiteral("InsertBitBtn"));
        grid()->setFocus();
    }
    /// Clicks a cell of the buffer's row `row`, types `text` into it and presses Enter, as a
    /// clerk does.
    void typeCell(int row, const QString& field, const QString& text)
    {
        // The row is the buffer's row; the column is looked up by field name, so a test does not
        // depend on the column order.
        const QModelIndex cell = grid()->model()->index(row, columnOf(field));
        // Clicking the cell's centre selects it first, as a mouse user does, before `edit` opens
        // the editor on it.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(cell).center());
        grid()->edit(cell);
        // The cell's editor must be a `QLineEdit`. On failure `QVERIFY2` names the field, but it
        // returns only from this helper, not from the calling test.
        auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(cell));
        QVERIFY2(editor, qPrintable(field));
        // Selecting everything first makes the typed text replace the cell's value instead of
        // being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Return commits the value. After the QTY cell it also moves the buffer on to a new line,
        // which `sell` relies on.
        QTest::keyClick(editor, Qt::Key_Return);
    }
    int columnOf(const QString& field) const
    {
        // Matches field names without regard to case, so `rate` or `QTY` finds the column however
        // the grid spells it.
        for (int c = 0; c < grid()->model()->columnCount(); ++c) {
            if (grid()->fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
        }
        // Aborts the whole test run, not only this test, when a field has no column.
        qFatal("no column %s", qPrintable(field));
    }
    /// Books and copies typed line after line; Enter after the copies starts the next line.
    void sell(const QList<std::pair<QString, int>>& lines)
    {
        for (const auto& [book, copies] : lines) {
            // Each line is typed on the dataset's current record. The Enter after the copies moves
            // that record on, so three books land on rows 0, 1 and 2, and `f1AsksThenPosts` then
            // edits row 2 directly.
            const int row = dm().CTempDS.recNo();
            typeCell(row, QStringLiteral("BookNo"), book);
            typeCell(row, QStringLiteral("QTY"), QString::number(copies));
        }
    }
    /// The books of the buffer's lines; the new line waiting for the next book is no line.
    QStringList bufferBooks() const
    {
        QStringList books;
        // Skips records with an empty book number, so the blank line left after a post gives an
        // empty list even though `recordCount` is 1.
        for (int r = 0; r < dm().CTempDS.recordCount(); ++r) {
            const QString book = dm().CTempDS.value(r, QStringLiteral("BookNo")).toString();
            if (!book.isEmpty())
                books << book;
        }
        return books;
    }
};

} // namespace

// Each private slot runs as a test; a slot ending in `_data` fills the rows that its namesake
// fetches.
class TestCounterFrm : public QObject
{
    Q_OBJECT

private slots:
    void noDocumentToday();
    void todayStoredOtherwise_data();
    void todayStoredOtherwise();
    void search_data();
    void search();
    void secondDocumentForTheDay();
    void historyJumpOpensItsDocument();
    void customerLines_data();
    void customerLines();
    void f1AsksThenPosts();
    // Adds one row per backend under the `backend` column that the test fetches.
    void failedPostKeepsEverything_data() { TestDb::addBackendRows(); }
    void failedPostKeepsEverything();
    void twoClerksOneBook();
    void emptyStockCountsAsNone_data() { TestDb::addBackendRows(); }
    void emptyStockCountsAsNone();
    void daySheetFromTheWindow();
    void everyDatabaseHasGuest();
};

// The window opens on kind 12 with no header and the Guest customer. It refuses the grid until a
// document is added, and then stores a C0 header dated today.
void TestCounterFrm::noDocumentToday()
{
    CounterWindow w;
    w.show();
    QCOMPARE(w.dm().DocKind, 12);
    QVERIFY(w.dm().CounterMDS.isEmpty());
    QCOMPARE(w.child<TDBEditNew>("PNo")->text(), QString());
    QCOMPARE(w.customer()->text(), QStringLiteral("Guest"));
    QCOMPARE(w.child<TDBEditNew>("CustName")->text(), QStringLiteral("門市散客"));

    // No lines without a document; the grid is not entered.
    w.grid()->setFocus();
    COMPARE_MESSAGES(w, QStringList{NoDocument});
    QVERIFY(!w.grid()->hasFocus());
    QCOMPARE(w.dm().CTempDS.recordCount(), 0);

    w.messages.clear();
    w.newDocument();
    COMPARE_MESSAGES(w, QStringList());
    // The header's number, assigned on insert, is the key for finding its row in `CounterM`.
    const QVariant pno = w.dm().CounterMDS.fieldByName("PNo").value();
    QVERIFY(!pno.isNull());
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM CounterM WHERE SArea='C0' AND PNo=?", {pno}).toInt(), 1);
    // `EDate` comes back in the backend's own form; `SqlDialect::toDate` turns it into a `QDate`
    // to compare with today.
    QCOMPARE(SqlDialect::toDate(w.env.scalar("SELECT EDate FROM CounterM WHERE SArea='C0' AND PNo=?", {pno})),
             QDate::currentDate());
    // Entering the grid started the first line of the buffer.
    QCOMPARE(w.dm().CTempDS.state(), TDataSet::State::Insert);
}

// Today's date is written as date only, with a `T` and time, and with a space and time. The
// PostgreSQL row is added only if the server is reachable.
void TestCounterFrm::todayStoredOtherwise_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("stored");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QTest::newRow("sqlite_date_only") << Backend::Sqlite << today;
    QTest::newRow("sqlite_with_T_and_time") << Backend::Sqlite << today + QStringLiteral("T17:45:12");
    QTest::newRow("sqlite_with_time") << Backend::Sqlite << today + QStringLiteral(" 23:59:59");
    if (TestDb::postgresAvailable())
        QTest::newRow("postgres_with_time") << Backend::Postgres << today + QStringLiteral(" 23:59:59");
}

// Document 41 is today's in one stored form; 40 (yesterday late) and 42 (branch C1) are decoys.
// The window is rebuilt so that its start finds exactly one header: 41.
void TestCounterFrm::todayStoredOtherwise()
{
    QFETCH(Backend, backend);
    QFETCH(QString, stored);
    CounterWindow w(backend);
    w.env.exec("INSERT INTO CounterM (SArea, PNo, EDate, EComplete, Remark) VALUES ('C0', 41, ?, 0, '')",
               {stored});
    // Yesterday's late sale and another branch's today are not today's document here.
    w.env.exec("INSERT INTO CounterM (SArea, PNo, EDate, EComplete) VALUES ('C0', 40, ?, 0)",
               {QDate::currentDate().addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 23:59:59")});
    w.env.exec("INSERT INTO CounterM (SArea, PNo, EDate, EComplete) VALUES ('C1', 42, ?, 0)", {stored});
    // Closes the header dataset the first window opened before the replacement window's `start()`
    // loads headers from the rows just inserted.
    w.dm().CounterMDS.close();
    w.frm.reset();
    w.frm = std::make_unique<TCounterFrm>(
        TWindowContext{w.dm(), w.reports.get(), [&w](const QString& item) { w.opened << item; }});
    w.frm->start();
    QCOMPARE(w.dm().CounterMDS.recordCount(), 1);
    QCOMPARE(w.dm().CounterMDS.fieldByName("PNo").asInteger(), 41);
}

// `found` is the header count expected, or -1 when the search is refused for lack of any
// criterion.
void TestCounterFrm::search_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("found");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    const QStringList notFound{QStringLiteral("查無資料，請重新查詢")};
    QTest::newRow("number") << "1" << QDate() << 1 << none;
    // A number padded with spaces is still read as 1, and it takes precedence over the day given
    // with it.
    QTest::newRow("number_wins_over_day") << " 1 " << QDate(2020, 1, 1) << 1 << none;
    // Text mixed into the number matches no document and gives the not-found message.
    QTest::newRow("text_in_number") << "12 or 1=1" << QDate() << 0 << notFound;
    // One day has a demo sale; the next day has none.
    QTest::newRow("day") << "" << QDate(2026, 11, 21) << 1 << none;
    QTest::newRow("day_without_sale") << "" << QDate(2026, 11, 22) << 0 << notFound;
    QTest::newRow("nothing") << "" << QDate() << -1 << QStringList{QStringLiteral("請輸入查詢條件")};
}

void TestCounterFrm::search()
{
    QFETCH(QString, number);
    QFETCH(QDate, day);
    QFETCH(int, found);
    QFETCH(QStringList, messages);
    CounterWindow w;
    w.child<QLineEdit>("Edit2")->setText(number);
    w.child<TEnglishDate>("EnglishDate1")->setDate(day);
    w.click("FindBitBtn");
    COMPARE_MESSAGES(w, messages);
    // A refused search leaves nothing to count or clear, so the test stops here.
    if (found < 0)
        return;
    QCOMPARE(w.dm().CounterMDS.recordCount(), found);
    // The status line shows the record count only when something was found.
    QCOMPARE(w.status(), found ? QStringLiteral("資料筆數: 1") : QString());
    if (found)
        QCOMPARE(w.dm().CountDDS.recordCount(), 2);

    // Clearing empties both criteria: the number field and the date.
    w.click("ClearBitBtn");
    QCOMPARE(w.child<QLineEdit>("Edit2")->text(), QString());
    QVERIFY(w.child<TEnglishDate>("EnglishDate1")->date().isNull());
}

void TestCounterFrm::secondDocumentForTheDay()
{
    CounterWindow w;
    w.show();
    w.newDocument();
    // Moving the focus out of the grid makes the second `newDocument` a fresh entry into the grid.
    w.child<QLineEdit>("Edit1")->setFocus();
    COMPARE_MESSAGES(w, QStringList());
    w.newDocument();
    // The duplicate-day message refuses the second header for the same day.
    COMPARE_MESSAGES(w, QStringList{QStringLiteral("此日期重覆，請查詢後再作業")});
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM CounterM WHERE SArea='C0'").toInt(), 2);
    // The refused header is dropped; the day's own document stays the current one.
    QVERIFY(!w.dm().CounterMDS.isEditing());
    QCOMPARE(w.dm().CounterMDS.recordCount(), 1);
    QVERIFY(!w.grid()->hasFocus());
}

void TestCounterFrm::historyJumpOpensItsDocument()
{
    CounterWindow w;
    QVERIFY(w.dm().CounterMDS.isEmpty());
    TWindowContext context{w.dm(), w.reports.get(), [&w](const QString& item) { w.opened << item; }};
    // Kind 12 matches `DocKind`; the jump opens item `CntItem` and loads document 1 with its two
    // lines and quantity 3.
    QVERIFY(Jump::toDocument(context, 12, 1));
    QCOMPARE(w.opened, QStringList{"CntItem"});
    // The registry finds the window open and brings it forward: it shows the jumped-to day.
    QCOMPARE(w.dm().CounterMDS.fieldByName("PNo").asInteger(), 1);
    QCOMPARE(w.dm().CountDDS.recordCount(), 2);
    QCOMPARE(w.dm().CountTDS.fieldByName("SumQty").asInteger(), 3);
    // A window opened by the jump keeps that document instead of today's.
    w.frm.reset();
    // A window built after the jump starts on the jumped-to document, not on today's.
    w.frm = std::make_unique<TCounterFrm>(context);
    w.frm->start();
    QCOMPARE(w.dm().CounterMDS.fieldByName("PNo").asInteger(), 1);

    // Lines waiting in the buffer belong to the document shown: a jump does not switch it.
    w.show();
    w.newDocument();
    const qint64 today = w.dm().CounterMDS.fieldByName("PNo").asInteger();
    w.sell({{"HY0001", 1}});
    // While the buffer holds a line, the jump returns false and leaves both the document and the
    // buffer as they were.
    QVERIFY(!Jump::toDocument(context, 12, 1));
    QCOMPARE(w.dm().CounterMDS.fieldByName("PNo").asInteger(), today);
    QCOMPARE(w.bufferBooks(), QStringList{"HY0001"});
}

void TestCounterFrm::customerLines_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("messages");
    // Each case row is added once per backend.
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("empty_field_is_guest") << QString() << QStringLiteral("Guest") << QStringList();
        // The typed number is trimmed and upper-cased before it is matched and stored: `" a0002 "`
        // becomes `A0002`.
        row("customer_as_stored") << QStringLiteral(" a0002 ") << QStringLiteral("A0002") << QStringList();
        // An unknown customer is refused; the lines then go to Guest once the clerk types `guest`.
        row("unknown_customer") << QStringLiteral("NOBODY") << QStringLiteral("Guest")
                                << QStringList{QStringLiteral("查無此客戶資料")};
    });
}

void TestCounterFrm::customerLines()
{
    QFETCH(Backend, backend);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    CounterWindow w(backend);
    // Stock is read before the sale so that the post can be checked as a difference.
    const int hy1 = w.env.stock("HY0001");
    const int lv = w.env.stock("LV2001");
    w.show();
    w.newDocument();
    const QVariant pno = w.dm().CounterMDS.fieldByName("PNo").value();

    if (!typed.isEmpty()) {
        w.customer()->setFocus();
        w.customer()->setText(typed);
        w.grid()->setFocus();
        COMPARE_MESSAGES(w, messages);
        if (!messages.isEmpty()) {
            // The focus stays in the field until the clerk names a customer the table has.
            QVERIFY(w.customer()->hasFocus());
            w.customer()->setText(QStringLiteral("guest"));
            w.grid()->setFocus();
            w.messages.clear();
        }
        QCOMPARE(w.child<TDBEditNew>("CustName")->text(),
                 stored == "A0002" ? QStringLiteral("晨光書店") : QStringLiteral("門市散客"));
    }
    QVERIFY(w.grid()->hasFocus());
    w.sell({{QStringLiteral("HY0001"), 2}, {QStringLiteral("LV2001"), 1}});
    QCOMPARE(w.bufferBooks(), (QStringList{"HY0001", "LV2001"}));
    // Under its safety stock the book's row is red.
    QCOMPARE(w.grid()->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!w.grid()->model()->index(0, 0).data(Qt::ForegroundRole).isValid());

    // Typing the unknown customer again and posting at once must show the message once, keep the
    // buffer and write no detail.
    if (!messages.isEmpty()) {
        // Straight from the field to 存檔: told once, and no line goes to an unknown customer.
        w.customer()->setFocus();
        w.customer()->setText(typed);
        w.click("PostBitBtn");
        COMPARE_MESSAGES(w, messages);
        QCOMPARE(w.bufferBooks(), (QStringList{"HY0001", "LV2001"}));
        QCOMPARE(w.dm().CountDDS.recordCount(), 0);
        w.messages.clear();
        w.customer()->setText(QStringLiteral("guest"));
    }
    if (typed.isEmpty()) {
        // An emptied field keeps the focus, and the post still goes to Guest.
        w.customer()->setFocus();
        w.customer()->clear();
    }
    w.click("PostBitBtn");
    COMPARE_MESSAGES(w, QStringList());
    // Back in the grid after the post: only the new blank line the grid starts.
    QCOMPARE(w.dm().CTempDS.recordCount(), 1);
    QCOMPARE(w.bufferBooks(), QStringList());
    // Both lines are stored under the document number and the customer that was matched.
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM CountDetail WHERE SArea='C0' AND PNo=? AND CustNo=?",
                          {pno, stored})
                 .toInt(),
             2);
    QCOMPARE(w.env.stock("HY0001"), hy1 - 2);
    QCOMPARE(w.env.stock("LV2001"), lv - 1);
    QCOMPARE(w.dm().CountDDS.recordCount(), 2);
    QCOMPARE(w.dm().CountTDS.fieldByName("SumQty").asInteger(), 3);
    // A customer's discount classes priced the lines (晨光書店: class A at 0.7).
    const double disc = stored == "A0002" ? 0.7 : 1.0;
    QCOMPARE(w.env.scalar("SELECT Disc FROM CountDetail WHERE PNo=? AND BookNo='HY0001'", {pno}).toDouble(),
             disc);
}

void TestCounterFrm::f1AsksThenPosts()
{
    CounterWindow w;
    w.show();
    w.newDocument();
    w.sell({{QStringLiteral("HY0001"), 2}, {QStringLiteral("HY0002"), 1}, {QStringLiteral("HY0003"), 1}});
    // 250 x 1.002 = 250.5 rounds away from zero to 251: 640 + 680 + 251.
    w.typeCell(2, QStringLiteral("rate"), QStringLiteral("1.002"));
    // Counted before the post so that the three new rows show as `details + 3`.
    const int details = w.detailCount();
    // The question gives the quantity 2+1+1 = 4 and the amount 1571, separated by carriage
    // returns.
    const QString question = QStringLiteral("數量：4\r金額：1571\r是否確定存檔？");

    // Queues the reply to the confirmation question: false declines the post.
    w.messages.answer({false});
    QTest::keyClick(w.grid(), Qt::Key_F1);
    COMPARE_MESSAGES(w, QStringList{question});
    QCOMPARE(w.label("SumQty"), QStringLiteral("4"));
    QCOMPARE(w.label("SumPrice"), QStringLiteral("1571"));
    QCOMPARE(w.bufferBooks(), (QStringList{"HY0001", "HY0002", "HY0003"}));
    // A declined post keeps the buffer, the totals and the detail table unchanged.
    QCOMPARE(w.detailCount(), details);

    w.messages.clear();
    w.messages.answer({true});
    QTest::keyClick(w.grid(), Qt::Key_F1);
    COMPARE_MESSAGES(w, QStringList{question});
    QCOMPARE(w.label("SumQty"), QStringLiteral("0"));
    QCOMPARE(w.label("SumPrice"), QStringLiteral("0"));
    // After a post by F1 the buffer is empty, unlike the post button in `customerLines`, which
    // leaves one blank line.
    QCOMPARE(w.dm().CTempDS.recordCount(), 0);
    QCOMPARE(w.detailCount(), details + 3);
    QCOMPARE(w.dm().CountTDS.fieldByName("SumPrice").asFloat(), 1571.0);
}

void TestCounterFrm::failedPostKeepsEverything()
{
    QFETCH(Backend, backend);
    CounterWindow w(backend);
    // A book with stock 9 for C0 that the test deletes before posting.
    w.env.exec("INSERT INTO Book (BookNo, BookName, NTPrice, StockC0, SStockC0) VALUES ('ZZ0001', 'X', 100, 9, 0)");
    const int hy1 = w.env.stock("HY0001");
    const int hy3 = w.env.stock("HY0003");
    w.show();
    w.newDocument();
    w.sell({{QStringLiteral("HY0001"), 2}, {QStringLiteral("ZZ0001"), 1}, {QStringLiteral("HY0003"), 1}});
    w.click("CntBtn");
    // Counted after `CntBtn` so that the difference measures only the posts that follow.
    const int details = w.detailCount();
    // The second line's book is gone by the time the buffer is posted.
    w.env.exec("DELETE FROM Book WHERE BookNo = 'ZZ0001'");

    w.click("PostBitBtn");
    COMPARE_MESSAGES(w, QStringList{PostFailed});
    // After the failure no transaction is left open, and the stock of the lines before and after
    // the missing book is unchanged.
    QVERIFY(!w.dm().MainADOCon.inTransaction());
    QCOMPARE(w.detailCount(), details);
    QCOMPARE(w.env.stock("HY0001"), hy1);
    QCOMPARE(w.env.stock("HY0003"), hy3);
    QCOMPARE(w.bufferBooks(), (QStringList{"HY0001", "ZZ0001", "HY0003"}));
    // The buffer and its total of 2+1+1 = 4 copies survive the failed post.
    QCOMPARE(w.label("SumQty"), QStringLiteral("4"));
    QCOMPARE(w.dm().CountDDS.recordCount(), 0);

    // Once the line is taken out, the rest posts.
    w.messages.answer({true});
    // Selects the missing book's line, row 1, for Ctrl+Delete.
    w.grid()->setCurrentIndex(w.grid()->model()->index(1, w.columnOf(QStringLiteral("BookNo"))));
    QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
    // The failure message is still listed, since messages were not cleared; the delete asks for
    // confirmation, which the queued true answers.
    COMPARE_MESSAGES(w, (QStringList{PostFailed, QStringLiteral("確定刪除？")}));
    QCOMPARE(w.bufferBooks(), (QStringList{"HY0001", "HY0003"}));
    w.click("PostBitBtn");
    // Only the two remaining lines post, and HY0001 finally drops by 2.
    QCOMPARE(w.detailCount(), details + 2);
    QCOMPARE(w.env.stock("HY0001"), hy1 - 2);
    QCOMPARE(w.dm().CountDDS.recordCount(), 2);
}

void TestCounterFrm::emptyStockCountsAsNone()
{
    QFETCH(Backend, backend);
    CounterWindow w(backend);
    w.env.exec(
        "INSERT INTO Book (BookNo, BookName, NTPrice, StockC0) VALUES ('ZZ0002', 'X', 100, NULL)");
    w.show();
    w.newDocument();
    w.sell({{QStringLiteral("ZZ0002"), 2}});
    w.click("PostBitBtn");
    COMPARE_MESSAGES(w, QStringList());
    // Sold from an empty stock, as a shipment of it does: two below none.
    const QVariant stock = w.env.scalar("SELECT StockC0 FROM Book WHERE BookNo = 'ZZ0002'");
    QVERIFY(!stock.isNull());
    QCOMPARE(stock.toInt(), -2);
}

void TestCounterFrm::twoClerksOneBook()
{
    // Needs a PostgreSQL server; there is no SQLite row.
    if (!TestDb::postgresAvailable())
        QSKIP("no PostgreSQL test server");
    DemoEnv env(Backend::Postgres);
    // Document 50 dated today, so that both clerks post to one header.
    env.exec("INSERT INTO CounterM (SArea, PNo, EDate, EComplete) VALUES ('C0', 50, CURRENT_DATE, 0)");
    const int before = env.stock("HY0001");
    constexpr int Posts = 25;
    std::atomic<int> failures{0};
    // Each clerk uses its own named connection and posts one copy of HY0001 `Posts` times, each
    // post in its own transaction.
    const auto clerk = [&](const QString& name) {
        auto con = env.db->connect(name);
        const QList<CounterSales::Line> line{
            {QStringLiteral("HY0001"), 320, 1, 1, QStringLiteral("NT"), 1, 320, QStringLiteral("10:00:00"), {}}};
        for (int i = 0; i < Posts; ++i) {
            TransactionGuard tx(*con);
            // A failed begin, post or commit counts as one failure; `failures` is atomic because
            // both threads increment it.
            if (!tx.begin() || !CounterSales::PostLines(*con, QStringLiteral("C0"), 50, QStringLiteral("Guest"), line) ||
                !tx.commit())
                ++failures;
        }
    };
    std::thread a(clerk, QStringLiteral("clerk-a"));
    std::thread b(clerk, QStringLiteral("clerk-b"));
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    // With no failures, the stock must fall by exactly 2 × 25 = 50, and the quantities on document
    // 50 must sum to 50.
    QCOMPARE(env.stock("HY0001"), before - 2 * Posts);
    QCOMPARE(env.scalar("SELECT SUM(Qty) FROM CountDetail WHERE PNo = 50").toInt(), 2 * Posts);
}

void TestCounterFrm::daySheetFromTheWindow()
{
    CounterWindow w;
    w.click("BitBtn3");
    // Before any query, both the day sheet and the receipt refuse with the same message and open
    // nothing.
    COMPARE_MESSAGES(w, QStringList{QStringLiteral("請先查詢列印門市銷售資料")});
    w.messages.clear();
    w.click("UPntBitBtn");
    COMPARE_MESSAGES(w, QStringList{QStringLiteral("請先查詢列印門市銷售資料")});
    QVERIFY(w.desktop.opened.isEmpty());

    w.messages.clear();
    w.show();
    w.newDocument();
    w.sell({{QStringLiteral("HA1001"), 1}});
    // The receipt shows the lines not yet posted.
    w.click("UPntBitBtn");
    COMPARE_MESSAGES(w, QStringList());
    QCOMPARE(w.desktop.opened.size(), 1);
    QCOMPARE(w.label("SumQty"), QStringLiteral("1"));
    w.click("PostBitBtn");
    // The second tab holds the day sheet, printed after the post.
    w.child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    w.click("BitBtn3");
    COMPARE_MESSAGES(w, QStringList());
    QCOMPARE(w.desktop.opened.size(), 2);
    office::ExcelWorkbook book;
    QString error;
    // The last opened item is the workbook that the day sheet wrote.
    QVERIFY2(book.open(w.desktop.opened.last(), &error), qPrintable(error));
    // Row 5 is the sold line: column 3 holds the book and column 12 its class discount.
    QCOMPARE(book.cell(5, 3).toString(), QStringLiteral("HA1001"));
    // An outside edition (class D at 0.85): its amount in column O, not N.
    QCOMPARE(book.cell(5, 12).toDouble(), 0.85);
    QCOMPARE(book.cell(5, 15).toDouble(), 2270.0);
    QVERIFY(book.cell(5, 14).toString().isEmpty());
}

void TestCounterFrm::everyDatabaseHasGuest()
{
    // A temporary directory so that `init` builds a new database file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.db"));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // Output and errors are captured in strings; exit code 0 means the init succeeded.
    QCOMPARE(DbAdmin::run({QStringLiteral("init"), QStringLiteral("--sqlite"), file}, outStream, errStream), 0);
    Connection con(QStringLiteral("guest-check"));
    DbSettings s;
    s.backend = Backend::Sqlite;
    s.sqliteFile = file;
    con.configure(s);
    QSqlQuery q(con.database());
    // Guest must exist with all six class discounts at 1.0, so a plain database prices Guest sales
    // at full price.
    QVERIFY(q.exec(QStringLiteral("SELECT DiscA, DiscB, DiscC, DiscD, DiscE, DiscF FROM Customer WHERE CustNo = 'Guest'")));
    QVERIFY(q.next());
    for (int i = 0; i < 6; ++i)
        QCOMPARE(q.value(i).toDouble(), 1.0);
}

QTEST_MAIN(TestCounterFrm)
#include "tst_counterfrm.moc"
