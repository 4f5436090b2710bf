/*
 * Prints customer labels, book labels and envelopes through the TReportDM that ReportFixture
 * starts for a fixed clerk account. Each test opens the newest Word document with
 * office::WordDocument and checks cell texts, table sizes, progress positions and messages. Inputs
 * are either RecordTables built here or TDataSets loaded with rows; for datasets the tests also
 * check that the current row and the controls come back after printing. Customer labels sit two
 * per table row band of three rows, or six when kind 2 adds number and name. Book labels sit four
 * per band of four rows.
 */
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "data/Big5.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "master/TCustPntFrm.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/WordDocument.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReportFakes.h"

using office::WordDocument;
using office::WordTable;

namespace {

// The area fields become the sender line on each label and the return block on the envelope.
UserAccount clerk()
{
    UserAccount a;
    a.code = "U01";
    a.name = "王小明";
    a.area = "C0";
    a.areaName = "禾嶼圖書出版社";
    a.areaAddress = "台北市中正區重慶南路一段10號";
    a.areaTel = "02-1111";
    a.areaFax = "02-2222";
    a.areaEMail = "hq@heyu.example.tw";
    return a;
}

// The sender cell holds the area address, then \v (the line break inside a Word cell's text), then
// the area name in brackets.
const QString kSender = QStringLiteral("台北市中正區重慶南路一段10號\v(禾嶼圖書出版社)");

// Customer numbers are padded to four digits, so customer 1 is A0001. A count of 0 gives a table
// with columns but no rows.
RecordTable customers(int count)
{
    RecordTable table({"CustNo", "CustName", "Contact", "CAddress"}, {});
    for (int i = 1; i <= count; ++i)
        table.append({QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')),
                      QStringLiteral("書店%1").arg(i), QStringLiteral("聯絡人%1").arg(i),
                      QStringLiteral("地址%1").arg(i)});
    return table;
}

const QStringList kLineColumns = {"BookNo", "BookName", "Author", "BPublisher",
                                  "VNo",    "NTPrice",  "FPrice", "Qty"};

QVariantList bookLine(const QString& bookNo, int qty, const QString& name = "島嶼的風",
                      const QString& author = "林清遠", const QString& publisher = "禾嶼圖書",
                      const QString& vNo = "V001")
{
    // Each line has NT price 480 and foreign price 12.5. Quantity is the last column, which
    // decides how many labels the line prints.
    return {bookNo, name, author, publisher, vNo, 480, 12.5, qty};
}

} // namespace

class TestLabels : public QObject, protected ReportFixture
{
    Q_OBJECT

private slots:
    void init();
    void singleCustomerCopies_data();
    void singleCustomerCopies();
    void everyCustomer_data();
    void everyCustomer();
    void emptyListMakesNoDocument_data();
    void emptyListMakesNoDocument();
    void labelDialogOnEmptyList();
    void numberedLabelsLackingNumber();
    void numberedLabelsFromDataSet();
    void bookLabelsFollowSelection();
    void bookLabelTexts_data();
    void bookLabelTexts();
    void bookLabelsFromDataSet();
    void envelope_data();
    void envelope();
    void envelopeCopies();

private:
    /// Left (false) or right label of label row @p top: sender, address, name.
    static QStringList label(const WordTable& table, int top, bool right)
    {
        // The sender and address rows have two cells, but the name row has three, so the right
        // label's name is in column 3. For example, top 1 on the right reads (1,2), (2,2) and
        // (3,3).
        return {table.text(top, right ? 2 : 1), table.text(top + 1, right ? 2 : 1),
                table.text(top + 2, right ? 3 : 1)};
    }
    static QStringList expectedLabel(int customer)
    {
        // The name cell is the customer name and the contact joined by one space.
        return {kSender, QStringLiteral("To:\v地址%1").arg(customer),
                QStringLiteral("書店%1 聯絡人%1").arg(customer)};
    }
};

void TestLabels::init()
{
    // Each test gets a fresh report module and output folder from the fixture.
    startReports(clerk());
}

void TestLabels::singleCustomerCopies_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("labelRows");
    // Copies fill label rows two at a time, so c copies take ceil(c/2) rows. Five copies take 3
    // rows, and since every row with more than one copy is checked full on both sides, six labels
    // are printed.
    QTest::newRow("one_copy_left_only") << 1 << 1;
    QTest::newRow("two_copies_one_row") << 2 << 1;
    QTest::newRow("four_copies_two_rows") << 4 << 2;
    QTest::newRow("five_copies_print_six") << 5 << 3;
}

void TestLabels::singleCustomerCopies()
{
    QFETCH(int, copies);
    QFETCH(int, labelRows);
    // The window's current customer: the second row, not the first.
    RecordTable list = customers(2);
    list.first();
    list.next();
    MessageRecorder messages;
    m_reports->PrintCustomerLabels(list, nullptr, copies, 0);
    QCOMPARE(messages.texts(), QStringList());
    WordDocument* doc = openLast();
    QCOMPARE(doc->tableCount(), 1);
    WordTable table = doc->table(1);
    QCOMPARE(table.rowCount(), 3 * labelRows);
    for (int k = 0; k < labelRows; ++k) {
        QCOMPARE(label(table, 3 * k + 1, false), expectedLabel(2));
        if (copies > 1)
            QCOMPARE(label(table, 3 * k + 1, true), expectedLabel(2));
        else
            QCOMPARE(label(table, 1, true), QStringList(3, QString()));
    }
}

void TestLabels::everyCustomer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rowsPerLabel");
    // Kind 1 uses three table rows per label row, and kind 2 uses six.
    QTest::newRow("kind1_three_customers") << 1 << 3 << 3;
    QTest::newRow("kind1_one_customer") << 1 << 1 << 3;
    QTest::newRow("kind2_three_customers") << 2 << 3 << 6;
    QTest::newRow("kind2_four_customers") << 2 << 4 << 6;
}

void TestLabels::emptyListMakesNoDocument_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("current_customer") << 0;
    QTest::newRow("every_customer") << 1;
    QTest::newRow("numbered") << 2;
}

void TestLabels::emptyListMakesNoDocument()
{
    QFETCH(int, kind);
    RecordTable list = customers(0);
    const QStringList before = QDir(m_out.path()).entryList(QDir::Files);
    MessageRecorder messages;
    // Each kind with an empty list shows only the information message. No file is written and
    // nothing is opened.
    m_reports->PrintCustomerLabels(list, nullptr, 2, kind);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("沒有可列印的資料")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Information);
    QVERIFY(m_reports->LastDocument().isEmpty());
    QCOMPARE(QDir(m_out.path()).entryList(QDir::Files), before);
    QVERIFY(m_desktop.opened.isEmpty());
}

void TestLabels::labelDialogOnEmptyList()
{
    // The customer window's label dialog after a search that found nobody.
    TDataSet list(m_main->MainADOCon, "CustomerDS");
    // Loading zero rows leaves the dataset as a search that found nobody.
    QVERIFY(list.loadRows({"CustNo", "CustName", "Contact", "CAddress"}, {}));
    const QStringList before = QDir(m_out.path()).entryList(QDir::Files);
    MessageRecorder messages;
    TCustPntFrm dialog(m_reports.get(), list);
    // The copies box is set to 4 before OK, so the empty check has to stop a print that asked for
    // copies.
    dialog.findChild<QSpinBox*>("SpinEdit1")->setValue(4);
    QTest::mouseClick(dialog.findChild<QPushButton*>("OKBitBtn"), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("沒有可列印的資料")});
    QCOMPARE(QDir(m_out.path()).entryList(QDir::Files), before);
    QVERIFY(m_desktop.opened.isEmpty());
}

void TestLabels::everyCustomer()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(int, rowsPerLabel);
    RecordTable list = customers(count);
    ProgressRecorder progress;
    MessageRecorder messages;
    m_reports->PrintCustomerLabels(list, &progress, 1, kind);
    QCOMPARE(messages.texts(), QStringList());
    // Progress runs up to count, reaching count itself when there are customers, and ends back at
    // 0.
    QCOMPARE(progress.maximum, count);
    QCOMPARE(progress.positions.last(), 0);
    if (count)
        QVERIFY(progress.positions.contains(count));

    WordDocument* doc = openLast();
    QCOMPARE(doc->tableCount(), 1);
    WordTable table = doc->table(1);
    // Label rows are ceil(count/2), but never fewer than 1. For example, 3 customers take 2 rows,
    // and 1 customer takes 1.
    const int labelRows = qMax(1, (count + 1) / 2);
    QCOMPARE(table.rowCount(), rowsPerLabel * labelRows);
    for (int i = 0; i < count; ++i) {
        // For example, with kind 2 and i = 3 (the fourth customer), top = 1*6+1 = 7 and the label
        // is on the right. Its number is then at (11,3) and its name at (11,4).
        const int top = (i / 2) * rowsPerLabel + 1;
        const bool right = i % 2 == 1;
        QCOMPARE(label(table, top, right), expectedLabel(i + 1));
        if (kind == 2) {
            // The fifth row of a numbered label has four cells: number and name for the left
            // label, then for the right.
            QCOMPARE(table.text(top + 4, right ? 3 : 1),
                     QStringLiteral("編號：A%1").arg(i + 1, 4, 10, QLatin1Char('0')));
            QCOMPARE(table.text(top + 4, right ? 4 : 2), QStringLiteral("姓名：書店%1").arg(i + 1));
        }
    }
    // An odd count leaves the right label of the last row as the template has it.
    if (count % 2 == 1)
        QCOMPARE(label(table, (labelRows - 1) * rowsPerLabel + 1, true), QStringList(3, QString()));
}

void TestLabels::numberedLabelsLackingNumber()
{
    // A list without customer numbers fails at the first number; the label so far stays.
    RecordTable list({"CustName", "Contact", "CAddress"},
                     {{"書店1", "聯絡人1", "地址1"}, {"書店2", "聯絡人2", "地址2"}});
    ProgressRecorder progress;
    MessageRecorder messages;
    m_reports->PrintCustomerLabels(list, &progress, 1, 2);
    // Printing stops at the message naming the missing CustNo column. The document is still
    // opened, with the first label's address part written and its number cell blank.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("找不到欄位：CustNo")});
    QCOMPARE(progress.positions.last(), 0);
    QCOMPARE(m_desktop.opened.size(), 1);
    WordTable table = openLast()->table(1);
    QCOMPARE(label(table, 1, false), expectedLabel(1));
    QCOMPARE(table.text(5, 1), QString());
    QCOMPARE(label(table, 1, true), QStringList(3, QString()));
}

void TestLabels::numberedLabelsFromDataSet()
{
    // The customer window's list: every row once, controls given back, current row kept.
    TDataSet list(m_main->MainADOCon, "CustomerDS");
    // The column names are lower case here, while the RecordTable tests use CustNo and the like.
    // The print still finds the fields.
    list.loadRows({"custno", "custname", "contact", "caddress", "wdate"},
                  {{"A0001", "書店1", "聯絡人1", "地址1", QDate(2026, 1, 1)},
                   {"A0002", "書店2", "聯絡人2", "地址2", QDate(2026, 1, 1)},
                   {"A0003", "書店3", "聯絡人3", "地址3", QDate(2026, 1, 1)}});
    list.moveTo(2);
    MessageRecorder messages;
    m_reports->PrintCustomerLabels(list, nullptr, 1, 2);
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(!list.controlsDisabled());
    QCOMPARE(list.recNo(), 2);
    WordTable table = openLast()->table(1);
    // Three numbered customers take two label rows of six table rows each, so 12 rows. The third
    // customer's number is at (11,1).
    QCOMPARE(table.rowCount(), 12);
    QCOMPARE(label(table, 1, true), expectedLabel(2));
    QCOMPARE(table.text(11, 1), QStringLiteral("編號：A0003"));
}

void TestLabels::bookLabelsFollowSelection()
{
    // Lines 3 (quantity 2) and 1 (quantity 3) chosen in that order; line 2 is not chosen and
    // line 4 has no quantity: five labels, the fifth opening a second sheet row.
    RecordTable lines(kLineColumns,
                      {bookLine("B1", 3), bookLine("B2", 7), bookLine("B3", 2), bookLine("B4", 0)});
    MessageRecorder messages;
    // The selection indexes lines from 0 and keeps its order: line index 2 (B3, quantity 2), then
    // 0 (B1, quantity 3). Index 3 (B4) has quantity 0 and prints nothing. That is 5 labels in two
    // bands of four rows.
    m_reports->PrintBookLabels(lines, {2, 0, 3}, "NT", "2026/12/11");
    QCOMPARE(messages.texts(), QStringList());
    WordDocument* doc = openLast();
    QCOMPARE(doc->tableCount(), 1);
    WordTable table = doc->table(1);
    QCOMPARE(table.rowCount(), 8);
    const QStringList order = {"B3", "B3", "B1", "B1", "B1"};
    for (int n = 0; n < order.size(); ++n) {
        // Each label has its book number in odd column 2p-1 of its band's first row and the date
        // next to it. For example, n = 4 gives b = 5, p = 1, so the cells are (5,1) and (5,2).
        const int b = 1 + (n / 4) * 4;
        const int p = 1 + n % 4;
        QCOMPARE(table.text(b, 2 * p - 1), order.at(n));
        QCOMPARE(table.text(b, 2 * p), QStringLiteral("2026/12/11"));
    }
    // The second slot of the second band and a cell below the first band stay as the template has
    // them.
    QCOMPARE(table.text(5, 3), QString());
    QCOMPARE(table.text(7, 2), QString());
}

void TestLabels::bookLabelTexts_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<QString>("vNo");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("nameText");
    QTest::addColumn<QString>("authorText");
    QTest::addColumn<QString>("publisherText");
    QTest::addColumn<QString>("vNoText");

    QTest::newRow("nt_short_texts_kept") << "NT"
                                         << " 島嶼的風 "
                                         << " 林清遠 "
                                         << "禾嶼圖書"
                                         << "V001"
                                         << "含稅價NT$480"
                                         << "島嶼的風"
                                         << "林清遠"
                                         << "禾嶼圖書"
                                         << "V001";
    // 40 Chinese characters are 80 bytes: the name keeps 38 of them (76 bytes).
    const QString longName = QString(40, QChar(0x66F8));
    QTest::newRow("us_long_texts_cut")
        << "US" << longName << "歐陽林清遠張"
        << "禾嶼圖書出版社"
        << "VENDOR01"
        << "Tax  US$12.50" << QString(38, QChar(0x66F8)) << "歐陽林清遠"
        << "禾嶼圖書出版"
        << "VENDOR";
    // A cut inside a double-byte character leaves that character out.
    QTest::newRow("cut_inside_a_character") << "HK"
                                            << "Atlas " + longName << "Li 林清遠張"
                                            << "abc禾嶼圖書出版"
                                            << "V12林清"
                                            << "Tax  HK$12.50"
                                            << "Atlas " + QString(35, QChar(0x66F8)) << "Li 林清遠"
                                            << "abc禾嶼圖書"
                                            << "V12林";
}

void TestLabels::bookLabelTexts()
{
    QFETCH(QString, currency);
    QFETCH(QString, name);
    QFETCH(QString, author);
    QFETCH(QString, publisher);
    QFETCH(QString, vNo);
    QFETCH(QString, price);
    QFETCH(QString, nameText);
    QFETCH(QString, authorText);
    QFETCH(QString, publisherText);
    QFETCH(QString, vNoText);
    RecordTable lines(kLineColumns,
                      {bookLine("B1", 1), bookLine("B2", 2, name, author, publisher, vNo)});
    MessageRecorder messages;
    m_reports->PrintBookLabels(lines, {1}, currency, "2026/12/11");
    QCOMPARE(messages.texts(), QStringList());
    WordTable table = openLast()->table(1);
    QCOMPARE(table.rowCount(), 4);
    for (int p = 1; p <= 2; ++p) {
        QCOMPARE(table.text(1, 2 * p - 1), QStringLiteral("B2"));
        QCOMPARE(table.text(2, 2 * p - 1), authorText);
        QCOMPARE(table.text(2, 2 * p), publisherText);
        // The name row has one cell per label, so the name sits in column p. The other rows have
        // two cells per label.
        QCOMPARE(table.text(3, p), nameText);
        QCOMPARE(table.text(4, 2 * p - 1), vNoText);
        QCOMPARE(table.text(4, 2 * p), price);
    }
    QVERIFY(Big5::byteLength(table.text(3, 1)) <= 76);
    QCOMPARE(table.text(3, 3), QString());
}

void TestLabels::bookLabelsFromDataSet()
{
    // The document window's line dataset: its current line stays, controls are given back; a
    // line dataset without supplier numbers fails at the first and keeps what was written.
    TDataSet lines(m_main->MainADOCon, "QuoteDDS");
    // These lines have no VNo column. The first label is written until the supplier number fails,
    // so the price cell after it stays empty.
    lines.loadRows({"bookno", "bookname", "author", "bpublisher", "ntprice", "fprice", "qty"},
                   {{"B1", "島嶼的風", "林清遠", "禾嶼", 480, 12.5, 1},
                    {"B2", "海岸地理", "許文彬", "禾嶼", 680, 20, 1}});
    lines.moveTo(1);
    MessageRecorder messages;
    m_reports->PrintBookLabels(lines, {1}, "NT", "2026/12/11");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("找不到欄位：VNo")});
    QVERIFY(!lines.controlsDisabled());
    QCOMPARE(lines.recNo(), 1);
    QCOMPARE(m_desktop.opened.size(), 1);
    WordTable table = openLast()->table(1);
    QCOMPARE(table.text(1, 1), QStringLiteral("B2"));
    QCOMPARE(table.text(3, 1), QStringLiteral("海岸地理"));
    QCOMPARE(table.text(4, 2), QString());
}

void TestLabels::envelope_data()
{
    QTest::addColumn<int>("mailClass");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("recipient");
    // -1 selects no mail class. The contact is trimmed, and a blank contact leaves only the
    // customer name in the recipient cell.
    QTest::newRow("no_class_chosen") << -1 << "周老闆"
                                     << "周老闆\n晨光書店";
    QTest::newRow("printed_matter") << 0 << " 周老闆 "
                                    << "周老闆\n晨光書店";
    QTest::newRow("express") << 1 << "周老闆"
                             << "周老闆\n晨光書店";
    QTest::newRow("ordinary") << 2 << "周老闆"
                              << "周老闆\n晨光書店";
    QTest::newRow("registered") << 3 << "周老闆"
                                << "周老闆\n晨光書店";
    QTest::newRow("registered_return_receipt_no_contact") << 4 << "  "
                                                          << "晨光書店";
}

void TestLabels::envelope()
{
    QFETCH(int, mailClass);
    QFETCH(QString, contact);
    QFETCH(QString, recipient);
    RecordTable header({"SArea", "PNo", "CustNo"}, {{"C0", 31, "A0002"}});
    RecordTable customer({"CustNo", "CustName", "Contact", "CAddress", "CTel"},
                         {{"A0002", " 晨光書店 ", contact, "台北市羅斯福路三段283號", "02-2362"}});
    ProgressRecorder progress;
    MessageRecorder messages;
    // This call passes the customer table directly. The envelopeCopies test instead lets the
    // report take the customer from CustDS.
    m_reports->PrintEnvelope(header, &progress, 1, mailClass, customer);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(progress.maximum, 1);
    QCOMPARE(progress.positions, (QList<int>{0, 1, 0}));
    WordDocument* doc = openLast();
    QCOMPARE(doc->tableCount(), 1);
    WordTable table = doc->table(1);
    const QStringList classes = {"印刷品", "限時", "平信", "掛號", "雙掛號"};
    // The five mail classes fill column 1, and a mark appears in column 2 only on the chosen
    // class's row.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(table.text(i + 1, 1), classes.at(i));
        QCOMPARE(table.text(i + 1, 2), i == mailClass ? QStringLiteral("＊") : QString());
    }
    // Column 3 holds the sender block, built from the clerk's area name, address, telephone, fax
    // and e-mail.
    QCOMPARE(table.text(1, 3), QStringLiteral("禾嶼圖書出版社"));
    QCOMPARE(table.text(2, 3), QStringLiteral("台北市中正區重慶南路一段10號"));
    QCOMPARE(table.text(3, 3), QStringLiteral("Tel: 02-1111"));
    QCOMPARE(table.text(4, 3), QStringLiteral("Fax: 02-2222"));
    QCOMPARE(table.text(5, 3), QStringLiteral("E-mail: hq@heyu.example.tw"));
    QCOMPARE(table.text(6, 2), QStringLiteral("A0002"));
    QCOMPARE(table.text(7, 2), recipient);
    QCOMPARE(table.text(8, 2), QStringLiteral("台北市羅斯福路三段283號"));
    QCOMPARE(table.text(9, 2), QStringLiteral("02-2362"));
}

void TestLabels::envelopeCopies()
{
    // Three envelopes: three whole forms in one document, each filled; from the shipment
    // window's header, with the customer CustDS holds.
    TDataSet header(m_main->MainADOCon, "ExportDS");
    header.loadRows({"sarea", "pno", "custno"}, {{"C0", 31, "A0002"}});
    m_main->CustDS.loadRows({"custno", "custname", "contact", "caddress", "ctel"},
                            {{"A0002", "晨光書店", "", "台北市", "02-2362"}});
    ProgressRecorder progress;
    MessageRecorder messages;
    // Three copies with class 3 give three tables, each with the mark on row 4.
    m_reports->PrintEnvelope(header, &progress, 3, 3);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(progress.maximum, 3);
    // Progress steps once per envelope and returns to 0 at the end.
    QCOMPARE(progress.positions, (QList<int>{0, 1, 2, 3, 0}));
    WordDocument* doc = openLast();
    QCOMPARE(doc->tableCount(), 3);
    for (int t = 1; t <= 3; ++t) {
        WordTable form = doc->table(t);
        QCOMPARE(form.rowCount(), 9);
        QCOMPARE(form.text(4, 2), QStringLiteral("＊"));
        QCOMPARE(form.text(6, 2), QStringLiteral("A0002"));
        QCOMPARE(form.text(7, 2), QStringLiteral("晨光書店"));
    }
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
