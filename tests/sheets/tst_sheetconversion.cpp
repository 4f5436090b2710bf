/*
 * Checks that the settlement workbooks come out right once a real spreadsheet application computes
 * them. The test prints a payables write-off and two counter-day sheets (one full, one with a
 * single line and no receivables) through TReportDM. OfficeConverter saves all three again as xlsx
 * into a temporary directory, and ExcelWorkbook reads the computed values back. Every comparison
 * of numbers uses a tolerance of half a cent, because the application stores floating results of
 * its own.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "data/TMainDM.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/ExcelWorkbook.h"
#include "tests/sheets/SheetCases.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OfficeConverter.h"
#include "tests/support/ReportFakes.h"

using office::ExcelWorkbook;

/// A real office application opens the settlement workbooks and computes their formulas: headless
/// LibreOffice saves them again with its results, which we read back.
class TestSheetConversion : public QObject, protected ReportFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formulasComputeAfterConversion();

private:
    OfficeConverter m_office;
};

// Without the converter on PATH, every test in the class is skipped, not failed.
void TestSheetConversion::initTestCase()
{
    if (!m_office.available())
        QSKIP("libreoffice is not on PATH");
}

// startReports must run first, because it creates m_reports, which all print calls below use.
void TestSheetConversion::formulasComputeAfterConversion()
{
    startReports(headOfficeClerk());
    MessageRecorder messages;
    QStringList files;

    RecordTable header = SheetCases::writeOffHeader(true);
    RecordTable lines = SheetCases::writeOffLines(3);
    RecordTable totals = SheetCases::writeOffTotals();
    RecordTable partner = SheetCases::supplier();
    m_reports->PrintWriteOff(WriteOffs::Side::Payables, header, lines, totals,
                             SheetCases::kPayResult, partner, nullptr);
    files << m_reports->LastDocument();

    RecordTable day = SheetCases::counterHeader();
    RecordTable sales = SheetCases::counterLines(4);
    RecordTable open = SheetCases::receivables(3);
    m_reports->PrintCounterDay(day, sales, open, nullptr);
    files << m_reports->LastDocument();

    RecordTable single = SheetCases::counterLines(1);
    RecordTable none = SheetCases::receivables(0);
    m_reports->PrintCounterDay(day, single, none, nullptr);
    files << m_reports->LastDocument();
    QCOMPARE(messages.texts(), QStringList());
    // The three documents must have three distinct names. Otherwise a later print would overwrite
    // an earlier file and the conversion would read the wrong workbook.
    QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), 3);

    QTemporaryDir outDir;
    QVERIFY(m_office.convert(files, "xlsx:Calc MS Excel 2007 XML", outDir.path()));
    // The converter writes each output under the input's complete base name with ".xlsx". An open
    // failure only warns, so the cell checks that follow fail with their own message.
    auto converted = [&](int index) {
        auto book = std::make_unique<ExcelWorkbook>();
        QString error;
        const QString path =
            QDir(outDir.path()).filePath(QFileInfo(files.at(index)).completeBaseName() + ".xlsx");
        if (!book->open(path, &error))
            qWarning("%s", qPrintable(error));
        return book;
    };
    // An invalid variant never counts as near, so a cell left empty fails instead of reading as 0.
    auto near = [](const QVariant& got, double want) {
        return got.isValid() && std::abs(got.toDouble() - want) < 0.005;
    };

    // The write-off: texts, numbers and dates as we wrote them.
    {
        // Text, numbers and dates written by the report must survive the round trip; the date is
        // still the serial that dateSerial gives.
        auto book = converted(0);
        QCOMPARE(book->cell(1, 3).toString(), QStringLiteral("V101 海風書局林先生"));
        QCOMPARE(book->cell(7, 3).toString(), QStringLiteral("退出 7"));
        QVERIFY(near(book->cell(7, 4), ExcelWorkbook::dateSerial(
                                           QDateTime(QDate(2026, 11, 20), QTime(0, 0)))));
        QVERIFY(near(book->cell(9, 8), 500));
        QVERIFY(near(book->cell(5, 9), 199.5));
        QCOMPARE(book->cell(11, 7).toString(), QStringLiteral("王小明"));
    }

    // The day sheet: every formula's value after the application computed it.
    {
        auto book = converted(1);
        struct Expected
        {
            const char* cell;
            double value;
        };
        // S: amount less the discounted list price, less the card fee or the tax in it.
        const double s5 = 1400 - 1732.5 * 0.8 - 1400 / 1.05 * 0.05;
        const double s7 = 250 - 250 / 1.08 * 0.08;
        const QList<Expected> expected = {
            {"S5", s5},      {"S6", 0},       {"S7", s7},      {"S8", 0},
            {"J9", 2762.5},  {"K9", 5},       {"M9", 250},     {"N9", 970},
            {"O9", 1610},    {"P9", 210},     {"R9", 78.57},   {"S9", s5 + s7},
            {"N10", 2580},   {"F15", 700},    {"G15", 1000},   {"H15", 400},
            {"L15", 0},      {"P15", 0},      {"E16", 3280},   {"I16", 2420},
            {"Q16", 2420}};
        for (const Expected& e : expected) {
            const QString ref = QLatin1String(e.cell);
            // The row comes from everything after the first character, which works only for the
            // one-letter columns listed here.
            const int row = ref.mid(1).toInt();
            const int column = ExcelWorkbook::columnNumber(ref);
            const QVariant got = book->cell(row, column);
            QVERIFY2(near(got, e.value),
                     qPrintable(ref + ": " + got.toString() + " != " + QString::number(e.value)));
        }
    }
    {
        // With one line and no receivables the template's rows move up. This puts the totals in
        // row 6, the N+O sum in row 7 and the cash in row 11.
        auto book = converted(2);
        QVERIFY(near(book->cell(6, 10), 480));     // J: one line's list price
        QVERIFY(near(book->cell(7, 14), 720));     // N+O of the day
        QVERIFY(near(book->cell(11, 9), 720));     // the cash with no receivable
        QVERIFY(near(book->cell(10, 6), 0));       // no receivable paid
    }
}

QTEST_GUILESS_MAIN(TestSheetConversion)
#include "tst_sheetconversion.moc"
