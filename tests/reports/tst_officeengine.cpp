/*
 * Tests the office engine in-process: Chinese capital numerals, row growth and duplication in Word
 * tables, header and bookmark text, saving and reopening documents and workbooks, and sheet header
 * sections. The later tests drive TReportDM with a FakeDesktop and a MessageRecorder. They check
 * how opening fails with no application or a bad template, how saved documents are named, what the
 * user is told when nothing opens a file, and that a failed write leaves no file behind. Templates
 * come from the folder named by HEYU_REPORT_DIR, and small test files from HEYU_REPORT_FIXTURES.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "reports/office/ChineseNumerals.h"
#include "reports/office/ExcelWorkbook.h"
#include "reports/office/OfficeError.h"
#include "reports/office/WordDocument.h"
#include "tests/support/FileFault.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReportFakes.h"

using namespace office;

namespace {

// Path of a template in the folder named by the HEYU_REPORT_DIR environment variable; the file's
// existence is not checked here.
QString reportTemplate(const QString& name)
{
    return QDir(qEnvironmentVariable("HEYU_REPORT_DIR")).filePath(name);
}

// Path of a test file in the folder given by the HEYU_REPORT_FIXTURES build macro.
QString fixture(const QString& name)
{
    return QDir(QStringLiteral(HEYU_REPORT_FIXTURES)).filePath(name);
}

// The body table of the shipment form: title row, prepared line rows 2 and 3, then the freight
// row, two total rows, the invoice row and the clerk row.
constexpr int kFreightRow = 4;

} // namespace

class TestOfficeEngine : public QObject
{
    Q_OBJECT

private slots:
    void capitalNumerals_data();
    void capitalNumerals();
    void capitalFromText_data();
    void capitalFromText();

    void twoRowExpansion_data();
    void twoRowExpansion();
    void singleRowExpansion_data();
    void singleRowExpansion();
    void rowByRowGrowthRemovesSpareRow();
    void tableDuplicationJoinsRows();
    void storyDuplication();

    void headerTableAndLetterhead();
    void cellTextSurvivesSaving();
    void missingCellThrows();
    void bookmarkText();
    void excelCells();
    void excelHeaderSections();

    void noApplication_data();
    void noApplication();
    void badTemplate_data();
    void badTemplate();
    void documentsGetFreshNames();
    void documentNobodyOpensIsFoundByItsPath();
    void documentFaultLeavesNoFile_data() { FileFault::addRows(); }
    void documentFaultLeavesNoFile();

private:
    // Opens the real shipment template; on failure QVERIFY2 leaves this helper with the error text
    // as the failure message.
    void openShipmentForm(WordDocument& doc)
    {
        QString error;
        QVERIFY2(doc.open(reportTemplate("ExportL.dotx"), &error), qPrintable(error));
    }
};

void TestOfficeEngine::capitalNumerals_data()
{
    // Digits are read in groups of four under 萬 and 億. A run of zeros, even one crossing a group
    // boundary, reads as a single 零, and zeros at the end of a group are silent. For example,
    // 1000001 is 100 萬 and 1, giving 壹佰萬, one 零 for the six zeros, then 壹.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "零";
    QTest::newRow("ten_reads_one_ten") << qint64(10) << "壹拾";
    QTest::newRow("zero_between_digits") << qint64(105) << "壹佰零伍";
    QTest::newRow("zeros_run_into_next_group") << qint64(1000001) << "壹佰萬零壹";
    QTest::newRow("round_millions") << qint64(20000000) << "貳仟萬";
    QTest::newRow("zero_inside_each_group")
        << qint64(102030405060LL) << "壹仟零貳拾億參仟零肆拾萬伍仟零陸拾";
    QTest::newRow("empty_group_between") << qint64(100001000) << "壹億零壹仟";
    QTest::newRow("trailing_zero_of_group_silent") << qint64(101000) << "壹拾萬壹仟";
    QTest::newRow("leading_zero_of_lower_group") << qint64(10010) << "壹萬零壹拾";
    QTest::newRow("all_digits") << qint64(123456789) << "壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖";
    // A negative value is written as the capital form of its magnitude after 負.
    QTest::newRow("negative") << qint64(-35) << "負參拾伍";
}

void TestOfficeEngine::capitalNumerals()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(ChineseNumerals::capital(value), text);
}

void TestOfficeEngine::capitalFromText_data()
{
    // Grouping commas are accepted and cents are rounded, so 12,345.60 becomes 12346. Text that is
    // not a number, or is empty, returns false.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain_digits") << "12345" << true << "壹萬貳仟參佰肆拾伍";
    QTest::newRow("grouped_with_cents_rounds") << "12,345.60" << true << "壹萬貳仟參佰肆拾陸";
    QTest::newRow("not_a_number") << "abc" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestOfficeEngine::capitalFromText()
{
    QFETCH(QString, amount);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QString result;
    QCOMPARE(ChineseNumerals::capitalFromText(amount, &result), ok);
    // result is compared only on success, since nothing is expected of it when parsing fails.
    if (ok)
        QCOMPARE(result, text);
}

void TestOfficeEngine::twoRowExpansion_data()
{
    // Two line rows are prepared in the template, so the change is records − 2 from two records
    // on. One record drops the second prepared row, and none keeps both.
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("rowDelta");
    QTest::newRow("none_keeps_both_prepared_rows") << 0 << 0;
    QTest::newRow("one_deletes_second_row") << 1 << -1;
    QTest::newRow("two_leave_table") << 2 << 0;
    QTest::newRow("three_insert_one") << 3 << 1;
    QTest::newRow("five_insert_three") << 5 << 3;
    QTest::newRow("twenty_five_insert_23") << 25 << 23;
}

void TestOfficeEngine::twoRowExpansion()
{
    QFETCH(int, records);
    QFETCH(int, rowDelta);
    WordDocument doc;
    openShipmentForm(doc);
    WordTable body = doc.table(1);
    const int before = body.rowCount();
    // Row 2 is the first of the two prepared line rows; the table grows or shrinks from there.
    body.expandTwoRows(2, records);
    QCOMPARE(body.rowCount(), before + rowDelta);
    for (int k = 1; k <= records; ++k) {
        // Every line row, prepared or inserted, carries the nine cells of the template's line row.
        QCOMPARE(body.cellCount(k + 1), 9);
        body.setText(k + 1, 2, QStringLiteral("B%1").arg(k));
    }
    for (int k = 1; k <= records; ++k)
        QCOMPARE(body.text(k + 1, 2), QStringLiteral("B%1").arg(k));
    // The template's rows after the lines follow them; without lines, the two prepared rows stay.
    const int next = 2 + (records == 0 ? 2 : records);
    // For 5 records, the lines fill rows 2 to 6 and 運費： is in row 7. For none, it stays at
    // kFreightRow 4.
    QCOMPARE(body.text(next, 1), QStringLiteral("運費："));
    // With no records, the two prepared rows are kept but left empty.
    if (records == 0)
        QCOMPARE(body.text(2, 2), QString());
}

void TestOfficeEngine::singleRowExpansion_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("four") << 4;
}

void TestOfficeEngine::singleRowExpansion()
{
    QFETCH(int, records);
    WordDocument doc;
    openShipmentForm(doc);
    WordTable body = doc.table(1);
    const int before = body.rowCount();
    // Row 3 as the one prepared row: lines are written from it on.
    body.setText(3, 2, QStringLiteral("template text"));
    // Extra lines are added below row 3, and the prepared row is kept even for no records, so
    // growth is max(records − 1, 0): 4 records add 3 rows.
    body.expandSingleRow(3, records);
    QCOMPARE(body.rowCount(), before + qMax(records - 1, 0));
    for (int k = 2; k <= records; ++k) {
        QCOMPARE(body.cellCount(2 + k), 9);
        QCOMPARE(body.text(2 + k, 2), QString()); // inserted rows are empty
    }
    // For 4 records, the lines take rows 3 to 6, and the freight row, first at 4, ends up at 7.
    QCOMPARE(body.text(3 + qMax(records, 1), 1), QStringLiteral("運費："));
}

void TestOfficeEngine::rowByRowGrowthRemovesSpareRow()
{
    WordDocument doc;
    openShipmentForm(doc);
    WordTable body = doc.table(1);
    const int before = body.rowCount();
    const int lines = 4;
    // Each pass writes row r and inserts a row below r + 1, so one unwritten row always sits
    // between the last written line and the next row.
    int r = 2;
    for (int k = 1; k <= lines; ++k, ++r) {
        body.setText(r, 2, QStringLiteral("B%1").arg(k));
        body.insertRowsBelow(r + 1, 1);
    }
    // After four passes, rows 2 to 5 hold B1 to B4, rows 6 and 7 are empty and freight is at row
    // 8. Deleting row 6 leaves one empty row and puts freight at 7, a net change of +3.
    body.deleteRow(r); // the spare row left at the end
    QCOMPARE(body.rowCount(), before + lines - 1);
    for (int k = 1; k <= lines; ++k)
        QCOMPARE(body.text(1 + k, 2), QStringLiteral("B%1").arg(k));
    QCOMPARE(body.text(2 + lines, 2), QString());
    QCOMPARE(body.text(3 + lines, 1), QStringLiteral("運費："));
}

void TestOfficeEngine::tableDuplicationJoinsRows()
{
    WordDocument doc;
    QString error;
    QVERIFY2(doc.open(fixture("Letter.dotx"), &error), qPrintable(error));
    WordTable table = doc.table(1);
    // The fixture table has two rows, so each pasted copy adds two.
    QCOMPARE(table.rowCount(), 2);
    // Copied while empty, as book labels copy the empty sheet row before filling it.
    const WordClip empty = doc.copyTable(table);
    table.setText(1, 2, QStringLiteral("禾嶼"));
    const WordClip filled = doc.copyTable(table);
    // The filled copy goes in before the empty one, so rows 3 and 4 come from the filled copy and
    // rows 5 and 6 from the empty one.
    doc.pasteAtEnd(filled);
    doc.pasteAtEnd(empty);
    // A table pasted directly after another joins it, so one table of 2 + 2 + 2 = 6 rows remains.
    QCOMPARE(doc.tableCount(), 1);
    table = doc.table(1);
    QCOMPARE(table.rowCount(), 6);
    QCOMPARE(table.text(3, 1), QStringLiteral("寄件人"));
    QCOMPARE(table.text(3, 2), QStringLiteral("禾嶼"));
    QCOMPARE(table.text(5, 2), QString());
    // Later copies are addressed by running row numbers.
    table.setText(6, 2, QStringLiteral("第三份"));
    // Writing through the handle and reading through a fresh doc.table(1) shows that both address
    // the same rows.
    QCOMPARE(doc.table(1).text(6, 2), QStringLiteral("第三份"));
    // After the pastes, bookmark 1 still reads its template text.
    QCOMPARE(doc.bookmarkText(1), QStringLiteral("（收件人）"));

    // Copies and inserted rows do not repeat the numbers Word gives rows and paragraphs.
    table.insertRowsBelow(1, 2);
    QTemporaryDir dir;
    QVERIFY2(doc.save(dir.filePath("labels.docx"), &error), qPrintable(error));
    ZipPackage zip;
    QVERIFY(zip.read(dir.filePath("labels.docx"), &error));
    const QByteArray xml = zip.part("word/document.xml");
    // Each of these ids from the template occurs exactly once in the saved body XML, and
    // w:bookmarkStart occurs twice.
    QCOMPARE(xml.count("0A0A0A01"), 1);
    QCOMPARE(xml.count("0B0B0B01"), 1);
    QCOMPARE(xml.count("w:bookmarkStart"), 2);
}

void TestOfficeEngine::storyDuplication()
{
    WordDocument doc;
    QString error;
    QVERIFY2(doc.open(fixture("Letter.dotx"), &error), qPrintable(error));
    // The name is written before the story is copied, so every pasted copy carries it.
    doc.table(1).setText(2, 2, QStringLiteral("陳大文"));
    const WordClip story = doc.copyStory();
    doc.pasteAtEnd(story);
    doc.pasteAtEnd(story);
    // Text separates the copies of the form, so each keeps its own table.
    QCOMPARE(doc.tableCount(), 3);
    QCOMPARE(doc.table(3).text(2, 2), QStringLiteral("陳大文"));
    // Each of the three copies of the story brings its own greeting line.
    QCOMPARE(doc.bodyText().count(QStringLiteral("敬啟者：")), 3);
}

void TestOfficeEngine::headerTableAndLetterhead()
{
    WordDocument doc;
    openShipmentForm(doc);
    WordTable head = doc.headerTable();
    // Cell (1,2) starts as an empty paragraph, the title, and another empty paragraph.
    QCOMPARE(head.text(1, 2), QStringLiteral("\n出貨單\n"));
    // The company name goes into the paragraph before the title. The address and the Tel, Fax and
    // E-mail lines go after it, in the order of the arguments.
    TReportDM::WriteLetterhead(head, 1, 2, QStringLiteral("禾嶼圖書"),
                               QStringLiteral("台北市羅斯福路"), QStringLiteral("02-1"),
                               QStringLiteral("02-2"), QStringLiteral("a@b.tw"));
    QCOMPARE(
        head.text(1, 2),
        QStringLiteral("禾嶼圖書\n出貨單\n台北市羅斯福路\nTel: 02-1\nFax: 02-2\nE-mail: a@b.tw"));
    // Body tables are counted apart from the header table, so table(1) still starts with its own
    // first cell.
    QCOMPARE(doc.table(1).text(1, 1), QStringLiteral("序"));
}

void TestOfficeEngine::cellTextSurvivesSaving()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.docx");
    {
        // The document is destroyed at the end of this block, so the copy reopened below can only
        // read what was saved.
        WordDocument doc;
        openShipmentForm(doc);
        WordTable head = doc.headerTable();
        // insertBefore and insertAfter keep the cell's template text 客戶名稱： between the two
        // inserted parts.
        head.insertBefore(2, 1, QStringLiteral("甲\n乙"));
        head.insertAfter(2, 1, QStringLiteral("丙\v丁"));
        WordTable body = doc.table(1);
        // \n starts a new paragraph and \v a line break. \x01 is dropped on the way to the file,
        // while <&> comes back unchanged.
        body.setText(2, 3, QStringLiteral("第一段\n第二段\v換行\x01<&>"));
        // The number is written into the cell and read back as the text 17.
        body.setNumber(2, 1, 17);
        QString error;
        QVERIFY2(doc.save(path, &error), qPrintable(error));
        QVERIFY2(!doc.save(path, &error), "an existing file is never replaced");
    }
    WordDocument copy;
    QString error;
    QVERIFY2(copy.open(path, &error), qPrintable(error));
    QCOMPARE(copy.headerTable().text(2, 1), QStringLiteral("甲\n乙客戶名稱：丙\v丁"));
    QCOMPARE(copy.table(1).text(2, 3), QStringLiteral("第一段\n第二段\v換行<&>"));
    QCOMPARE(copy.table(1).text(2, 1), QStringLiteral("17"));
    ZipPackage zip;
    QVERIFY(zip.read(path, &error));
    // Although it was opened from a .dotx template, the saved package declares a main document and
    // not a template.
    QVERIFY(zip.part("[Content_Types].xml").contains("wordprocessingml.document.main+xml"));
    QVERIFY(!zip.part("[Content_Types].xml").contains("template.main"));
}

void TestOfficeEngine::missingCellThrows()
{
    WordDocument doc;
    openShipmentForm(doc);
    WordTable body = doc.table(1);
    // Column 10 of row 2, row 99 and a second body table are all out of range, and each throws
    // OfficeError.
    QVERIFY_THROWS_EXCEPTION(OfficeError, body.setText(2, 10, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(OfficeError, body.setText(99, 1, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(OfficeError, doc.table(2));
    try {
        body.setText(kFreightRow, 6, QStringLiteral("x")); // the freight row has five cells
        QFAIL("no error for a missing cell");
    } catch (const OfficeError& e) {
        // For row 4, column 6, the message text holds 第4列第6欄, naming both the row and the column.
        QVERIFY(e.text().contains(QStringLiteral("第%1列第6欄").arg(kFreightRow)));
    }
}

void TestOfficeEngine::bookmarkText()
{
    WordDocument doc;
    QString error;
    QVERIFY2(doc.open(fixture("Letter.dotx"), &error), qPrintable(error));
    QCOMPARE(doc.bookmarkText(1), QStringLiteral("（收件人）")); // hidden bookmarks do not count
    doc.setBookmarkText(1, QStringLiteral("陳大文 先生"));
    QCOMPARE(doc.bookmarkText(1), QStringLiteral("陳大文 先生"));
    // The new text replaces the bookmark's content in place, between the body's surrounding words.
    QVERIFY(doc.bodyText().contains(QStringLiteral("致 陳大文 先生 台啟")));
    // Only one visible bookmark exists, so index 2 throws.
    QVERIFY_THROWS_EXCEPTION(OfficeError, doc.setBookmarkText(2, QStringLiteral("x")));
}

void TestOfficeEngine::excelCells()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    {
        ExcelWorkbook book;
        QString error;
        // Cells are 1-based and addressed as row then column; (1,1) holds the template's heading.
        QVERIFY2(book.open(fixture("Sheet.xltx"), &error), qPrintable(error));
        QCOMPARE(book.cell(1, 1).toString(), QStringLiteral("書號"));
        book.setCell(2, 1, QStringLiteral("HY0001"));
        book.setCell(2, 2, 3);
        book.setCell(3, 2, 2.5);
        // Row 10, column 28 lies beyond the template's rows and makes a new row in the sheet.
        book.setCell(10, 28, QStringLiteral("遠處"));
        book.setCell(1, 2, QStringLiteral("冊數")); // replaces a shared string
        // Row 0 throws, since row numbering starts at 1.
        QVERIFY_THROWS_EXCEPTION(OfficeError, book.setCell(0, 1, 1));
        QVERIFY2(book.save(path, &error), qPrintable(error));
    }
    ExcelWorkbook copy;
    QString error;
    QVERIFY2(copy.open(path, &error), qPrintable(error));
    QCOMPARE(copy.cell(2, 1), QVariant(QStringLiteral("HY0001")));
    // Numbers come back as doubles, so the integer 3 reads as 3.0.
    QCOMPARE(copy.cell(2, 2), QVariant(3.0));
    QCOMPARE(copy.cell(3, 2), QVariant(2.5));
    QCOMPARE(copy.cell(1, 2), QVariant(QStringLiteral("冊數")));
    QCOMPARE(copy.cell(10, 28), QVariant(QStringLiteral("遠處")));
    // Columns run A to Z for 1 to 26, then AA is 27 and AB is 28.
    QCOMPARE(ExcelWorkbook::reference(10, 28), QStringLiteral("AB10"));
    // A cell that was never written reads as a null QVariant.
    QVERIFY(copy.cell(5, 5).isNull());

    ZipPackage zip;
    QVERIFY(zip.read(path, &error));
    QVERIFY(zip.part("[Content_Types].xml").contains("spreadsheetml.sheet.main+xml"));
    // The calculation chain goes with its references; the formula is recalculated on opening.
    QVERIFY(!zip.contains("xl/calcChain.xml"));
    // The workbook relationships must not point to the removed chain either.
    QVERIFY(!zip.part("xl/_rels/workbook.xml.rels").contains("calcChain"));
    QVERIFY(zip.part("xl/workbook.xml").contains("fullCalcOnLoad"));
    XmlPart sheet;
    QVERIFY(sheet.parse(zip.part("xl/worksheets/sheet1.xml"), &error));
    QList<int> rows;
    // The row numbers come out in ascending order, with the new row 10 placed after the template's
    // rows.
    for (const XmlNode& row : sheet.root().child("sheetData").children("row"))
        rows.append(row.attribute("r").toInt());
    QCOMPARE(rows, (QList<int>{1, 2, 3, 4, 10}));
}

void TestOfficeEngine::excelHeaderSections()
{
    ExcelWorkbook book;
    QString error;
    QVERIFY2(book.open(fixture("Sheet.xltx"), &error), qPrintable(error));
    using Section = ExcelWorkbook::HeaderSection;
    // One section changes; the others keep their codes and their literal "&&".
    book.setHeader(QStringLiteral("甲&&乙"), QStringLiteral("&12名"));
    book.setHeaderSection(Section::Center, QStringLiteral("&10日期"));
    // Sections are written in the order &L, &C, &R, whatever order they were set in.
    QCOMPARE(book.header(), QStringLiteral("&L甲&&乙&C&10日期&R&12名"));
    QCOMPARE(book.headerSection(Section::Left), QStringLiteral("甲&&乙"));
    QCOMPARE(book.headerSection(Section::Right), QStringLiteral("&12名"));
    book.setHeaderSection(Section::Right, QString());
    // An empty section is left out of the header string entirely, code and all.
    QCOMPARE(book.header(), QStringLiteral("&L甲&&乙&C&10日期"));
}

void TestOfficeEngine::noApplication_data()
{
    QTest::addColumn<bool>("word");
    QTest::newRow("word") << true;
    QTest::newRow("excel") << false;
}

void TestOfficeEngine::noApplication()
{
    QFETCH(bool, word);
    QTemporaryDir out;
    TMainDM mainDM;
    FakeDesktop desktop;
    // missing names the file suffix the fake desktop has no application for: docx for Word, xlsx
    // for Excel.
    desktop.missing = {word ? QStringLiteral("docx") : QStringLiteral("xlsx")};
    TReportDM reports(mainDM, desktop);
    reports.SetOutputFolder(out.path());
    reports.SetTemplateFolders(
        {qEnvironmentVariable("HEYU_REPORT_DIR"), QStringLiteral(HEYU_REPORT_FIXTURES)});
    MessageRecorder messages;
    const bool opened = word ? reports.OpenWordTemplate(QStringLiteral("ExportL.dot"))
                             : reports.OpenExcelTemplate(QStringLiteral("Sheet.xlt"));
    QVERIFY(!opened);
    // A failed open shows exactly one error dialog, and it names the missing application.
    QCOMPARE(messages.texts(), QStringList{word ? QStringLiteral("請檢查Word是否已安裝")
                                                : QStringLiteral("請檢查Excel是否已安裝")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    // After the failed open, finishing saves nothing and returns an empty path.
    QVERIFY(word ? reports.FinishWord("x").isEmpty() : reports.FinishExcel("x").isEmpty());
    QVERIFY(QDir(out.path()).isEmpty());
    // Nothing is handed to the desktop, because no file was made.
    QVERIFY(desktop.opened.isEmpty());
    // Retried once an application is there, the same report works.
    desktop.missing.clear();
    QVERIFY(word ? reports.OpenWordTemplate(QStringLiteral("ExportL.dot"))
                 : reports.OpenExcelTemplate(QStringLiteral("Sheet.xlt")));
}

void TestOfficeEngine::badTemplate_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
    QTest::newRow("word_missing") << true << "Gone.dot" << QByteArray();
    QTest::newRow("word_not_a_zip") << true << "Broken.dot" << QByteArray("not a zip at all");
    QTest::newRow("word_given_a_workbook") << true << "Sheet.dot" << QByteArray("sheet");
    QTest::newRow("excel_missing") << false << "Gone.xlt" << QByteArray();
    QTest::newRow("excel_not_a_zip") << false << "Broken.xlt" << QByteArray("PK\x03\x04 truncated");
    QTest::newRow("excel_given_a_document") << false << "Letter.xlt" << QByteArray("letter");
}

void TestOfficeEngine::badTemplate()
{
    QFETCH(bool, word);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QTemporaryDir templates;
    QTemporaryDir out;
    // Template names are looked up with an x appended, so Gone.dot is sought as Gone.dotx; the
    // missing rows write no file there.
    const QString target = templates.filePath(file + 'x');
    // The sheet and letter markers copy a valid package of the other kind, so the file opens as a
    // package but has the wrong content.
    if (content == "sheet")
        QVERIFY(QFile::copy(fixture("Sheet.xltx"), target));
    else if (content == "letter")
        QVERIFY(QFile::copy(fixture("Letter.dotx"), target));
    else if (!content.isEmpty()) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    TMainDM mainDM;
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    // Only the temporary folder is searched, so the real templates cannot be found in place of the
    // bad file.
    reports.SetTemplateFolders({templates.path()});
    reports.SetOutputFolder(out.path());
    MessageRecorder messages;
    QVERIFY(!(word ? reports.OpenWordTemplate(file) : reports.OpenExcelTemplate(file)));
    QCOMPARE(messages.texts(), QStringList{word ? QStringLiteral("請檢查Word範本檔是否錯誤")
                                                : QStringLiteral("請檢查Excel範本檔是否錯誤")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    // A bad template leaves the output folder untouched.
    QVERIFY(QDir(out.path()).isEmpty());
}

void TestOfficeEngine::documentsGetFreshNames()
{
    QTemporaryDir out;
    TMainDM mainDM;
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    // The output folder does not exist yet, and the saves below must create it.
    reports.SetOutputFolder(out.filePath("not/yet/there"));
    MessageRecorder messages;
    QStringList saved;
    for (int i = 0; i < 2; ++i) {
        QVERIFY(reports.OpenWordTemplate(QStringLiteral("ExportL.dot")));
        reports.WordDocument1().table(1).setText(2, 2, QString::number(i));
        // The slash in the title becomes an underscore in the file name. Each save adds its own
        // part after 出貨單_C0_1_, so the second save does not overwrite the first.
        saved << reports.FinishWord(QStringLiteral("出貨單_C0/1"));
    }
    QVERIFY(messages.texts().isEmpty());
    // Every saved file is handed to the desktop, in the order it was saved.
    QCOMPARE(desktop.opened, saved);
    QVERIFY(saved.at(0) != saved.at(1));
    for (int i = 0; i < 2; ++i) {
        const QFileInfo info(saved.at(i));
        QVERIFY(info.isFile());
        QCOMPARE(info.suffix(), QStringLiteral("docx"));
        QVERIFY2(info.fileName().startsWith(QStringLiteral("出貨單_C0_1_")),
                 qPrintable(info.fileName()));
        WordDocument doc;
        QString error;
        QVERIFY(doc.open(saved.at(i), &error));
        // Each file holds its own row-2 text, 0 in the first and 1 in the second.
        QCOMPARE(doc.table(1).text(2, 2), QString::number(i));
    }
}

void TestOfficeEngine::documentNobodyOpensIsFoundByItsPath()
{
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    TMainDM mainDM;
    FakeDesktop desktop;
    // refuses makes the fake desktop fail to open the saved file, so the user is told where the
    // file lies instead.
    desktop.refuses = true;
    TReportDM reports(mainDM, desktop);
    // A folder given relative to where the program runs still gives the user the full path.
    reports.SetOutputFolder(QStringLiteral("out"));
    MessageRecorder messages;
    QVERIFY(reports.OpenWordTemplate(QStringLiteral("ExportL.dot")));
    const QString saved = reports.FinishWord(QStringLiteral("出貨單_C0_1"));
    // saved may be relative to the working directory, so after restoring it the full path is built
    // from work.path().
    QDir::setCurrent(previous);
    const QString full = QDir::toNativeSeparators(QDir(work.path()).absoluteFilePath(saved));
    QVERIFY(QFileInfo(full).isFile());
    // The message ends with the absolute native path, not with the relative out folder.
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("沒有可開啟此文件的應用程式，文件已儲存於：\n") + full});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Information);
}

void TestOfficeEngine::documentFaultLeavesNoFile()
{
    // Each row from FileFault::addRows gives a fault kind and the cause text the user must read.
    QFETCH(FileFault::Kind, fault);
    QFETCH(QString, cause);
    QTemporaryDir out;
    TMainDM mainDM;
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    reports.SetOutputFolder(out.path());
    MessageRecorder messages;
    QVERIFY(reports.OpenWordTemplate(QStringLiteral("ExportL.dot")));
    reports.WordDocument1().table(1).setText(2, 2, QStringLiteral("C0-1"));
    {
        // The fault holds only inside this block; if it cannot be set up on this system, the row
        // is skipped.
        FileFault made(fault, out.path());
        if (!made.notMade().isEmpty())
            QSKIP(qPrintable(made.notMade()));
        // When the write fails, FinishWord returns an empty path.
        QCOMPARE(reports.FinishWord(QStringLiteral("出貨單_C0_1")), QString());
    }
    // Nothing is handed over, no cut document is left, and the user reads the cause.
    QCOMPARE(messages.texts().size(), 1);
    const QString shown = messages.last();
    // The expected name stops at the part added for uniqueness, since its value is not known in
    // advance.
    const QString named = QDir::toNativeSeparators(out.filePath(QStringLiteral("出貨單_C0_1_")));
    QVERIFY2(shown.startsWith(QStringLiteral("無法寫入") + named), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral(".docx：") + cause), qPrintable(shown));
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QVERIFY(desktop.opened.isEmpty());
    // Hidden entries are listed too, so any leftover partial or temporary file would fail the
    // check.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// Builds main() on a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestOfficeEngine)
#include "tst_officeengine.moc"
