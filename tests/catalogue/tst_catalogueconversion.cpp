/*
 * Builds a three-book catalogue through the report module twice, once as a Word document and once
 * as an Excel workbook. An external office converter then turns each file into plain text or CSV
 * so the test can read what was written. Reports go under a temporary folder, and a message
 * recorder catches any dialog the report code raises. The test is skipped when the converter is
 * not available.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "data/TMainDM.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OfficeConverter.h"
#include "tests/support/ReportFakes.h"

/// A real office application opens both catalogues: headless LibreOffice converts them, and the
/// books come out, numbered.
class TestCatalogueConversion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bothCataloguesConvert();

private:
    OfficeConverter m_office;
    QTemporaryDir m_dir;
};

void TestCatalogueConversion::initTestCase()
{
    // Without the converter nothing can be read back, so the whole class is skipped rather than
    // failed.
    if (!m_office.available())
        QSKIP("libreoffice is not on PATH");
}

void TestCatalogueConversion::bothCataloguesConvert()
{
    // The login's area name is searched for later in the converted text, so the login is set on
    // the data module the reports are built from.
    TMainDM mainDM;
    UserAccount clerk;
    clerk.area = "C0";
    clerk.areaName = "禾嶼圖書出版社";
    clerk.areaAddress = "台北市中正區";
    clerk.areaTel = "02-2311";
    mainDM.SetLogin(clerk);
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    reports.SetOutputFolder(m_dir.filePath("catalogues"));
    MessageRecorder messages;

    // The rows carry no number of their own; the leading 1 and 3 checked in the CSV are added by
    // the export.
    const QStringList columns = {"BookNo",  "Author",  "BookName",   "PubYear",
                                 "Edition", "NTPrice", "BPublisher", "ISBN"};
    RecordTable books(
        columns,
        {{"HY0001", "林清遠", "島嶼的風", 2023, "1", 320, "禾嶼圖書", "9789860000011"},
         {"HY0002", "許文彬", "台灣海岸地理圖鑑", 2022, "2", 680, "禾嶼圖書", "9789860000028"},
         {"QH0101", "陳雅文", "唐宋詩詞選讀", 2021, "1", 380, "青禾出版社", "9789570000014"}});
    // The dates are passed end first, then start, and the converted text is expected to show the
    // start date, 2026/01/01.
    reports.PrintCatalogue(books, nullptr, "2026/12/31", "2026/01/01");
    const QString document = reports.LastDocument();
    reports.ExportCatalogueToExcel(books, nullptr, "2026/12/31", "2026/01/01");
    const QString workbook = reports.LastDocument();
    // Neither export may have shown any message at all.
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(document.endsWith(".docx"));
    QVERIFY(workbook.endsWith(".xlsx"));

    const QString outDir = m_dir.filePath("text");
    // Both outputs go to one folder, and read below looks for each one under its input's base name
    // with the new suffix.
    QVERIFY(m_office.convert({document}, "txt:Text (encoded):UTF8", outDir));
    QVERIFY(m_office.convert({workbook}, "csv:Text - txt - csv (StarCalc):44,34,76", outDir));
    const auto read = [&outDir](const QString& file, const char* suffix) {
        QFile f(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + suffix));
        // A missing output gives an empty string, so the checks below fail while printing empty
        // text.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString text = read(document, ".txt");
    for (const char* expected :
         {"日期起：2026/01/01", "禾嶼圖書出版社", "島嶼的風", "唐宋詩詞選讀"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    const QString csv = read(workbook, ".csv");
    // The whole first row is compared, which fixes the column order and the row number 1; for the
    // third book only the start is checked, number 3 included.
    QVERIFY2(
        csv.contains(QStringLiteral("1,HY0001,林清遠,島嶼的風,2023,1,320,禾嶼圖書,9789860000011")),
        qPrintable(csv));
    QVERIFY2(csv.contains(QStringLiteral("3,QH0101,陳雅文,唐宋詩詞選讀")), qPrintable(csv));
}

QTEST_GUILESS_MAIN(TestCatalogueConversion)
#include "tst_catalogueconversion.moc"
