/*
 * Qt Test cases for the report module's quotation output: the two marked-up Word quotation
 * variants, the quote-line Excel export and the BookLocation.txt picking list. Each case builds
 * its input from RecordTable literals, from TDataSet rows, or, in fromWindowDataSets, from the
 * demo database. It then calls a report method and reopens the result with WordDocument or
 * ExcelWorkbook, or reads the text file back, and compares cells and text. init points
 * HEYU_DATA_DIR at a temporary folder before each test and cleanup restores the saved value, so
 * picking lists are written there. A MessageRecorder in each case collects the messages a call
 * shows, and an empty list means the call finished without complaint.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "data/Schema.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/ExcelWorkbook.h"
#include "reports/office/WordDocument.h"
#include "tests/support/DemoEnv.h"
#include "tests/support/FileFault.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReportFakes.h"
#include "tests/support/TestDb.h"

using office::ExcelWorkbook;
using office::WordDocument;
using office::WordTable;

namespace {

// Column order of the quotation line rows. The row literals in quoteLines are positional, so they
// must follow this order, and the empty-lines case reuses it.
const QStringList kLineColumns = {
    "PNo",     "BookNo", "BookName", "ISBN", "PubYear", "Edition", "Author", "BPublisher",
    "NTPrice", "FPrice", "Price",    "Qty",  "Disc",    "Rate",    "UnSum",  "ori_cr"};

/// An NT line at 333 with discount 0.9, an undiscounted NT line, an undiscounted US line and a
/// US line at 20.40 with discount 0.9.
RecordTable quoteLines()
{
    // UnSum is Price x Qty x Disc: 333 x 2 x 0.9 = 599.4 kept as 599, 12.6 x 3 = 37.8 and 20.4 x
    // 0.9 = 18.36. NTPrice of the US lines is FPrice x Rate: 55 x 31.5 = 1732.5 and 16 x 31.5 =
    // 504. The second line has an empty ISBN and a null PubYear, which exercises empty cells.
    return RecordTable(
        kLineColumns,
        {{123, "HY0001", "島嶼的風", "9789860000011", 2023, "2", "林清遠", "禾嶼圖書", 333.0, 333.0,
          333.0, 2, 0.9, 1.0, 599.0, "NT"},
         {123, "HY0003", "小熊的第一本數字書", "", QVariant(), "", "王小禾", "", 250.0, 250.0,
          250.0, 1, 1.0, 1.0, 250.0, "NT"},
         {123, "PR3001", "Modern Data Systems", "9781400000013", 2023, "", "S. Patel",
          "Pacific Rim Books", 1732.5, 55.0, 12.6, 3, 1.0, 31.5, 37.8, "US"},
         {123, "PR3002", "Picture Book of Ocean Animals", "9781400000020", 2024, "", "L. Gomez",
          "Pacific Rim Books", 504.0, 16.0, 20.4, 1, 0.9, 31.5, 18.36, "US"}});
}

// foreign becomes MKind 1 or 0. The tests expect NT$ and US$ prefixes on prices only when it is 1.
RecordTable quoteHeader(bool foreign)
{
    // Freight and sundries count in whole dollars: 150 and 21.
    return RecordTable(
        {"SArea", "PNo", "CustNo", "EDate", "MKind", "FCharge", "Sundries", "Remark"},
        {{"C0", 123, "A0002", QDate(2026, 12, 11), foreign ? 1 : 0, 150.4, 20.5, "急件"}});
}

RecordTable quoteTotals()
{
    // SumQty here is 6 while the line quantities add to 7. A printed quantity total of 6 therefore
    // shows that the form takes it from this table rather than from the lines.
    return RecordTable({"SArea", "PNo", "SumQty", "SumPrice"}, {{"C0", 123, 6, 2040.0}});
}

/// The lines of the picking-list cases, in the order the window had them.
TDataSet* orderLines(TMainDM& dm, const QList<QVariantList>& rows)
{
    // A dataset on the main connection under the name OrderDDS, so the picking-list writer sees it
    // the way it sees the window's order lines.
    auto* lines = new TDataSet(dm.MainADOCon, "OrderDDS", &dm);
    // Each row's values follow this column list. A null or empty Loc is a line without a shelf
    // location.
    lines->loadRows({"SArea", "PNo", "BookNo", "Qty", "Loc", "BookName"}, rows);
    return lines;
}

QString pickingLine(const QString& book, int qty, const QString& loc, const QString& name)
{
    // The last two placeholders are filled in one arg call, so a location holding text such as %4
    // is not substituted again by the name.
    return QStringLiteral("書碼：%1 ,數量：%2 ,庫存位置：%3 ,書名：%4\n")
        .arg(book)
        .arg(qty)
        .arg(loc, name);
}

/// The picking list as written, after its byte-order mark.
QString pickingText(const QString& path)
{
    // Problems come back as marker strings rather than failures, so the QCOMPARE in the caller
    // shows what went wrong.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    const QByteArray bytes = file.readAll();
    // Every picking list is expected to begin with the three-byte UTF-8 byte-order mark, even an
    // empty one. A file without it compares unequal.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("<no byte-order mark>");
    return QString::fromUtf8(bytes.mid(3));
}

} // namespace

// Each private slot is a test function. A slot ending in _data adds rows, and QtTest runs its
// namesake once per row with the values fetched by QFETCH.
class TestQuotePrint : public QObject, protected ReportFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quoteVariant_data();
    void quoteVariant();
    void quoteVariantWithoutLines_data();
    void quoteVariantWithoutLines();
    void excelExport_data();
    void excelExport();
    void pickingList();
    void pickingListUnwritable();
    // FileFault::addRows supplies the fault and cause columns fetched by the test below.
    void pickingListFaultKeepsTheOldList_data() { FileFault::addRows(); }
    void pickingListFaultKeepsTheOldList();
    void fromWindowDataSets_data();
    void fromWindowDataSets();

private:
    // Created once with the test object, so every test shares this folder. Files one test leaves
    // behind are still there for the next.
    QTemporaryDir m_data;
    // Value of HEYU_DATA_DIR from before the current test, put back by cleanup.
    QByteArray m_savedDataDir;
};

void TestQuotePrint::init()
{
    // QtTest calls init before each test function and each data row, so every case starts the
    // reports afresh with the head-office clerk.
    startReports(headOfficeClerk());
    m_savedDataDir = qgetenv("HEYU_DATA_DIR");
    // Redirects the data folder to m_data. pickingListUnwritable changes it again within the test,
    // and cleanup undoes both.
    qputenv("HEYU_DATA_DIR", m_data.path().toUtf8());
}

void TestQuotePrint::cleanup()
{
    qputenv("HEYU_DATA_DIR", m_savedDataDir);
}

void TestQuotePrint::quoteVariant_data()
{
    // Variant 1 is expected to produce a file named 估價單２ and variant 2 one named 估價單３.
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("quote2_nt") << 1 << false;
    QTest::newRow("quote2_foreign") << 1 << true;
    QTest::newRow("quote3_nt") << 2 << false;
    QTest::newRow("quote3_foreign") << 2 << true;
}

void TestQuotePrint::quoteVariant()
{
    QFETCH(int, variant);
    QFETCH(bool, foreign);
    RecordTable head = quoteHeader(foreign);
    RecordTable lines = quoteLines();
    RecordTable sums = quoteTotals();
    RecordTable cust = documentCustomer();
    ProgressRecorder progress;
    MessageRecorder messages;
    // Both the discounted and the undiscounted lines of quoteLines pass through the same call. The
    // header decides NT or foreign display.
    m_reports->PrintQuoteVariant(head, lines, variant, &progress, sums, cust);
    QCOMPARE(messages.texts(), QStringList());
    // Exactly one document handed to the fake desktop, that is, the quotation opened once.
    QCOMPARE(m_desktop.opened.size(), 1);
    // The file name carries the variant's title, the area C0 and the quotation number 123 from the
    // header.
    QVERIFY(QFileInfo(m_reports->LastDocument())
                .fileName()
                .startsWith((variant == 1 ? "估價單２" : "估價單３") + QStringLiteral("_C0_123_")));
    QCOMPARE(progress.maximum, 6);
    QVERIFY(progress.positions.contains(4));
    QCOMPARE(progress.positions.last(), 0);

    // Table 1 of the reopened document holds the customer rows, the lines, the totals and the
    // signature.
    WordDocument* doc = openLast();
    WordTable body = doc->table(1);
    // Prefixes appear only on a foreign quotation, so on an NT quotation the expected cells are
    // bare numbers.
    const QString nt = foreign ? "NT$ " : "";
    const QString us = foreign ? "US$ " : "";
    // Expected cells per line: price, discount, quantity, amount.
    struct Cells
    {
        QString price, discount, quantity, amount;
    };
    QList<Cells> expected;
    QString total;
    if (variant == 1) {
        QCOMPARE(body.text(1, 2), QStringLiteral("晨光書店  電話:02-23621234  統一編號：12345678"));
        QCOMPARE(body.text(1, 3), QStringLiteral("No: 123"));
        QCOMPARE(body.text(2, 2), QStringLiteral("台北市羅斯福路三段283號"));
        QCOMPARE(body.text(2, 3), QStringLiteral("2026/12/11"));
        // 0.9 + 0.05: the list price stays, discounted by 0.95 (333 x 0.95 = 316.35 -> 316).
        // Undiscounted lines go above list price: 262.5 -> 263, US 13.23 with its cents.
        expected = {{nt + "333", "0.95", "2", nt + "632"},
                    {nt + "263", "1", "1", nt + "263"},
                    {us + "13.23", "1", "3", us + "39.69"},
                    {us + "20.40", "0.95", "1", us + "19.38"}};
        // 632 + 263 + 39.69 x 31.5 (1250.24 -> 1250) + 19.38 x 31.5 (610.47 -> 610) + 150 + 21
        total = "2926";
    } else {
        QCOMPARE(body.text(1, 1), QStringLiteral("客戶：")); // no customer details
        QCOMPARE(body.text(2, 1), QStringLiteral("日期：2026/12/11"));
        QVERIFY(!doc->bodyText().contains(QStringLiteral("晨光書店")));
        QVERIFY(!doc->bodyText().contains(QStringLiteral("No: ")));
        // 0.9 + 0.10 is exactly 1: the list price as shown, discount 1.
        expected = {{nt + "333", "1", "2", nt + "666"},
                    {nt + "275", "1", "1", nt + "275"},
                    {us + "13.86", "1", "3", us + "41.58"},
                    {us + "20.40", "1", "1", us + "20.4"}};
        // 666 + 275 + 41.58 x 31.5 (1309.77 -> 1310) + 20.4 x 31.5 (642.6 -> 643) + 150 + 21
        total = "3065";
    }
    // The two variants swap the discount and quantity columns, so the loop reads them through
    // these indexes.
    const int quantityColumn = variant == 1 ? 4 : 5;
    const int discountColumn = variant == 1 ? 5 : 4;
    const QStringList names = {"島嶼的風", "小熊的第一本數字書", "Modern Data Systems",
                               "Picture Book of Ocean Animals"};
    for (int k = 0; k < expected.size(); ++k) {
        // Lines start at table row 4, below three header rows, and are numbered from 1 in column
        // 1.
        const int r = 4 + k;
        QCOMPARE(body.text(r, 1), QString::number(k + 1));
        QCOMPARE(body.text(r, 2), names.at(k));
        QCOMPARE(body.text(r, 3), expected.at(k).price);
        QCOMPARE(body.text(r, discountColumn), expected.at(k).discount);
        QCOMPARE(body.text(r, quantityColumn), expected.at(k).quantity);
        QCOMPARE(body.text(r, 6), expected.at(k).amount);
    }
    if (variant == 1) {
        // The quantity total shows 6, the totals row's SumQty, although the four lines add up to
        // 7.
        QCOMPARE(body.text(8, 3), QStringLiteral("6"));
        QCOMPARE(body.text(8, 5), foreign ? "NT$ " + total : total);
        QCOMPARE(body.text(9, 1), QStringLiteral("備    註：急件"));
    } else {
        // The grand total 3065 written out in formal Chinese numerals.
        QCOMPARE(body.text(8, 2), QStringLiteral("參仟零陸拾伍"));
        QCOMPARE(body.text(8, 3), total);
    }
    // The signature row is row 10 and is also the last. Four line rows plus header, totals and
    // remark rows leave no spare rows in the form.
    QCOMPARE(body.text(10, 2), QStringLiteral("王小明"));
    QCOMPARE(body.rowCount(), 10);
}

void TestQuotePrint::quoteVariantWithoutLines_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("quote2") << 1;
    QTest::newRow("quote3") << 2;
}

void TestQuotePrint::quoteVariantWithoutLines()
{
    // A quotation printed before its first line: the totals take the prepared line row and the
    // form still has every cell they need.
    QFETCH(int, variant);
    RecordTable head = quoteHeader(false);
    RecordTable lines(kLineColumns, {});
    RecordTable sums({"SArea", "PNo", "SumQty", "SumPrice"}, {});
    RecordTable cust = documentCustomer();
    MessageRecorder messages;
    // No progress recorder is passed, so the call must work without one.
    m_reports->PrintQuoteVariant(head, lines, variant, nullptr, sums, cust);
    QCOMPARE(messages.texts(), QStringList());
    WordTable body = openLast()->table(1);
    if (variant == 1) {
        // With an empty totals table the quantity total falls back to 0. The totals move up to row
        // 4, where the first line would have been.
        QCOMPARE(body.text(4, 3), QStringLiteral("0"));
        QCOMPARE(body.text(4, 5), QStringLiteral("171")); // freight 150 and sundries 21
    } else {
        // 171 in formal Chinese numerals: freight 150 plus sundries 21, with no lines.
        QCOMPARE(body.text(4, 2), QStringLiteral("壹佰柒拾壹"));
        QCOMPARE(body.text(4, 3), QStringLiteral("171"));
    }
    // The signature moves up to row 6, four rows earlier than with four lines.
    QCOMPARE(body.text(6, 2), QStringLiteral("王小明"));
}

void TestQuotePrint::excelExport_data()
{
    QTest::addColumn<bool>("foreign");
    QTest::newRow("nt_list_price") << false;
    QTest::newRow("foreign_list_price") << true;
}

void TestQuotePrint::excelExport()
{
    QFETCH(bool, foreign);
    RecordTable lines = quoteLines();
    ProgressRecorder progress;
    MessageRecorder messages;
    // Only the line table is passed, with no header, so the number 123 in the file name comes from
    // the lines' PNo.
    m_reports->ExportQuoteToExcel(lines, &progress, foreign);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(m_desktop.opened.size(), 1);
    QVERIFY(QFileInfo(m_reports->LastDocument()).fileName().startsWith("估價單明細_C0_123_"));
    QCOMPARE(progress.maximum, 6);
    QCOMPARE(progress.positions.last(), 0);

    ExcelWorkbook sheet;
    QString error;
    QVERIFY2(sheet.open(m_reports->LastDocument(), &error), qPrintable(error));
    QCOMPARE(sheet.cell(1, 2), QVariant("書號")); // the template's titles stay
    // Expected first data row, columns 1 to 15. PubYear is written as text and numbers come back
    // as doubles, so a quantity of 2 reads 2.0.
    const QVariantList first = {1.0,   "HY0001", "島嶼的風", "9789860000011", "2023",
                                "2",   "林清遠", "禾嶼圖書", 333.0,           "NT",
                                333.0, 2.0,      0.9,        599.0,           1.0};
    // Column 9 is NTPrice on an NT export and FPrice on a foreign one: 1732.5 or 55 here. The
    // empty Edition becomes an empty cell rather than an empty string.
    const QVariantList third = {3.0,
                                "PR3001",
                                "Modern Data Systems",
                                "9781400000013",
                                "2023",
                                QVariant(),
                                "S. Patel",
                                "Pacific Rim Books",
                                foreign ? 55.0 : 1732.5,
                                "US",
                                12.6,
                                3.0,
                                1.0,
                                37.8,
                                31.5};
    for (int c = 1; c <= 15; ++c) {
        // The first line has NTPrice and FPrice both at 333, so column 9 reads the same either
        // way.
        QCOMPARE(sheet.cell(2, c), c == 9 && foreign ? QVariant(333.0) : first.at(c - 1));
        QCOMPARE(sheet.cell(4, c), third.at(c - 1));
    }
    QCOMPARE(sheet.cell(3, 4), QVariant()); // no ISBN, an empty cell
    // Four lines fill rows 2 to 5, and row 6 must stay empty, with no trailing row.
    QCOMPARE(sheet.cell(5, 1), QVariant(4.0));
    QCOMPARE(sheet.cell(6, 1), QVariant());
}

void TestQuotePrint::pickingList()
{
    // An earlier list is replaced.
    const QString path = QDir(m_data.path()).filePath("BookLocation.txt");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the new list, so a file rewritten in place without truncation would keep a
        // tail and fail the comparison.
        old.write("an older list that is longer than the new one\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
    }
    std::unique_ptr<TDataSet> lines(
        orderLines(*m_main, {{"C0", 7, "HY0001", 10, "B2", "島嶼的風"},
                             {"C0", 7, "QH0101", 5, "A1", "唐宋詩詞選讀"},
                             {"C0", 7, "HY0003", 2, QVariant(), "小熊的第一本數字書"},
                             {"C0", 7, "BC0301", 1, "", "Python程式設計實務"}}));
    // Makes the second line, QH0101, the current record, to check below that the current record
    // survives the sort.
    QVERIFY(lines->moveTo(1));
    MessageRecorder messages;
    // On success the writer returns the path it wrote.
    QCOMPARE(m_reports->WritePickingList(*lines), path);
    QCOMPARE(messages.texts(),
             QStringList{"書籍資料已轉入" + QDir::toNativeSeparators(path) + "檔案中"});
    // Lines without a location first, then by shelf; a character outside Big5 survives.
    QCOMPARE(pickingText(path), pickingLine("HY0003", 2, "", "小熊的第一本數字書") +
                                    pickingLine("BC0301", 1, "", "Python程式設計實務") +
                                    pickingLine("QH0101", 5, "A1", "唐宋詩詞選讀") +
                                    pickingLine("HY0001", 10, "B2", "島嶼的風"));
    // The window keeps the shelf order, on the line it showed.
    QCOMPARE(lines->sort(), QStringLiteral("SArea,PNo,Loc ASC"));
    // After the sort, row 0 is a line without a location, while the current record is still
    // QH0101.
    QCOMPARE(lines->value(0, "BookNo").toString(), QStringLiteral("HY0003"));
    QCOMPARE(lines->fieldByName("BookNo").asString(), QStringLiteral("QH0101"));

    // A title Big5 cannot hold comes back whole.
    std::unique_ptr<TDataSet> rare(
        orderLines(*m_main, {{"C0", 8, "HY0009", 1, "C3", "𠀋堃喆の本"}}));
    messages.clear();
    QCOMPARE(m_reports->WritePickingList(*rare), path);
    // The whole file is replaced by the single line, and the title comes back intact.
    QCOMPARE(pickingText(path), pickingLine("HY0009", 1, "C3", "𠀋堃喆の本"));

    // No lines: an empty list.
    std::unique_ptr<TDataSet> none(orderLines(*m_main, {}));
    QCOMPARE(m_reports->WritePickingList(*none), path);
    // Even with no lines the file is written: a byte-order mark and nothing after it.
    QCOMPARE(pickingText(path), QString());
}

void TestQuotePrint::pickingListUnwritable()
{
    // The data folder is a file: nothing can be created in it.
    const QString blocker = QDir(m_data.path()).filePath("not-a-folder");
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Points the data folder at an ordinary file, so BookLocation.txt cannot be created inside it.
    qputenv("HEYU_DATA_DIR", blocker.toUtf8());
    std::unique_ptr<TDataSet> lines(
        orderLines(*m_main, {{"C0", 7, "HY0001", 10, "B2", "島嶼的風"},
                             {"C0", 7, "QH0101", 5, "A1", "唐宋詩詞選讀"}}));
    MessageRecorder messages;
    // An empty path is the failure result.
    QCOMPARE(m_reports->WritePickingList(*lines), QString());
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY2(messages.last().startsWith(
                 "無法寫入" + QDir::toNativeSeparators(QDir(blocker).filePath("BookLocation.txt"))),
             qPrintable(messages.last()));
    // The message must carry a cause after the path, not end on the separator that introduces it.
    QVERIFY(!messages.last().endsWith(QStringLiteral("：")));
    // Stopped before anything else: the lines keep their order.
    QCOMPARE(lines->value(0, "BookNo").toString(), QStringLiteral("HY0001"));

    // Lines without a shelf location are refused before any file is touched.
    const QString fresh = QDir(m_data.path()).filePath("fresh");
    qputenv("HEYU_DATA_DIR", fresh.toUtf8());
    // A dataset without a Loc column, created without a parent and freed with the test.
    TDataSet bare(m_main->MainADOCon, "QuoteDDS");
    bare.loadRows({"SArea", "PNo", "BookNo", "Qty", "BookName"}, {{"C0", 7, "HY0001", 1, "書"}});
    messages.clear();
    QCOMPARE(m_reports->WritePickingList(bare), QString());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("找不到欄位：Loc")});
    // The check on the columns comes before any write, so the new data folder gets no list.
    QVERIFY(!QFile::exists(QDir(fresh).filePath("BookLocation.txt")));
}

void TestQuotePrint::pickingListFaultKeepsTheOldList()
{
    QFETCH(FileFault::Kind, fault);
    QFETCH(QString, cause);
    const QString path = QDir(m_data.path()).filePath("BookLocation.txt");
    // The earlier list exactly as the writer produces it, with the mark, so the byte comparison
    // after the failure is exact.
    const QByteArray old = "\xEF\xBB\xBF" + pickingLine("HY0001", 10, "B2", "島嶼的風").toUtf8();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Listing including hidden files, compared afterwards to show that the failed write leaves no
    // extra file in the folder.
    const QStringList before = QDir(m_data.path()).entryList(QDir::Files | QDir::Hidden);
    std::unique_ptr<TDataSet> lines(
        orderLines(*m_main, {{"C0", 7, "HY0001", 10, "B2", "島嶼的風"},
                             {"C0", 7, "QH0101", 5, "A1", "唐宋詩詞選讀"}}));
    MessageRecorder messages;
    {
        // The fault exists only inside this block. The checks below run after FileFault's
        // destructor, so they are not hindered by the fault itself.
        FileFault made(fault, m_data.path());
        // When this environment cannot produce the fault, the row is skipped with the reason
        // FileFault gives.
        if (!made.notMade().isEmpty())
            QSKIP(qPrintable(made.notMade()));
        QCOMPARE(m_reports->WritePickingList(*lines), QString());
    }
    QCOMPARE(messages.texts(),
             QStringList{"無法寫入" + QDir::toNativeSeparators(path) + "：" + cause});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The earlier list is unchanged byte for byte.
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(m_data.path()).entryList(QDir::Files | QDir::Hidden), before);
    // A folder that takes no file is known before the lines are sorted.
    if (fault == FileFault::Kind::ReadOnlyFolder)
        QCOMPARE(lines->value(0, "BookNo").toString(), QStringLiteral("HY0001"));
}

void TestQuotePrint::fromWindowDataSets_data()
{
    // One row per database backend, so the test runs against each.
    TestDb::addBackendRows();
}

void TestQuotePrint::fromWindowDataSets()
{
    // The windows' own datasets on the demo company: the quotation and order of customer A0002.
    QFETCH(Backend, backend);
    DemoEnv env(backend);
    TMainDM& dm = *env.dm;
    // The number of customer A0002's order at C0, used to add a line to it.
    const QVariant orderNo =
        env.scalar("SELECT PNo FROM OrderM WHERE SArea='C0' AND CustNo='A0002'");
    // Shelf locations at C0 for the order's books. HY0003 has none, so it heads the picking list.
    env.exec("UPDATE Book SET LocC0='B2' WHERE BookNo='HY0001'");
    env.exec("UPDATE Book SET LocC0='A1' WHERE BookNo='QH0101'");
    env.exec("UPDATE Book SET LocC0=NULL WHERE BookNo='HY0003'");
    // Adds HY0003 x 3 at 750 to the order, so the order has three lines and the quotation two.
    env.exec("INSERT INTO OrdDetail (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum,"
             " ETime) VALUES ('C0', ?, 'HY0003', 250, 3, 1, 'NT', 1, 750, '23:00:00')",
             {orderNo});
    FakeDesktop desktop;
    // A report module of its own on the demo data module, with its own fake desktop and output
    // folder.
    TReportDM reports(dm, desktop);
    reports.SetOutputFolder(m_out.path());
    MessageRecorder messages;

    for (const int kind : {1, 7}) {
        const DocKindDef* def = Schema::docKind(kind);
        TDataSet& head = *dm.DataSetByName(def->headerDataSet);
        TDataSet& lines = *dm.DataSetByName(def->detailDataSet);
        TDataSet& totals = *dm.DataSetByName(def->totalsDataSet);
        // The header is opened and put on A0002's document before its lines and totals are opened.
        // The expected line content below is that document's.
        QVERIFY(head.open());
        QVERIFY(head.locate({"CustNo"}, {"A0002"}));
        dm.LinkPartner(head);
        QVERIFY(lines.open());
        QVERIFY(totals.open());
        reports.PrintDocument(head, lines, PartnerSide::Customer, PrintKind(def->printKind),
                              nullptr, totals);
        QCOMPARE(messages.texts(), QStringList());
        WordDocument doc;
        QString error;
        QVERIFY2(doc.open(reports.LastDocument(), &error), qPrintable(error));
        QCOMPARE(doc.headerTable().text(2, 2), QStringLiteral("A0002 晨光書店周老闆"));
        QCOMPARE(doc.headerTable().text(3, 4), head.fieldByName("PNo").displayText());
        QCOMPARE(doc.headerTable().text(4, 2),
                 kind == 1 ? QStringLiteral("新學期書單") : QStringLiteral("分批出貨"));
        WordTable body = doc.table(1);
        // The book cell joins name, ISBN, year and edition with slashes.
        QCOMPARE(body.text(2, 3), QStringLiteral("島嶼的風/9789860000011/2023/1"));
        QCOMPARE(body.text(2, 6), QStringLiteral("320.00"));
        QCOMPARE(body.text(3, 2), QStringLiteral("QH0101"));
        // The quotation's two lines and freight row, or the order's three lines, then totals.
        const int r = 5;
        if (kind == 1) {
            QCOMPARE(body.text(4, 1), QStringLiteral("運費：0.00"));
            QCOMPARE(body.text(r, 1), QStringLiteral("合計冊數：15項"));
            // The order's 4,415 exceeds the quotation's 3,665 by 750, the inserted HY0003 line,
            // and its 18 copies exceed 15 by that line's 3.
            QCOMPARE(body.text(r, 2), QStringLiteral("金額：NT$ 3,665.00"));
            QCOMPARE(body.text(r, 4), QStringLiteral("參仟陸佰陸拾伍"));
        } else {
            QCOMPARE(body.text(4, 2), QStringLiteral("HY0003"));
            QCOMPARE(body.text(r, 1), QStringLiteral("合計冊數：18項"));
            QCOMPARE(body.text(r, 2), QStringLiteral("金額：NT$ 4,415.00"));
        }
    }

    // The marked-up form and the export read the same datasets, the customer from CustDS.
    TDataSet& quote = *dm.DataSetByName(Schema::docKind(1)->headerDataSet);
    QVERIFY(quote.locate({"CustNo"}, {"A0002"}));
    dm.LinkPartner(quote);
    // Called with the window's datasets and without a customer table.
    reports.PrintQuoteVariant(quote, dm.QuoteDDS, 1, nullptr, dm.QuoteTDS);
    QCOMPARE(messages.texts(), QStringList());
    {
        WordDocument doc;
        QString error;
        QVERIFY2(doc.open(reports.LastDocument(), &error), qPrintable(error));
        WordTable body = doc.table(1);
        QVERIFY2(body.text(1, 2).startsWith(QStringLiteral("晨光書店  電話:02-23621234")),
                 qPrintable(body.text(1, 2)));
        QCOMPARE(body.text(4, 2), QStringLiteral("島嶼的風"));
        QCOMPARE(body.text(4, 3), QStringLiteral("320.00")); // 0.7 + 0.05 stays below list price
        QCOMPARE(body.text(4, 5), QStringLiteral("0.75"));
        QCOMPARE(body.text(4, 6), QStringLiteral("2400")); // 10 x 240
        QCOMPARE(body.text(6, 3), QStringLiteral("15"));
        QCOMPARE(body.text(6, 5), QStringLiteral("3920")); // 2400 + 5 x 304
    }
    reports.ExportQuoteToExcel(dm.QuoteDDS, nullptr, false);
    QCOMPARE(messages.texts(), QStringList());
    {
        ExcelWorkbook sheet;
        QString error;
        QVERIFY2(sheet.open(reports.LastDocument(), &error), qPrintable(error));
        QCOMPARE(sheet.cell(2, 2), QVariant("HY0001"));
        QCOMPARE(sheet.cell(2, 4), QVariant("9789860000011"));
        // Column 9 of an NT export is the NT list price, 320.
        QCOMPARE(sheet.cell(2, 9), QVariant(320.0));
        QCOMPARE(sheet.cell(3, 13), QVariant(0.75));
        QCOMPARE(sheet.cell(3, 14), QVariant(1425.0));
    }

    // The picking list of the order, by the branch's shelf locations.
    QVERIFY(dm.OrderDS.locate({"CustNo"}, {"A0002"}));
    // Writes to the same path that TReportDM::PickingListPath reports, under the data folder.
    QCOMPARE(reports.WritePickingList(dm.OrderDDS), TReportDM::PickingListPath());
    QCOMPARE(pickingText(TReportDM::PickingListPath()),
             pickingLine("HY0003", 3, "", "小熊的第一本數字書") +
                 pickingLine("QH0101", 5, "A1", "唐宋詩詞選讀") +
                 pickingLine("HY0001", 10, "B2", "島嶼的風"));
    // Afterwards the window's order lines stay in shelf order, with HY0001 and location B2 last.
    QCOMPARE(dm.OrderDDS.value(2, "BookNo").toString(), QStringLiteral("HY0001"));
}

// Runs the tests with a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestQuotePrint)
#include "tst_quoteprint.moc"
