// The goods-receipt and purchase-return windows: the receipt's own search, its date check and
// network guard, the jump to its purchase order, the rights and buttons of each side, printing,
// and the handing on of lines and returns.

#include <QButtonGroup>
#include <QComboBox>
#include <QtTest>

#include "DocumentWindow.h"
#include "data/TMainDM.h"
#include "documents/TImpRetFrm.h"
#include "documents/TImportFrm.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEnglishDate.h"

using ImportWindow = DocumentWindow<TImportFrm>;
using ReturnWindow = DocumentWindow<TImpRetFrm>;

namespace {
// Drives the goods-receipt window (TImportFrm) and the purchase-return window (TImpRetFrm) through
// DocumentWindow against seeded tables. Each test changes rows with env.exec, opens a document by
// number and clicks named controls. It then compares recorded messages, dataset state and values
// read back with env.scalar. A receipt with SExpNo set counts as sent over the network; the
// controls in networkGuard_data are refused on it, while completion and currency may still change.
// Transfers are checked both ways: receipt lines into IRDetail, and a branch's return into the
// head office's ExpRet. Module is the right index used for both windows.
constexpr int Module = 9;
// This is the error text the guard must show, alone, for each blocked control.
const QString NetworkReceipt = QStringLiteral("不可修改網路傳來單據");
}

// Tests whose _data slot calls addBackendRows run once per backend. The others build their windows
// with the default or explicit arguments.
class TestImportFrm : public QObject
{
    Q_OBJECT

private slots:
    void invoiceSearch_data();
    void invoiceSearch();
    void receiptDateRequired_data() { TestDb::addBackendRows(); }
    void receiptDateRequired();
    void networkGuard_data();
    void networkGuard();
    void networkReceiptCompletedAndCurrency();
    void sourceOrder_data();
    void sourceOrder();
    void receiptBrowseOnly();
    void returnButtons_data();
    void returnButtons();
    void printForms();
    void toReturn_data() { TestDb::addBackendRows(); }
    void toReturn();
    void returnTransmitted_data() { TestDb::addBackendRows(); }
    void returnTransmitted();
};

void TestImportFrm::invoiceSearch_data()
{
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QList<int>>("found");
    // * is the search wildcard and matches without regard to case. % is taken literally, so A12%
    // finds nothing. found lists C0 PNo values in result order.
    QTest::newRow("prefix") << "A12*" << QList<int>{1, 2};
    QTest::newRow("prefix_lower_case") << "a12*" << QList<int>{1, 2};
    QTest::newRow("exact") << "A1234" << QList<int>{1};
    QTest::newRow("percent_is_no_wildcard") << "A12%" << QList<int>{};
}

void TestImportFrm::invoiceSearch()
{
    QFETCH(QString, invoice);
    QFETCH(QList<int>, found);
    ImportWindow w;
    w.env.exec("update ImportM set Invoice='A1234' where SArea='C0' and PNo=1");
    w.env.exec("update ImportM set Invoice='A1299' where SArea='C0' and PNo=2");
    // The C1 row also starts with A12 but must never appear, so the search stays within area C0.
    w.env.exec("update ImportM set Invoice='A1277' where SArea='C1' and PNo=1");
    w.child<QLineEdit>("Edit4")->setText(invoice);
    w.click("FindBitBtn");
    QList<int> numbers;
    // Collects PNo from each result row in order, for a comparison that cares about order.
    for (int r = 0; r < w.header().recordCount(); ++r)
        numbers << w.header().value(r, "PNo").toInt();
    QCOMPARE(numbers, found);
    QCOMPARE(w.messages.texts(), found.isEmpty() ? QStringList{"查無資料，請重新查詢"} : QStringList{});

    // 清除 empties the invoice field with the others.
    w.click("ClearBitBtn");
    QVERIFY(w.child<QLineEdit>("Edit4")->text().isEmpty());
}

void TestImportFrm::receiptDateRequired()
{
    QFETCH(Backend, backend);
    ImportWindow w(backend);
    w.show();
    const int before = w.env.scalar("select count(*) from ImportM").toInt();
    const QTime started = QTime::currentTime().addSecs(-1);
    w.click("InsertBitBtn");
    const QTime time = QTime::fromString(w.header().fieldByName("ETime").asString(), "HH:mm:ss");
    QVERIFY(time.isValid() && time >= started);
    w.typeParty("V001");
    auto* date = w.child<TDBEnglishDate>("EDate");
    date->setFocus();
    date->selectAll();
    // Deleting the whole selection must leave EDate null, not an empty or zero date.
    QTest::keyClick(date, Qt::Key_Delete);
    QVERIFY(w.header().fieldByName("EDate").isNull());

    // Posting without a date warns, keeps insert, puts focus back on the date editor and adds no
    // row.
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"請輸入進貨日期"});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Warning);
    QCOMPARE(w.header().state(), TDataSet::State::Insert);
    QCOMPARE(QApplication::focusWidget(), date);
    QCOMPARE(w.env.scalar("select count(*) from ImportM").toInt(), before);

    // With a date the same receipt is saved.
    w.messages.clear();
    // stepUp puts a date back into the cleared editor, which is enough for the same record to
    // post.
    date->stepUp();
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    QCOMPARE(w.env.scalar("select count(*) from ImportM").toInt(), before + 1);
}

void TestImportFrm::networkGuard_data()
{
    QTest::addColumn<QString>("action");
    for (const char* action :
         {"DBEditNew1", "EDate", "InvDate", "ETime", "Invoice", "Remark", "DBGrid1", "DDelBitBtn"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestImportFrm::networkGuard()
{
    QFETCH(QString, action);
    ImportWindow w;
    w.env.exec("update ImportM set SExpNo=7 where SArea='C0' and PNo=2");
    // The lines are counted first, since receipt 2 may hold more than one.
    const int lines = w.env.scalar("select count(*) from ImpDetail where SArea='C0' and PNo=2").toInt();
    w.open(2);
    w.show();
    w.click("EditBitBtn");
    QCOMPARE(w.header().state(), TDataSet::State::Edit);
    // Unlike the return guard, no answers are queued here. Since texts must hold only the refusal,
    // no question may come before it, even for DDelBitBtn.
    if (action.endsWith("Btn"))
        w.click(action);
    else
        w.child<QWidget>(action)->setFocus();
    QCOMPARE(w.messages.texts(), QStringList{NetworkReceipt});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    QCOMPARE(w.env.scalar("select count(*) from ImpDetail where SArea='C0' and PNo=2").toInt(), lines);
}

void TestImportFrm::networkReceiptCompletedAndCurrency()
{
    ImportWindow w;
    w.env.exec("update ImportM set SExpNo=7 where SArea='C0' and PNo=2");
    w.open(2);
    w.show();
    w.click("EditBitBtn");
    // Clicking the last currency button must store MKind 1, showing that currency stays editable
    // on a network receipt.
    w.child<TBoundChoice>("MKind")->group()->buttons().last()->click();
    w.child<TDBCheckBox>("EComplete")->click();
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.env.scalar("select EComplete from ImportM where SArea='C0' and PNo=2").toInt(), 1);
    QCOMPARE(w.env.scalar("select MKind from ImportM where SArea='C0' and PNo=2").toInt(), 1);
}

void TestImportFrm::sourceOrder_data()
{
    QTest::addColumn<QVariant>("sourceOrder");
    // A null value leaves SOrdNo unset, so there is no order to jump to.
    QTest::newRow("none") << QVariant();
    QTest::newRow("completed_order_15") << QVariant(15);
}

void TestImportFrm::sourceOrder()
{
    // No right on purchasing is needed to see where a receipt came from.
    QFETCH(QVariant, sourceOrder);
    // The window gets right 13 set to 'N', and the jump must still work.
    ImportWindow w(Backend::Sqlite, "C0", ImportWindow::priv(13, 'N'));
    const QDateTime day(QDate(2026, 9, 1), QTime());
    // Order 15 exists in both areas, so the jump must pick the receipt's own area C0, as checked
    // below.
    for (const char* area : {"C0", "C1"})
        w.env.exec("insert into BuyM (SArea, PNo, VNo, EDate, MKind, EComplete) values (?, 15, 'V002', ?, 0, 1)",
                   {QString::fromLatin1(area), day});
    if (!sourceOrder.isNull())
        w.env.exec("update ImportM set SOrdNo=? where SArea='C0' and PNo=2", {sourceOrder});
    w.open(2);
    w.click("BitBtn2");
    QCOMPARE(w.messages.texts(), QStringList{});
    TDataSet& orders = w.env.dm->BuyDS;
    if (sourceOrder.isNull()) {
        QCOMPARE(w.opened, QStringList{});
        // Without a source order, BuyDS is not even opened.
        QVERIFY(!orders.isActive());
        return;
    }
    QCOMPARE(w.opened, QStringList{"BuyItem"});
    QCOMPARE(orders.recordCount(), 1);
    QCOMPARE(orders.fieldByName("SArea").asString().trimmed(), QStringLiteral("C0"));
    QCOMPARE(orders.fieldByName("PNo").asInteger(), 15);
    QVERIFY(orders.fieldByName("EComplete").asBoolean());
}

void TestImportFrm::receiptBrowseOnly()
{
    ImportWindow w(Backend::Sqlite, "C0", ImportWindow::priv(Module, '0'));
    // Module '0' hides transfer, undo-complete and insert, but keeps select-all.
    for (const char* name : {"IRBitBtn", "CCBitBtn", "InsertBitBtn"})
        QVERIFY2(w.child<QPushButton>(name)->isHidden(), name);
    QVERIFY(!w.child<QPushButton>("SelBitBtn")->isHidden());
}

void TestImportFrm::returnButtons_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QChar>("module");
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<bool>("undoComplete");
    // Only a branch with module '7' gets NetExpRetBtn. Undo-complete needs '7' in any area.
    QTest::newRow("head_office") << "C0" << QChar('7') << false << true;
    QTest::newRow("branch") << "C1" << QChar('7') << true << true;
    QTest::newRow("branch_browse_only") << "C1" << QChar('0') << false << false;
}

void TestImportFrm::returnButtons()
{
    QFETCH(QString, area);
    QFETCH(QChar, module);
    QFETCH(bool, transmit);
    QFETCH(bool, undoComplete);
    ReturnWindow w(Backend::Sqlite, area, ReturnWindow::priv(Module, module));
    QCOMPARE(w.child<QPushButton>("NetExpRetBtn")->isHidden(), !transmit);
    QCOMPARE(w.child<QPushButton>("CCBitBtn")->isHidden(), !undoComplete);
    // Returns are whole documents: no select-all, and labels print in NT.
    QVERIFY(w.child<QPushButton>("SelBitBtn")->isHidden());
    QVERIFY(w.child<QComboBox>("MKindCB")->isHidden());
    // ImpNo stays editable so a return can name its receipt.
    QVERIFY(w.child<QLineEdit>("ImpNo")->isEnabled());
}

// Shared by both windows. The document given must print a .docx, and after a search for 999 that
// finds nothing, printing must show noDocument.
template <typename Window> void printsItsForm(int pno, const QString& noDocument)
{
    Window w;
    w.open(pno);
    w.click("PntBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    const QString path = w.reports->LastDocument();
    QVERIFY2(path.endsWith(".docx") && QFileInfo::exists(path), qPrintable(path));

    w.template child<QLineEdit>("Edit1")->setText("999");
    w.click("FindBitBtn");
    w.messages.clear();
    w.click("PntBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{noDocument});
}

void TestImportFrm::printForms()
{
    printsItsForm<ImportWindow>(1, QStringLiteral("請選擇列印進貨單資料"));
    printsItsForm<ReturnWindow>(1, QStringLiteral("請選擇列印進貨退出單資料"));
}

void TestImportFrm::toReturn()
{
    // Lines go back together or not at all: one refused line keeps all three, and the selection.
    QFETCH(Backend, backend);
    ImportWindow w(backend);
    // Adds two lines to receipt 2, making three. HY0003 is the line the trigger refuses.
    for (const auto& [book, time] : {std::pair{"HY0001", "10:01:00"}, std::pair{"HY0003", "10:02:00"}})
        w.env.exec("insert into ImpDetail (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, ETime) "
                   "values ('C0', 2, ?, 300, 2, 0.6, 'NT', 1, 360, ?)",
                   {QString::fromLatin1(book), QString::fromLatin1(time)});
    // The refusing trigger is written per backend: SQLite uses raise(abort), PostgreSQL a plpgsql
    // function that raises.
    if (backend == Backend::Sqlite) {
        w.env.exec("create trigger RejectLine before insert on IRDetail when trim(NEW.BookNo)='HY0003' "
                   "begin select raise(abort, 'refused'); end");
    } else {
        w.env.exec("create function reject_line() returns trigger language plpgsql as $$ begin "
                   "if trim(NEW.BookNo) = 'HY0003' then raise exception 'refused'; end if; "
                   "return NEW; end $$");
        w.env.exec("create trigger RejectLine before insert on IRDetail for each row execute function reject_line()");
    }
    const auto returnLines = [&] { return w.env.scalar("select count(*) from IRDetail").toInt(); };
    const int before = returnLines();
    // The log count shows that a failed transfer writes no log entry either.
    const int logs = w.env.logCount();
    w.open(2);
    QCOMPARE(w.lines().recordCount(), 3);
    w.selectLines({0, 1, 2});
    w.click("IRBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"無法轉入進貨退出檔"});
    QCOMPARE(returnLines(), before);
    QCOMPARE(w.env.logCount(), logs);
    QCOMPARE(w.frm->selectedLines(), (QList<int>{0, 1, 2}));

    // PostgreSQL needs the table named to drop a trigger.
    w.env.exec(backend == Backend::Sqlite ? "drop trigger RejectLine" : "drop trigger RejectLine on IRDetail");
    w.messages.clear();
    w.click("IRBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"轉檔完成"});
    // All three lines arrive once nothing refuses them.
    QCOMPARE(returnLines(), before + 3);
    QCOMPARE(w.frm->selectedLines(), QList<int>{});
    // The receipt itself stays as it was.
    QCOMPARE(w.env.scalar("select EComplete from ImportM where SArea='C0' and PNo=2").toInt(), 0);

    // Nothing chosen, nothing handed over.
    w.messages.clear();
    w.click("IRBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"未選擇要轉檔的資料"});
    QCOMPARE(returnLines(), before + 3);
}

void TestImportFrm::returnTransmitted()
{
    QFETCH(Backend, backend);
    ReturnWindow w(backend, "C1");
    // A C1 return to supplier C0, made from receipt 1, with one line.
    w.env.exec("insert into ImpRet (SArea, PNo, VNo, EDate, ImpNo, MKind, EComplete) values ('C1', 1, 'C0', ?, 1, 0, 0)",
               {QDateTime(QDate(2026, 11, 12), QTime())});
    w.env.exec("insert into IRDetail (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, ETime) "
               "values ('C1', 1, 'HW0201', 299, 1, 0.65, 'NT', 1, 194, '10:00:00')");
    const int salesReturns = w.env.scalar("select count(*) from ExpRet where SArea='C0'").toInt();
    w.open(1);
    w.click("NetExpRetBtn");
    QCOMPARE(w.messages.texts(), QStringList{"進貨退出單已傳送完成"});
    QCOMPARE(w.env.scalar("select EComplete from ImpRet where SArea='C1' and PNo=1").toInt(), 1);
    // Sending completes the branch return and adds exactly one sales return at C0.
    QCOMPARE(w.env.scalar("select count(*) from ExpRet where SArea='C0'").toInt(), salesReturns + 1);
    QVERIFY(w.header().fieldByName("EComplete").asBoolean());
}

QTEST_MAIN(TestImportFrm)
#include "tst_importfrm.moc"
