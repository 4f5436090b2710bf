/*
 * Prints one reconciliation statement of each of five kinds from a single two-row statement table
 * into a temporary folder, then converts all of them to UTF-8 text with one call to a headless
 * office converter. Each text must contain that kind's expected fragment and the signing clerk's
 * name, so the check covers both the layout's filling and that the saved file opens in a real
 * office application. initTestCase skips every test when the converter is not available, so no
 * report is ever made in that case.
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

/// A real office application opens a statement of every layout: headless LibreOffice converts
/// them, and what we wrote comes out.
class TestStatementConversion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLayoutConverts();

private:
    OfficeConverter m_office;
    // Holds both the saved statements and their text conversions; QTemporaryDir removes the folder
    // when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestStatementConversion::initTestCase()
{
    if (!m_office.available())
        QSKIP("libreoffice is not on PATH");
}

void TestStatementConversion::everyLayoutConverts()
{
    TMainDM mainDM;
    mainDM.SetLogin(headOfficeClerk());
    FakeDesktop desktop;
    TReportDM reports(mainDM, desktop);
    reports.SetOutputFolder(m_dir.filePath("statements"));
    MessageRecorder messages;

    // The first row is dated before the period, is in US currency and has the complete flag false,
    // which kind 5 shows as unpaid from an earlier period. The second row is in NT with a null
    // flag, so kind 3 lists both currencies.
    RecordTable statement({"UKind", "PNo", "EDate", "aNo", "aName", "aTel", "aAdd", "ori_cr",
                           "SumQty", "NTPrice", "sumprice", "EComplete"},
                          {{"進貨", 101, QDate(2026, 10, 2), "V001", "海風文庫", "07-1",
                            "高雄市苓雅區", "US", 3, 12345, 400, false},
                           {"進貨", 102, QDate(2026, 11, 2), "V001", "海風文庫", "07-1",
                            "高雄市苓雅區", "NT", 2, 640, 640, QVariant()}});
    RecordTable byNumberCurrencies({"UKind", "PNo", "aNo", "Ori_cr", "sumprice"},
                                   {{"進貨", 101, "V001", "US", 400}});
    RecordTable summaryCurrencies({"aNo", "Ori_cr", "SumPrice"}, {{"V001", "US", 400}});

    // One kind of each layout with the text that proves its filling survived the conversion.
    const QList<QPair<int, QString>> kinds = {{2, "US$ 400.00 ;"},
                                              {4, "US$ 400.00 ;"},
                                              {3, "NT $ 640.00 ; US $ 400.00 ;"},
                                              {5, "(前期未付)"},
                                              {6, "壹萬貳仟玖佰捌拾伍"}};
    QList<QPair<QString, QString>> documents;
    for (const auto& [kind, expected] : kinds) {
        // Kind 4 matches currencies by partner alone, so it gets the partner-keyed table. The
        // other kinds get the table keyed by kind, number and partner.
        RecordTable& kindCurrencies = kind == 4 ? summaryCurrencies : byNumberCurrencies;
        reports.PrintReconciliation(statement, kindCurrencies, "2026/11/01", "2026/11/30", kind,
                                    nullptr);
        // LastDocument is read straight after each print because the next print replaces it.
        documents.append({reports.LastDocument(), expected});
    }
    // No message means no layout failed, and one opened file per kind means each kind produced
    // exactly one document.
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(desktop.opened.size(), kinds.size());

    QStringList files;
    for (const auto& document : documents)
        files.append(document.first);
    const QString outDir = m_dir.filePath("statements-text");
    // All five files go through one conversion. Each output is named after its input's complete
    // base name with .txt, and the loop below rebuilds that name.
    QVERIFY(m_office.convert(files, "txt:Text (encoded):UTF8", outDir));
    for (const auto& [document, expected] : documents) {
        QFile text(QDir(outDir).filePath(QFileInfo(document).completeBaseName() + ".txt"));
        QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(document));
        const QString content = QString::fromUtf8(text.readAll());
        QVERIFY2(content.contains(expected), qPrintable(document + ":\n" + content));
        // The clerk's name proves the signature row survived the conversion as well as the kind's
        // own fragment.
        QVERIFY2(content.contains("王小明"), qPrintable(document + ":\n" + content));
    }
}

QTEST_GUILESS_MAIN(TestStatementConversion)
#include "tst_statementconversion.moc"
