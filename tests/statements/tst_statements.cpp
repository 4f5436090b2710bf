/*
 * Drives TReportDM::PrintReconciliation over hand-built statement and currency tables, then
 * reopens the saved Word documents and compares exact cell texts in the first body table and the
 * page-header table. The fixture's startReports runs before each test with a clerk whose name
 * fills the signature row. m_desktop records every document or folder the report hands over. The
 * cases cover every layout kind, per-partner write-off statements, more than five partners
 * gathered into one folder, a full disk, the window's own data sets, and the write-off flag as
 * each database backend returns it.
 */
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtTest>

#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/ChineseNumerals.h"
#include "reports/office/WordDocument.h"
#include "tests/support/FileFault.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReportFakes.h"
#include "tests/support/TestDb.h"

using office::WordDocument;
using office::WordTable;

namespace {

// The head-office clerk with a fixed name, so the signature cell has a known text to compare.
UserAccount clerk()
{
    UserAccount a = headOfficeClerk();
    a.name = "王小明";
    return a;
}

// The order must match the order of the values statementRow returns, because RecordTable pairs
// them by position.
const QStringList kStatementColumns = {"UKind",  "PNo",     "EDate",    "aNo",
                                       "aName",  "aTel",    "aAdd",     "ori_cr",
                                       "SumQty", "NTPrice", "sumprice", "EComplete"};

/// A statement row; the partner's name, telephone and address follow from its number, with
/// the blanks the views leave around them.
QVariantList statementRow(const QString& kind, int number, const QString& date,
                          const QString& partner, double ntPrice, const QString& currency = "NT",
                          double amount = 0, int quantity = 1, const QVariant& complete = {})
{
    // For partner V001 this gives name " 書商V001 " and telephone "02-V001 " with their blanks,
    // while the expected cells read 書商V001 and 02-V001, so the documents must trim them. A date
    // not in yyyy/MM/dd form gives an invalid QDate.
    return {kind,
            number,
            QDate::fromString(date, "yyyy/MM/dd"),
            partner,
            " 書商" + partner + " ",
            "02-" + partner + " ",
            "台北市" + partner + "號",
            currency,
            quantity,
            ntPrice,
            amount,
            complete};
}

RecordTable statementOf(const QList<QVariantList>& rows)
{
    return RecordTable(kStatementColumns, rows);
}

// Built from the same start and end dates that print passes, so every header must contain it
// exactly.
const QString kPeriod = QStringLiteral("起迄日期：2026/11/01 至 2026/11/30");

} // namespace

/// The statements a reconciliation prints, read back from the documents saved.
class TestStatements : public QObject, protected ReportFixture
{
    Q_OBJECT

private slots:
    void init();
    void everyKindReadsBack_data();
    void everyKindReadsBack();
    void byNumberOneRecord();
    void invoiceAddsCurrenciesPerDocumentAndPartner();
    void writeOffStatementsOnePerPartner();
    void moreThanFivePartnersGoIntoOneFolder();
    void fullDiskStopsTheStatements_data();
    void fullDiskStopsTheStatements();
    void fromTheWindowsDataSets();
    void writeOffStateFromTheDatabase_data() { TestDb::addBackendRows(); }
    void writeOffStateFromTheDatabase();

private:
    // Always prints the period 2026/11/01 to 2026/11/30, which is what kPeriod expects in the
    // header.
    void print(RecordTable& statement, RecordTable& currencies, int kind,
               ReportProgress* progress = nullptr)
    {
        m_reports->PrintReconciliation(statement, currencies, "2026/11/01", "2026/11/30", kind,
                                       progress);
    }
    /// The body and page-header texts of a saved document.
    static WordTable bodyOf(WordDocument& document, const QString& path)
    {
        QString error;
        // A failed open only logs the error, so the comparisons that follow are what fail the
        // test.
        if (!document.open(path, &error))
            qWarning("%s", qPrintable(error));
        // Table 1 is the body. Header texts are read separately through headerTable.
        return document.table(1);
    }
};

void TestStatements::init()
{
    startReports(clerk());
}

void TestStatements::everyKindReadsBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    /// Cells as {row, column, text}.
    QTest::addColumn<QVariantList>("cells");

    // Row 1 is the heading. Rows 2 and 3 are the two documents, and row 4 holds the totals: 1200 −
    // 200 = 1,000 and quantity 3 − 1 = 2. Row 5 has the total in capital numerals and row 6 the
    // signature. The currency cell of each document lists its own matching entry.
    const QVariantList byNumber = {QVariantList{2, 1, "1"},
                                   QVariantList{2, 2, "進貨 101"},
                                   QVariantList{2, 3, "2026/11/02"},
                                   QVariantList{2, 4, "1,200"},
                                   QVariantList{2, 5, "3"},
                                   QVariantList{2, 6, "V001"},
                                   QVariantList{2, 7, "書商V001"},
                                   QVariantList{2, 8, "02-V001"},
                                   QVariantList{2, 9, "NT$ 1,200.00 ; "},
                                   QVariantList{3, 2, "退出 102"},
                                   QVariantList{3, 4, "-200"},
                                   QVariantList{3, 9, "NT$ -200.00 ; "},
                                   QVariantList{4, 2, "1,000"},
                                   QVariantList{4, 3, "2"},
                                   QVariantList{5, 2, "壹仟"},
                                   QVariantList{6, 2, "王小明"}};
    // One partner row carries the gross 1,200 and quantity 3, with the return's −200 on row 3. Its
    // currency cell comes from the single partner-keyed entry of 1000, not from the documents.
    const QVariantList summary = {QVariantList{2, 1, "1"},
                                  QVariantList{2, 2, "V001"},
                                  QVariantList{2, 3, "書商V001"},
                                  QVariantList{2, 4, "02-V001"},
                                  QVariantList{2, 5, "1,200"},
                                  QVariantList{2, 6, "3"},
                                  QVariantList{2, 7, "NT$ 1,000.00 ; "},
                                  QVariantList{3, 5, "-200"},
                                  QVariantList{4, 2, "1,000"},
                                  QVariantList{4, 3, "2"},
                                  QVariantList{5, 2, "壹仟"},
                                  QVariantList{6, 2, "王小明"}};
    // Same shape as the summary, but with no quantity or currency column checked.
    const QVariantList writeOffSummary = {
        QVariantList{2, 1, "1"},       QVariantList{2, 2, "V001"},  QVariantList{2, 3, "書商V001"},
        QVariantList{2, 4, "02-V001"}, QVariantList{2, 5, "1,200"}, QVariantList{3, 5, "-200"},
        QVariantList{4, 2, "1,000"},   QVariantList{5, 2, "壹仟"},  QVariantList{6, 2, "王小明"}};
    // Row 1 holds the partner's number and name, address and telephone on three lines. Document
    // rows start at row 3 with kind and number joined without a blank. The totals row writes
    // currencies as "NT $" with a blank, unlike the document rows.
    const QVariantList invoice = {QVariantList{1, 2, "V001 書商V001\n台北市V001號\n02-V001"},
                                  QVariantList{3, 1, "1"},
                                  QVariantList{3, 2, "進貨101"},
                                  QVariantList{3, 3, "2026/11/02"},
                                  QVariantList{3, 4, "1,200"},
                                  QVariantList{3, 5, "NT$ 1,200.00 ; "},
                                  QVariantList{4, 1, "2"},
                                  QVariantList{4, 2, "退出102"},
                                  QVariantList{4, 4, "-200"},
                                  QVariantList{4, 5, "NT$ -200.00 ; "},
                                  QVariantList{5, 2, "1,000"},
                                  QVariantList{5, 3, "NT $ 1,000.00 ; "},
                                  QVariantList{6, 2, "壹仟"},
                                  QVariantList{7, 2, "王小明"}};
    // Both statement rows have a null complete flag, so column 6 stays empty. Row 5 subtotals the
    // documents to 1,000 and row 6 repeats it as the overall total.
    const QVariantList writeOff = {QVariantList{1, 2, "V001 書商V001\n台北市V001號\n02-V001"},
                                   QVariantList{3, 1, "1"},
                                   QVariantList{3, 2, "進貨 101"},
                                   QVariantList{3, 3, "2026/11/02"},
                                   QVariantList{3, 4, "1,200"},
                                   QVariantList{3, 6, ""},
                                   QVariantList{4, 1, "2"},
                                   QVariantList{4, 2, "退出 102"},
                                   QVariantList{4, 4, "-200"},
                                   QVariantList{5, 5, "1,000"},
                                   QVariantList{6, 3, "1,000"},
                                   QVariantList{7, 2, "壹仟"},
                                   QVariantList{8, 2, "王小明"}};

    // The third value is the expected body row count: 6 for most layouts, 7 for the invoice layout
    // and 8 for the write-off statements.
    QTest::newRow("0_purchases_by_number") << 0 << "採購對帳表" << 6 << byNumber;
    QTest::newRow("1_purchases_by_supplier") << 1 << "採購對帳表" << 6 << summary;
    QTest::newRow("2_receipts_by_number") << 2 << "進貨對帳表" << 6 << byNumber;
    QTest::newRow("3_receipts_by_invoice") << 3 << "進貨對帳單" << 7 << invoice;
    QTest::newRow("4_receipts_supplier_totals") << 4 << "進貨對帳表" << 6 << summary;
    QTest::newRow("5_receipts_supplier_write_off") << 5 << "應付帳款對帳單" << 8 << writeOff;
    QTest::newRow("6_receipts_write_off_totals") << 6 << "應付帳款對帳表" << 6 << writeOffSummary;
    QTest::newRow("7_shipments_by_number") << 7 << "出貨對帳表" << 6 << byNumber;
    QTest::newRow("8_shipments_customer_totals") << 8 << "出貨對帳表" << 6 << summary;
    QTest::newRow("9_shipments_customer_write_off") << 9 << "應收帳款對帳單" << 8 << writeOff;
    QTest::newRow("10_shipments_write_off_totals")
        << 10 << "應收帳款對帳表" << 6 << writeOffSummary;
}

void TestStatements::everyKindReadsBack()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(int, rows);
    QFETCH(QVariantList, cells);
    // Two documents of one partner: a receipt of 1200 for 3 copies and a return of −200 for −1,
    // giving totals of 1,000 and 2.
    RecordTable statement =
        statementOf({statementRow("進貨", 101, "2026/11/02", "V001", 1200, "NT", 1200, 3),
                     statementRow("退出", 102, "2026/11/05", "V001", -200, "NT", -200, -1)});
    // Summary kinds match by partner, the others by kind, number and partner; neither meets
    // the other's rows.
    RecordTable currencies =
        kind == 1 || kind == 4 || kind == 8
            ? RecordTable({"aNo", "Ori_cr", "SumPrice"}, {{"V001", "NT", 1000}})
            : RecordTable({"UKind", "PNo", "aNo", "Ori_cr", "sumprice"},
                          {{"進貨", 101, "V001", "NT", 1200}, {"退出", 102, "V001", "NT", -200}});
    ProgressRecorder progress;
    MessageRecorder messages;
    print(statement, currencies, kind, &progress);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(m_desktop.opened.size(), 1);
    // The maximum is the statement's two rows. The position must reach it and end back at 0.
    QCOMPARE(progress.maximum, 2);
    QVERIFY(progress.positions.contains(2));
    QCOMPARE(progress.positions.last(), 0);

    WordDocument* document = openLast();
    const QString header = document->headerTable().text(1, 2);
    QVERIFY2(header.contains(kPeriod), qPrintable(header));
    // Some layouts put the title in the header's first cell, others in the same cell as the
    // period, so either is accepted.
    QVERIFY2(document->headerTable().text(1, 1).contains(title) || header.contains(title),
             qPrintable(header));
    WordTable body = document->table(1);
    QCOMPARE(body.rowCount(), rows);
    for (const QVariant& cell : cells) {
        const QVariantList c = cell.toList();
        // Each expected cell is compared as text, including trailing "; " and blanks.
        QCOMPARE(body.text(c.at(0).toInt(), c.at(1).toInt()), c.at(2).toString());
    }
}

void TestStatements::byNumberOneRecord()
{
    // A return: the total is negative, its numerals start with 負; the amount is rounded.
    RecordTable statement =
        statementOf({statementRow("退回", 7, "2026/11/03", "A0002", -1234.4, "NT", 0, -4)});
    // Only the second and third entries match kind 退回, number 7 and partner A0002. The 出貨 entry
    // differs by kind and the A0009 entry by partner, so the cell lists NT −634.40 and then US
    // −20.00.
    RecordTable currencies({"UKind", "PNo", "aNo", "Ori_cr", "sumprice"},
                           {{"出貨", 7, "A0002", "NT", 99},
                            {"退回", 7, "A0002", "NT", -634.4},
                            {"退回", 7, "A0002", "US", -20},
                            {"退回", 7, "A0009", "US", -1}});
    MessageRecorder messages;
    print(statement, currencies, 7);
    QCOMPARE(messages.texts(), QStringList());
    WordTable body = openLast()->table(1);
    QCOMPARE(body.rowCount(), 5);
    QCOMPARE(body.text(2, 2), "退回 7");
    // −1234.4 is rounded to −1,234, both on the document row and in the total.
    QCOMPARE(body.text(2, 4), "-1,234");
    QCOMPARE(body.text(2, 9), "NT$ -634.40 ; US$ -20.00 ; ");
    QCOMPARE(body.text(3, 2), "-1,234");
    QCOMPARE(body.text(3, 3), "-4");
    QCOMPARE(body.text(4, 2), "負壹仟貳佰參拾肆");
    QCOMPARE(body.text(5, 2), "王小明");
    // Kind 7's file name starts with its layout name and the branch C0.
    QVERIFY(QFileInfo(m_reports->LastDocument()).fileName().startsWith("出貨對帳（編號）_C0_"));
}

void TestStatements::invoiceAddsCurrenciesPerDocumentAndPartner()
{
    // Document 101 in US dollars only, 102 in both currencies on one row; the partner's totals
    // list NT before US and keep every digit of a long amount.
    RecordTable statement = statementOf({
        statementRow("進貨", 101, "2026/11/02", "V001", 370370367, "US", 12345678.90),
        statementRow("進貨", 102, "2026/11/09", "V001", 300, "NT", 300),
        statementRow("進貨", 102, "2026/11/09", "V001", 30000, "US", 1000),
    });
    // The currency table is empty, so the invoice layout takes each row's own currency and amount
    // from the statement: document 101 shows US 12,345,678.90.
    RecordTable none;
    MessageRecorder messages;
    print(statement, none, 3);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(m_desktop.opened.size(), 1);
    QVERIFY(QFileInfo(m_desktop.opened.first()).fileName().startsWith("進貨對帳（發票）_C0_V001_"));
    WordDocument* document = openLast();
    const QString header = document->headerTable().text(1, 2);
    QVERIFY2(header.startsWith("禾嶼圖書出版社"), qPrintable(header));
    // The header begins with the company's name and ends with its telephone, fax and then the
    // period line.
    QVERIFY2(header.endsWith("Tel:02-1111 Fax:02-2222\n" + kPeriod), qPrintable(header));
    WordTable body = document->table(1);
    QCOMPARE(body.rowCount(), 7);
    QCOMPARE(body.text(3, 2), "進貨101");
    QCOMPARE(body.text(3, 4), "370,370,367");
    QCOMPARE(body.text(3, 5), "US$ 12,345,678.90 ; ");
    QCOMPARE(body.text(4, 1), "2");
    QCOMPARE(body.text(4, 2), "進貨102");
    QCOMPARE(body.text(4, 3), "2026/11/09");
    // Document 102's two rows merge into one: 300 + 30000 = 30,300, with both currencies in one
    // cell, NT first.
    QCOMPARE(body.text(4, 4), "30,300");
    QCOMPARE(body.text(4, 5), "NT$ 300.00 ; US$ 1,000.00 ; ");
    // 370,370,367 + 30,300 = 370,400,667. In US, 12,345,678.90 + 1,000 = 12,346,678.90, with every
    // digit kept.
    QCOMPARE(body.text(5, 2), "370,400,667");
    QCOMPARE(body.text(5, 3), "NT $ 300.00 ; US $ 12,346,678.90 ; ");
    // Compared with ChineseNumerals::capital of the same total rather than with a literal.
    QCOMPARE(body.text(6, 2), office::ChineseNumerals::capital(370400667));
    QCOMPARE(body.text(7, 2), "王小明");
}

void TestStatements::writeOffStatementsOnePerPartner()
{
    // V001: two documents open in an earlier write-off, then one of the period. V002 has
    // earlier documents only and comes before V003, whose document is of the period: V002's
    // statement must not take V003's row as its own period part. SQLite gives 0 for false.
    const QVariant open = false;
    RecordTable statement = statementOf({
        statementRow("進貨", 101, "2026/10/02", "V001", 500, "NT", 0, 1, open),
        statementRow("退出", 102, "2026/10/09", "V001", 700, "NT", 0, 1, open),
        statementRow("進貨", 110, "2026/11/12", "V001", 1000),
        statementRow("進貨", 103, "2026/10/15", "V002", 400, "NT", 0, 1, 0),
        statementRow("進貨", 111, "2026/11/20", "V003", 250),
    });
    RecordTable none;
    ProgressRecorder progress;
    MessageRecorder messages;
    print(statement, none, 5, &progress);
    QCOMPARE(messages.texts(), QStringList());
    // The maximum counts the five statement rows, not the three partners.
    QCOMPARE(progress.maximum, 5);
    QVERIFY(progress.positions.contains(5));
    QCOMPARE(progress.positions.last(), 0);
    // One document per partner, handed over in partner order V001, V002, V003.
    QCOMPARE(m_desktop.opened.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(QFileInfo(m_desktop.opened.at(i))
                     .fileName()
                     .startsWith(QStringLiteral("進貨對帳（供應商沖銷）_C0_V00%1_").arg(i + 1)),
                 qPrintable(m_desktop.opened.at(i)));
    // LastDocument is the last partner's document.
    QCOMPARE(m_reports->LastDocument(), m_desktop.opened.last());

    WordDocument first;
    WordTable body = bodyOf(first, m_desktop.opened.at(0));
    // V001: the earlier open documents at rows 3 and 4 are marked unpaid, and row 5 subtotals
    // them, 500 + 700 = 1,200. Row 6 is the period's document, numbered 3 so the count continues.
    // Row 7 subtotals it to 1,000, and row 8 gives the total 2,200.
    QCOMPARE(body.rowCount(), 10);
    QCOMPARE(body.text(1, 2), "V001 書商V001\n台北市V001號\n02-V001");
    QCOMPARE(body.text(3, 2), "進貨 101");
    QCOMPARE(body.text(3, 6), "(前期未付)");
    QCOMPARE(body.text(4, 1), "2");
    QCOMPARE(body.text(4, 2), "退出 102");
    QCOMPARE(body.text(4, 4), "700");
    QCOMPARE(body.text(4, 6), "(前期未付)");
    QCOMPARE(body.text(5, 2), "");
    QCOMPARE(body.text(5, 5), "1,200");
    QCOMPARE(body.text(6, 1), "3");
    QCOMPARE(body.text(6, 2), "進貨 110");
    QCOMPARE(body.text(6, 3), "2026/11/12");
    QCOMPARE(body.text(6, 6), "");
    QCOMPARE(body.text(7, 5), "1,000");
    QCOMPARE(body.text(8, 3), "2,200");
    QCOMPARE(body.text(9, 2), "貳仟貳佰");
    // Only the last partner's document carries the clerk's signature; the earlier ones leave that
    // row empty.
    QCOMPARE(body.text(10, 2), "");
    QVERIFY(first.headerTable().text(1, 2).contains(kPeriod));

    WordDocument second;
    body = bodyOf(second, m_desktop.opened.at(1));
    // V002 has no period part, so it has only 7 rows: its earlier document, the subtotal 400 and
    // the total 400. V003's row must not appear here.
    QCOMPARE(body.rowCount(), 7);
    QCOMPARE(body.text(3, 2), "進貨 103");
    QCOMPARE(body.text(3, 6), "(前期未付)");
    QCOMPARE(body.text(4, 5), "400");
    QCOMPARE(body.text(5, 3), "400");
    QCOMPARE(body.text(6, 2), "肆佰");
    QCOMPARE(body.text(7, 2), "");

    WordDocument third;
    body = bodyOf(third, m_desktop.opened.at(2));
    QCOMPARE(body.rowCount(), 7);
    // V003 numbers its rows from 1 again and is signed as the last document.
    QCOMPARE(body.text(3, 1), "1");
    QCOMPARE(body.text(3, 2), "進貨 111");
    QCOMPARE(body.text(3, 6), "");
    QCOMPARE(body.text(4, 5), "250");
    QCOMPARE(body.text(5, 3), "250");
    QCOMPARE(body.text(6, 2), "貳佰伍拾");
    QCOMPARE(body.text(7, 2), "王小明");
}

void TestStatements::moreThanFivePartnersGoIntoOneFolder()
{
    // Six partners, one more than five. The slash in the last one becomes an underscore in its
    // file name.
    const QStringList partners = {"A0001", "A0002", "A0003", "A0004", "A0005", "A0006/7"};
    QList<QVariantList> rows;
    for (const QString& partner : partners)
        rows.append(statementRow("出貨", 200 + int(rows.size()), "2026/11/02", partner, 100));
    RecordTable statement = statementOf(rows);
    RecordTable none;
    const QString output = m_out.filePath("many-partners");
    m_reports->SetOutputFolder(output);
    MessageRecorder messages;
    print(statement, none, 9);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(m_desktop.opened.size(), 1);
    const QFileInfo folder(m_desktop.opened.first());
    // Above five partners, the desktop is handed one folder instead of the documents.
    QVERIFY(folder.isDir());
    QCOMPARE(folder.absolutePath(), QFileInfo(output).absoluteFilePath());
    QVERIFY(folder.fileName().startsWith("出貨對帳（客戶沖銷）_C0_"));
    // Sorted by name, the files follow the partner order because they share a prefix and the
    // partner numbers sort in order.
    const QStringList files = QDir(folder.absoluteFilePath()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 6);
    for (qsizetype i = 0; i < partners.size(); ++i) {
        const QString safe = QString(partners.at(i)).replace('/', '_');
        QVERIFY2(files.at(i).startsWith("出貨對帳（客戶沖銷）_C0_" + safe + "_"),
                 qPrintable(files.at(i)));
    }
    // Only the statements are in the output folder's new folder, nothing beside it.
    QCOMPARE(QDir(output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    WordDocument last;
    WordTable body = bodyOf(last, m_reports->LastDocument());
    QCOMPARE(QFileInfo(m_reports->LastDocument()).absolutePath(), folder.absoluteFilePath());
    // The partner cell keeps the slash; only the file name replaces it.
    QCOMPARE(body.text(1, 2).section('\n', 0, 0), "A0006/7 書商A0006/7");
    QCOMPARE(body.text(7, 2), "王小明");
    WordDocument earlier;
    body = bodyOf(earlier, QDir(folder.absoluteFilePath()).filePath(files.first()));
    QCOMPARE(body.text(1, 2).section('\n', 0, 0), "A0001 書商A0001");
    // As in the write-off test, only the last document is signed.
    QCOMPARE(body.text(7, 2), "");
}

void TestStatements::fullDiskStopsTheStatements_data()
{
    QTest::addColumn<int>("partners");
    QTest::newRow("one_document_each") << 3;
    QTest::newRow("documents_in_a_folder") << 6;
}

void TestStatements::fullDiskStopsTheStatements()
{
    QFETCH(int, partners);
    QList<QVariantList> rows;
    for (int i = 1; i <= partners; ++i)
        rows.append(statementRow("出貨", 200 + i, "2026/11/02", QString("A%1").arg(i), 100));
    RecordTable statement = statementOf(rows);
    RecordTable none;
    const QString output = m_out.filePath(QString("full-disk-%1").arg(partners));
    m_reports->SetOutputFolder(output);
    MessageRecorder messages;
    {
        // The fault holds only inside this scope. If it cannot be set up here, the test is skipped
        // with the reason.
        FileFault made(FileFault::Kind::DiskFull, output);
        if (!made.notMade().isEmpty())
            QSKIP(qPrintable(made.notMade()));
        print(statement, none, 9);
    }
    // Told once why, then stopped: nothing handed over as done, no cut document left.
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().startsWith("無法寫入") && messages.last().endsWith("：磁碟空間不足"),
             qPrintable(messages.last()));
    QCOMPARE(m_desktop.opened, QStringList());
    // Subfolders and hidden files are searched too, so no file of any kind may remain under the
    // output folder.
    QDirIterator files(output, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
}

void TestStatements::fromTheWindowsDataSets()
{
    // The window's CompDS and CompORIDS: names in any letter case, controls given back and the
    // rows the window showed kept.
    TDataSet statement(m_main->MainADOCon, "CompDS");
    // The field names are lower case. This set has no aAdd, ori_cr or sumprice, so the currency
    // cells must come from the currencies set.
    statement.loadRows({"ukind", "pno", "edate", "ntprice", "sumqty", "ano", "aname", "atel"},
                       {{"出貨", 31, QDate(2026, 11, 4), 880, 2, "A0002", "晨光書店", "02-1"},
                        {"出貨", 32, QDate(2026, 11, 6), 120, 1, "A0003", "遠山書局", "04-1"}});
    TDataSet currencies(m_main->MainADOCon, "CompORIDS");
    currencies.loadRows({"ukind", "pno", "ano", "ori_cr", "sumprice"},
                        {{"出貨", 31, "A0002", "US", 27.5}, {"出貨", 32, "A0003", "NT", 120}});
    // Both sets are moved to record 1 so the test can check that printing leaves that position
    // where it was.
    statement.moveTo(1);
    currencies.moveTo(1);
    MessageRecorder messages;
    m_reports->PrintReconciliation(statement, currencies, "2026/11/01", "2026/11/30", 7, nullptr);
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(!statement.controlsDisabled());
    QVERIFY(!currencies.controlsDisabled());
    QCOMPARE(statement.recNo(), 1);
    QCOMPARE(currencies.recNo(), 1);
    WordTable body = openLast()->table(1);
    QCOMPARE(body.text(2, 2), "出貨 31");
    QCOMPARE(body.text(2, 9), "US$ 27.50 ; ");
    QCOMPARE(body.text(3, 9), "NT$ 120.00 ; ");
    // 880 + 120 = 1,000.
    QCOMPARE(body.text(4, 2), "1,000");

    // The per-partner layouts never read the currencies, which the window leaves closed.
    TDataSet writeOff(m_main->MainADOCon, "CompDS");
    writeOff.loadRows(
        {"ukind", "pno", "edate", "ano", "aname", "atel", "aadd", "ntprice", "ecomplete"},
        {{"出貨", 31, QDate(2026, 11, 4), "A0002", "晨光書店", "02-1", "台北市", 880, QVariant()}});
    // Created with no rows loaded; kind 9 must print without reading it.
    TDataSet closed(m_main->MainADOCon, "CompORIDS");
    m_reports->PrintReconciliation(writeOff, closed, "2026/11/01", "2026/11/30", 9, nullptr);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(openLast()->table(1).text(5, 3), "880");
}

void TestStatements::writeOffStateFromTheDatabase()
{
    // Open in a write-off (false) and in none (NULL) as each backend returns a boolean column.
    QFETCH(Backend, backend);
    // Skipped when this backend has no test server.
    auto db = TestDb::create(backend);
    if (!db)
        QSKIP("no test server");
    auto con = db->connect("statements");
    QSqlQuery created(con->database());
    VERIFY_SQL(created, created.exec("CREATE TABLE wo_state (aNo VARCHAR(10), PNo INTEGER, "
                                     "NTPrice NUMERIC(12,2), EComplete BOOLEAN)"));
    for (const QVariantList& values :
         {QVariantList{"V001", 1, 500, false}, QVariantList{"V001", 2, 300, QVariant()}}) {
        QSqlQuery inserted = TestDb::exec(
            *con, "INSERT INTO wo_state (aNo, PNo, NTPrice, EComplete) VALUES (?, ?, ?, ?)",
            values);
        VERIFY_SQL(inserted, inserted.isActive());
    }
    // NULL-flag rows are sorted after flagged ones explicitly, because backends differ in where
    // they put NULL. PNo 1 (false) therefore becomes the earlier unpaid document and PNo 2 the
    // period's.
    QSqlQuery rows = TestDb::exec(
        *con, "SELECT '進貨' AS UKind, PNo, CAST(NULL AS DATE) AS EDate, aNo, 'n' AS aName, "
              "'t' AS aTel, 'a' AS aAdd, NTPrice, EComplete FROM wo_state "
              "ORDER BY aNo, CASE WHEN EComplete IS NULL THEN 1 ELSE 0 END, PNo");
    VERIFY_SQL(rows, rows.isActive());
    RecordTable statement = RecordTable::fromQuery(rows);
    RecordTable none;
    MessageRecorder messages;
    print(statement, none, 5);
    QCOMPARE(messages.texts(), QStringList());
    WordTable body = openLast()->table(1);
    // The false flag, whether it comes back as a boolean or as 0, gives the unpaid marker. The
    // NULL flag leaves the cell empty.
    QCOMPARE(body.text(3, 6), "(前期未付)");
    QCOMPARE(body.text(4, 5), "500");
    QCOMPARE(body.text(5, 2), "進貨 2");
    QCOMPARE(body.text(5, 6), "");
    QCOMPARE(body.text(6, 5), "300");
    // 500 + 300 = 800.
    QCOMPARE(body.text(7, 3), "800");
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
