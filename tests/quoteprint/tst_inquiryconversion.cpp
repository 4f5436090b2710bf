/*
 * Prints a three-line price inquiry from in-memory RecordTables through TReportDM::PrintInquiry.
 * LibreOffice then converts the document to UTF-8 text, and the test searches that text for the
 * customer, the last line's book and price text, the clerk and the sum.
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

/// A real office application opens the inquiry sheet with its copied line blocks.
class TestInquiryConversion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sheetConverts();

private:
    OfficeConverter m_office;
    QTemporaryDir m_dir;
};

void TestInquiryConversion::initTestCase()
{
    // A QSKIP in initTestCase skips every test function of the class.
    if (!m_office.available())
        QSKIP("libreoffice is not on PATH");
}

void TestInquiryConversion::sheetConverts()
{
    // A bare TMainDM with only a login set; the header, lines and customer are all passed as
    // tables.
    TMainDM mainDM;
    mainDM.SetLogin(headOfficeClerk());
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    reports.SetOutputFolder(m_dir.filePath("sheets"));
    MessageRecorder messages;
    RecordTable header({"PNo", "EDate"}, {{31, "2026/12/11"}});
    // The last line has no ISBN or publisher, and its book name is among the texts the conversion
    // must contain.
    RecordTable lines({"ISBN", "Author", "BPublisher", "BookName", "ORI_CR", "NTPrice", "FPrice",
                       "FCharge", "Qty"},
                      {{"9781400000013", "S. Patel", "Pacific Rim", "Modern Data Systems", "US",
                        1732.5, 55, 120, 2},
                       {"9789860000011", "林清遠", "禾嶼圖書", "島嶼的風", "NT", 320, 320, 0, 3},
                       {"", "J. Reed", "", "Atlas of Island Birds", "US", 1323, 42, 0, 1}});
    RecordTable customer({"CustNo", "CustName", "Contact", "CAddress", "CTel", "CFax",
                          "Uniform_id", "VIPNo", "CEmail"},
                         {{"A0002", "晨光書店", "周老闆", "台北市", "02-1", "02-2", "1234", "",
                           "zhou@example.tw"}});
    reports.PrintInquiry(header, lines, nullptr, customer);
    QCOMPARE(messages.texts(), QStringList());

    const QString outDir = m_dir.filePath("sheets-text");
    // The filter asks for encoded text in UTF-8, which is read back with fromUtf8.
    QVERIFY(m_office.convert({reports.LastDocument()}, "txt:Text (encoded):UTF8", outDir));
    QFile text(QDir(outDir).filePath(QFileInfo(reports.LastDocument()).completeBaseName() +
                                     ".txt"));
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(text.readAll());
    // The last block, the clerk and the sum (1733 x 2 + 120 + 960 + 1323) come out.
    for (const QString& expected :
         {QStringLiteral("晨光書店"), QStringLiteral("Atlas of Island Birds"),
          QStringLiteral("原幣價US$ 42 + 運費NT$ 0 * 數量(1本) = 報價"), QStringLiteral("王小明"),
          QStringLiteral("5,869")})
        QVERIFY2(content.contains(expected), qPrintable(expected + ":\n" + content));
}

QTEST_GUILESS_MAIN(TestInquiryConversion)
#include "tst_inquiryconversion.moc"
