/*
 * Exercises the stock adjustment window TBRStockFrm through AdjustWindow, a WindowFixture that
 * opens it on a test database and adds helpers for typing, searching and reading the listed
 * adjustments. One test enters an adjustment by keyboard and then corrects its reason. It checks
 * the stock, the log remark, the recorded user and the listed names against the database, and
 * confirms the data module refuses a deletion. Others cover saving without a book, which buttons
 * each privilege character shows, searching by book, user pattern and date, printing the list, and
 * opening the book window with and without the right to.
 */
#include <QLabel>
#include <QtTest>

#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "documents/TBRStockFrm.h"
#include "tests/support/Keyboard.h"
#include "tests/support/WindowFixture.h"
#include "widgets/TBoundMemo.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBSpinEdit.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

namespace {

constexpr int Module = 11;

/// The stock adjustment window on the demo company, with the steps a user takes in it.
struct AdjustWindow : WindowFixture<TBRStockFrm>
{
    using WindowFixture::WindowFixture;

    // The data set the window lists and edits; every check of state, fields and listed rows reads
    // it.
    TDataSet& adjustments() const { return env.dm->BRStockDS; }
    int stock(const QString& book) { return env.stock(book); }
    QString lastRemark()
    {
        // Ordered by LogNo descending, so the newest entry comes first.
        return env.scalar(QStringLiteral("SELECT OPRemark FROM LogRec ORDER BY LogNo DESC"))
            .toString();
    }
    void typeInto(QWidget* editor, const QString& text)
    {
        editor->setFocus();
        // Chinese characters go one by one: keyClicks cannot map them.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Only the book and user fields are set. A date chosen earlier in EnglishDate1 still applies
    // to the search.
    void search(const QString& book, const QString& user)
    {
        child<QLineEdit>("Edit1")->setText(book);
        child<QLineEdit>("Edit2")->setText(user);
        click("FindBitBtn");
    }
    QStringList listed(const QString& field) const
    {
        QStringList values;
        for (int r = 0; r < adjustments().recordCount(); ++r)
            values << adjustments().value(r, field).toString().trimmed();
        return values;
    }
};

} // namespace

class TestBRStockFrm : public QObject
{
    Q_OBJECT

private slots:
    void adjustThenCorrectReason_data() { TestDb::addBackendRows(); }
    void adjustThenCorrectReason();
    void saveWithoutBook();
    void buttonsByPrivilege_data();
    void buttonsByPrivilege();
    void searchInBranch_data() { TestDb::addBackendRows(); }
    void searchInBranch();
    void listPrint();
    void bookButton();
};

void TestBRStockFrm::adjustThenCorrectReason()
{
    QFETCH(Backend, backend);
    AdjustWindow w(backend);
    // Stock 10 before a −3 adjustment, so 7 is expected after it.
    w.env.exec("UPDATE Book SET StockC0 = 10 WHERE BookNo = 'HY0002'");
    w.show();
    QCOMPARE(w.env.dm->DocKind, 0);
    // The window shows no delete button at all, and deletion below goes through the data set
    // instead.
    QVERIFY(!w.frm->findChild<QPushButton*>("DelBitBtn"));

    // The new adjustment must be recorded under this code, and its name must appear in the list.
    w.env.exec("INSERT INTO UserPass (UsCode, UsName, SArea, UsPriv) "
               "VALUES ('TESTER', '測試員', 'C0', '1111111111111111')");
    w.click("InsertBitBtn");
    auto* book = w.child<TDBEditNew>("DBEditNew1");
    QVERIFY(book->hasFocus());
    // Typed at speed: a book not in the catalogue keeps the caret, and Enter leads on to the
    // quantity and the reason.
    typeKeys(QStringLiteral("zz9\rhy0002\r-3\r"));
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("查無此書籍資料")});
    auto* reason = w.child<TBoundMemo>("BRReason");
    QVERIFY(reason->hasFocus());
    // The unknown book zz9 only raised the message; hy0002 was then accepted and −3 reached the
    // quantity.
    QCOMPARE(w.adjustments().fieldByName("Qty").asInteger(), -3);
    w.messages.clear();
    w.typeInto(reason, QStringLiteral("盤點短少"));
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.adjustments().state(), TDataSet::State::Browse);
    // 10 − 3 = 7: posting the insert changes the stock once.
    QCOMPARE(w.stock("HY0002"), 7);

    // The log carries the number the server gave the new row.
    const QString pno = w.adjustments().fieldByName("PNo").asString();
    QVERIFY(!pno.isEmpty());
    QCOMPARE(w.env.scalar("SELECT MAX(PNo) FROM BRStock").toString(), pno);
    // On insert the remark is number/book/quantity followed by the reason text. The correction
    // below logs it without that text.
    QCOMPARE(w.lastRemark(), pno + QStringLiteral("/HY0002/-3/調整庫存"));
    QCOMPARE(w.env.scalar("SELECT BRReason FROM BRStock WHERE PNo=?", {pno}).toString(),
             QStringLiteral("盤點短少"));
    QCOMPARE(w.env.scalar("SELECT UsCode FROM BRStock WHERE PNo=?", {pno}).toString(),
             QStringLiteral("TESTER"));
    // The list shows the book's title beside its number, and who adjusted, without a search.
    auto* list = w.child<TSouGrid>("DBGrid1");
    // The list row of the saved record, read from the grid's model at the data set's current
    // record.
    const QModelIndex saved = list->model()->index(w.adjustments().recNo(), 0);
    QCOMPARE(saved.siblingAtColumn(list->columnOf("BookName")).data().toString(),
             QStringLiteral("台灣海岸地理圖鑑"));
    QCOMPARE(saved.siblingAtColumn(list->columnOf("UsName")).data().toString(),
             QStringLiteral("測試員"));

    // A correction of the reason: book and quantity are locked, the stock stays.
    w.click("EditBitBtn");
    QCOMPARE(w.adjustments().state(), TDataSet::State::Edit);
    QVERIFY(!book->isEnabled());
    QVERIFY(!w.child<TDBSpinEdit>("DBSpinEdit1")->isEnabled());
    // Printing is disabled while editing.
    QVERIFY(!w.child<QPushButton>("PntBitBtn")->isEnabled());
    reason->selectAll();
    w.typeInto(reason, QStringLiteral("盤點修正"));
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList());
    QVERIFY(book->isEnabled());
    // The stock stays at 7 because a correction of the reason does not apply the quantity again.
    QCOMPARE(w.stock("HY0002"), 7);
    QCOMPARE(w.env.scalar("SELECT BRReason FROM BRStock WHERE PNo=?", {pno}).toString(),
             QStringLiteral("盤點修正"));
    QCOMPARE(w.env.scalar("SELECT Qty FROM BRStock WHERE PNo=?", {pno}).toInt(), -3);
    QCOMPARE(w.lastRemark(), pno + QStringLiteral("/HY0002/-3"));

    // Deleting is refused by the data module and changes nothing.
    const int logs = w.env.logCount();
    QVERIFY(!w.adjustments().remove());
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("已修改庫存資料不可刪除")});
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM BRStock WHERE PNo=?", {pno}).toInt(), 1);
    QCOMPARE(w.env.logCount(), logs);
    QCOMPARE(w.stock("HY0002"), 7);
}

void TestBRStockFrm::saveWithoutBook()
{
    AdjustWindow w;
    const int rows = w.env.scalar("SELECT COUNT(*) FROM BRStock").toInt();
    w.show();
    w.click("InsertBitBtn");
    auto* book = w.child<TDBEditNew>("DBEditNew1");
    // Only blanks are typed, which must count as no book.
    QTest::keyClicks(book, "  ");
    w.child<TDBSpinEdit>("DBSpinEdit1")->setFocus();
    // Posting must warn, stay in insert, return focus to the book and add no row.
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("請輸入書籍編號")});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Warning);
    QCOMPARE(w.adjustments().state(), TDataSet::State::Insert);
    QVERIFY(book->hasFocus());
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM BRStock").toInt(), rows);
    w.click("CancelBitBtn");
    QCOMPARE(w.adjustments().state(), TDataSet::State::Browse);
}

void TestBRStockFrm::buttonsByPrivilege_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("edit");
    QTest::newRow("2: edit only") << QChar('2') << false << true;
    QTest::newRow("1: insert only") << QChar('1') << true << false;
    QTest::newRow("7") << QChar('7') << true << true;
    QTest::newRow("0: browse") << QChar('0') << false << false;
}

void TestBRStockFrm::buttonsByPrivilege()
{
    QFETCH(QChar, c);
    QFETCH(bool, insert);
    QFETCH(bool, edit);
    // The privilege character c is placed for this window's Module; the other columns of the data
    // row give the buttons expected visible.
    AdjustWindow w(Backend::Sqlite, "C0", AdjustWindow::priv(Module, c));
    QCOMPARE(!w.child<QPushButton>("InsertBitBtn")->isHidden(), insert);
    QCOMPARE(!w.child<QPushButton>("EditBitBtn")->isHidden(), edit);
    // Post and cancel are shown when either insert or edit is allowed; print is always shown.
    QCOMPARE(!w.child<QPushButton>("PostBitBtn")->isHidden(), insert || edit);
    QCOMPARE(!w.child<QPushButton>("CancelBitBtn")->isHidden(), insert || edit);
    QVERIFY(!w.child<QPushButton>("PntBitBtn")->isHidden());
}

void TestBRStockFrm::searchInBranch()
{
    QFETCH(Backend, backend);
    AdjustWindow w(backend);
    // Users of both branches; a user code is the branch's own, so a head-office adjustment
    // recorded under a code of Taichung has no name here.
    const QList<QVariantList> users = {
        {"UA1", "Alan", "C0"}, {"UB1", "Bob", "C0"}, {"UA2", "Sara", "C1"}, {"UA3", "王大A", "C0"}};
    for (const QVariantList& u : users)
        w.env.exec("INSERT INTO UserPass (UsCode, UsName, SArea) VALUES (?, ?, ?)", u);
    // Four rows in C0, plus one in C1 that the C0 list must never show. The last row uses UA2, a
    // C1 code, so it has no user name here.
    const QList<QVariantList> rows = {{"HY0001", "C0", 5, "UA1", "A1"},
                                      {"HY0001", "C0", 1, "UB1", "B1"},
                                      {"HY0001", "C1", 2, "UA2", "A2"},
                                      {"HY0003", "C0", -4, "UA3", "A3"},
                                      {"HY0003", "C0", 3, "UA2", "foreign code"}};
    const QVariant day = SqlDialect::dateValue(QDate(2026, 12, 1));
    for (const QVariantList& r : rows)
        w.env.exec("INSERT INTO BRStock (BookNo, SArea, Qty, UsCode, BRReason, EDate)"
                   " VALUES (?, ?, ?, ?, ?, ?)",
                   QVariantList(r) << day);
    w.show();
    QCOMPARE(w.adjustments().recordCount(), 0); // the list starts empty

    w.click("FindBitBtn");
    // Searching with no criteria only warns.
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("請輸入查詢條件")});
    w.messages.clear();

    w.search("", "*a*");
    QCOMPARE(w.messages.texts(), QStringList());
    // Only A1 and A3 are listed: the C1 row belongs to the other branch, and the row under UA2
    // does not match because that code has no user in C0.
    QCOMPARE(w.listed("BRReason"), (QStringList{"A1", "A3"}));
    QCOMPARE(w.listed("UsName"), (QStringList{"Alan", "王大A"}));
    QCOMPARE(w.status(), QStringLiteral("資料筆數: 2"));

    // Book and day together; a text that is no book finds nothing, quotes and all.
    w.child<TEnglishDate>("EnglishDate1")->setDate(QDate(2026, 12, 1));
    w.search("hy0003", "");
    QCOMPARE(w.listed("BRReason"), (QStringList{"A3", "foreign code"}));
    w.child<TEnglishDate>("EnglishDate1")->setDate(QDate(2026, 12, 2));
    w.search("hy0003", "");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("查無資料，請重新查詢")});
    w.messages.clear();
    // Clearing empties the book field and the date, so the next search has no date filter.
    w.click("ClearBitBtn");
    QVERIFY(w.child<QLineEdit>("Edit1")->text().isEmpty());
    QVERIFY(!w.child<TEnglishDate>("EnglishDate1")->date().isValid());
    // The quoted text is taken as a book number and matches nothing.
    w.search("x' or '1'='1", "");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("查無資料，請重新查詢")});

    // The title click sorts within the branch by the column, then the other way.
    w.search("", "*a*");
    TSouGrid* grid = w.child<TSouGrid>("DBGrid1");
    // The first click on column 1 sorts the listed Qty ascending, −4 before 5, and a second click
    // reverses it, both within the branch's rows.
    grid->titleClick(1);
    QCOMPARE(w.listed("Qty"), (QStringList{"-4", "5"}));
    grid->titleClick(1);
    QCOMPARE(w.listed("Qty"), (QStringList{"5", "-4"}));
}

void TestBRStockFrm::listPrint()
{
    AdjustWindow w;
    w.show();
    // An empty list prints nothing, and the button never starts a new adjustment.
    w.click("PntBitBtn");
    QCOMPARE(w.desktop.opened.size(), 0);
    QCOMPARE(w.adjustments().state(), TDataSet::State::Browse);

    w.search("HY0002", "");
    QCOMPARE(w.adjustments().recordCount(), 1);
    w.click("PntBitBtn");
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.desktop.opened.size(), 1);
    QCOMPARE(w.adjustments().state(), TDataSet::State::Browse);
    QCOMPARE(w.adjustments().recordCount(), 1);
    // Printing adds no BRStock row.
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM BRStock").toInt(), 1);
}

void TestBRStockFrm::bookButton()
{
    {
        AdjustWindow w;
        w.search("HY0002", "");
        w.click("BitBtn1");
        // opened records the window the form asked to open, and BookDS is positioned on the listed
        // book.
        QCOMPARE(w.opened, QStringList{"BookItem"});
        QCOMPARE(w.env.dm->BookDS.fieldByName("BookNo").asString().trimmed(),
                 QStringLiteral("HY0002"));
    }
    // With this privilege the book button refuses with a message and opens nothing.
    AdjustWindow w(Backend::Sqlite, "C0", AdjustWindow::priv(2, 'N'));
    w.search("HY0002", "");
    w.click("BitBtn1");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("無權查詢書籍資料")});
    QCOMPARE(w.opened, QStringList());
}

QTEST_MAIN(TestBRStockFrm)
#include "tst_brstockfrm.moc"
