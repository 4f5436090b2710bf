/*
 * Tests the workbook engine against a template fixture: each case opens it, changes rows, cells,
 * styles or the page header, saves to a temporary directory and opens the saved file again. The
 * checks read the result in two ways. The reopened ExcelWorkbook answers questions about cells,
 * formulas and styles. ZipPackage and XmlPart pull out the raw worksheet or styles XML for checks
 * on structure, such as row order, merges, element order and stored values. Every change and save
 * happens in an inner scope, before the second workbook opens the saved file.
 */
#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "reports/office/ExcelWorkbook.h"
#include "reports/office/OfficeError.h"
#include "reports/office/Xml.h"
#include "reports/office/ZipPackage.h"

using office::ExcelWorkbook;
using office::OfficeError;
using office::XmlPart;
using office::ZipPackage;

namespace {

// HEYU_SHEET_FIXTURES is a compile-time path prefix. Every test only opens this template and
// always saves its changes elsewhere, so the fixture stays the same from case to case.
QString fixture()
{
    return QStringLiteral(HEYU_SHEET_FIXTURES "/Rows.xltx");
}

/// The worksheet and styles parts of a saved workbook.
QByteArray savedPart(const QString& path, const char* part)
{
    // The whole package is read only to return one part; callers pass a part path inside the
    // archive, such as "xl/styles.xml".
    ZipPackage zip;
    QString error;
    // On a read failure the error text comes back in place of the part, so the caller's contains()
    // or parse() check fails and prints it rather than passing on empty data.
    if (!zip.read(path, &error))
        return "<unreadable: " + error.toUtf8() + ">";
    return zip.part(QLatin1String(part));
}

} // namespace

/// The workbook engine as the settlement sheets use it: rows moving with their formats,
/// merges and the formulas that point at them; formulas, dates and the page header.
class TestExcelRows : public QObject
{
    Q_OBJECT

private slots:
    void rowOperations_data();
    void rowOperations();
    void formulasCarryNoResult();
    void datesAreSerialsWithADateStyle();
    void pageHeader();
    void newCellTakesItsColumnStyle();
};

// Each expected item is checked against the saved and reopened book: "=" compares a formula, ":" a
// cell value (nothing after ":" means the cell is null), "#" a style index, and "row N height H"
// the row's ht attribute. The "merges" item lists mergeCell refs in document order.
void TestExcelRows::rowOperations_data()
{
    // The fixture: row 2 a styled line row 20 high (B2 = 5), row 3 a differently styled row
    // (B3 = 6), row 4 formulas SUM(B2:B3), B2*2+B$3 and IF(A4="B3",$B$5,LOG10(B5)), row 5 B5 = 7,
    // merges A1:C1, A5:C5, A6:C6.
    QTest::addColumn<QString>("operation");
    // "A1=formula", "A1:value", "A1#style", "row N height H", "merges ...", "rows ..."
    QTest::addColumn<QStringList>("expected");

    // Two rows are inserted below row 2, so everything from row 3 moves down by two: the row 4
    // formulas land in row 6 with B3→B5 and B5→B7, and old B3 is now B5. The new rows 3 and 4 are
    // empty but take row 2's styles (1, 2, 4) and its height of 20.
    QTest::newRow("insert_two_below_line_row")
        << "insert 2 2"
        << QStringList{"B6=SUM(B2:B5)", "C6=B2*2+B$5", R"(D6=IF(A6="B3",$B$7,LOG10(B7)))",
                       "B7:7", "A8:下方", "A3#1", "B4#2", "C4#4", "B3:", "row 3 height 20",
                       "row 4 height 20", "merges A1:C1 A7:C7 A8:C8", "B5:6"};
    // Row 6 is the last row with content, so inserting below it leaves every formula, value and
    // merge where it was. The new row 7 gets style 0 because there is no styled row to take a
    // format from.
    QTest::newRow("insert_below_last_row_moves_nothing")
        << "insert 6 3"
        << QStringList{"B4=SUM(B2:B3)", "A6:下方", "merges A1:C1 A5:C5 A6:C6", "A7#0"};
    // Deleting row 3 shrinks the range SUM(B2:B3) to B2:B2. It turns the lone reference B$3 into
    // #REF!, and it moves everything below up by one, so $B$5→$B$4 and the merges A5:C5, A6:C6
    // become A4:C4, A5:C5.
    QTest::newRow("delete_format_row")
        << "delete 3"
        << QStringList{"B3=SUM(B2:B2)", "C3=B2*2+#REF!", R"(D3=IF(A3="B3",$B$4,LOG10(B4)))",
                       "B4:7", "A5:下方", "merges A1:C1 A4:C4 A5:C5"};
    // When the first row of a range is deleted, the range still shrinks to SUM(B2:B2), because old
    // B3 is now B2. The lone B2 becomes #REF!. Old row 3 moves into row 2 with its own style 2 and
    // with no ht attribute, which is read as height 0.
    QTest::newRow("delete_first_row_of_a_range")
        << "delete 2"
        << QStringList{"B3=SUM(B2:B2)", "C3=#REF!*2+B$2", "B2:6", "A2#2", "row 2 height 0"};
    // A merge lying wholly on the deleted row disappears, and A6:C6 moves up to A5:C5. Both
    // references to B5 in the IF become #REF!.
    QTest::newRow("delete_row_of_a_merge")
        << "delete 5" << QStringList{"D4=IF(A4=\"B3\",#REF!,LOG10(#REF!))", "merges A1:C1 A5:C5"};
    // Row 2's cell styles and height are copied onto rows 3 to 5. Their values and formulas stay
    // (B3 stays 6, B4 keeps its SUM), and row 2 itself is unchanged.
    QTest::newRow("copy_formats_over_rows")
        << "copy 2 3 5"
        << QStringList{"A3#1", "B3#2", "C3#4", "B3:6", "A4#1", "B4#2", "B4=SUM(B2:B3)", "A5#1",
                       "row 5 height 20", "row 2 height 20"};
    // Copying from row 7, which has no cells and no height, resets styles to 0 and removes the
    // height on rows 2 and 3. B2 still holds its value 5.
    QTest::newRow("copy_formats_of_an_empty_row")
        << "copy 7 2 3" << QStringList{"A2#0", "B2#0", "B2:5", "row 2 height 0", "A3#0"};
}

void TestExcelRows::rowOperations()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.xlsx");
    QString error;
    {
        ExcelWorkbook book;
        QVERIFY2(book.open(fixture(), &error), qPrintable(error));
        // The operation string is "insert row count", "delete row" or "copy source first last".
        // Any verb other than insert or delete is treated as copy.
        const QStringList op = operation.split(' ');
        if (op[0] == "insert")
            book.insertRowsBelow(op[1].toInt(), op[2].toInt());
        else if (op[0] == "delete")
            book.deleteRow(op[1].toInt());
        else
            book.copyRowFormats(op[1].toInt(), op[2].toInt(), op[3].toInt());
        QVERIFY2(book.save(path, &error), qPrintable(error));
    }
    // A second workbook opened on the saved file makes every check test what was written to disk,
    // not the state kept in memory.
    ExcelWorkbook book;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    const QByteArray sheet = savedPart(path, "xl/worksheets/sheet1.xml");
    XmlPart part;
    QVERIFY(part.parse(sheet, &error));
    // Rows stay in order with every cell reference on its own row.
    int previous = 0;
    // Row numbers must rise strictly and each cell's r attribute must end with its row's number.
    // Both would break if a row move renumbered rows but not their cells.
    for (const auto& row : part.root().child("sheetData").children("row")) {
        const int r = row.attribute("r").toInt();
        QVERIFY2(r > previous, sheet.constData());
        previous = r;
        for (const auto& c : row.children("c"))
            QVERIFY2(c.attribute("r").endsWith(QString::number(r)), sheet.constData());
    }
    // No dimension element may be written to the saved sheet. A kept one would still describe the
    // template's used range after rows moved.
    QVERIFY2(!sheet.contains("<dimension"), "the stale used range stays");

    // Groups are column letters, row digits, one operator character and the rest. For example,
    // "B7:7" gives B, 7, ":" and "7". "merges" and "row" items are handled before this pattern is
    // applied.
    static const QRegularExpression cellRef(QStringLiteral("^([A-Z]+)([0-9]+)(.)(.*)$"));
    for (const QString& item : expected) {
        if (item.startsWith("merges ")) {
            QStringList merges;
            for (const auto& m : part.root().child("mergeCells").children("mergeCell"))
                merges << m.attribute("ref");
            QCOMPARE(merges.join(' '), item.mid(7));
            continue;
        }
        if (item.startsWith("row ")) {
            const QStringList words = item.split(' ');
            QString height;
            for (const auto& row : part.root().child("sheetData").children("row")) {
                if (row.attribute("r") == words[1])
                    height = row.attribute("ht");
            }
            // A row with no ht attribute counts as height "0", so expectations write the default
            // height as 0.
            QCOMPARE(height.isEmpty() ? QStringLiteral("0") : height, words[3]);
            continue;
        }
        const QRegularExpressionMatch m = cellRef.match(item);
        QVERIFY2(m.hasMatch(), qPrintable(item));
        const int row = m.captured(2).toInt();
        const int column = ExcelWorkbook::columnNumber(m.captured(1));
        const QString want = m.captured(4);
        if (m.captured(3) == "=")
            QCOMPARE(book.formula(row, column), "=" + want);
        else if (m.captured(3) == "#")
            QCOMPARE(book.cellStyle(row, column), want.toInt());
        else if (want.isEmpty())
            QVERIFY2(book.cell(row, column).isNull(), qPrintable(item));
        else
            QCOMPARE(book.cell(row, column).toString(), want);
    }
}

// Checks that formulas are stored without a computed result, that setFormula adds a missing
// leading "=", and that writing a number over a formula removes the formula.
void TestExcelRows::formulasCarryNoResult()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.xlsx");
    QString error;
    {
        ExcelWorkbook book;
        QVERIFY(book.open(fixture(), &error));
        book.setFormula(5, 2, QStringLiteral("=B2+B3"));
        book.setFormula(6, 2, QStringLiteral("B5*2")); // the "=" is optional
        book.setCell(4, 3, 12); // a number replaces a formula
        QCOMPARE(book.formula(5, 2), QStringLiteral("=B2+B3"));
        QVERIFY(book.save(path, &error));
    }
    ExcelWorkbook book;
    QVERIFY(book.open(path, &error));
    QCOMPARE(book.formula(6, 2), QStringLiteral("=B5*2"));
    // C4 held a formula in the fixture; after setCell(4, 3, 12) it has no formula, and the number
    // reads back as a double.
    QCOMPARE(book.formula(4, 3), QString());
    QCOMPARE(book.cell(4, 3), QVariant(12.0));
    // No result is stored with any formula: the application computes them all on opening.
    const QByteArray sheet = savedPart(path, "xl/worksheets/sheet1.xml");
    // A "<v>" right after a closing "</f>" would be a stored result. None may appear, so opening
    // the sheet has to compute every formula.
    QVERIFY2(!QString::fromUtf8(sheet).contains(QRegularExpression("</f><v>")), sheet.constData());
    // B4 holds SUM(B2:B3) in the fixture. With no stored result, reading its value gives a null
    // variant.
    QVERIFY(book.cell(4, 2).isNull());
}

void TestExcelRows::datesAreSerialsWithADateStyle()
{
    // 1900-03-01 gives serial 61, which follows the spreadsheet date system that counts 29
    // February 1900 as a day. Noon adds half a day, as the second check shows with 46369.5.
    QCOMPARE(ExcelWorkbook::dateSerial(QDateTime(QDate(1900, 3, 1), QTime(0, 0))), 61.0);
    QCOMPARE(ExcelWorkbook::dateSerial(QDateTime(QDate(2026, 12, 13), QTime(12, 0))), 46369.5);
    QTemporaryDir dir;
    const QString path = dir.filePath("d.xlsx");
    QString error;
    {
        ExcelWorkbook book;
        QVERIFY(book.open(fixture(), &error));
        // Writing a QDate stores its serial and makes sure the cell has a date style. A non-date
        // style gets a copy with number format 164, and cells that share a style share one copy.
        book.setCell(2, 1, QDate(2026, 12, 13)); // bordered text style: a dated copy of it
        book.setCell(3, 1, QDate(2026, 12, 1));  // another style
        book.setCell(3, 2, QDate(2026, 12, 2));  // the same as A2's: one new style for both
        book.setCell(2, 3, QDate(2026, 12, 3));  // already a date style: kept
        book.setCell(6, 6, QDate());             // no date: an empty cell
        QVERIFY(book.save(path, &error));
    }
    ExcelWorkbook book;
    QVERIFY(book.open(path, &error));
    QCOMPARE(book.cell(2, 1), QVariant(46369.0));
    // A2 and B3 shared a style and both now use copy 5, while A3 got copy 6. C2's style 4 already
    // was a date style and is kept. Together this gives seven cellXfs, indices 0 to 6.
    QCOMPARE(book.cellStyle(2, 1), 5);
    QCOMPARE(book.cellStyle(3, 1), 6);
    QCOMPARE(book.cellStyle(3, 2), 5);
    QCOMPARE(book.cellStyle(2, 3), 4);
    QVERIFY(book.cell(6, 6).isNull());
    const QByteArray styles = savedPart(path, "xl/styles.xml");
    QVERIFY2(styles.contains(R"(<numFmt numFmtId="164" formatCode="yyyy/mm/dd")"),
             styles.constData());
    QVERIFY2(styles.contains(R"(<cellXfs count="7">)"), styles.constData());
    // The copies keep the border of the style they were made from.
    XmlPart part;
    QVERIFY(part.parse(styles, &error));
    const auto xfs = part.root().child("cellXfs").children("xf");
    // The copies keep every attribute of their source style except the number format, so borderId
    // stays 1.
    QCOMPARE(xfs.at(5).attribute("borderId"), QStringLiteral("1"));
    QCOMPARE(xfs.at(5).attribute("numFmtId"), QStringLiteral("164"));
    QCOMPARE(xfs.at(6).attribute("borderId"), QStringLiteral("1"));
}

// setHeader(left, right) builds one header string: "&L" plus the left text and "&R" plus the right
// text. An empty side is left out. headerText doubles a literal "&" so it is not read as a code.
void TestExcelRows::pageHeader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("h.xlsx");
    QString error;
    {
        ExcelWorkbook book;
        QVERIFY(book.open(fixture(), &error));
        book.setHeader(QStringLiteral("&12店名：") + ExcelWorkbook::headerText("A&B書店"),
                       QStringLiteral("共&N頁(第&P頁)\n印表日期：&D"));
        QVERIFY(book.save(path, &error));
    }
    ExcelWorkbook book;
    QVERIFY(book.open(path, &error));
    QCOMPARE(book.header(),
             QStringLiteral("&L&12店名：A&&B書店&R共&N頁(第&P頁)\n印表日期：&D"));
    // In its place among the worksheet's elements: after the page setup, before the breaks.
    const QByteArray sheet = savedPart(path, "xl/worksheets/sheet1.xml");
    // The worksheet schema fixes the order of its child elements, so headerFooter must come after
    // pageSetup and before rowBreaks, or the file will not be valid.
    const auto setup = sheet.indexOf("<pageSetup");
    const auto header = sheet.indexOf("<headerFooter");
    const auto breaks = sheet.indexOf("<rowBreaks");
    QVERIFY2(setup < header && header < breaks, sheet.constData());
    // Setting it again replaces it.
    book.setHeader(QString(), QStringLiteral("&P"));
    QCOMPARE(book.header(), QStringLiteral("&R&P"));
}

// A cell written where there was none takes the style set for its column: column D has style 3 and
// column E has none, so it gets 0.
void TestExcelRows::newCellTakesItsColumnStyle()
{
    ExcelWorkbook book;
    QString error;
    QVERIFY(book.open(fixture(), &error));
    book.setCell(9, 4, QStringLiteral("王小明"));
    book.setCell(9, 5, QStringLiteral("x"));
    QCOMPARE(book.cellStyle(9, 4), 3);
    QCOMPARE(book.cellStyle(9, 5), 0);
    // Inserting five rows below row 1048575 would push rows past the sheet's last row, 1048576, so
    // insertRowsBelow throws OfficeError.
    QVERIFY_THROWS_EXCEPTION(OfficeError, book.insertRowsBelow(1048575, 5));
}

QTEST_GUILESS_MAIN(TestExcelRows)
#include "tst_excelrows.moc"
