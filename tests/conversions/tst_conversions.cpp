/*
 * Runs the Conversions operations that carry a quotation, an order, a receipt or a shipment into a
 * purchase order, a shipment, a receipt, a transmitted document or a return, on each backend
 * TestDb gives. Env writes the source document straight into the database, opens it in the data
 * module's shared header and line datasets as its window would, and reads the results back over
 * the separate check connection. A test fixes the next document number through PNoCounter, runs
 * one conversion while a MessageRecorder answers and records the dialogs, then compares the
 * documents made, their links, stock, the completed flag, the log and that no transaction is left
 * open. The AllOrNothing tests make a conversion fail part way and check that nothing was handed
 * over.
 */
#include <memory>

#include <QSqlQuery>
#include <QtTest>

#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "../support/TestDb.h"
#include "data/Conversions.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

namespace {

// One source line as source() writes it. unSum is stored as given, and in Books it equals qty ×
// price × disc rounded, for example 3 × 299 × 0.75 = 672.75 stored as 673; the rate plays no part
// in it.
struct Line
{
    const char* book;
    int qty;
    double price;
    double disc;
    const char* currency;
    double rate;
    double unSum;
};

/// A quotation or an order and its lines on the demo company, opened in its shared datasets as
/// its window shows it.
struct Env : DemoEnv
{
    // The backend and branch are kept as well, because source() and the lookups below default to
    // this branch.
    Env(Backend onBackend, const QString& branch = QStringLiteral("C0"))
        : DemoEnv(onBackend, branch), backend(onBackend), area(branch)
    {
    }

    Backend backend;
    QString area;
    // Point into the data module's datasets, set by open() and null before it; Env does not own
    // them.
    TDataSet* header = nullptr;
    TDataSet* lines = nullptr;

    /// Writes document `pno` of `kind` straight into the database, for customer A0002 or supplier
    /// V001 unless another partner is named.
    void source(int kind, int pno, const QList<Line>& rows, bool completed = false,
                QString partner = {})
    {
        // docKind is dereferenced unchecked, so `kind` must be one Schema defines.
        const DocKindDef* k = Schema::docKind(kind);
        if (partner.isEmpty())
            partner = k->party == PartySide::Supplier ? QStringLiteral("V001") : QStringLiteral("A0002");
        // Every header is dated 2026-12-01 with MKind 0; EComplete is written as 1 or 0 from
        // `completed`.
        exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, %2, EDate, MKind, EComplete) "
                            "VALUES (?, ?, ?, ?, 0, ?)")
                 .arg(k->header, k->partner),
             {area, pno, partner, SqlDialect::dateValue(QDate(2026, 12, 1)), completed ? 1 : 0});
        // Lines get ETime 10:01:00, 10:02:00 and so on in the order given, so documentLines, which
        // orders by ETime, returns them in that order; the third line gets 10:03:00.
        int minute = 0;
        for (const Line& l : rows)
            exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Qty, Price, Disc, ORI_CR, "
                                "rate, UnSum, ETime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(k->detail),
                 {area, pno, QString::fromLatin1(l.book), l.qty, l.price, l.disc,
                  QString::fromLatin1(l.currency), l.rate, l.unSum,
                  QStringLiteral("10:%1:00").arg(++minute, 2, 10, QLatin1Char('0'))});
    }

    /// The header of `pno` current in the kind's header dataset, its lines open. The open-documents
    /// list shows no completed one; a search for it does.
    bool open(int kind, int pno, bool completed = false)
    {
        const DocKindDef* k = Schema::docKind(kind);
        header = dm->DataSetByName(k->headerDataSet);
        lines = dm->DataSetByName(k->detailDataSet);
        // The kind's default list hides completed documents, so for one of those the header SQL is
        // replaced by one selecting every document of the branch.
        if (completed) {
            header->setSql(QStringLiteral("select * from %1\r\nwhere SArea=:SArea").arg(k->header));
            header->setParam(QStringLiteral("SArea"), area);
        }
        // False when the header does not open, `pno` is not in it, or the lines do not open; the
        // lines are opened only after the header is positioned on `pno`.
        return header->open() && header->locate({QStringLiteral("PNo")}, {pno}) && lines->open();
    }

    // The newest log row by LogNo as item, kind and remark; an empty list when there is none.
    QStringList lastLog()
    {
        QSqlQuery q(check->database());
        q.exec(QStringLiteral("SELECT OPItem, OPKind, OPRemark FROM LogRec ORDER BY LogNo DESC"));
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }

    // The table text is pasted into the SQL, so a caller may pass a WHERE clause with it, as
    // toShipment does.
    int count(const QString& table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    // Reads the flag as stored in the database, not as the window's dataset shows it.
    bool storedComplete(int kind, int pno)
    {
        return scalar(QStringLiteral("SELECT EComplete FROM %1 WHERE SArea = ? AND PNo = ?")
                          .arg(Schema::docKind(kind)->header),
                      {area, pno})
                   .toInt() != 0;
    }

    /// The purchase line of a book on an open order of the branch: supplier, price, currency,
    /// rate, discount, amount, customer.
    QString purchaseLine(const QString& book)
    {
        // Only lines on orders of the branch that are not completed, and only the first such row;
        // an empty string when there is none.
        QSqlQuery q(check->database());
        q.prepare(
            QStringLiteral("SELECT m.VNO, d.Price, d.ORI_CR, d.rate, d.Disc, d.UnSum, d.CustNo "
                           "FROM BuyDetail d JOIN BuyM m ON m.SArea = d.SArea AND m.PNo = d.PNo "
                           "WHERE d.SArea = ? AND d.BookNo = ? AND m.EComplete = 0"));
        q.addBindValue(area);
        q.addBindValue(book);
        if (!q.exec() || !q.next())
            return {};
        QStringList v{q.value(0).toString()};
        for (int i = 1; i <= 5; ++i)
            v << (i == 2 ? q.value(i).toString() : QString::number(q.value(i).toDouble()));
        v << q.value(6).toString();
        return v.join(QLatin1Char('|'));
    }

    /// Lines of a document as "book|qty|price|disc|currency|rate|amount|time", in their order.
    QStringList documentLines(const QString& table, int pno, QString inArea = {})
    {
        QSqlQuery q(check->database());
        q.prepare(
            QStringLiteral("SELECT BookNo, Qty, Price, Disc, ORI_CR, rate, UnSum, ETime FROM %1 "
                           "WHERE SArea = ? AND PNo = ? ORDER BY ETime")
                .arg(table));
        q.addBindValue(inArea.isEmpty() ? area : inArea);
        q.addBindValue(pno);
        QStringList rows;
        if (!q.exec())
            return {QStringLiteral("failed")};
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i)
                row << (i == 0 || i == 4 || i == 7 ? q.value(i).toString()
                                                   : QString::number(q.value(i).toDouble()));
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }

    /// The next document of `kind` at the branch gets this number.
    void nextNumber(int kind, int pno, QString inArea = {})
    {
        // Stores pno − 1 as the last number, so the next document made gets `pno`;
        // nextShipment(57) stores 56. The upsert works whether or not the counter row already
        // exists.
        exec(QStringLiteral("INSERT INTO PNoCounter (SArea, DocKind, LastNo) VALUES (?, ?, ?) "
                            "ON CONFLICT (SArea, DocKind) DO UPDATE SET LastNo = ?"),
             {inArea.isEmpty() ? area : inArea, kind, pno - 1, pno - 1});
    }
    // Kind 3 is the shipment, whose header table ExportM the tests read.
    void nextShipment(int pno) { nextNumber(3, pno); }

    /// The documents of `table` at `inArea` whose `link` column holds `source`, newest first.
    QList<int> linked(const QString& table, const QString& inArea, const QString& link, int source)
    {
        // Newest first, so after a repeat conversion the list reads {89, 88}.
        QSqlQuery q(check->database());
        q.prepare(QStringLiteral("SELECT PNo FROM %1 WHERE SArea = ? AND %2 = ? ORDER BY PNo DESC")
                      .arg(table, link));
        q.addBindValue(inArea);
        q.addBindValue(source);
        QList<int> numbers;
        if (q.exec()) {
            while (q.next())
                numbers << q.value(0).toInt();
        }
        return numbers;
    }
};

// Four lines in three currencies. Tests take the first two or three with mid(0, n), or the fourth
// alone with mid(3).
const QList<Line> Books = {{"QH0101", 2, 380, 0.75, "NT", 1, 570},
                           {"HW0201", 3, 299, 0.75, "NT", 1, 673},
                           {"PR3001", 4, 55, 0.9, "US", 31.5, 198},
                           {"LV2001", 1, 60, 1, "EUR", 34.6, 60}};

} // namespace

class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    void toPurchase_data();
    void toPurchase();
    // Only the backend column, one row per backend.
    void toPurchaseAllOrNothing_data() { TestDb::addBackendRows(); }
    void toPurchaseAllOrNothing();
    void toShipment_data();
    void toShipment();
    void toShipmentRefusals_data();
    void toShipmentRefusals();
    void failedCompletionLeavesNoShipment_data() { TestDb::addBackendRows(); }
    void failedCompletionLeavesNoShipment();
    void carryForward_data();
    void carryForward();
    void carryForwardAllOrNothing_data();
    void carryForwardAllOrNothing();
    void toReturn_data();
    void toReturn();
    void toReturnAllOrNothing_data() { TestDb::addBackendRows(); }
    void toReturnAllOrNothing();
};

// Each expected entry reads supplier|price|currency|rate|disc|amount|customer, one per book in
// Books order, with the number of purchase orders the conversion adds.
void TestConversions::toPurchase_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("newOrders");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        // Each book from its own supplier at its discount class; the book without a currency
        // goes in NT$.
        row("head_office_buys_from_each_supplier")
            << QStringLiteral("C0")
            << QStringList{"V001|380|NT|1|0.65|494|A0002", "V002|299|NT|1|0.65|583|A0002",
                           "V103|55|US|31.5|0.8|176|A0002", "V102|2076|NT|1|0.8|1661|A0002"}
            << 4;
        // With ORI_CR cleared, LV2001's 60 at rate 34.6 becomes 2076 NT at rate 1. At the head
        // office it takes discount 0.8, giving 2076 × 0.8 = 1660.8 stored as 1661; the branch
        // takes discount 1 and keeps 2076.
        row("branch_buys_everything_from_head_office")
            << QStringLiteral("C1")
            << QStringList{"C0|380|NT|1|1|760|A0002", "C0|299|NT|1|1|897|A0002",
                           "C0|55|US|31.5|1|220|A0002", "C0|2076|NT|1|1|2076|A0002"}
            << 1;
    });
}

void TestConversions::toPurchase()
{
    QFETCH(Backend, backend);
    QFETCH(QString, area);
    QFETCH(QStringList, expected);
    QFETCH(int, newOrders);
    Env env(backend, area);
    // Clears LV2001's currency so its line is converted to NT$.
    env.exec(QStringLiteral("UPDATE Book SET ORI_CR = NULL WHERE BookNo = 'LV2001'"));
    env.source(1, 900, Books);
    QVERIFY(env.open(1, 900));
    QCOMPARE(env.lines->recordCount(), 4);
    const int orders = env.count(QStringLiteral("BuyM"));
    MessageRecorder messages;

    // Line indexes are given out of order and with index 1 twice.
    QVERIFY(Conversions::ToPurchase(*env.dm, *env.header, *env.lines, {3, 1, 0, 2, 1}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("轉檔完成")});
    QStringList got;
    for (const Line& l : Books)
        got << env.purchaseLine(QString::fromLatin1(l.book));
    QCOMPARE(got, expected);
    QCOMPARE(env.count(QStringLiteral("BuyM")), orders + newOrders);
    // Logged under the quotation's item with kind 轉檔; the remark is branch/number/轉採購單.
    QCOMPARE(env.lastLog(), QStringList({QStringLiteral("估價作業"), QStringLiteral("轉檔"),
                                         area + QStringLiteral("/900/轉採購單")}));
    // The quotation itself stays as it was, and its lines can go again.
    QVERIFY(!env.storedComplete(1, 900));
    QVERIFY(!env.header->fieldByName(QStringLiteral("EComplete")).asBoolean());
    QVERIFY(!env.lines->controlsDisabled());
    QVERIFY(!env.dm->MainADOCon.inTransaction());
}

void TestConversions::toPurchaseAllOrNothing()
{
    QFETCH(Backend, backend);
    Env env(backend);
    // Kind 7, the customer order, with three lines; the second book then loses its supplier.
    env.source(7, 900, Books.mid(0, 3));
    // The second of three lines names a book without a supplier.
    env.exec(QStringLiteral("UPDATE Book SET VNo = NULL WHERE BookNo = 'HW0201'"));
    QVERIFY(env.open(7, 900));
    MessageRecorder messages;
    const int orders = env.count(QStringLiteral("BuyM"));
    const int purchaseLines = env.count(QStringLiteral("BuyDetail"));
    const int logs = env.logCount();
    // Besides the counts, nothing handed over also means no transaction left open and the line
    // controls enabled again.
    const auto nothingHandedOver = [&] {
        return env.count(QStringLiteral("BuyM")) == orders &&
               env.count(QStringLiteral("BuyDetail")) == purchaseLines && env.logCount() == logs &&
               !env.dm->MainADOCon.inTransaction() && !env.lines->controlsDisabled();
    };

    QVERIFY(!Conversions::ToPurchase(*env.dm, *env.header, *env.lines, {}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("未選擇要轉檔的資料")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Information);

    // The refused second line takes the first back with it, and nothing is logged.
    messages.clear();
    // The whole selection is refused, so the first line's purchase line goes back too.
    QVERIFY(!Conversions::ToPurchase(*env.dm, *env.header, *env.lines, {0, 1, 2}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("無法轉入採購單，請檢查基本資料")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QVERIFY(nothingHandedOver());

    // A completed order goes again only when the user says so.
    env.exec(QStringLiteral("UPDATE Book SET VNo = 'V002' WHERE BookNo = 'HW0201'"));
    env.exec(QStringLiteral("UPDATE OrderM SET EComplete = 1 WHERE SArea = 'C0' AND PNo = 900"));
    // Both are closed so that open() reads them again through the all-documents SQL that shows the
    // completed order.
    env.header->close();
    env.lines->close();
    QVERIFY(env.open(7, 900, true));
    QVERIFY(env.header->fieldByName(QStringLiteral("EComplete")).asBoolean());
    messages.clear();
    // A no to the completed-before question stops the conversion before anything is written.
    messages.answer({false});
    QVERIFY(!Conversions::ToPurchase(*env.dm, *env.header, *env.lines, {0, 1, 2}));
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("此資料已完成（轉出）過，是否要再轉出？")});
    QVERIFY(nothingHandedOver());
    messages.clear();
    messages.answer({true});
    QVERIFY(Conversions::ToPurchase(*env.dm, *env.header, *env.lines, {0, 1, 2}));
    QCOMPARE(messages.texts(),
             QStringList({QStringLiteral("此資料已完成（轉出）過，是否要再轉出？"),
                          QStringLiteral("轉檔完成")}));
    // With the supplier restored, all three lines go over, logged once.
    QCOMPARE(env.count(QStringLiteral("BuyDetail")), purchaseLines + 3);
    QCOMPARE(env.logCount(), logs + 1);
}

void TestConversions::toShipment_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("quotation") << 1;
        row("customer_order") << 7;
    });
}

void TestConversions::toShipment()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    Env env(backend);
    const DocKindDef* k = Schema::docKind(kind);
    // Document 900 gets three lines and 901 the fourth, so 901 is still listed after 900 leaves
    // the open list.
    env.source(kind, 900, Books.mid(0, 3));
    env.source(kind, 901, Books.mid(3));
    env.nextShipment(57);
    QVERIFY(env.open(kind, 900));
    const int row = env.header->recNo();
    // Making a shipment does not post its stock; the shipment itself stays uncompleted.
    const int stock = env.stock(QStringLiteral("QH0101"));
    const int logs = env.logCount();
    MessageRecorder messages;

    QCOMPARE(Conversions::ToShipment(*env.dm, *env.header), 57);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("已完成轉入 57 號出貨單")});
    QCOMPARE(
        env.scalar(QStringLiteral("SELECT CustNo FROM ExportM WHERE SArea = 'C0' AND PNo = 57"))
            .toString(),
        QStringLiteral("A0002"));
    const QVariant sOrdNo =
        env.scalar(QStringLiteral("SELECT SOrdNo FROM ExportM WHERE SArea = 'C0' AND PNo = 57"));
    // SOrdNo holds the source number only for the customer order; for a quotation it is null or 0,
    // both read as 0.
    QCOMPARE(sOrdNo.isNull() ? 0 : sOrdNo.toInt(), kind == 7 ? 900 : 0);
    // The shipment's lines copy the source's in order, ETime included.
    QCOMPARE(env.documentLines(QStringLiteral("ExpDetail"), 57), env.documentLines(k->detail, 900));
    QCOMPARE(env.documentLines(QStringLiteral("ExpDetail"), 57).size(), 3);
    QVERIFY(!env.storedComplete(3, 57));
    QCOMPARE(env.stock(QStringLiteral("QH0101")), stock);
    // The source is completed with its log record, and the window shows it so, on the same row.
    QVERIFY(env.storedComplete(kind, 900));
    QCOMPARE(env.logCount(), logs + 1);
    QCOMPARE(env.lastLog(), QStringList({k->logItem, QStringLiteral("更新"),
                                         QStringLiteral("C0/900/轉出貨單(完成)")}));
    // After saving the completion the dataset stays on the same row, now showing it completed and
    // back in Browse.
    QCOMPARE(env.header->recNo(), row);
    QCOMPARE(env.header->fieldByName(QStringLiteral("PNo")).asInteger(), 900);
    QVERIFY(env.header->fieldByName(QStringLiteral("EComplete")).asBoolean());
    QCOMPARE(env.header->state(), TDataSet::State::Browse);
    QVERIFY(!env.dm->MainADOCon.inTransaction());

    // Again: only after the question, and the source stays completed without being saved.
    messages.clear();
    messages.answer({false});
    QCOMPARE(Conversions::ToShipment(*env.dm, *env.header), 0);
    QCOMPARE(env.count(QStringLiteral("ExportM WHERE SArea = 'C0' AND PNo = 58")), 0);
    messages.clear();
    messages.answer({true});
    QCOMPARE(Conversions::ToShipment(*env.dm, *env.header), 58);
    QCOMPARE(messages.texts(),
             QStringList({QStringLiteral("此資料已完成（轉出）過，是否要再轉出？"),
                          QStringLiteral("已完成轉入 58 號出貨單")}));
    QCOMPARE(env.lastLog(), QStringList({k->logItem, QStringLiteral("轉檔"),
                                         QStringLiteral("C0/900/轉出貨單(完成後再轉出)")}));
    QCOMPARE(env.logCount(), logs + 2);

    // The open-documents list no longer finds it; the other one is still there.
    QVERIFY(env.header->requery());
    QVERIFY(!env.header->locate({QStringLiteral("PNo")}, {900}));
    QVERIFY(env.header->locate({QStringLiteral("PNo")}, {901}));
}

void TestConversions::toShipmentRefusals_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("completed");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("open_order") << false;
        row("completed_order_confirmed_again") << true;
    });
}

// The customer is locked in the database after the partner lookup read it. The refusal must come
// from the stored lock, asked after the completed-before question when the order is completed.
void TestConversions::toShipmentRefusals()
{
    QFETCH(Backend, backend);
    QFETCH(bool, completed);
    Env env(backend);
    env.source(7, 900, Books.mid(0, 2), completed);
    QVERIFY(env.open(7, 900, completed));
    // The partner lookup still shows the customer as it was read.
    env.dm->LinkPartner(*env.header);
    QVERIFY(!env.dm->CustDS.fieldByName(QStringLiteral("CLock")).asBoolean());
    env.exec(QStringLiteral("UPDATE Customer SET CLock = 1 WHERE CustNo = 'A0002'"));
    const int shipments = env.count(QStringLiteral("ExportM"));
    const int logs = env.logCount();
    MessageRecorder messages;
    // Yes is queued for the completed-before question; the open order never asks it.
    messages.answer({true});

    QCOMPARE(Conversions::ToShipment(*env.dm, *env.header), 0);
    QStringList expected;
    if (completed)
        expected << QStringLiteral("此資料已完成（轉出）過，是否要再轉出？");
    expected << QStringLiteral("此客戶已被鎖定，不可轉出貨單");
    QCOMPARE(messages.texts(), expected);
    QCOMPARE(env.count(QStringLiteral("ExportM")), shipments);
    QCOMPARE(env.logCount(), logs);
    QCOMPARE(env.storedComplete(7, 900), completed);
    QCOMPARE(env.header->fieldByName(QStringLiteral("EComplete")).asBoolean(), completed);

    // An empty list has nothing to transfer.
    messages.clear();
    // A header list with no rows has nothing to transfer.
    env.header->setSql(QStringLiteral("select * from OrderM\r\nwhere 0=1"));
    QVERIFY(env.header->open());
    QCOMPARE(Conversions::ToShipment(*env.dm, *env.header), 0);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("無資料轉出")});
    QCOMPARE(env.count(QStringLiteral("ExportM")), shipments);
}

// The shipment is written before the source's completion fails, and the failure must undo it along
// with everything else.
void TestConversions::failedCompletionLeavesNoShipment()
{
    QFETCH(Backend, backend);
    Env env(backend);
    env.source(1, 900, Books.mid(0, 2));
    QVERIFY(env.open(1, 900));
    const int shipments = env.count(QStringLiteral("ExportM"));
    const int shipmentLines = env.count(QStringLiteral("ExpDetail"));
    const int logs = env.logCount();
    // Another workstation completes the quotation after this one read it: the shipment is made,
    // then the completion finds the quotation changed, and everything goes back.
    env.exec(QStringLiteral("UPDATE Quote SET EComplete = 1 WHERE SArea = 'C0' AND PNo = 900"));
    MessageRecorder messages;

    // The dataset still holds the quotation uncompleted as read, while the database already has it
    // completed.
    QCOMPARE(Conversions::ToShipment(*env.dm, *env.header), 0);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("無法轉入出貨單，請檢查資料")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(env.count(QStringLiteral("ExportM")), shipments);
    QCOMPARE(env.count(QStringLiteral("ExpDetail")), shipmentLines);
    QCOMPARE(env.logCount(), logs);
    QVERIFY(!env.dm->MainADOCon.inTransaction());
    // The window now shows the quotation as stored.
    QCOMPARE(env.header->fieldByName(QStringLiteral("PNo")).asInteger(), 900);
    QVERIFY(env.header->fieldByName(QStringLiteral("EComplete")).asBoolean());
}

namespace {

/// 轉進貨單 or one of the three 單據傳出 routes: where the source is, what it makes where.
struct Route
{
    // The source's document kind and branch, and the partner written on it.
    int kind;
    const char* area;
    const char* partner;
    const char* target;     ///< header table of the document made
    const char* targetArea; ///< its branch
    const char* link;       ///< its column naming the source
    const char* done;       ///< the message, %1 the number made
    const char* action;     ///< logged after the source's name
    const char* again;      ///< ... on a completed source
    // The error message shown when the route fails.
    const char* failed;
};

// The purchase order at the head office becoming a receipt. carry() sends this route alone to
// ToReceipt.
const Route ToReceiptRoute{2, "C0", "V001", "ImportM", "C0", "SOrdNo", "已完成轉入%1號進貨單",
                           "/轉進貨單", "(完成後再轉出)", "無法轉入進貨單，請檢查資料"};
// A branch purchase order sent to the head office, arriving as a customer order at C0.
const Route NetOrderRoute{2, "C1", "C0", "OrderM", "C0", "SOrdNo", "採購單已傳送完成",
                          "/網路傳出", "(完成後再傳送)", "無法傳出此採購單，請檢查網路"};
// A head-office shipment sent to branch C1, arriving as a receipt there linked through SExpNo.
const Route NetImportRoute{3, "C0", "C1", "ImportM", "C1", "SExpNo", "出貨單已傳送完成",
                           "/網路傳出", "(完成後再傳出)", "無法傳出此出貨單，請檢查資料"};
// A branch purchase return sent to the head office, arriving as an ExpRet at C0 linked through
// SIRNo.
const Route NetExpRetRoute{6, "C1", "C0", "ExpRet", "C0", "SIRNo", "進貨退出單已傳送完成",
                           "/網路傳出", "(完成後再傳出)", "無法傳出此進貨退出單，請檢查資料"};

// ToReceipt returns the number it made, while Transmit's bool becomes 1 or 0, so callers can only
// test for nonzero.
int carry(const Route& route, Env& env)
{
    if (route.kind == 2 && QLatin1String(route.area) == QLatin1String("C0"))
        return Conversions::ToReceipt(*env.dm, *env.header);
    return Conversions::Transmit(*env.dm, *env.header) ? 1 : 0;
}

} // namespace

// Lets a pointer to Route be a test data column; the routes are static constants, so the pointers
// stay valid for every row.
Q_DECLARE_METATYPE(const Route*)

void TestConversions::carryForward_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<const Route*>("route");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("purchase_order_to_receipt") << &ToReceiptRoute;
        row("branch_purchase_order_to_head_office") << &NetOrderRoute;
        row("head_office_shipment_to_branch") << &NetImportRoute;
        row("branch_purchase_return_to_head_office") << &NetExpRetRoute;
    });
}

void TestConversions::carryForward()
{
    QFETCH(Backend, backend);
    QFETCH(const Route*, route);
    const DocKindDef* k = Schema::docKind(route->kind);
    const QString target = QLatin1String(route->target);
    const QString targetArea = QLatin1String(route->targetArea);
    // The kind made is the last kind whose header table is the route's target.
    const DocKindDef* made = nullptr;
    for (const DocKindDef& d : Schema::docKinds())
        made = d.header == target ? &d : made;
    QVERIFY(made);
    Env env(backend, QLatin1String(route->area));
    env.source(route->kind, 900, Books.mid(0, 2), false, QLatin1String(route->partner));
    // The counter is set at the target branch, so the document made there gets 88.
    env.nextNumber(made->kind, 88, targetArea);
    QVERIFY(env.open(route->kind, 900));
    // Stock is read at the source's branch, where the completion posts it.
    const int stockBefore = env.stock(QStringLiteral("QH0101"), env.area);
    const int logs = env.logCount();
    MessageRecorder messages;

    QVERIFY(carry(*route, env) != 0);
    QCOMPARE(messages.texts(), QStringList{QString::fromUtf8(route->done).arg(88)});
    QCOMPARE(env.linked(target, targetArea, QLatin1String(route->link), 900), QList<int>{88});
    QCOMPARE(env.documentLines(made->detail, 88, targetArea), env.documentLines(k->detail, 900));
    QCOMPARE(env.scalar(QStringLiteral("SELECT EComplete FROM %1 WHERE SArea = ? AND PNo = 88")
                            .arg(target),
                        {targetArea})
                 .toInt(),
             0);
    // The source is completed with its stock posted once at its branch, and logged.
    QVERIFY(env.storedComplete(route->kind, 900));
    QVERIFY(env.header->fieldByName(QStringLiteral("EComplete")).asBoolean());
    QCOMPARE(env.header->fieldByName(QStringLiteral("PNo")).asInteger(), 900);
    // Only the first book is checked: with stockSign s, QH0101 moves by s × 2, its quantity in
    // Books. The log remark ends in /修改庫存 only when s is nonzero.
    const int posted = stockBefore + k->stockSign * Books[0].qty;
    QCOMPARE(env.stock(QStringLiteral("QH0101"), env.area), posted);
    const QString name = env.area + QStringLiteral("/900") + QString::fromUtf8(route->action);
    QCOMPARE(env.lastLog(),
             QStringList({k->logItem, QStringLiteral("更新"),
                          name + QStringLiteral("(完成)") +
                              (k->stockSign != 0 ? QStringLiteral("/修改庫存") : QString())}));
    QCOMPARE(env.logCount(), logs + 1);
    QVERIFY(!env.dm->MainADOCon.inTransaction());

    // Again only after the question; the repetition makes another document and only logs.
    messages.clear();
    messages.answer({false});
    QCOMPARE(carry(*route, env), 0);
    QCOMPARE(env.linked(target, targetArea, QLatin1String(route->link), 900).size(), 1);
    QCOMPARE(env.logCount(), logs + 1);
    messages.clear();
    messages.answer({true});
    QVERIFY(carry(*route, env) != 0);
    QCOMPARE(messages.texts(), QStringList({QStringLiteral("此資料已完成（轉出）過，是否要再轉出？"),
                                            QString::fromUtf8(route->done).arg(89)}));
    QCOMPARE(env.linked(target, targetArea, QLatin1String(route->link), 900), QList<int>({89, 88}));
    QCOMPARE(env.lastLog(), QStringList({k->logItem, QStringLiteral("轉檔"),
                                         name + QString::fromUtf8(route->again)}));
    QCOMPARE(env.stock(QStringLiteral("QH0101"), env.area), posted);
    QVERIFY(!env.dm->MainADOCon.inTransaction());
}

// An empty partner means the route's own; lineCount 0 writes a source with no lines.
void TestConversions::carryForwardAllOrNothing_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<const Route*>("route");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("completedMeanwhile");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        // Another workstation completes the source after this one read it: the document is
        // made, then the completion finds the source changed.
        row("receipt_source_completed_meanwhile") << &ToReceiptRoute << QString() << 2 << true;
        row("order_sent_source_completed_meanwhile") << &NetOrderRoute << QString() << 2 << true;
        row("shipment_sent_completed_meanwhile") << &NetImportRoute << QString() << 2 << true;
        row("return_sent_completed_meanwhile") << &NetExpRetRoute << QString() << 2 << true;
        // The procedure itself refuses.
        row("purchase_order_without_lines") << &ToReceiptRoute << QString() << 0 << false;
        row("shipment_to_a_customer_outside_the_group")
            << &NetImportRoute << QStringLiteral("A0002") << 2 << false;
    });
}

void TestConversions::carryForwardAllOrNothing()
{
    QFETCH(Backend, backend);
    QFETCH(const Route*, route);
    QFETCH(QString, partner);
    QFETCH(int, lineCount);
    QFETCH(bool, completedMeanwhile);
    Env env(backend, QLatin1String(route->area));
    env.source(route->kind, 900, Books.mid(0, lineCount), false,
               partner.isEmpty() ? QLatin1String(route->partner) : partner);
    QVERIFY(env.open(route->kind, 900));
    const QString target = QLatin1String(route->target);
    const int documents = env.count(target);
    const int logs = env.logCount();
    const int stock = env.stock(QStringLiteral("QH0101"), env.area);
    // Completed after open(), so the dataset still holds the source uncompleted as read.
    if (completedMeanwhile)
        env.exec(QStringLiteral("UPDATE %1 SET EComplete = 1 WHERE SArea = ? AND PNo = 900")
                     .arg(Schema::docKind(route->kind)->header),
                 {env.area});
    MessageRecorder messages;

    QCOMPARE(carry(*route, env), 0);
    QCOMPARE(messages.texts(), QStringList{QString::fromUtf8(route->failed)});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(env.count(target), documents);
    QCOMPARE(env.logCount(), logs);
    QCOMPARE(env.stock(QStringLiteral("QH0101"), env.area), stock);
    // Afterwards both the stored flag and the dataset show the other workstation's completion, or
    // stay uncompleted when it did not happen.
    QCOMPARE(env.storedComplete(route->kind, 900), completedMeanwhile);
    QCOMPARE(env.header->fieldByName(QStringLiteral("EComplete")).asBoolean(), completedMeanwhile);
    QVERIFY(!env.dm->MainADOCon.inTransaction());
}

// A receipt (kind 4) becomes a purchase return in ImpRet linked through ImpNo; a shipment (kind 3)
// becomes a sales return in ExpRet linked through ExpNo.
void TestConversions::toReturn_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("returns");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("remark");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("receipt_to_purchase_return")
            << 4 << QStringLiteral("ImpRet") << QStringLiteral("ImpNo") << QStringLiteral("/轉進貨退出檔");
        row("shipment_to_sales_return")
            << 3 << QStringLiteral("ExpRet") << QStringLiteral("ExpNo") << QStringLiteral("/轉出貨退回檔");
    });
}

void TestConversions::toReturn()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    QFETCH(QString, returns);
    QFETCH(QString, link);
    QFETCH(QString, remark);
    const DocKindDef* k = Schema::docKind(kind);
    const DocKindDef* made = nullptr;
    for (const DocKindDef& d : Schema::docKinds())
        made = d.header == returns ? &d : made;
    QVERIFY(made);
    Env env(backend);
    // The source is written completed and opened through the all-documents list; the return is
    // numbered 40.
    env.source(kind, 900, Books.mid(0, 3), true);
    env.nextNumber(made->kind, 40);
    QVERIFY(env.open(kind, 900, true));
    const int logs = env.logCount();
    MessageRecorder messages;

    QVERIFY(!Conversions::ToReturn(*env.dm, *env.header, *env.lines, {}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("未選擇要轉檔的資料")});
    messages.clear();
    // Lines are selected as {2, 0, 1}, yet the return's lines, ordered by ETime, equal the
    // source's, so each copied line keeps its source time.
    QVERIFY(Conversions::ToReturn(*env.dm, *env.header, *env.lines, {2, 0, 1}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("轉檔完成")});
    QCOMPARE(env.linked(returns, env.area, link, 900), QList<int>{40});
    QCOMPARE(env.documentLines(made->detail, 40), env.documentLines(k->detail, 900));
    QCOMPARE(env.lastLog(), QStringList({k->logItem, QStringLiteral("轉檔"),
                                         QStringLiteral("C0/900") + remark}));
    QCOMPARE(env.logCount(), logs + 1);
    // One open return per source: a later line joins it.
    QVERIFY(Conversions::ToReturn(*env.dm, *env.header, *env.lines, {0}));
    QCOMPARE(env.linked(returns, env.area, link, 900), QList<int>{40});
    QCOMPARE(env.documentLines(made->detail, 40).size(), 4);
    QVERIFY(env.storedComplete(kind, 900));
    QVERIFY(!env.lines->controlsDisabled());
    QVERIFY(!env.dm->MainADOCon.inTransaction());
}

void TestConversions::toReturnAllOrNothing()
{
    QFETCH(Backend, backend);
    Env env(backend);
    // Receipt lines keep longer currency codes than return lines: the third line cannot go.
    QList<Line> lines = Books.mid(0, 3);
    // A four-character currency code on the third line.
    lines[2].currency = "USDX";
    env.source(4, 900, lines, true);
    QVERIFY(env.open(4, 900, true));
    const int returns = env.count(QStringLiteral("ImpRet"));
    const int returnLines = env.count(QStringLiteral("IRDetail"));
    const int logs = env.logCount();
    MessageRecorder messages;

    // The whole conversion is refused, so the first two lines are not kept either.
    QVERIFY(!Conversions::ToReturn(*env.dm, *env.header, *env.lines, {0, 1, 2}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("無法轉入進貨退出檔")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(env.count(QStringLiteral("ImpRet")), returns);
    QCOMPARE(env.count(QStringLiteral("IRDetail")), returnLines);
    QCOMPARE(env.logCount(), logs);
    QVERIFY(!env.lines->controlsDisabled());
    QVERIFY(!env.dm->MainADOCon.inTransaction());
}

// Runs without a widget application; these tests open no windows.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
