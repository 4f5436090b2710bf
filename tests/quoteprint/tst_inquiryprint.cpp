/*
 * Checks the price-inquiry sheet from TReportDM::PrintInquiry by reopening the Word document and
 * reading its first table. threeLines and withoutLines pass hand-built header, line and customer
 * tables; fromWindowDataSets prints the demo branch's inquiry from TMainDM's datasets. The row
 * counts asserted add up as five heading rows, three per line and two closing rows.
 */
#include <QFileInfo>
#include <QtTest>

#include "data/TMainDM.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/WordDocument.h"
#include "tests/support/DemoEnv.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReportFakes.h"
#include "tests/support/TestDb.h"

using office::WordDocument;
using office::WordTable;

namespace {

// Kept separate so withoutLines can build an empty table with the same columns.
const QStringList kLineColumns = {"PNo",    "BookNo",     "BookName", "ISBN",
                                  "Author", "BPublisher", "ORI_CR",   "NTPrice",
                                  "FPrice", "FCharge",    "Qty"};

/// A US line, an NT line and a line the head office has not priced (no currency).
RecordTable inquiryLines()
{
    // The NT line's currency is lower-case "nt" yet prints as NT$. The unpriced line's null
    // currency and prices print as "NT$" with empty amounts.
    return RecordTable(kLineColumns,
                       {{31, "PR3001", "Modern Data Systems", "9781400000013", "S. Patel",
                         "Pacific Rim Books", "US", 1732.5, 55.0, 120.4, 2},
                        {31, "HY0001", "島嶼的風", "9789860000011", "林清遠", "禾嶼圖書", "nt",
                         320.0, 320.0, 0.0, 3},
                        {31, "", "Atlas of Island Birds", "", "J. Reed", "", QVariant(),
                         QVariant(), QVariant(), QVariant(), 1}});
}

RecordTable inquiryHeader()
{
    return RecordTable({"SArea", "PNo", "CustNo", "EDate"},
                       {{"C0", 31, "A0002", QDate(2026, 12, 11)}});
}

// threeLines passes the e-mail padded with spaces and expects it trimmed; withoutLines passes an
// empty one, and row 5 then holds only the address.
RecordTable inquiryCustomer(const QString& eMail)
{
    return RecordTable({"CustNo", "CustName", "Contact", "CAddress", "CTel", "CFax", "Uniform_id",
                        "VIPNo", "CEmail"},
                       {{"A0002", "晨光書店", "周老闆", "台北市羅斯福路三段283號", "02-23621234",
                         "02-23621235", "12345678", "V88", eMail}});
}

} // namespace

/// The price-inquiry answer sheet: three rows per line from the prepared block, the heading from
/// the customer, the clerk and the NT$ sum after the blocks.
class TestInquiryPrint : public QObject, protected ReportFixture
{
    Q_OBJECT

private slots:
    // Runs before every test function, starting the fixture's reports with the head office clerk.
    void init() { startReports(headOfficeClerk()); }
    void threeLines();
    void withoutLines();
    void fromWindowDataSets_data() { TestDb::addBackendRows(); }
    void fromWindowDataSets();
};

void TestInquiryPrint::threeLines()
{
    RecordTable head = inquiryHeader();
    RecordTable lines = inquiryLines();
    RecordTable cust = inquiryCustomer(" zhou@example.tw ");
    ProgressRecorder progress;
    MessageRecorder messages;
    m_reports->PrintInquiry(head, lines, &progress, cust);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(m_desktop.opened.size(), 1);
    QVERIFY(QFileInfo(m_reports->LastDocument()).fileName().startsWith("詢價單_C0_31_"));
    // Three lines give maximum 6; only the first three positions and the final reset to 0 are
    // checked.
    QCOMPARE(progress.maximum, 6);
    QCOMPARE(progress.positions.mid(0, 3), (QList<int>{0, 2, 3}));
    QCOMPARE(progress.positions.last(), 0);

    WordTable body = openLast()->table(1);
    // 5 heading rows + 3 x 3 block rows + the clerk and sum rows = 16.
    QCOMPARE(body.rowCount(), 16);
    QCOMPARE(body.text(1, 3), QStringLiteral("2026/12/11"));
    QCOMPARE(body.text(2, 3), QStringLiteral("禾嶼圖書出版社"));
    QCOMPARE(body.text(3, 2), QStringLiteral("周老闆"));
    // Tel and fax are joined by "/", and so are CustNo and VIPNo below.
    QCOMPARE(body.text(3, 4), QStringLiteral("02-23621234/02-23621235"));
    QCOMPARE(body.text(3, 6), QStringLiteral("A0002/V88"));
    QCOMPARE(body.text(4, 2), QStringLiteral("晨光書店"));
    QCOMPARE(body.text(4, 4), QStringLiteral("12345678"));
    QCOMPARE(body.text(5, 2), QStringLiteral("zhou@example.tw\n台北市羅斯福路三段283號"));

    struct Block
    {
        QString isbn, author, publisher, name, price;
    };
    const QList<Block> blocks = {
        {"9781400000013", "S. Patel", "Pacific Rim Books", "Modern Data Systems",
         "原幣價US$ 55 + 運費NT$ 120.40 * 數量(2本) = 報價"},
        {"9789860000011", "林清遠", "禾嶼圖書", "島嶼的風",
         "原幣價NT$ 320 + 運費NT$ 0 * 數量(3本) = 報價"},
        {"", "J. Reed", "", "Atlas of Island Birds", "原幣價NT$  + 運費NT$  * 數量(1本) = 報價"}};
    for (int k = 0; k < blocks.size(); ++k) {
        // Blocks start at rows 6, 9 and 12. ISBN, author and publisher are on the first row, the
        // book name on the second and the price line on the third.
        const int r = 6 + 3 * k;
        QCOMPARE(body.text(r, 1), QString::number(k + 1));
        QCOMPARE(body.text(r, 2), QStringLiteral("ISBN")); // the copied blocks keep their captions
        QCOMPARE(body.text(r, 3), blocks.at(k).isbn);
        QCOMPARE(body.text(r, 5), blocks.at(k).author);
        QCOMPARE(body.text(r, 7), blocks.at(k).publisher);
        QCOMPARE(body.text(r + 1, 3), blocks.at(k).name);
        QCOMPARE(body.text(r + 2, 2), blocks.at(k).price);
    }
    // Row 15 = 6 + 3 x 3, the clerk row right after the last block.
    QCOMPARE(body.text(15, 3), QStringLiteral("王小明"));
    // 1733 x 2 + 120 (whole units) + 320 x 3 + 0 + nothing for the unpriced line.
    QCOMPARE(body.text(16, 3), QStringLiteral("4,546"));
}

void TestInquiryPrint::withoutLines()
{
    // The block goes; the clerk and the sum keep their own rows, no caption is overwritten.
    RecordTable head = inquiryHeader();
    RecordTable lines(kLineColumns, {});
    RecordTable cust = inquiryCustomer("");
    MessageRecorder messages;
    m_reports->PrintInquiry(head, lines, nullptr, cust);
    QCOMPARE(messages.texts(), QStringList());
    WordTable body = openLast()->table(1);
    // 5 heading rows + no blocks + 2 = 7.
    QCOMPARE(body.rowCount(), 7);
    QCOMPARE(body.text(5, 2), QStringLiteral("台北市羅斯福路三段283號"));
    QCOMPARE(body.text(6, 2), QStringLiteral("經辦人"));
    QCOMPARE(body.text(6, 3), QStringLiteral("王小明"));
    QCOMPARE(body.text(7, 3), QStringLiteral("0"));
}

void TestInquiryPrint::fromWindowDataSets()
{
    // The Taichung branch's demo inquiry through its window's datasets, the customer from CustDS.
    QFETCH(Backend, backend);
    // Demo data for branch C1.
    DemoEnv env(backend, "C1");
    TMainDM& dm = *env.dm;
    QVERIFY(dm.SubInqMDS.open());
    // The demo branch has exactly one inquiry, and the print uses that record.
    QCOMPARE(dm.SubInqMDS.recordCount(), 1);
    dm.LinkPartner(dm.SubInqMDS);
    QVERIFY(dm.SubInqDDS.open());
    FakeDesktop desktop;
    TReportDM reports(dm, desktop);
    reports.SetOutputFolder(m_out.path());
    MessageRecorder messages;
    // No customer table is passed; the heading's CustName is compared below with CustDS.
    reports.PrintInquiry(dm.SubInqMDS, dm.SubInqDDS, nullptr);
    QCOMPARE(messages.texts(), QStringList());

    WordDocument doc;
    QString error;
    QVERIFY2(doc.open(reports.LastDocument(), &error), qPrintable(error));
    WordTable body = doc.table(1);
    // 10 = 5 + 3 + 2, so the demo inquiry has one line.
    QCOMPARE(body.rowCount(), 10);
    QCOMPARE(body.text(1, 3), QStringLiteral("2026/11/10"));
    // Only the part before "/" is compared.
    QCOMPARE(body.text(3, 6).section('/', 0, 0), QStringLiteral("B0001"));
    QCOMPARE(body.text(4, 2), dm.CustDS.fieldByName("CustName").displayText());
    QCOMPARE(body.text(7, 3), QStringLiteral("Atlas of Island Birds"));
    // Only the start and end are checked; the freight between them is not fixed here.
    QVERIFY2(body.text(8, 2).startsWith(QStringLiteral("原幣價US$ 42")), qPrintable(body.text(8, 2)));
    QVERIFY2(body.text(8, 2).endsWith(QStringLiteral(" * 數量(3本) = 報價")),
             qPrintable(body.text(8, 2)));
    QCOMPARE(body.text(9, 3), dm.LoginName());
    QCOMPARE(body.text(10, 3), QStringLiteral("0")); // not priced in NT$ yet
}

QTEST_GUILESS_MAIN(TestInquiryPrint)
#include "tst_inquiryprint.moc"
