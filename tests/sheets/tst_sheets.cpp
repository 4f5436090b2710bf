/*
 * Prints the settlement workbooks through TReportDM and reads each one back cell by cell with
 * ExcelWorkbook. The write-off and counter-day sheets are checked from fixed SheetCases tables for
 * values, formulas, styles, progress reporting and the file name. Then both reports are printed
 * again from datasets of the demo database, for every backend. Each test gets a fresh report
 * module from init(), and openSheet always opens the document the last print produced, so each
 * check has to follow its own print call.
 */
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/ExcelWorkbook.h"
#include "tests/sheets/SheetCases.h"
#include "tests/support/DemoEnv.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReportFakes.h"

using office::ExcelWorkbook;

namespace {

// Date cells read back as the serial of midnight on that day, so comparing against this value
// tests both the date and the stored number.
double serial(int y, int m, int d)
{
    return ExcelWorkbook::dateSerial(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

/// Styles of the write-off template: bordered text, #,##0.00 and date of the line rows.
constexpr int kLineText = 4;
constexpr int kLineAmount = 6;
constexpr int kLineDate = 7;
/// Counter template: bordered #,##0 and 0.00 of the line row.
constexpr int kCounterWhole = 5;
constexpr int kCounterRate = 11;

} // namespace

/// The write-off and counter day workbooks read back cell by cell.
class TestSheets : public QObject, protected ReportFixture
{
    Q_OBJECT

private slots:
    void init();
    void writeOff_data();
    void writeOff();
    void counterDay();
    void counterDayOneLineNoReceivables();
    void fromDataSets_data();
    void fromDataSets();

private:
    std::unique_ptr<ExcelWorkbook> openSheet();
};

// Runs before every test function, so each one prints with a new report module set up for the
// clerk.
void TestSheets::init()
{
    startReports(headOfficeClerk());
}

// On an open failure the book is still returned empty after a warning, so the cell checks that
// follow fail where the value is missing.
std::unique_ptr<ExcelWorkbook> TestSheets::openSheet()
{
    auto book = std::make_unique<ExcelWorkbook>();
    QString error;
    if (!book->open(m_reports->LastDocument(), &error))
        qWarning("%s", qPrintable(error));
    return book;
}

void TestSheets::writeOff_data()
{
    QTest::addColumn<bool>("payables");
    QTest::addColumn<int>("lines");
    QTest::newRow("payables_three_lines") << true << 3;
    QTest::newRow("payables_one_line") << true << 1;
    QTest::newRow("receivables_three_lines") << false << 3;
    QTest::newRow("receivables_one_line") << false << 1;
}

void TestSheets::writeOff()
{
    QFETCH(bool, payables);
    QFETCH(int, lines);
    RecordTable header = SheetCases::writeOffHeader(payables);
    RecordTable rows = SheetCases::writeOffLines(lines);
    RecordTable totals = SheetCases::writeOffTotals();
    RecordTable partner = payables ? SheetCases::supplier() : SheetCases::customer();
    ProgressRecorder progress;
    MessageRecorder messages;
    m_reports->PrintWriteOff(payables ? WriteOffs::Side::Payables : WriteOffs::Side::Receivables, header,
                             rows, totals, SheetCases::kPayResult, partner, &progress);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(m_desktop.opened.size(), 1);
    QVERIFY(QFileInfo(m_reports->LastDocument())
                .fileName()
                .startsWith((payables ? "進貨沖銷單" : "出貨沖銷單") + QStringLiteral("_C0_12_")));
    // Progress counts two steps more than there are lines. It must reach that maximum and end by
    // resetting to 0.
    QCOMPARE(progress.maximum, lines + 2);
    QVERIFY(progress.positions.contains(lines + 2));
    QCOMPARE(progress.positions.last(), 0);

    auto book = openSheet();
    // The header is only a right-hand part ("&R") with the font size code "&12" and then "&10",
    // then the page count, page number and date codes.
    QCOMPARE(book->header(), QStringLiteral("&R&12禾嶼圖書出版社\n&10台北市中正區\nTel: 02-1111\n"
                                            "Fax: 02-2222\nE-mail: hq@heyu.example.tw\n"
                                            "共&N頁(第&P頁)\n印表日期：&D"));
    QCOMPARE(book->cell(1, 3).toString(), payables ? QStringLiteral("V101 海風書局林先生")
                                                   : QStringLiteral("A0002 晨光書店周老闆"));
    QCOMPARE(book->cell(2, 3).toString(),
             payables ? QStringLiteral("高雄市苓雅區四維三路2號 Tel:07-3311 Fax:07-3312")
                      : QStringLiteral("台北市羅斯福路三段283號 Tel:02-2362 Fax:02-2363"));
    QCOMPARE(book->cell(2, 9), QVariant(12.0));
    QCOMPARE(book->cell(3, 9), QVariant(serial(2026, 11, 1)));
    QCOMPARE(book->cell(4, 3).toString(), QStringLiteral("十一月份"));
    QCOMPARE(book->cell(4, 9), QVariant(serial(2026, 11, 30)));
    QCOMPARE(book->cell(5, 3), QVariant(1500.0));
    QCOMPARE(book->cell(5, 5), QVariant(1000.0));
    QCOMPARE(book->cell(5, 7), QVariant(100.5));
    QCOMPARE(book->cell(5, 9), QVariant(199.5));

    struct Printed
    {
        const char* source;
        double date;
        double spay, sumPay, offPay, offMoney;
        const char* remark;
    };
    // For each printed line, offMoney equals spay less sumPay less offPay. For example, 1000 − 200
    // − 300 = 500 and 800 − 0 − 0 = 800.
    const QList<Printed> expected =
        lines == 1 ? QList<Printed>{{"進貨 31", serial(2026, 11, 5), 1000, 200, 300, 500, "部分"}}
                   : QList<Printed>{{"退出 7", serial(2026, 11, 20), -300, 0, 0, -300, ""},
                                    {"進貨 30", serial(2026, 11, 5), 800, 0, 0, 800, "結清"},
                                    {"進貨 31", serial(2026, 11, 5), 1000, 200, 300, 500, "部分"}};
    for (int i = 0; i < expected.size(); ++i) {
        const Printed& p = expected.at(i);
        // Lines start at row 7. Column B numbers them from 1 as doubles.
        const int r = 7 + i;
        QCOMPARE(book->cell(r, 2), QVariant(double(i + 1)));
        QCOMPARE(book->cell(r, 3).toString(), QString::fromUtf8(p.source));
        QCOMPARE(book->cell(r, 4), QVariant(p.date));
        QCOMPARE(book->cell(r, 5), QVariant(p.spay));
        QCOMPARE(book->cell(r, 6), QVariant(p.sumPay));
        QCOMPARE(book->cell(r, 7), QVariant(p.offPay));
        QCOMPARE(book->cell(r, 8), QVariant(p.offMoney));
        QCOMPARE(book->cell(r, 9).toString(), QString::fromUtf8(p.remark));
        // Every line row is formatted as the template's line rows are.
        QCOMPARE(book->cellStyle(r, 3), kLineText);
        QCOMPARE(book->cellStyle(r, 4), kLineDate);
        QCOMPARE(book->cellStyle(r, 8), kLineAmount);
    }
    // The template keeps a spare format row under its lines. It has to be gone after printing,
    // with no value and no style left in the three rows below the last line.
    const int last = 7 + lines - 1;
    // Nothing of the spare format row is left under the lines, and the clerk signs below them.
    for (int r = last + 1; r <= last + 3; ++r) {
        for (int c = 1; c <= 9; ++c) {
            // The single cell skipped here holds the clerk's name for the signature, two rows
            // below the last line.
            if (r == last + 2 && c == 7)
                continue;
            QVERIFY2(book->cell(r, c).isNull() && book->cellStyle(r, c) == 0,
                     qPrintable(ExcelWorkbook::reference(r, c)));
        }
    }
    QCOMPARE(book->cell(last + 2, 7).toString(), QStringLiteral("王小明"));
}

void TestSheets::counterDay()
{
    RecordTable header = SheetCases::counterHeader();
    RecordTable lines = SheetCases::counterLines(4);
    RecordTable open = SheetCases::receivables(3);
    ProgressRecorder progress;
    MessageRecorder messages;
    m_reports->PrintCounterDay(header, lines, open, &progress);
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(QFileInfo(m_reports->LastDocument()).fileName().startsWith("櫃台單日清單_C0_5_"));
    // Progress counts the four lines plus six further steps and ends reset to 0.
    QCOMPARE(progress.maximum, 4 + 6);
    QCOMPARE(progress.positions.last(), 0);

    auto book = openSheet();
    QCOMPARE(book->header(), QStringLiteral("&L&12店名：禾嶼圖書出版社(5)"));
    QCOMPARE(book->cell(3, 1), QVariant(serial(2026, 12, 13)));
    QCOMPARE(book->cell(3, 10).toString(), QStringLiteral("週末"));

    // Row by row: A..S as written (an empty QVariant: nothing), "=..." a formula.
    const QList<QList<QVariant>> rows = {
        {1.0, "09:05", "PR3001", {}, "Modern Data Systems", {}, {}, {}, {}, 1732.5, 1.0, 0.8, {},
         {}, 1400.0, {}, "tax", 66.67, "=(N5+O5)-(J5*K5*L5)-((N5+O5)/1.05*0.05)"},
        {2.0, "10:15", "HY0001", {}, "島嶼的風/禾嶼圖書/2023/2", {}, {}, {}, {}, 480.0, 2.0, 0.75,
         {}, 720.0, {}, {}, {}, {}, "=(N6+O6)-(J6*K6*L6)"},
        {3.0, "11:00", "HY0003", {}, "小熊的第一本數字書/2024", {}, {}, {}, {}, 250.0, 1.0, {},
         250.0, 250.0, {}, {}, " cc ", 11.9, "=(N7+O7)-(J7*K7*L7)-((N7+O7)/1.08*0.08)"},
        {4.0, "11:30", "HY0002", {}, "海岸地理圖鑑/禾嶼圖書/2022/1", {}, {}, {}, {}, 300.0, 1.0,
         0.7, {}, {}, 210.0, 210.0, "Pellix", {}, "=(N8+O8)-(J8*K8*L8)"}};
    for (int i = 0; i < rows.size(); ++i) {
        const int r = 5 + i;
        for (int c = 1; c <= 19; ++c) {
            const QVariant want = rows.at(i).at(c - 1);
            const QString where = ExcelWorkbook::reference(r, c);
            if (want.typeId() == QMetaType::QString && want.toString().startsWith('='))
                QCOMPARE(book->formula(r, c), want.toString());
            else if (!want.isValid())
                QVERIFY2(book->cell(r, c).isNull(), qPrintable(where));
            else if (want.typeId() == QMetaType::Double)
                QVERIFY2(qFuzzyCompare(book->cell(r, c).toDouble(), want.toDouble()),
                         qPrintable(where + " " + book->cell(r, c).toString()));
            else
                QCOMPARE(book->cell(r, c).toString(), want.toString());
        }
        QCOMPARE(book->cellStyle(r, 10), kCounterWhole);
        QCOMPARE(book->cellStyle(r, 12), kCounterRate);
    }
    // The day's totals in the template's total row, right under the lines.
    const QStringList totalColumns = {"J", "K", "M", "N", "O", "P", "R", "S"};
    for (const QString& col : totalColumns)
        QCOMPARE(book->formula(9, ExcelWorkbook::columnNumber(col)),
                 "=SUM(" + col + "5:" + col + "8)");
    QCOMPARE(book->formula(10, 14), QStringLiteral("=SUM(N9:O9)"));
    // The receivables from row 12, their totals in row 15 and the day's cash in row 16.
    const QList<QStringList> open3 = {{"出貨 41", "晨光書店", "500", "1000", "支票"},
                                      {"出貨 42", "晨光書店", "300", "0", ""},
                                      {"退回 3", "遠山書局", "-100", "0", "現金"}};
    for (int i = 0; i < 3; ++i) {
        const int r = 12 + i;
        QCOMPARE(book->cell(r, 1).toString(), open3[i][0]);
        QCOMPARE(book->cell(r, 3).toString(), open3[i][1]);
        QCOMPARE(book->cell(r, 6), QVariant(open3[i][2].toDouble()));
        QCOMPARE(book->cell(r, 7), QVariant(open3[i][3].toDouble()));
        QCOMPARE(book->cell(r, 8).toString(), open3[i][4]);
        // Each receivable row takes the style of the first one, and that style must not be 0, so
        // the rows added below the template row kept its format.
        QCOMPARE(book->cellStyle(r, 6), book->cellStyle(12, 6));
        QVERIFY(book->cellStyle(r, 6) != 0);
    }
    QCOMPARE(book->formula(15, 6), QStringLiteral("=SUM(F12:F14)"));
    QCOMPARE(book->formula(15, 7), QStringLiteral("=SUM(G12:G14)"));
    // H15 is a written value, not a formula: it sums F over the rows with a payment remark. Here
    // that is 500 for the cheque and −100 for the cash, giving 400.
    QCOMPARE(book->cell(15, 8), QVariant(400.0)); // paid by cheque and in cash
    QCOMPARE(book->formula(15, 12), QStringLiteral("=SUM(L12:L14)"));
    QCOMPARE(book->formula(15, 16), QStringLiteral("=SUM(P12:P14)"));
    // Row 16 combines the day's totals: E16 is the cash received, and I16 is the cash there should
    // be after deductions from Q1 and the totals rows.
    QCOMPARE(book->formula(16, 5), QStringLiteral("=N9+O9+F15+L15-P15"));
    QCOMPARE(book->formula(16, 9), QStringLiteral("=Q1+E16-M9-P9-H15"));
    QCOMPARE(book->formula(16, 17), QStringLiteral("=I16-M16"));
    QCOMPARE(book->cell(17, 10).toString(), QStringLiteral("王小明"));
    // The template's captions moved with their rows.
    QCOMPARE(book->cell(9, 9).toString(), QStringLiteral("合計"));
    QCOMPARE(book->cell(11, 1).toString(), QStringLiteral("單號"));
    QCOMPARE(book->cell(16, 8).toString(), QStringLiteral("應有現金"));
}

// With one line every row below moves up by three: totals are in row 6, N+O in row 7, and the
// receivable area starts at row 9.
void TestSheets::counterDayOneLineNoReceivables()
{
    RecordTable header = SheetCases::counterHeader();
    RecordTable lines = SheetCases::counterLines(1);
    RecordTable open = SheetCases::receivables(0);
    MessageRecorder messages;
    m_reports->PrintCounterDay(header, lines, open, nullptr);
    QCOMPARE(messages.texts(), QStringList());
    auto book = openSheet();
    QCOMPARE(book->formula(5, 19), QStringLiteral("=(N5+O5)-(J5*K5*L5)"));
    QCOMPARE(book->cell(5, 14), QVariant(720.0));
    QCOMPARE(book->formula(6, 10), QStringLiteral("=SUM(J5:J5)"));
    QCOMPARE(book->formula(7, 14), QStringLiteral("=SUM(N6:O6)"));
    // No receivable: its row stays empty and the sums run over it.
    QVERIFY(book->cell(9, 1).isNull());
    // An empty receivable row is still kept, and the sum ranges cover just that row, so F9:F9 is
    // never an inverted or empty range.
    QCOMPARE(book->formula(10, 6), QStringLiteral("=SUM(F9:F9)"));
    QVERIFY(book->cell(10, 8).isNull()); // no remarked total
    QCOMPARE(book->formula(11, 9), QStringLiteral("=Q1+E11-M6-P6-H10"));
    QCOMPARE(book->cell(12, 10).toString(), QStringLiteral("王小明"));
}

void TestSheets::fromDataSets_data()
{
    // Adds one data row per database backend, and fromDataSets runs once for each.
    TestDb::addBackendRows();
}

// Each backend gets its own demo database. m_reports is replaced with a module bound to that
// environment's data module, and its output goes to the test's output folder.
void TestSheets::fromDataSets()
{
    QFETCH(Backend, backend);
    DemoEnv env(backend);
    TMainDM& dm = *env.dm;
    m_reports = std::make_unique<TReportDM>(dm, m_desktop);
    m_reports->SetOutputFolder(m_out.path());
    MessageRecorder messages;

    // The demo's open payables write-off of V101, one receipt, half of it written off.
    QVERIFY(dm.IWOffDS.open());
    QVERIFY(dm.IWOffDDS.open());
    QVERIFY(dm.IWOffTDS.open());
    dm.LinkPartner(dm.IWOffDS);
    m_reports->PrintWriteOff(WriteOffs::Side::Payables, dm.IWOffDS, dm.IWOffDDS, dm.IWOffTDS, nullptr);
    QCOMPARE(messages.texts(), QStringList());
    {
        auto book = openSheet();
        QVERIFY2(book->cell(1, 3).toString().startsWith("V101 "), qPrintable(book->cell(1, 3).toString()));
        QCOMPARE(book->cell(5, 3), QVariant(6815.0));
        QCOMPARE(book->cell(5, 9), QVariant(3407.5));
        QCOMPARE(book->cell(7, 3).toString().section(' ', 0, 0), QStringLiteral("進貨"));
        QCOMPARE(book->cell(7, 7), QVariant(3407.5)); // the line's open amount
        QCOMPARE(book->cell(3, 9), QVariant(serial(2026, 10, 1)));
    }

    // Open receivables: only the branch's open write-offs count.
    env.exec(QStringLiteral("INSERT INTO ExpWOff (SArea, CustNo, BDate, EDate, POff, EComplete) "
                            "VALUES ('C1', 'B0001', ?, ?, 0, ?)"),
             {QDate(2026, 11, 1), QDate(2026, 11, 30), 0});
    env.exec(QStringLiteral("INSERT INTO ExpWOff (SArea, CustNo, BDate, EDate, POff, EComplete) "
                            "VALUES ('C0', 'A0001', ?, ?, 0, ?)"),
             {QDate(2026, 11, 1), QDate(2026, 11, 30), 1});
    env.exec(QStringLiteral("INSERT INTO EWODetail (SArea, PNo, SKind, SNo, SPay, SumPay, "
                            "OffMoney, Remark) SELECT SArea, PNo, '出貨', 99, 50, 0, 20, '支票' "
                            "FROM ExpWOff WHERE CustNo IN ('B0001', 'A0001')"));
    QString error;
    RecordTable open = m_reports->OpenReceivables(&error);
    QCOMPARE(error, QString());
    QCOMPARE(open.recordCount(), 1);
    open.first();
    QCOMPARE(open.text("CustName"), QStringLiteral("晨光書店"));
    QCOMPARE(open.value("YetMoney").toDouble(), 448.0);

    // A day's document of the counter, its lines listed as the counter window lists them.
    env.exec(QStringLiteral("INSERT INTO CounterM (SArea, PNo, EDate, EComplete, Remark) "
                            "VALUES ('C0', 77, ?, 0, '盤點日')"),
             {QDate(2026, 12, 13)});
    env.exec(QStringLiteral("INSERT INTO CountDetail (SArea, PNo, CustNo, ETime, BookNo, Price, "
                            "Qty, Disc, ORI_CR, Rate, UnSum, Remark) VALUES "
                            "('C0', 77, 'Guest', '10:00:00', 'HY0001', 480, 1, 0.75, 'NT', 1, 360, "
                            "'TAX')"));
    dm.CounterMDS.setSql(QStringLiteral("select * from CounterM where SArea='C0' and PNo=77"));
    QVERIFY(dm.CounterMDS.open());
    // Two Book columns are added to the line query just before FROM. This works only if the
    // dataset's SQL holds "\r\nFROM"; otherwise the text is left unchanged.
    QString lineSql = dm.CountDDS.sql();
    lineSql.replace(QStringLiteral("\r\nFROM"), QStringLiteral(",Book.KDiscount,Book.EKind\r\nFROM"));
    dm.CountDDS.setSql(lineSql);
    QVERIFY(dm.CountDDS.open());
    QCOMPARE(dm.CountDDS.recordCount(), 1);
    m_reports->PrintCounterDay(dm.CounterMDS, dm.CountDDS, nullptr);
    QCOMPARE(messages.texts(), QStringList());
    auto book = openSheet();
    QCOMPARE(book->header(), QStringLiteral("&L&12店名：") + dm.AreaName() + QStringLiteral("(77)"));
    QCOMPARE(book->cell(3, 10).toString(), QStringLiteral("盤點日"));
    QCOMPARE(book->cell(5, 3).toString(), QStringLiteral("HY0001"));
    QVERIFY(book->cell(5, 5).toString().startsWith(QStringLiteral("島嶼的風")));
    // 17.14 equals 360 / 1.05 × 0.05 rounded to two places, where 360 is the line's UnSum. The
    // line is remarked "TAX", so its S formula also deducts the tax with 1.05.
    QCOMPARE(book->cell(5, 18), QVariant(17.14));
    QCOMPARE(book->formula(5, 19), QStringLiteral("=(N5+O5)-(J5*K5*L5)-((N5+O5)/1.05*0.05)"));
    // With one line, the receivables start at row 9, and only one is listed, so row 10 stays
    // empty.
    QCOMPARE(book->cell(9, 1).toString().section(' ', 0, 0), QStringLiteral("出貨"));
    QCOMPARE(book->cell(9, 3).toString(), QStringLiteral("晨光書店"));
    QVERIFY(book->cell(10, 1).isNull());
}

QTEST_GUILESS_MAIN(TestSheets)
#include "tst_sheets.moc"
