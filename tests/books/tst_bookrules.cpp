/*
 * Checks the book rules on a single client-side row: the subject code taken from a book number,
 * the per-company stock texts and sums, and the text sheet written for a book. BookRow loads one
 * row into a dataset, so each rule reads its fields without a query. DataDir points the data
 * folder at a fresh temporary folder through the environment and restores it afterwards.
 * MessageRecorder captures the dialogs that WriteSheet shows, so each sheet test checks the
 * message, its kind, the returned path (empty when refused or failed) and the files left on disk.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "../support/FileFault.h"
#include "../support/MessageRecorder.h"
#include "data/BookRules.h"
#include "data/Connection.h"
#include "data/DataFolder.h"
#include "data/dataset/TDataSet.h"

using BookRules::Company;

namespace {

// The companies whose codes match the StockC0 to StockC2 columns that the stock tests load. The
// rows treat C0 as the head office.
const QList<Company> Group = {{QStringLiteral("C0"), QStringLiteral("總公司")},
                              {QStringLiteral("C1"), QStringLiteral("台中")},
                              {QStringLiteral("C2"), QStringLiteral("高雄")}};

/// One book row held on the client, as a search of the book table would give it.
struct BookRow
{
    Connection connection{QStringLiteral("bookrules")};
    TDataSet book{connection, QStringLiteral("BookDS")};

    // Loads the single row and moves onto it, so field reads and edits act on that row.
    BookRow(const QStringList& columns, const QVariantList& values)
    {
        book.loadRows(columns, {values});
        book.first();
    }
};

} // namespace

class TestBookRules : public QObject
{
    Q_OBJECT
private slots:
    void subjectOf_data();
    void subjectOf();
    void stockPerCompany_data();
    void stockPerCompany();
    void stockCompanyWithoutColumns();
    void sheet();
    void sheetRefusesPaths_data();
    void sheetRefusesPaths();
    void sheetFolderNotWritable();
    void sheetFaultKeepsTheOldSheet_data() { FileFault::addRows(); }
    void sheetFaultKeepsTheOldSheet();
};

// A dash at the sixth character or earlier splits the number, and the subject is the text before
// the first dash. Otherwise the whole number is the subject. For example, "ABCDE-1" has its dash
// at position 6 and gives "ABCDE", while "ABCDEF-1" has its dash at position 7 and stays whole.
void TestBookRules::subjectOf_data()
{
    QTest::addColumn<QString>("bookNo");
    QTest::addColumn<QString>("subject");
    QTest::newRow("subject_dash_serial") << "MED-0012"
                                         << "MED";
    QTest::newRow("dash_at_position_9_whole_number") << "MEDICINE-01"
                                                     << "MEDICINE-01";
    QTest::newRow("no_dash_whole_number") << "ABC"
                                          << "ABC";
    QTest::newRow("dash_at_position_6") << "ABCDE-1"
                                        << "ABCDE";
    QTest::newRow("dash_at_position_7") << "ABCDEF-1"
                                        << "ABCDEF-1";
    QTest::newRow("first_dash_counts") << "AB-CD-1"
                                       << "AB";
}

void TestBookRules::subjectOf()
{
    QFETCH(QString, bookNo);
    QFETCH(QString, subject);
    QCOMPARE(BookRules::SubjectOf(bookNo), subject);
}

// Display "2" shows quantities and display "1" shows only the yes/no texts, comparing each stock
// with quantity. From area C0 the sum rows appear: the branches give 30+25=55, and adding the head
// office gives 175. From a branch, the head office column shows only whether its stock covers the
// quantity (3<5 gives 無, 5≥5 gives 有), and no sums appear.
void TestBookRules::stockPerCompany_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QVariantList>("stocks"); // StockC0, StockC1, StockC2 of the book
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("totals");
    QTest::addColumn<int>("branchTotal");
    QTest::addColumn<int>("grandTotal");

    const QVariantList stocks{120, 30, 25};
    QTest::newRow("head_office_quantities_sum_rows")
        << "C0"
        << "2" << 1 << stocks << QStringList{"120", "30", "25"} << true << 55 << 175;
    QTest::newRow("branch_quantities_head_office_short_of_5")
        << "C1"
        << "2" << 5 << QVariantList{3, 0, 9} << QStringList{"無", "0", "9"} << false << 0 << 0;
    QTest::newRow("branch_quantities_head_office_holds_enough")
        << "C2"
        << "2" << 5 << QVariantList{5, 7, 1} << QStringList{"有", "7", "1"} << false << 0 << 0;
    QTest::newRow("head_office_yes_no_only")
        << "C0"
        << "1" << 30 << stocks << QStringList{"有", "有", "無"} << false << 0 << 0;
    QTest::newRow("branch_yes_no_only")
        << "C1"
        << "1" << 26 << stocks << QStringList{"有", "有", "無"} << false << 0 << 0;
    // A null StockC0 is counted as 0, in the text and in both sums (4+1=5).
    QTest::newRow("empty_stock_counts_as_none") << "C0"
                                                << "2" << 1 << QVariantList{QVariant(), 4, 1}
                                                << QStringList{"0", "4", "1"} << true << 5 << 5;
}

void TestBookRules::stockPerCompany()
{
    QFETCH(QString, area);
    QFETCH(QString, display);
    QFETCH(int, quantity);
    QFETCH(QVariantList, stocks);
    QFETCH(QStringList, texts);
    QFETCH(bool, totals);
    QFETCH(int, branchTotal);
    QFETCH(int, grandTotal);

    // The stock values follow the book number in the same order as Group.
    BookRow row({"BookNo", "StockC0", "StockC1", "StockC2"}, QVariantList{"HY0001"} + stocks);
    const BookRules::StockTexts r =
        BookRules::StockPerCompany(row.book, Group, display.at(0), area, quantity);
    QCOMPARE(r.texts, texts);
    QCOMPARE(r.totals, totals);
    if (totals) {
        QCOMPARE(r.branchTotal, qlonglong(branchTotal));
        QCOMPARE(r.grandTotal, qlonglong(grandTotal));
    }
}

void TestBookRules::stockCompanyWithoutColumns()
{
    // A company listed before its columns were added, and a code that may not name a column.
    BookRow row({"BookNo", "StockC0", "StockC1", "StockC2"}, {"HY0001", 120, 30, 25});
    // C3 has no stock column, and "C1 or 1=1" cannot name one. Each gets the error text and is
    // left out of the sums, which still cover the readable companies.
    const QList<Company> companies = Group + QList<Company>{{"C3", "新竹"}, {"C1 or 1=1", "?"}};
    const BookRules::StockTexts r = BookRules::StockPerCompany(row.book, companies, u'2', "C0", 1);
    QCOMPARE(r.texts, (QStringList{"120", "30", "25", "錯誤", "錯誤"}));
    QVERIFY(r.totals);
    QCOMPARE(r.branchTotal, 55);
    QCOMPARE(r.grandTotal, 175);

    // No company could be read: no sum rows.
    const BookRules::StockTexts none =
        BookRules::StockPerCompany(row.book, {{"C3", "新竹"}}, u'2', "C0", 1);
    QCOMPARE(none.texts, QStringList{"錯誤"});
    QVERIFY(!none.totals);
}

namespace {

const QStringList SheetColumns = {"BookNo",     "ClsNo",   "BookName", "Author",
                                  "ISBN",       "NTPrice", "PubYear",  "Edition",
                                  "BPublisher", "BWeight", "Summary"};

/// The data folder pointed at a fresh temporary folder for one test.
struct DataDir
{
    QTemporaryDir dir;
    // This is read before the constructor body overwrites the variable. isNull tells an unset
    // variable from an empty one, so the destructor restores the exact prior state.
    QByteArray previous = qgetenv("HEYU_DATA_DIR");
    DataDir() { qputenv("HEYU_DATA_DIR", dir.path().toUtf8()); }
    ~DataDir()
    {
        if (previous.isNull())
            qunsetenv("HEYU_DATA_DIR");
        else
            qputenv("HEYU_DATA_DIR", previous);
    }
    QStringList allFiles() const
    {
        QStringList files;
        // Hidden files and subfolders are included, so any temporary file left behind by a write
        // shows up in comparisons.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};

} // namespace

// The file name uses the trimmed book number, but the sheet text keeps it untrimmed. A price of
// 320.0 is written as "320", and a summary's line break is written as it stands. The success
// message shows the path with native separators.
void TestBookRules::sheet()
{
    DataDir data;
    MessageRecorder messages;
    BookRow row(SheetColumns, {"  HY0001 ", "LIT", "島嶼的風", "林清遠", "9789860000011", 320.0,
                               2023, "1", "禾嶼圖書出版社", 0.45, "海島的\n散文"});
    const QString path = BookRules::WriteSheet(row.book);
    const QString expected = QDir(data.dir.path()).filePath("HTML/HY0001.txt");
    QCOMPARE(path, expected);
    QCOMPARE(messages.texts(),
             QStringList{"書籍資料已轉入" + QDir::toNativeSeparators(expected) + "檔案中"});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Information);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral(
                 "書碼：  HY0001 \n科別：LIT\n書名：島嶼的風\n作者：林清遠\nISBN：9789860000011\n"
                 "NT訂價：320\n出版年代：2023\n版次：1\n出版公司：禾嶼圖書出版社\n重量：0.45\n"
                 "簡介：海島的\n散文\n"));

    // Written again, the sheet is replaced, not appended to.
    row.book.edit();
    row.book.fieldByName("Author").setValue("林清");
    QVERIFY(!BookRules::WriteSheet(row.book).isEmpty());
    // The file is closed and reopened so the second read comes from the rewritten file on disk.
    QVERIFY(file.seek(0));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Eleven field lines plus the summary's own line break give 12. An appended second sheet would
    // give 24.
    QCOMPARE(QString::fromUtf8(file.readAll()).count(u'\n'), 12);
}

// Each number would either leave the HTML folder or name no file. Each one must be refused before
// anything is written.
void TestBookRules::sheetRefusesPaths_data()
{
    QTest::addColumn<QString>("bookNo");
    QTest::newRow("parent_folder") << "../X1";
    QTest::newRow("climbs_two_levels") << "../../tmp/X";
    QTest::newRow("absolute") << "/tmp/X1";
    QTest::newRow("subfolder") << "A/B";
    QTest::newRow("backslash") << "..\\X1";
    QTest::newRow("dots_only") << "..";
    QTest::newRow("blank") << "   ";
}

void TestBookRules::sheetRefusesPaths()
{
    QFETCH(QString, bookNo);
    DataDir data;
    MessageRecorder messages;
    BookRow row(SheetColumns, {bookNo, "LIT", "名", "", "", 1.0, 2020, "", "", 0.0, ""});
    QVERIFY(BookRules::WriteSheet(row.book).isEmpty());
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QVERIFY(!messages.last().contains("已轉入"));
    // Not a single file may appear in the data folder after a refusal.
    QCOMPARE(data.allFiles(), QStringList());
}

void TestBookRules::sheetFolderNotWritable()
{
    DataDir data;
    MessageRecorder messages;
    // A file where the HTML folder should be: the folder cannot be made.
    QFile blocker(QDir(data.dir.path()).filePath("HTML"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    BookRow row(SheetColumns, {"HY0001", "LIT", "名", "", "", 1.0, 2020, "", "", 0.0, ""});
    QVERIFY(BookRules::WriteSheet(row.book).isEmpty());
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QVERIFY(!messages.last().contains("已轉入"));
}

// The first write succeeds. The rewrite then runs with a fault placed on the sheet's folder. It
// must fail with a message that names the path and the fault's cause, and leave the old bytes and
// the folder listing unchanged.
void TestBookRules::sheetFaultKeepsTheOldSheet()
{
    QFETCH(FileFault::Kind, fault);
    QFETCH(QString, cause);
    DataDir data;
    BookRow row(SheetColumns, {"HY0001", "LIT", "島嶼的風", "林清遠", "", 320.0, 2023, "1",
                               "禾嶼圖書出版社", 0.45, "海島的散文"});
    const QString path = BookRules::WriteSheet(row.book);
    QVERIFY(!path.isEmpty());
    const QStringList before = data.allFiles();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    row.book.edit();
    row.book.fieldByName("Summary").setValue("改寫後的簡介");
    MessageRecorder messages;
    {
        // The fault lasts only for this scope. A non-empty notMade means it could not be set up
        // here, so the row is skipped.
        FileFault made(fault, QFileInfo(path).absolutePath());
        if (!made.notMade().isEmpty())
            QSKIP(qPrintable(made.notMade()));
        QVERIFY(BookRules::WriteSheet(row.book).isEmpty());
    }
    QCOMPARE(messages.texts(),
             QStringList{"無法寫入" + QDir::toNativeSeparators(path) + "：" + cause});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(data.allFiles(), before);
}

QTEST_GUILESS_MAIN(TestBookRules)
#include "tst_bookrules.moc"
