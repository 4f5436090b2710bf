/*
 * Fills report forms and a workbook through TReportDM, hands each output to a headless LibreOffice
 * through OfficeConverter, and searches the text or CSV that comes back. Each test builds its own
 * TMainDM, FakeDesktop and TReportDM, logs in a clerk and feeds RecordTable rows. Each test checks
 * that MessageRecorder caught no message before it converts anything. All outputs and conversions
 * are written to subfolders of the one temporary directory m_dir, which lives as long as the test
 * object. Without LibreOffice on PATH, initTestCase skips the whole class.
 */
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "data/TMainDM.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/WordDocument.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OfficeConverter.h"
#include "tests/support/ReportFakes.h"

/// A real office application opens what we write: headless LibreOffice converts a filled
/// document and a filled workbook, and their text comes out.
class TestOfficeConversion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void documentAndWorkbookConvert();
    void templateSavedByOfficeStillFills();
    void everyFormConverts();
    void quotationFormsConvert();

private:
    /// Converts @p file with a profile of its own; returns the converted file's content.
    QByteArray convert(const QString& file, const QString& filter, const QString& suffix);

    // Runs the office application; convert() takes a batch of files, a filter string and an output
    // folder, and reports whether the run succeeded.
    OfficeConverter m_office;
    // Shared by every test function and by the convert helper; it is removed with its contents
    // when the test object is destroyed, so no output outlives the run.
    QTemporaryDir m_dir;
};

void TestOfficeConversion::initTestCase()
{
    // A QSKIP in initTestCase skips every test function of the class, not only this one.
    if (!m_office.available())
        QSKIP("libreoffice is not on PATH");
}

QByteArray TestOfficeConversion::convert(const QString& file, const QString& filter,
                                         const QString& suffix)
{
    // Every single-file conversion writes into the same converted folder, whichever test asks for
    // it.
    const QString outDir = m_dir.filePath("converted");
    // A failed run gives an empty array, which callers turn into an empty string with fromUtf8, so
    // their substring checks fail and show the text.
    if (!m_office.convert({file}, filter, outDir))
        return {};
    // The output is looked up as the input's complete base name plus the given suffix, e.g.
    // documents/x.docx converted with suffix txt is expected as converted/x.txt.
    QFile out(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + '.' + suffix));
    if (!out.open(QIODevice::ReadOnly)) {
        // The warning tells a missing output file apart from a conversion that produced nothing.
        qWarning("no converted file of %s", qPrintable(file));
        return {};
    }
    return out.readAll();
}

void TestOfficeConversion::documentAndWorkbookConvert()
{
    TMainDM mainDM;
    UserAccount clerk;
    clerk.name = "王小明";
    clerk.area = "C0";
    clerk.areaName = "禾嶼圖書出版社";
    mainDM.SetLogin(clerk);
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    reports.SetOutputFolder(m_dir.filePath("documents"));
    // The folder from HEYU_REPORT_DIR is listed first and the fixture folder second; Sheet.xlt
    // below is opened through this list.
    reports.SetTemplateFolders(
        {qEnvironmentVariable("HEYU_REPORT_DIR"), QStringLiteral(HEYU_REPORT_FIXTURES)});
    MessageRecorder messages;

    // The single line's UnSum 25.0 and ori_cr US are expected back in the text as 金額：US$ 25.00.
    RecordTable header(
        {"PNo", "CustNo", "EDate", "MKind", "Remark", "FCharge", "Sundries", "invDate", "invoice"},
        {{77, "A0002", "2026/12/11", 1, "急件", 0, 0, "", ""}});
    RecordTable lines({"BookNo", "BookName", "ISBN", "PubYear", "Edition", "Author", "BPublisher",
                       "NTPrice", "Price", "Qty", "Disc", "Rate", "UnSum", "ori_cr"},
                      {{"HY0001", "島嶼的風", "9789860000011", 2023, "", "林清遠", "禾嶼", 320,
                        12.5, 2, 1, 32.5, 25.0, "US"}});
    // SumPrice 813 is the total that the converted text must show in capital numerals as 捌佰壹拾參.
    RecordTable totals({"SumQty", "SumPrice"}, {{2, 813}});
    RecordTable customer({"CustName", "Contact", "CAddress", "CTel", "CFax", "Uniform_id"},
                         {{"晨光書店", "周老闆", "台北市", "02-1", "02-2", ""}});
    reports.PrintDocument(header, lines, PartnerSide::Customer, PrintKind::Shipment, nullptr,
                          totals, customer);
    const QString document = reports.LastDocument();
    QVERIFY(!document.isEmpty());

    // Cells are addressed 1-based as row then column: A2 gets HY0001, B2 gets 3 and B3 gets 2.5.
    // FinishExcel then saves the workbook under the given title and returns its path.
    QVERIFY(reports.OpenExcelTemplate("Sheet.xlt"));
    reports.ExcelWorkbook1().setCell(2, 1, QStringLiteral("HY0001"));
    reports.ExcelWorkbook1().setCell(2, 2, 3);
    reports.ExcelWorkbook1().setCell(3, 2, 2.5);
    const QString workbook = reports.FinishExcel(QStringLiteral("估價單"));
    QVERIFY(!workbook.isEmpty());
    // Checked only after both files are made, so an error dialog from either the document or the
    // workbook shows up here.
    QCOMPARE(messages.texts(), QStringList());

    const QString text = QString::fromUtf8(convert(document, "txt:Text (encoded):UTF8", "txt"));
    // The line's book name, ISBN and publication year are expected joined by slashes in one place.
    QVERIFY2(text.contains(QStringLiteral("島嶼的風/9789860000011/2023")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("金額：US$ 25.00 ; ")));
    QVERIFY(text.contains(QStringLiteral("捌佰壹拾參")));

    // The workbook goes through the CSV export filter, so each sheet row comes out as
    // comma-separated cell values and formulas as their computed results.
    const QString csv =
        QString::fromUtf8(convert(workbook, "csv:Text - txt - csv (StarCalc):44,34,76", "csv"));
    // Row 2 reads HY0001 then 3 because A2 and B2 were written; the total below should be 3 + 2.5
    // = 5.5.
    QVERIFY2(csv.contains(QStringLiteral("HY0001,3")), qPrintable(csv));
    // The template's total formula is recalculated over the written numbers.
    QVERIFY2(csv.contains(QStringLiteral("合計,5.5")), qPrintable(csv));
}

void TestOfficeConversion::templateSavedByOfficeStillFills()
{
    // A member of staff opens the shipment form in the office application and saves it again.
    const QString saved = m_dir.filePath("edited/ExportL.docx");
    // The template is copied under a document name, and the docx-to-docx conversion makes the
    // office application write the whole package anew.
    QDir().mkpath(QFileInfo(saved).path());
    QVERIFY(
        QFile::copy(QDir(qEnvironmentVariable("HEYU_REPORT_DIR")).filePath("ExportL.dotx"), saved));
    const QByteArray rewritten = convert(saved, "docx:MS Word 2007 XML", "docx");
    QVERIFY(!rewritten.isEmpty());
    // The rewritten bytes are stored under the template's own name in a folder that is then made
    // the only template folder. PrintDocument therefore fills the office-saved copy and not the
    // original.
    const QString overrides = m_dir.filePath("overrides");
    QDir().mkpath(overrides);
    QFile edited(QDir(overrides).filePath("ExportL.dotx"));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write(rewritten);
    edited.close();

    TMainDM mainDM;
    UserAccount clerk;
    clerk.name = "王小明";
    clerk.area = "C0";
    mainDM.SetLogin(clerk);
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    reports.SetOutputFolder(m_dir.filePath("documents"));
    reports.SetTemplateFolders({overrides});
    MessageRecorder messages;
    // FCharge 30, invoice AB1 and SumPrice 320 are expected back as 運費：30.00, AB1 and 參佰貳拾.
    RecordTable header(
        {"PNo", "CustNo", "EDate", "MKind", "Remark", "FCharge", "Sundries", "invDate", "invoice"},
        {{78, "A0002", "2026/12/11", 0, "", 30, 0, "2026/12/12", "AB1"}});
    RecordTable lines(
        {"BookNo", "BookName", "ISBN", "PubYear", "Edition", "Author", "BPublisher", "NTPrice",
         "Price", "Qty", "Disc", "Rate", "UnSum", "ori_cr"},
        {{"HY0001", "島嶼的風", "", "", "", "林清遠", "", 320, 320, 1, 1, 1, 320, "NT"}});
    RecordTable totals({"SumQty", "SumPrice"}, {{1, 320}});
    RecordTable customer({"CustName", "Contact", "CAddress", "CTel", "CFax", "Uniform_id"},
                         {{"晨光書店", "周老闆", "台北市", "02-1", "02-2", ""}});
    reports.PrintDocument(header, lines, PartnerSide::Customer, PrintKind::Shipment, nullptr,
                          totals, customer);
    QCOMPARE(messages.texts(), QStringList());
    // The filled file is reopened with WordDocument rather than converted, so each value is
    // checked at an exact cell. Header cell (2,2) joins CustNo with the customer name and contact.
    office::WordDocument doc;
    QString error;
    QVERIFY2(doc.open(reports.LastDocument(), &error), qPrintable(error));
    QCOMPARE(doc.headerTable().text(2, 2), QStringLiteral("A0002 晨光書店周老闆"));
    QCOMPARE(doc.table(1).text(2, 3), QStringLiteral("島嶼的風"));
    QCOMPARE(doc.table(1).text(3, 1), QStringLiteral("運費：30.00"));
    QCOMPARE(doc.table(1).text(4, 4), QStringLiteral("參佰貳拾"));
    QCOMPARE(doc.table(1).text(5, 5), QStringLiteral("AB1"));
    QCOMPARE(doc.table(1).text(6, 2), QStringLiteral("王小明"));
}

void TestOfficeConversion::everyFormConverts()
{
    // Every document form, in both currencies, and both counter forms, filled and converted by
    // one run of the office application.
    TMainDM mainDM;
    UserAccount clerk;
    clerk.name = "王小明";
    clerk.area = "C0";
    clerk.areaName = "禾嶼圖書出版社";
    mainDM.SetLogin(clerk);
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    const QString folder = m_dir.filePath("forms");
    reports.SetOutputFolder(folder);
    MessageRecorder messages;
    RecordTable lines(
        {"BookNo", "BookName", "ISBN", "PubYear", "Edition", "Author", "BPublisher", "NTPrice",
         "Price", "Qty", "Disc", "Rate", "UnSum", "ori_cr"},
        {{"HY0001", "島嶼的風", "978986", 2023, "2", "林清遠", "禾嶼", 320, 12.5, 2, 1, 32.5, 25.0,
          "US"},
         {"HY0002", "海岸地理", "", "", "", "許文彬", "", 680, 20, 1, 1, 40, 20.0, "PD"}});
    RecordTable totals({"SumQty", "SumPrice"}, {{3, 1613}});
    RecordTable partner({"CustNo", "CustName", "VName", "Contact", "CAddress", "VAddress", "CTel",
                         "VTel", "CFax", "VFax", "Uniform_id"},
                        {{"A0002", "晨光書店", "青禾出版社", "周老闆", "台北市", "台中市", "02-1",
                          "04-1", "02-2", "04-2", "1234"}});
    QStringList documents;
    // Kinds 1 to 7 are cast to PrintKind. Each kind is printed once with foreign false and once
    // with true, giving 14 documents.
    for (int kind = 1; kind <= 7; ++kind) {
        for (const bool foreign : {false, true}) {
            // PNo is kind × 10 + foreign, so each print gets its own number, e.g. 30 and 31 for
            // kind 3.
            RecordTable header({"PNo", "CustNo", "VNo", "EDate", "MKind", "Remark", "SOrdNo",
                                "FCharge", "Sundries", "invDate", "invoice"},
                               {{kind * 10 + foreign, "A0002", "V001", "2026/12/11", foreign,
                                 "備註", 5, 10, 0, "2026/12/12", "AB1"}});
            // Kinds 1, 2, 6 and 7 print with the customer as partner, and kinds 3 to 5 with the
            // supplier. The one partner table carries both the C- and V- columns, so it serves
            // either side.
            const bool customerSide = kind == 1 || kind == 2 || kind >= 6;
            reports.PrintDocument(header, lines,
                                  customerSide ? PartnerSide::Customer : PartnerSide::Supplier,
                                  PrintKind(kind), nullptr, totals, partner);
            documents << reports.LastDocument();
        }
    }
    // The two counter receipts, local and foreign, bring the total to 16 documents.
    for (const bool foreign : {false, true}) {
        reports.PrintCounterReceipt(lines, nullptr, "1613", "3", "2026/12/11", foreign, partner);
        documents << reports.LastDocument();
    }
    QCOMPARE(messages.texts(), QStringList());
    // Sixteen distinct paths show that no print reused or overwrote another print's file: 7 × 2
    // forms plus 2 receipts.
    QCOMPARE(QSet<QString>(documents.begin(), documents.end()).size(), 16);

    const QString outDir = m_dir.filePath("forms-text");
    // All 16 files go to one conversion call; each text is then expected under its document's base
    // name with .txt.
    QVERIFY(m_office.convert(documents, "txt:Text (encoded):UTF8", outDir));
    for (const QString& document : documents) {
        QFile text(QDir(outDir).filePath(QFileInfo(document).completeBaseName() + ".txt"));
        QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(document));
        const QString content = QString::fromUtf8(text.readAll());
        QVERIFY2(content.contains(QStringLiteral("島嶼的風")), qPrintable(document));
        // Every form in both currencies, and both receipts, must show SumPrice 1613 in capital
        // numerals.
        QVERIFY2(content.contains(QStringLiteral("壹仟陸佰壹拾參")), qPrintable(document));
    }
}

void TestOfficeConversion::quotationFormsConvert()
{
    // The two marked-up quotation forms and the quotation workbook.
    TMainDM mainDM;
    UserAccount clerk;
    clerk.name = "王小明";
    clerk.area = "C0";
    mainDM.SetLogin(clerk);
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    reports.SetOutputFolder(m_dir.filePath("quotes"));
    MessageRecorder messages;
    RecordTable header({"PNo", "EDate", "MKind", "FCharge", "Sundries", "Remark"},
                       {{91, "2026/12/11", 1, 100, 0, "急件"}});
    RecordTable lines({"PNo", "BookNo", "BookName", "ISBN", "PubYear", "Edition", "Author",
                       "BPublisher", "NTPrice", "FPrice", "Price", "Qty", "Disc", "rate", "UnSum",
                       "ori_cr"},
                      {{91, "HY0001", "島嶼的風", "9789860000011", 2023, "2", "林清遠", "禾嶼", 320,
                        320, 320, 2, 0.9, 1, 576, "NT"},
                       {91, "PR3001", "Modern Data Systems", "9781400000013", 2023, "", "S. Patel",
                        "Pacific Rim", 1732.5, 55, 12.6, 3, 1, 31.5, 37.8, "US"}});
    RecordTable totals({"SumQty", "SumPrice"}, {{5, 1767}});
    RecordTable customer({"CustName", "CTel", "Uniform_id", "CAddress"},
                         {{"晨光書店", "02-1", "1234", "台北市"}});
    QStringList documents;
    // Variants 1 and 2 are printed from the same data, so texts.at(0) and texts.at(1) below belong
    // to them in that order.
    for (const int variant : {1, 2}) {
        reports.PrintQuoteVariant(header, lines, variant, nullptr, totals, customer);
        documents << reports.LastDocument();
    }
    reports.ExportQuoteToExcel(lines, nullptr, true);
    // The workbook's path is read from LastDocument, just as for the printed documents.
    const QString workbook = reports.LastDocument();
    QCOMPARE(messages.texts(), QStringList());

    const QString outDir = m_dir.filePath("quotes-text");
    QVERIFY(m_office.convert(documents, "txt:Text (encoded):UTF8", outDir));
    QStringList texts;
    for (const QString& document : documents) {
        QFile text(QDir(outDir).filePath(QFileInfo(document).completeBaseName() + ".txt"));
        QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(document));
        texts << QString::fromUtf8(text.readAll());
    }
    // 2 x 304 + 3 x 13.23 x 31.5 (1250) + 100; with +0.10: 2 x 320 + 3 x 13.86 x 31.5 (1310) + 100.
    QVERIFY2(texts.at(0).contains(QStringLiteral("晨光書店  電話:02-1")), qPrintable(texts.at(0)));
    // 3 × 13.23 = 39.69 is the foreign line's amount in US dollars, as shown by variant 1.
    QVERIFY2(texts.at(0).contains(QStringLiteral("US$ 39.69")), qPrintable(texts.at(0)));
    // Variant 1 total: 2 × 304 + 1250 + 100 = 608 + 1250 + 100 = 1958, that is the local line, the
    // converted foreign line and FCharge 100.
    QVERIFY2(texts.at(0).contains(QStringLiteral("NT$ 1958")), qPrintable(texts.at(0)));
    QVERIFY2(texts.at(1).contains(QStringLiteral("日期：2026/12/11")), qPrintable(texts.at(1)));
    // Variant 2 uses the +0.10 figures: 640 + 1310 + 100 = 2050, expected in capital numerals.
    QVERIFY2(texts.at(1).contains(QStringLiteral("貳仟零伍拾")), qPrintable(texts.at(1)));
    // Variant 2 is expected to leave out the customer's name that variant 1 prints.
    QVERIFY(!texts.at(1).contains(QStringLiteral("晨光書店")));

    const QString csv =
        QString::fromUtf8(convert(workbook, "csv:Text - txt - csv (StarCalc):44,34,76", "csv"));
    QVERIFY2(
        csv.contains(QStringLiteral("1,HY0001,島嶼的風,9789860000011,2023,2,林清遠,禾嶼,320,NT,"
                                    "320,2,0.9,576,1")),
        qPrintable(csv));
    QVERIFY2(
        csv.contains(QStringLiteral("2,PR3001,Modern Data Systems,9781400000013,2023,,S. Patel,"
                                    "Pacific Rim,55,US,12.6,3,1,37.8,31.5")),
        qPrintable(csv));
}

// Builds main() on a QCoreApplication, so no GUI is needed for the office engine or the
// conversions.
QTEST_GUILESS_MAIN(TestOfficeConversion)
#include "tst_officeconversion.moc"
