/*
 * Tests the data module's save rules through its datasets on each backend: numbering and logging
 * of new headers, stock posting on completion and its undoing, deletes and other refusals,
 * read-only datasets from privilege strings, concurrent saves and the handling of search text.
 * Each test builds an Env on a demo database, drives a TDataSet through append, edit, post and
 * remove as a window would, then reads the tables back with scalar, stock and lastLog.
 * MessageRecorder catches the dialogs the module raises and answers its questions in advance
 * through answer. Most tests end by checking that no transaction is left open on the main
 * connection.
 */
#include <memory>
#include <thread>

#include <QSqlQuery>
#include <QtTest>

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/SearchCondition.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "../support/MessageRecorder.h"
#include "../support/DemoEnv.h"
#include "../support/TestDb.h"

namespace {

const QString& AdminPriv = DemoEnv::AdminPriv;

/// Errors and warnings shown; information (the line entry's box about the book) is not one.
QStringList problems(const MessageRecorder& messages)
{
    // Drops Information, Notice and Question messages, so a test can assert that a save raised no
    // error or warning while informational boxes still appear.
    QStringList texts;
    for (const auto& m : messages.messages()) {
        if (m.kind != TDialogs::Kind::Information && m.kind != TDialogs::Kind::Notice &&
            m.kind != TDialogs::Kind::Question)
            texts << m.text;
    }
    return texts;
}

struct Env : DemoEnv
{
    using DemoEnv::DemoEnv;

    QStringList lastLog()
    {
        // Reads the newest LogRec row through the check connection and returns item, kind, remark
        // and user code, or an empty list when the log is empty.
        QSqlQuery q(check->database());
        q.exec(QStringLiteral("SELECT OPItem, OPKind, OPRemark, OPUserC FROM LogRec ORDER BY LogNo DESC"));
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }

    /// A new header saved through its dataset; returns its number.
    int newHeader(TDataSet& ds, const QString& partnerField, const QString& partner)
    {
        // Opens the dataset if it is closed; failing to open ends the run through qFatal, since no
        // later step could work.
        if (!ds.isActive() && !ds.open())
            qFatal("open %s", qPrintable(ds.name()));
        // Sets the partner and the fixed day 2024-06-03 on a new row; any refused step returns -1,
        // as does a failed post.
        if (!ds.append() || !ds.fieldByName(partnerField).setValue(partner)
            || !ds.fieldByName(QStringLiteral("EDate")).setValue(QDateTime(QDate(2024, 6, 3), QTime(0, 0))))
            return -1;
        if (!ds.post())
            return -1;
        // PNo is read after the post, once the save has numbered the header.
        return int(ds.fieldByName(QStringLiteral("PNo")).asInteger());
    }
    /// A line of the header's current document.
    bool addLine(TDataSet& lines, const QString& book, int qty)
    {
        // Fills every column the tests read back: price 100, currency NT, amount 100 × qty, time
        // 10:00:00; false if the dataset cannot open or any step is refused.
        if (!lines.isActive() && !lines.open())
            return false;
        return lines.append() && lines.fieldByName(QStringLiteral("BookNo")).setValue(book)
               && lines.fieldByName(QStringLiteral("Qty")).setValue(qty)
               && lines.fieldByName(QStringLiteral("Price")).setValue(100)
               && lines.fieldByName(QStringLiteral("ORI_CR")).setValue(QStringLiteral("NT"))
               && lines.fieldByName(QStringLiteral("UnSum")).setValue(100 * qty)
               && lines.fieldByName(QStringLiteral("ETime")).setValue(QStringLiteral("10:00:00")) && lines.post();
    }
    bool complete(TDataSet& ds, bool on)
    {
        // Completing is what makes the save post stock, so the result is the post's own.
        return ds.edit() && ds.fieldByName(QStringLiteral("EComplete")).setValue(on) && ds.post();
    }
};

} // namespace

class TestPosting : public QObject
{
    Q_OBJECT
private slots:
    void newHeadersAreNumberedAndLogged_data();
    void newHeadersAreNumberedAndLogged();
    void newReceiptRunsStockRulesOnce_data() { TestDb::addBackendRows(); }
    void newReceiptRunsStockRulesOnce();
    void savedLineShowsItsBook_data() { TestDb::addBackendRows(); }
    void savedLineShowsItsBook();
    void completeAndUndo_data();
    void completeAndUndo();
    void failingUpdateStockLeavesNothing_data() { TestDb::addBackendRows(); }
    void failingUpdateStockLeavesNothing();
    void documentDelete_data() { TestDb::addBackendRows(); }
    void documentDelete();
    void masterSaveAndDeleteAreLogged_data();
    void masterSaveAndDeleteAreLogged();
    void duplicateCustomerStaysOpen_data() { TestDb::addBackendRows(); }
    void duplicateCustomerStaysOpen();
    void refusals_data() { TestDb::addBackendRows(); }
    void refusals();
    void readOnlyDataSetLeavesDatabase_data() { TestDb::addBackendRows(); }
    void readOnlyDataSetLeavesDatabase();
    void privilegeEffectsOnDataSets_data();
    void privilegeEffectsOnDataSets();
    void concurrentCompletionPostsOnce_data() { TestDb::addBackendRows(); }
    void concurrentCompletionPostsOnce();
    void twoBranchesCompleteAtOnce_data() { TestDb::addBackendRows(); }
    void twoBranchesCompleteAtOnce();
    void bookSaveKeepsStockPostedMeanwhile_data() { TestDb::addBackendRows(); }
    void bookSaveKeepsStockPostedMeanwhile();
    void wildToLike_data();
    void wildToLike();
    void searchTextIsOnlyEverBound_data() { TestDb::addBackendRows(); }
    void searchTextIsOnlyEverBound();
    void sharedDataSetsOpenAndClose_data() { TestDb::addBackendRows(); }
    void startingValuesAndEntryRules_data() { TestDb::addBackendRows(); }
    void counterDateIsUnique_data() { TestDb::addBackendRows(); }
    void counterDateIsUnique();
    void classRightsAndNumberChange_data() { TestDb::addBackendRows(); }
    void classRightsAndNumberChange();
    void startingValuesAndEntryRules();
    void sharedDataSetsOpenAndClose();
};

void TestPosting::newHeadersAreNumberedAndLogged_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("partnerField");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<bool>("stock");
    struct Row
    {
        const char* ds;
        const char* field;
        const char* partner;
        bool stock;
    };
    // Dataset, partner field, partner, and whether a new header's remark carries the stock suffix:
    // ImportDS, ImpRetDS, ExportDS and ExpRetDS do, the other three do not.
    const Row rows[] = {{"QuoteDS", "CustNo", "A0001", false},  {"OrderDS", "CustNo", "A0002", false},
                        {"BuyDS", "VNO", "V001", false},        {"ImportDS", "VNo", "V001", true},
                        {"ImpRetDS", "VNo", "V002", true},      {"ExportDS", "CustNo", "A0001", true},
                        {"ExpRetDS", "CustNo", "A0003", true}};
    // SQLite rows always, PostgreSQL rows only when a test server is reachable; each row name
    // joins backend and dataset.
    for (const char* be : {"sqlite", "postgres"}) {
        if (QByteArray(be) == "postgres" && !TestDb::postgresAvailable())
            continue;
        for (const Row& r : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(be, r.ds)))
                << (QByteArray(be) == "sqlite" ? Backend::Sqlite : Backend::Postgres) << QString::fromLatin1(r.ds)
                << QString::fromLatin1(r.field) << QString::fromLatin1(r.partner) << r.stock;
    }
}

void TestPosting::newHeadersAreNumberedAndLogged()
{
    QFETCH(Backend, backend);
    QFETCH(QString, dataSet);
    QFETCH(QString, partnerField);
    QFETCH(QString, partner);
    QFETCH(bool, stock);
    Env env(backend);
    MessageRecorder messages;
    TDataSet& ds = *env.dm->DataSetByName(dataSet);
    const DocKindDef* kind = Schema::docKindOfDataSet(dataSet);
    // Another document window was activated last: the save still logs under its own kind.
    env.dm->DocKind = kind->kind == 1 ? 7 : 1;
    const int logs = env.logCount();
    const int first = env.newHeader(ds, partnerField, partner);
    QVERIFY2(first > 0, qPrintable(messages.texts().join('|') + ds.lastError().text()));
    QCOMPARE(ds.state(), TDataSet::State::Browse);
    QCOMPARE(env.logCount(), logs + 1);
    // Branch/number/partner, such as C0/<number>/V001, with the stock suffix on the stock
    // datasets.
    const QString remark = QStringLiteral("C0/%1/%2").arg(first).arg(partner) + (stock ? QStringLiteral("/修改庫存") : QString());
    QCOMPARE(env.lastLog(), QStringList({kind->logItem, QStringLiteral("新增"), remark,
                                         QStringLiteral("TESTER")}));
    const int second = env.newHeader(ds, partnerField, partner);
    // Numbers run on: the next header gets first + 1.
    QCOMPARE(second, first + 1);
    QVERIFY(!env.dm->MainADOCon.inTransaction());
    QVERIFY(messages.messages().isEmpty());

    // An edit is logged as an update; saving it unchanged logs nothing.
    QVERIFY(ds.edit());
    QVERIFY(ds.fieldByName(QStringLiteral("Remark")).setValue(QStringLiteral("備註")));
    QVERIFY(ds.post());
    // The completion stayed as it was: the completion rule left the stock alone.
    QCOMPARE(env.lastLog(), QStringList({kind->logItem, QStringLiteral("更新"),
                                         QStringLiteral("C0/%1/%2").arg(second).arg(partner),
                                         QStringLiteral("TESTER")}));
    // An unchanged save must add no log row.
    const int afterUpdate = env.logCount();
    QVERIFY(ds.edit());
    QVERIFY(ds.post());
    QCOMPARE(env.logCount(), afterUpdate);
}

void TestPosting::newReceiptRunsStockRulesOnce()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    const int pno = env.newHeader(dm.ImportDS, QStringLiteral("VNo"), QStringLiteral("V001"));
    QVERIFY(pno > 0);
    QVERIFY(env.lastLog().at(2).endsWith(QStringLiteral("/修改庫存")));
    // The suffix appears once, so the stock rule ran once for the new header.
    QCOMPARE(env.lastLog().at(2).count(QStringLiteral("修改庫存")), 1);
    // Taking back a receipt that was never posted records nothing.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM StockPost WHERE SArea='C0' AND DocKind=4 AND PNo=?"), {pno}).toInt(), 0);

    const int before = env.stock(QStringLiteral("HY0002"));
    // What the line check finds of each line's save: a new line, then only its quantity changed.
    QList<bool> bookChanged;
    // Adds a handler to LineCheck that records, for each line save, what LineBookChanged reports.
    TDataSet::chain(dm.LineCheck, [&](TDataSet& line) { bookChanged << dm.LineBookChanged(line); });
    QVERIFY(env.addLine(dm.ImportDDS, QStringLiteral("HY0002"), 7));
    // After the save the line shows its book's name and has a PDNo greater than zero.
    QCOMPARE(dm.ImportDDS.fieldByName(QStringLiteral("BookName")).asString(), QStringLiteral("台灣海岸地理圖鑑"));
    QVERIFY(dm.ImportDDS.fieldByName(QStringLiteral("PDNo")).asInteger() > 0);
    QVERIFY(dm.ImportDDS.edit() && dm.ImportDDS.fieldByName(QStringLiteral("Qty")).setValue(8) &&
            dm.ImportDDS.post());
    // True for the new line's save, false for the edit that changed only the quantity.
    QCOMPARE(bookChanged, (QList<bool>{true, false}));
    QVERIFY(env.complete(dm.ImportDS, true));
    // Completion posts the saved 8, not the 7 first entered.
    QCOMPARE(env.stock(QStringLiteral("HY0002")), before + 8);
    // The book's In_Date becomes the receipt's date, 2024-06-03 from newHeader; only the first 10
    // characters, the date, are compared.
    QCOMPARE(env.scalar(QStringLiteral("SELECT In_Date FROM Book WHERE BookNo='HY0002'")).toString().left(10),
             QStringLiteral("2024-06-03"));
    QVERIFY(problems(messages).isEmpty());
}

void TestPosting::savedLineShowsItsBook()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    QVERIFY(env.newHeader(dm.ExportDS, QStringLiteral("CustNo"), QStringLiteral("A0001")) > 0);
    // Compares BookName, ISBN, PubYear and BarCode of the current line with book's Book row,
    // warning at the first mismatch, then checks the line's own BookNo.
    const auto shows = [&](const QString& book) {
        TDataSet& lines = dm.ExportDDS;
        for (const char* column : {"BookName", "ISBN", "PubYear", "BarCode"}) {
            const QVariant stored = env.scalar(
                QStringLiteral("SELECT %1 FROM Book WHERE BookNo=?").arg(QLatin1String(column)), {book});
            if (lines.fieldByName(QLatin1String(column)).asString() != stored.toString()) {
                qWarning("%s: %s, not %s", column, qPrintable(lines.fieldByName(QLatin1String(column)).asString()),
                         qPrintable(stored.toString()));
                return false;
            }
        }
        return lines.fieldByName(QStringLiteral("BookNo")).asString() == book;
    };
    // The book set by code while the look-up last found another one: the line shows its own.
    QVERIFY(dm.CheckBook(QStringLiteral("BookNo"), QStringLiteral("HY0001")));
    // The look-up now holds HY0001 while the line is saved with HY0002, whose columns it must
    // show.
    QVERIFY(env.addLine(dm.ExportDDS, QStringLiteral("HY0002"), 1));
    QVERIFY(shows(QStringLiteral("HY0002")));
    // PDNo is kept to show the later edits update this same line instead of adding one.
    const qint64 pdno = dm.ExportDDS.fieldByName(QStringLiteral("PDNo")).asInteger();
    QCOMPARE(env.scalar(QStringLiteral("SELECT BookNo FROM ExpDetail WHERE PDNo=?"), {pdno}).toString(),
             QStringLiteral("HY0002"));
    // Its book changed by code on a saved line, then only its quantity.
    QVERIFY(dm.ExportDDS.edit());
    QVERIFY(dm.ExportDDS.fieldByName(QStringLiteral("BookNo")).setValue(QStringLiteral("HY0001")));
    QVERIFY(dm.ExportDDS.post());
    QVERIFY(shows(QStringLiteral("HY0001")));
    QVERIFY(dm.ExportDDS.edit());
    QVERIFY(dm.ExportDDS.fieldByName(QStringLiteral("Qty")).setValue(3));
    QVERIFY(dm.ExportDDS.post());
    QVERIFY(shows(QStringLiteral("HY0001")));
    QCOMPARE(dm.ExportDDS.fieldByName(QStringLiteral("PDNo")).asInteger(), pdno);
    QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.last()));
}

void TestPosting::completeAndUndo_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("partner");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        // Kinds 3 to 6, each on a branch and partner; the C1 rows log in at the branch, so the
        // head office's stock is the one that must not move.
        row("shipment_head_office") << 3 << QStringLiteral("C0") << QStringLiteral("A0001");
        row("receipt_branch") << 4 << QStringLiteral("C1") << QStringLiteral("V001");
        row("sales_return_branch") << 5 << QStringLiteral("C1") << QStringLiteral("B0001");
        row("purchase_return_head_office") << 6 << QStringLiteral("C0") << QStringLiteral("V001");
    });
}

void TestPosting::completeAndUndo()
{
    // Completing posts the lines once, with the kind's sign, on the stock of the document's
    // branch only; 取消完成 takes exactly that back.
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    QFETCH(QString, area);
    QFETCH(QString, partner);
    const DocKindDef* k = Schema::docKind(kind);
    // The other branch, whose stock must stay as it was.
    const QString other = area == QStringLiteral("C0") ? QStringLiteral("C1") : QStringLiteral("C0");
    Env env(backend, area);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    TDataSet& header = *dm.DataSetByName(k->headerDataSet);
    dm.DocKind = 1; // the quotation window activated last: the document's own kind posts
    const int pno = env.newHeader(header, k->partner, partner);
    QVERIFY(pno > 0);
    if (const TField* charge = header.findField(QStringLiteral("FCharge")))
        QCOMPARE(charge->asFloat(), 0.0); // zero charges
    QVERIFY(env.addLine(*dm.DataSetByName(k->detailDataSet), QStringLiteral("HY0001"), 2));
    const int before = env.stock(QStringLiteral("HY0001"), area);
    const int untouched = env.stock(QStringLiteral("HY0001"), other);
    QVERIFY(env.complete(header, true));
    // stockSign gives the direction: 2 of HY0001 become +2 where the sign is 1 and −2 where it is
    // −1.
    QCOMPARE(env.stock(QStringLiteral("HY0001"), area), before + 2 * k->stockSign);
    QCOMPARE(env.stock(QStringLiteral("HY0001"), other), untouched);
    // Branch/number/partner with the stock suffix.
    QCOMPARE(env.lastLog().at(2), QStringLiteral("%1/%2/%3/修改庫存").arg(area).arg(pno).arg(partner));
    // Saving the completed document again posts nothing more.
    QVERIFY(header.edit() && header.fieldByName(QStringLiteral("Remark")).setValue(QStringLiteral("x")) &&
            header.post());
    QCOMPARE(env.stock(QStringLiteral("HY0001"), area), before + 2 * k->stockSign);
    QCOMPARE(env.lastLog().mid(0, 3),
             QStringList({k->logItem, QStringLiteral("更新"),
                          QStringLiteral("%1/%2/%3").arg(area).arg(pno).arg(partner)}));

    // answer({false}) declines the confirmation UndoComplete asks, so nothing is taken back.
    messages.answer({false});
    dm.UndoComplete(header);
    QCOMPARE(messages.last(), QStringLiteral("確定取消完成？"));
    QCOMPARE(env.stock(QStringLiteral("HY0001"), area), before + 2 * k->stockSign);
    messages.answer({true});
    // Accepted, the stock returns exactly to before, the other branch is still untouched, and the
    // header is saved open with an update whose remark marks the cancellation.
    dm.UndoComplete(header);
    QCOMPARE(env.stock(QStringLiteral("HY0001"), area), before);
    QCOMPARE(env.stock(QStringLiteral("HY0001"), other), untouched);
    QCOMPARE(env.lastLog().at(1), QStringLiteral("更新"));
    QCOMPARE(env.lastLog().at(2), QStringLiteral("%1/%2/取消完成/修改庫存").arg(area).arg(pno));
    QCOMPARE(env.scalar(QStringLiteral("SELECT EComplete FROM %1 WHERE SArea=? AND PNo=?").arg(k->header),
                        {area, pno})
                 .toInt(),
             0);
    // Nothing to cancel on an open header: no question.
    messages.clear();
    // The header is open now, so UndoComplete returns without asking.
    dm.UndoComplete(header);
    QVERIFY(messages.messages().isEmpty());
}

void TestPosting::failingUpdateStockLeavesNothing()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    const int pno = env.newHeader(dm.ExportDS, QStringLiteral("CustNo"), QStringLiteral("A0001"));
    QVERIFY(pno > 0);
    QVERIFY(env.addLine(dm.ExportDDS, QStringLiteral("HY0001"), 2));
    messages.clear();
    // The stock may not fall below zero in this database: posting it must fail.
    const int stock = env.stock(QStringLiteral("HY0001"));
    // The line's quantity becomes stock + 1,000,000,000, so posting it would drive StockC0 far
    // below −1000.
    env.exec(QStringLiteral("UPDATE ExpDetail SET Qty=? WHERE SArea='C0' AND PNo=?"), {stock + 1000000000, pno});
    // A trigger on SQLite and a check constraint on PostgreSQL make any Book update leaving
    // StockC0 under −1000 fail in the database.
    env.exec(backend == Backend::Sqlite
                 ? QStringLiteral("CREATE TRIGGER no_negative BEFORE UPDATE ON Book WHEN NEW.StockC0 < -1000 "
                                  "BEGIN SELECT RAISE(ABORT, 'negative stock'); END")
                 : QStringLiteral("ALTER TABLE Book ADD CONSTRAINT no_negative CHECK (StockC0 >= -1000)"));
    const int logs = env.logCount();
    // The completing save fails with one error and leaves nothing behind: no log, EComplete still
    // 0 in the table, the stock unchanged, no transaction open.
    QVERIFY(!env.complete(dm.ExportDS, true));
    QCOMPARE(messages.texts().join('|'), QStringLiteral("無法修改庫存"));
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(env.logCount(), logs);
    QCOMPARE(env.scalar(QStringLiteral("SELECT EComplete FROM ExportM WHERE SArea='C0' AND PNo=?"), {pno}).toInt(), 0);
    QCOMPARE(env.stock(QStringLiteral("HY0001")), stock);
    QVERIFY(!dm.MainADOCon.inTransaction());
    // The change stays in the window, unsaved.
    QCOMPARE(dm.ExportDS.state(), TDataSet::State::Edit);
    QVERIFY(dm.ExportDS.fieldByName(QStringLiteral("EComplete")).asBoolean());

    // A new header whose number was given in a failed save gets it again. Its customer is
    // removed by another user between the entry and the save.
    dm.ExportDS.cancel();
    // Quantity set back to 2 so the saves that follow are ordinary.
    env.exec(QStringLiteral("UPDATE ExpDetail SET Qty=2 WHERE SArea='C0' AND PNo=?"), {pno});
    env.exec(QStringLiteral("INSERT INTO Customer (CustNo, CustName) VALUES ('ZZ9', '過客')"));
    messages.clear();
    QVERIFY(dm.ExportDS.append());
    QVERIFY(dm.ExportDS.fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("ZZ9")));
    // Deleted after being set on the row, so the check at post time finds the customer missing.
    env.exec(QStringLiteral("DELETE FROM Customer WHERE CustNo='ZZ9'"));
    QVERIFY(!dm.ExportDS.post());
    QCOMPARE(problems(messages).size(), 1);
    QCOMPARE(messages.last(), QStringLiteral("客戶編號 ZZ9 不存在客戶資料中"));
    // The row stays in Insert so the user can correct it.
    QCOMPARE(dm.ExportDS.state(), TDataSet::State::Insert);
    QVERIFY(dm.ExportDS.fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("A0002")));
    QVERIFY(dm.ExportDS.post());
    // The number the failed save gave out is given again, pno + 1, and only this successful save
    // is logged.
    QCOMPARE(dm.ExportDS.fieldByName(QStringLiteral("PNo")).asInteger(), pno + 1);
    QCOMPARE(env.logCount(), logs + 1);
}

void TestPosting::documentDelete()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    // done is completed with no lines; open has one line of HY0001.
    const int done = env.newHeader(dm.ExportDS, QStringLiteral("CustNo"), QStringLiteral("A0001"));
    QVERIFY(env.complete(dm.ExportDS, true));
    const int open = env.newHeader(dm.ExportDS, QStringLiteral("CustNo"), QStringLiteral("A0002"));
    QVERIFY(env.addLine(dm.ExportDDS, QStringLiteral("HY0001"), 1));
    messages.clear();
    const int logs = env.logCount();
    const auto exists = [&](int pno) {
        return env.scalar(QStringLiteral("SELECT COUNT(*) FROM ExportM WHERE SArea='C0' AND PNo=?"), {pno}).toInt() == 1;
    };

    // A completed document: nothing happens and nothing shows.
    QVERIFY(dm.ExportDS.locate({QStringLiteral("PNo")}, {done}));
    // A completed document's remove is refused silently.
    QVERIFY(!dm.ExportDS.remove());
    QVERIFY(messages.messages().isEmpty());
    QVERIFY(exists(done));

    QVERIFY(dm.ExportDS.locate({QStringLiteral("PNo")}, {open}));
    messages.answer({false});
    // Declined: nothing is deleted or logged.
    QVERIFY(!dm.ExportDS.remove());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("確定刪除出貨作業及相關資料？")});
    QVERIFY(exists(open));
    QCOMPARE(env.logCount(), logs);

    messages.answer({true});
    QVERIFY(!dm.ExportDS.remove()); // the dataset's own delete is always abandoned
    // After the accepted question the header and its lines are gone from the database.
    QVERIFY(!exists(open));
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM ExpDetail WHERE SArea='C0' AND PNo=?"), {open}).toInt(), 0);
    QCOMPARE(env.logCount(), logs + 1);
    // The delete remark is just branch/number.
    QCOMPARE(env.lastLog().mid(0, 3),
             QStringList({QStringLiteral("出貨作業"), QStringLiteral("刪除"),
                          QStringLiteral("C0/%1").arg(open)}));
    QVERIFY(!dm.ExportDS.locate({QStringLiteral("PNo")}, {open})); // re-read from the database
    QVERIFY(!dm.MainADOCon.inTransaction());
}

void TestPosting::masterSaveAndDeleteAreLogged_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("second");
    // Dataset, table, key column, and a second column that takes a name.
    const char* rows[][4] = {{"VendorDS", "Vendor", "VNo", "VName"},
                             {"ForwarderDS", "Forwarder", "FNo", "FName"},
                             {"BookDS", "Book", "BookNo", "BookName"},
                             {"ClasesDS", "Clases", "ClsNo", "ClsENm"},
                             {"CustomerDS", "Customer", "CustNo", "CustName"}};
    for (const char* be : {"sqlite", "postgres"}) {
        if (QByteArray(be) == "postgres" && !TestDb::postgresAvailable())
            continue;
        for (const auto& r : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(be, r[0])))
                << (QByteArray(be) == "sqlite" ? Backend::Sqlite : Backend::Postgres) << QString::fromLatin1(r[0])
                << QString::fromLatin1(r[1]) << QString::fromLatin1(r[2]) << QString::fromLatin1(r[3]);
    }
}

void TestPosting::masterSaveAndDeleteAreLogged()
{
    QFETCH(Backend, backend);
    QFETCH(QString, dataSet);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, second);
    Env env(backend);
    MessageRecorder messages;
    TDataSet& ds = *env.dm->DataSetByName(dataSet);
    // Limited to key ZZ1 so the new row is the one the test works on.
    ds.setSql(QStringLiteral("select * from %1 where %2=:No").arg(table, key));
    ds.setParam(QStringLiteral("No"), QStringLiteral("ZZ1"));
    QVERIFY(ds.open());
    const int logs = env.logCount();
    QVERIFY(ds.append());
    QVERIFY(ds.fieldByName(key).setValue(QStringLiteral("ZZ1")));
    QVERIFY(ds.fieldByName(second).setValue(QStringLiteral("名稱")));
    QVERIFY2(ds.post(), qPrintable(messages.texts().join('|')));
    QCOMPARE(env.lastLog().at(1), QStringLiteral("新增"));
    QVERIFY(ds.edit());
    QVERIFY(ds.fieldByName(second).setValue(QStringLiteral("新名稱")));
    QVERIFY(ds.post());
    QCOMPARE(env.lastLog().at(1), QStringLiteral("更新"));
    // Two log rows: the insert and the update.
    QCOMPARE(env.logCount(), logs + 2);

    // The declined delete returns false after the question.
    messages.answer({false});
    QVERIFY(!ds.remove());
    QCOMPARE(messages.last(), QStringLiteral("確定刪除？"));
    messages.answer({true});
    QVERIFY(ds.remove());
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2='ZZ1'").arg(table, key)).toInt(), 0);
    // The delete remark is key/name with the name as updated.
    QCOMPARE(env.lastLog().mid(1, 2), QStringList({QStringLiteral("刪除"), QStringLiteral("ZZ1/新名稱")}));
    QVERIFY(!env.dm->MainADOCon.inTransaction());
}

void TestPosting::duplicateCustomerStaysOpen()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TDataSet& ds = env.dm->CustomerDS;
    QVERIFY(ds.open());
    const int logs = env.logCount();
    QVERIFY(ds.append());
    QVERIFY(ds.fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("A0001")));
    QVERIFY(ds.fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("重複的客戶")));
    // A0001 is already taken, so the post fails with one error; the row stays in Insert with the
    // typed name kept, and nothing is logged.
    QVERIFY(!ds.post());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("號碼重覆，請重新輸入")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(ds.state(), TDataSet::State::Insert);
    QCOMPARE(ds.fieldByName(QStringLiteral("CustName")).asString(), QStringLiteral("重複的客戶"));
    QCOMPARE(env.logCount(), logs);
    QVERIFY(!env.dm->MainADOCon.inTransaction());
    // Changing only the key lets the same row save.
    QVERIFY(ds.fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("A0099")));
    QVERIFY(ds.post());
    QCOMPARE(env.logCount(), logs + 1);
    QCOMPARE(env.scalar(QStringLiteral("SELECT CustName FROM Customer WHERE CustNo='A0099'")).toString(),
             QStringLiteral("重複的客戶"));
}

void TestPosting::refusals()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    // Inquiries at the head office and write-offs are created by procedures only.
    for (TDataSet* ds : {&dm.InquireMDS, &dm.IWOffDS, &dm.EWOffDS, &dm.IWOffDDS, &dm.EWOffDDS}) {
        QVERIFY(ds->open());
        // Each refuses an insert without any message.
        QVERIFY2(!ds->insert(), qPrintable(ds->name()));
    }
    QVERIFY(messages.messages().isEmpty());

    // C0's adjustments with the user's name joined in.
    dm.BRStockDS.setSql(QStringLiteral("select BRStock.*,UserPass.UsName from BRStock left outer join UserPass "
                                       "on (BRStock.UsCode=UserPass.UsCode) where BRStock.SArea=:SArea"));
    dm.BRStockDS.setParam(QStringLiteral("SArea"), QStringLiteral("C0"));
    QVERIFY(dm.BRStockDS.open());
    QVERIFY(!dm.BRStockDS.isEmpty());
    // An existing adjustment cannot be deleted; the refusal shows a message.
    QVERIFY(!dm.BRStockDS.remove());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("已修改庫存資料不可刪除")});

    messages.clear();
    dm.CounterMDS.setSql(QStringLiteral("select * from CounterM where SArea=:SArea"));
    dm.CounterMDS.setParam(QStringLiteral("SArea"), QStringLiteral("C0"));
    QVERIFY(dm.CounterMDS.open());
    // Checked only when C0 has a counter header to try deleting.
    if (!dm.CounterMDS.isEmpty()) {
        QVERIFY(!dm.CounterMDS.remove());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("已完成資料不可刪除")});
    }
    QVERIFY(dm.CountDDS.open());
    // Count lines refuse inserts.
    QVERIFY(!dm.CountDDS.insert());

    // A stock adjustment moves the branch's stock once; editing it later only logs.
    const int before = env.stock(QStringLiteral("HY0003"));
    QVERIFY(dm.BRStockDS.append());
    QVERIFY(dm.BRStockDS.fieldByName(QStringLiteral("BookNo")).setValue(QStringLiteral("HY0003")));
    QVERIFY(dm.BRStockDS.fieldByName(QStringLiteral("SArea")).setValue(QStringLiteral("C0")));
    QVERIFY(dm.BRStockDS.fieldByName(QStringLiteral("Qty")).setValue(-5));
    QVERIFY(dm.BRStockDS.post());
    QCOMPARE(env.stock(QStringLiteral("HY0003")), before - 5);
    // The adjustment's number is given by the save.
    const QString adjustment = dm.BRStockDS.fieldByName(QStringLiteral("PNo")).asString();
    // Number/book/quantity plus the adjustment suffix, here .../HY0003/-5/...
    QCOMPARE(env.lastLog().at(2), adjustment + QStringLiteral("/HY0003/-5/調整庫存"));
    QVERIFY(dm.BRStockDS.edit());
    QVERIFY(dm.BRStockDS.fieldByName(QStringLiteral("BRReason")).setValue(QStringLiteral("破損")));
    QVERIFY(dm.BRStockDS.post());
    // Editing the reason does not move the stock again.
    QCOMPARE(env.stock(QStringLiteral("HY0003")), before - 5);
}

void TestPosting::readOnlyDataSetLeavesDatabase()
{
    QFETCH(Backend, backend);
    // Customers at "0": may open the window, may not write.
    Env env(backend, QStringLiteral("C0"), QStringLiteral("0000N00000000000"));
    MessageRecorder messages;
    TDataSet& ds = env.dm->CustomerDS;
    // Read-only before opening: set at login from the privilege string.
    QVERIFY(ds.isReadOnly());
    ds.setSql(QStringLiteral("select * from Customer where CustNo like :p"));
    ds.setParam(QStringLiteral("p"), QStringLiteral("A%"));
    QVERIFY(ds.open());
    const int customers = env.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer")).toInt();
    const int logs = env.logCount();
    // Each write path fails silently: insert, edit, setting a field and remove.
    QVERIFY(!ds.insert());
    QVERIFY(!ds.edit());
    QVERIFY(!ds.fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("x")));
    QVERIFY(!ds.remove());
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer")).toInt(), customers);
    QCOMPARE(env.logCount(), logs);
    QVERIFY(messages.messages().isEmpty());
    // The totals and look-up datasets are read-only here as well.
    QVERIFY(env.dm->QuoteTDS.isReadOnly());
    QVERIFY(env.dm->ChBookDS.isReadOnly());
}

void TestPosting::privilegeEffectsOnDataSets_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("priv");
    QTest::addColumn<QStringList>("readOnly");
    QTest::addColumn<QStringList>("writable");
    // Each row gives a branch, a privilege string, and the datasets expected read-only and
    // writable after login with them.
    QTest::newRow("head_office_admin") << "C0" << AdminPriv << QStringList{"RateDS", "QuoteTDS", "CustDS"}
                                       << QStringList{"CustomerDS", "VendorDS", "ForwarderDS", "ClasesDS", "ExportDS", "ExportDDS"};
    // A manager keeps what the string holds; outside the head office three masters only read.
    QTest::newRow("branch_manager") << "C1" << "1330N07777770720" << QStringList{"VendorDS", "ForwarderDS", "ClasesDS"}
                                    << QStringList{"CustomerDS", "BookDS", "ExportDS", "BuyDS", "BRStockDS"};
    QTest::newRow("clerk_no_inquiry") << "C0" << "0333N0N777730720"
                                      << QStringList{"InquireMDS", "InquireDDS", "SubInqMDS", "SubInqDDS", "ClasesDS", "ForwarderDS"}
                                      << QStringList{"CustomerDS", "QuoteDS", "OrderDS", "ExportDS"};
    QTest::newRow("clerk_zero_export") << "C0" << "0333007777030720"
                                       << QStringList{"ExportDS", "ExportDDS", "ExpRetDS", "ExpRetDDS", "EWOffDS", "EWOffDDS"}
                                       << QStringList{"ImportDS", "ImpRetDDS", "InquireMDS"};
}

void TestPosting::privilegeEffectsOnDataSets()
{
    QFETCH(QString, area);
    QFETCH(QString, priv);
    QFETCH(QStringList, readOnly);
    QFETCH(QStringList, writable);
    // A TMainDM built on its own, without Env; SetLogin alone sets the datasets' read-only flags.
    TMainDM dm;
    UserAccount a;
    a.code = QStringLiteral("U");
    a.area = area;
    a.priv = priv;
    dm.SetLogin(a);
    for (const QString& name : readOnly) {
        QVERIFY2(dm.DataSetByName(name), qPrintable(name));
        QVERIFY2(dm.DataSetByName(name)->isReadOnly(), qPrintable(name));
        QCOMPARE(dm.DataSetByName(name)->isReadOnly(), true);
    }
    for (const QString& name : writable)
        QVERIFY2(!dm.DataSetByName(name)->isReadOnly(), qPrintable(name));
    // The read-only lists agree with what the privileges say, dataset by dataset.
    for (const auto& ds : dm.DataSets()) {
        // IsDataSetReadOnly must never be true for a dataset left writable.
        if (dm.IsDataSetReadOnly(ds->name()))
            QVERIFY2(ds->isReadOnly(), qPrintable(ds->name()));
    }
}

void TestPosting::concurrentCompletionPostsOnce()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& one = *env.dm;
    // A second data module on a login of its own, working on the same database.
    auto otherDm = env.login(QStringLiteral("SecondWorkstation"), QStringLiteral("C0"), AdminPriv);
    TMainDM& two = *otherDm;
    const int pno = env.newHeader(one.ExportDS, QStringLiteral("CustNo"), QStringLiteral("A0001"));
    QVERIFY(env.addLine(one.ExportDDS, QStringLiteral("HY0001"), 3));
    messages.clear();
    QVERIFY(two.ExportDS.open());
    // The second workstation opens the header list and finds the new document.
    QVERIFY(two.ExportDS.locate({QStringLiteral("PNo")}, {pno}));
    const int before = env.stock(QStringLiteral("HY0001"));
    const int logs = env.logCount();

    QVERIFY(one.ExportDS.edit());
    // Both edit the same header before either saves.
    QVERIFY(two.ExportDS.edit());
    QVERIFY(one.ExportDS.fieldByName(QStringLiteral("EComplete")).setValue(true));
    QVERIFY(two.ExportDS.fieldByName(QStringLiteral("EComplete")).setValue(true));
    // The first save completes the header and posts 3 of HY0001.
    QVERIFY(one.ExportDS.post());
    // The second is refused as changed by another user; the stock moved once, before − 3, with one
    // log.
    QVERIFY(!two.ExportDS.post());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("資料已被其他使用者修改，請重新查詢後再作業")});
    QCOMPARE(env.stock(QStringLiteral("HY0001")), before - 3);
    QCOMPARE(env.logCount(), logs + 1);
    // It stays in Edit and is cancelled before its data module is freed.
    QCOMPARE(two.ExportDS.state(), TDataSet::State::Edit);
    QVERIFY(!two.MainADOCon.inTransaction());
    two.ExportDS.cancel();
    otherDm.reset();
}

void TestPosting::twoBranchesCompleteAtOnce()
{
    // Two workstations at two branches complete documents of the same book at the same moment:
    // each posting lands on its own branch's stock, and neither is lost.
    QFETCH(Backend, backend);
    Env env(backend);
    const QString book = QStringLiteral("HY0001");
    const QVariant day = SqlDialect::dateValue(QDate(2026, 12, 1));
    // Header 900 is written directly twice: a shipment at C0 and a receipt at C1 whose VNo is the
    // branch C0.
    env.exec(QStringLiteral("INSERT INTO ExportM (SArea, PNo, CustNo, EDate, MKind, EComplete) "
                            "VALUES ('C0', 900, 'A0001', ?, 0, 0)"),
             {day});
    env.exec(QStringLiteral("INSERT INTO ImportM (SArea, PNo, VNo, EDate, MKind, EComplete) "
                            "VALUES ('C1', 900, 'C0', ?, 0, 0)"),
             {day});
    // One line each: 3 on the shipment, 5 on the receipt, of the same book.
    for (const auto& [table, area, qty] : {std::tuple{"ExpDetail", "C0", 3}, std::tuple{"ImpDetail", "C1", 5}})
        env.exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Qty, Price, Disc, ORI_CR, rate, "
                                "UnSum, ETime) VALUES (?, 900, ?, ?, 100, 1, 'NT', 1, 100, '10:00:00')")
                     .arg(QLatin1String(table)),
                 {QLatin1String(area), book, qty});
    const int c0 = env.stock(book, QStringLiteral("C0"));
    const int c1 = env.stock(book, QStringLiteral("C1"));

    // Each workstation lives on its own thread, as its connection must.
    const auto completeAt = [&env](QString area, QString dataSet, bool* done) {
        // login runs inside the thread, so the data module and its connection are made and used on
        // the same thread.
        auto dm = env.login(QStringLiteral("Workstation") + area, area, AdminPriv);
        TDataSet& header = *dm->DataSetByName(dataSet);
        *done = header.open() && header.locate({QStringLiteral("PNo")}, {900}) && header.edit() &&
                header.fieldByName(QStringLiteral("EComplete")).setValue(true) && header.post() &&
                !dm->MainADOCon.inTransaction();
    };
    bool shipped = false;
    bool received = false;
    // Each thread writes only its own flag, and the flags are read only after both joins.
    std::thread shipping(completeAt, QStringLiteral("C0"), QStringLiteral("ExportDS"), &shipped);
    std::thread receiving(completeAt, QStringLiteral("C1"), QStringLiteral("ImportDS"), &received);
    shipping.join();
    receiving.join();

    QVERIFY(shipped);
    QVERIFY(received);
    // C0 down 3 and C1 up 5, each against its own reading, so neither posting overwrote the other.
    QCOMPARE(env.stock(book, QStringLiteral("C0")), c0 - 3);
    QCOMPARE(env.stock(book, QStringLiteral("C1")), c1 + 5);
}

void TestPosting::bookSaveKeepsStockPostedMeanwhile()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    dm.BookDS.setSql(QStringLiteral("select * from BOOK where BookNo=:No"));
    dm.BookDS.setParam(QStringLiteral("No"), QStringLiteral("HY0001"));
    QVERIFY(dm.BookDS.open());
    // The book stays in Edit, holding what was read before the shipment posts.
    QVERIFY(dm.BookDS.edit());
    QVERIFY(dm.BookDS.fieldByName(QStringLiteral("Remark")).setValue(QStringLiteral("再版")));

    // Meanwhile a shipment of the same book is completed.
    const int pno = env.newHeader(dm.ExportDS, QStringLiteral("CustNo"), QStringLiteral("A0001"));
    QVERIFY(pno > 0);
    QVERIFY(env.addLine(dm.ExportDDS, QStringLiteral("HY0001"), 4));
    const int before = env.stock(QStringLiteral("HY0001"));
    QVERIFY(env.complete(dm.ExportDS, true));
    QCOMPARE(env.stock(QStringLiteral("HY0001")), before - 4);

    // The book's save must not write its stale stock: its statement names no Stock column, and the
    // −4 posted meanwhile stays.
    QVERIFY(dm.BookDS.post());
    QVERIFY(!dm.BookDS.lastStatement().contains(QStringLiteral("Stock"), Qt::CaseInsensitive));
    QCOMPARE(env.stock(QStringLiteral("HY0001")), before - 4);
    QCOMPARE(env.scalar(QStringLiteral("SELECT Remark FROM Book WHERE BookNo='HY0001'")).toString(), QStringLiteral("再版"));
}

void TestPosting::wildToLike_data()
{
    // Typed text, the text after WildToLike, and its result; a star only at the start or end
    // becomes %, an inner star stays, so "a*b*" becomes "a*b%", and typed % and _ get a backslash
    // so they match themselves.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("like");
    QTest::newRow("single_star_matches_all") << "*" << "%" << true;
    QTest::newRow("trailing") << "B00*" << "B00%" << true;
    QTest::newRow("leading") << "*書店" << "%書店" << true;
    QTest::newRow("both") << "*書*" << "%書%" << true;
    QTest::newRow("inner_star_stays") << "a*b" << "a*b" << false;
    QTest::newRow("inner_star_with_trailing") << "a*b*" << "a*b%" << true;
    QTest::newRow("no_star") << "A0001" << "A0001" << false;
    QTest::newRow("typed_wildcards_are_literal") << "50%_off*" << "50\\%\\_off%" << true;
    QTest::newRow("quote") << "O'Brien*" << "O'Brien%" << true;
}

void TestPosting::wildToLike()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, like);
    // WildToLike rewrites text in place, so the second compare checks the rewritten text.
    QCOMPARE(SearchCondition::WildToLike(text), like);
    QCOMPARE(text, pattern);
}

void TestPosting::searchTextIsOnlyEverBound()
{
    QFETCH(Backend, backend);
    Env env(backend);
    TMainDM& dm = *env.dm;
    const int customers = env.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer")).toInt();
    // Uses LIKE with LikeEscape when WildToLike returns true and = otherwise; the text goes in
    // only as the Name parameter, and -1 means the open failed.
    const auto search = [&](QString text) {
        const bool like = SearchCondition::WildToLike(text);
        dm.CustomerDS.setSql(QStringLiteral("select * from Customer where CustName ")
                             + (like ? QStringLiteral("like :Name") + SearchCondition::LikeEscape : QStringLiteral("= :Name")));
        dm.CustomerDS.setParam(QStringLiteral("Name"), text);
        return dm.CustomerDS.open() ? dm.CustomerDS.recordCount() : -1;
    };
    // "*" becomes % and matches every customer.
    QCOMPARE(search(QStringLiteral("*")), customers);
    QCOMPARE(search(QStringLiteral("晨光*")), 1);
    // Quotes and statement text, being bound, match no name; "*%*" becomes "%\%%", which matches
    // only names with a literal %, none here.
    for (const QString& evil : {QStringLiteral("x' or '1'='1"), QStringLiteral("*'; DELETE FROM Customer; --*"),
                                QStringLiteral("*%*"), QStringLiteral("*_*"), QStringLiteral("\\*")}) {
        QCOMPARE(search(evil), 0);
    }
    // No customer was removed.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer")).toInt(), customers);
}

void TestPosting::sharedDataSetsOpenAndClose()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    // Every fixed query is valid on the backend; details and totals follow their header.
    for (const auto& ds : dm.DataSets()) {
        // Datasets without fixed SQL are skipped.
        if (ds->sql().isEmpty())
            continue;
        QVERIFY2(ds->open(), qPrintable(ds->name() + ": " + ds->lastError().text()));
    }
    // Locating quotation 1 makes its lines and totals follow: lines present, and one totals row
    // whose SumQty equals the table's sum.
    QVERIFY(dm.QuoteDS.locate({QStringLiteral("PNo")}, {1}));
    QVERIFY(!dm.QuoteDDS.isEmpty());
    QCOMPARE(dm.QuoteTDS.recordCount(), 1);
    QCOMPARE(dm.QuoteTDS.fieldByName(QStringLiteral("SumQty")).asInteger(),
             env.scalar(QStringLiteral("SELECT SUM(Qty) FROM QuoteDetail WHERE SArea='C0' AND PNo=1")).toLongLong());
    // Stocks is an attached column, and BookName on the lines cannot be written.
    QVERIFY(dm.QuoteDDS.fieldByName(QStringLiteral("Stocks")).isAttached());
    QVERIFY(!dm.QuoteDDS.fieldByName(QStringLiteral("BookName")).isWritable());
    QVERIFY(!dm.SubCompDS.isEmpty());
    // CheckBook loads the book into ChBookDS, found by lower-case field names too.
    QVERIFY(dm.CheckBook(QStringLiteral("bookno"), QStringLiteral("HY0001")));
    QCOMPARE(dm.ChBookDS.fieldByName(QStringLiteral("bookname")).asString(), QStringLiteral("島嶼的風"));
    // CloseSharedDataSets closes the look-ups ChBookDS, ComDS and RateDS.
    dm.CloseSharedDataSets();
    QVERIFY(!dm.ChBookDS.isActive());
    QVERIFY(!dm.ComDS.isActive());
    QVERIFY(!dm.RateDS.isActive());
    QVERIFY(messages.messages().isEmpty());
}

void TestPosting::startingValuesAndEntryRules()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    QVERIFY(dm.CustomerDS.open());
    QVERIFY(dm.CustomerDS.append());
    // A new customer starts with DiscA to DiscF at 1.0 and the login's branch.
    for (const char c : QByteArrayLiteral("ABCDEF"))
        QCOMPARE(dm.CustomerDS.fieldByName(QStringLiteral("Disc") + QLatin1Char(c)).asFloat(), 1.0);
    QCOMPARE(dm.CustomerDS.fieldByName(QStringLiteral("SArea")).asString(), QStringLiteral("C0"));
    TField& disc = dm.CustomerDS.fieldByName(QStringLiteral("DiscB"));
    // The range is 0.0001 to 1 inclusive: 1.5, 0 and −0.2 are refused with a message and the value
    // stays 1.0, while 0.0001 passes.
    for (double refused : {1.5, 0.0, -0.2}) {
        QVERIFY(!disc.setValue(refused));
        QCOMPARE(messages.last(), QStringLiteral("折扣應介於1~0.0001"));
    }
    QCOMPARE(disc.asFloat(), 1.0);
    QVERIFY(disc.setValue(0.0001));
    messages.clear();
    TField& vip = dm.CustomerDS.fieldByName(QStringLiteral("VIPNo"));
    // A VIP number is trimmed before its uniqueness check; a taken one is refused and leaves the
    // field null, and a free one is stored trimmed.
    QVERIFY(!vip.setValue(QStringLiteral(" 8860000000017 ")));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("此VIP號碼已存在")});
    QVERIFY(vip.isNull());
    QVERIFY(vip.setValue(QStringLiteral(" 8869999999999 ")));
    QCOMPARE(vip.asString(), QStringLiteral("8869999999999"));
    dm.CustomerDS.cancel();

    QVERIFY(dm.BRStockDS.open());
    QVERIFY(dm.BRStockDS.append());
    // A new adjustment starts with the user's code, quantity 0 and today at midnight.
    QCOMPARE(dm.BRStockDS.fieldByName(QStringLiteral("UsCode")).asString(), QStringLiteral("TESTER"));
    QCOMPARE(dm.BRStockDS.fieldByName(QStringLiteral("Qty")).asInteger(), 0);
    QCOMPARE(dm.BRStockDS.fieldByName(QStringLiteral("EDate")).asDateTime(), QDate::currentDate().startOfDay());
    dm.BRStockDS.cancel();

    // A line's discount obeys the same range.
    QVERIFY(dm.QuoteDS.open());
    QVERIFY(dm.QuoteDDS.open());
    QVERIFY(dm.QuoteDDS.append());
    // A line discount of 2 is refused and 0.5 accepted.
    QVERIFY(!dm.QuoteDDS.fieldByName(QStringLiteral("Disc")).setValue(2));
    QVERIFY(dm.QuoteDDS.fieldByName(QStringLiteral("Disc")).setValue(0.5));
    dm.QuoteDDS.cancel();
}

void TestPosting::counterDateIsUnique()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    QVERIFY(dm.CounterMDS.open());
    // Appends a row dated 2024-07-01 and saves it.
    const auto addDay = [&] {
        return dm.CounterMDS.append() && dm.CounterMDS.fieldByName(QStringLiteral("EDate")).setValue(QDateTime(QDate(2024, 7, 1), QTime(0, 0)))
               && dm.CounterMDS.post();
    };
    QVERIFY2(addDay(), qPrintable(messages.texts().join('|') + dm.CounterMDS.lastError().text()));
    const int pno = int(dm.CounterMDS.fieldByName(QStringLiteral("PNo")).asInteger());
    // The remark is branch/Pno:number/Date:yyyy/MM/dd.
    QCOMPARE(env.lastLog().at(2), QStringLiteral("C0/Pno:%1/Date:2024/07/01").arg(pno));
    const int logs = env.logCount();
    // A second row for the same date is refused; its insert is cancelled, leaving one row and no
    // new log.
    QVERIFY(!addDay());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("此日期重覆，請查詢後再作業")});
    QCOMPARE(dm.CounterMDS.state(), TDataSet::State::Browse); // the pending insert is cancelled
    QCOMPARE(dm.CounterMDS.recordCount(), 1);
    QCOMPARE(env.logCount(), logs);
    QVERIFY(!dm.MainADOCon.inTransaction());
}

void TestPosting::classRightsAndNumberChange()
{
    QFETCH(Backend, backend);
    // Position 5 is "3": insert and update, no number change, no delete.
    Env env(backend, QStringLiteral("C0"), QStringLiteral("0333330777730720"));
    MessageRecorder messages;
    TDataSet& ds = env.dm->ClasesDS;
    ds.setSql(QStringLiteral("select * from Clases where ClsNo=:No"));
    ds.setParam(QStringLiteral("No"), QStringLiteral("LIT"));
    QVERIFY(ds.open());
    QCOMPARE(ds.recordCount(), 1);
    QVERIFY(ds.edit());
    QVERIFY(ds.fieldByName(QStringLiteral("ClsCNm")).setValue(QStringLiteral("文學類")));
    QVERIFY(ds.post());
    // The remark is key/new name.
    QCOMPARE(env.lastLog().at(2), QStringLiteral("LIT/文學類"));
    QVERIFY(ds.edit());
    QVERIFY(ds.fieldByName(QStringLiteral("ClsNo")).setValue(QStringLiteral("LIT2")));
    // Changing ClsNo is refused; the edit is cancelled and the old row kept.
    QVERIFY(!ds.post());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("無權修改科目編號")});
    QCOMPARE(ds.state(), TDataSet::State::Browse);
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Clases WHERE ClsNo='LIT'")).toInt(), 1);
    QVERIFY(!env.dm->MainADOCon.inTransaction());
    messages.clear();
    QVERIFY(!ds.remove()); // no delete right: refused without a word
    QVERIFY(messages.messages().isEmpty());
    QVERIFY(ds.append());
    // A key of spaces counts as empty: refused, and the row stays in Insert.
    QVERIFY(ds.fieldByName(QStringLiteral("ClsNo")).setValue(QStringLiteral("  ")));
    QVERIFY(!ds.post());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("請輸入科目編號")});
    QCOMPARE(ds.state(), TDataSet::State::Insert);
}

QTEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"
