/*
 * Checks the foreign purchase order that TReportDM::PrintForeignPurchaseOrder writes as a Word
 * document, reading it back through WordDocument's page-header table, body table and first
 * bookmark. printsTheOrder passes hand-built RecordTables for the header, lines, totals, supplier
 * and agent, with data rows running from no lines to three. agentFromTheSharedDataSet prints a
 * demo database order from TMainDM's datasets and then checks the state the agents' dataset is
 * left in, for each state it was in before. officeOpensTheForm converts the printed file to HTML
 * with LibreOffice and looks for key texts. The helpers in the anonymous namespace all describe
 * order number 45, so the expected strings line up across the tests.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"
#include "reports/office/WordDocument.h"
#include "tests/support/DemoEnv.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OfficeConverter.h"
#include "tests/support/ReportFakes.h"
#include "tests/support/TestDb.h"

using office::WordDocument;
using office::WordTable;

namespace {

// Separator expected between the agent's name, address and contact inside the single agent cell;
// with no agent the cell still holds two of them.
const QChar VT('\v');

/// An NT line without discount, a USD line at 0.8 and a GBP line at 0.9.
RecordTable orderLines(int count)
{
    // Values follow the column names at the return below. Amount checks: 54.95 x 3 x 0.8 = 131.88
    // for the USD line and 54.95 x 1 x 0.9 = 49.455, shown as 49.46, for the GBP line. kLineCells
    // expects Disc 0.8 and 0.9 printed as 20% and 10%, while the NT line's Disc 1.0 shows its
    // Price of 300 in that cell instead.
    const QList<QVariantList> rows = {
        {45, "HY0001", "島嶼的風", "9789860000011", 2023, "2", "林清遠", "禾嶼圖書", 320.0, 320.0,
         300.0, 2, 1.0, 1.0, 600.0, "NT"},
        {45, "PR3001", "Modern Data Systems", "9781400000013", 2023, "", "S. Patel",
         "Pacific Rim Books", 1732.5, 54.95, 54.95, 3, 0.8, 31.5, 131.88, "USD"},
        {45, "HA1001", "A History of Maritime Trade", "9780190000019", 2021, "", "E. Harwood",
         "Harbor Academic Press", 2270.43, 54.95, 54.95, 1, 0.9, 41.32, 49.46, "GBP"}};
    // mid(0, count) keeps the first count rows, so 0 gives a table with the columns but no rows,
    // and 2 drops the GBP line.
    return RecordTable({"PNo", "BookNo", "BookName", "ISBN", "PubYear", "Edition", "Author",
                        "BPublisher", "NTPrice", "FPrice", "Price", "Qty", "Disc", "Rate", "UnSum",
                        "ori_cr"},
                       rows.mid(0, count));
}

/// The cells 2 to 8 of each line of orderLines().
const QList<QStringList> kLineCells = {
    {"島嶼的風 9789860000011(HY0001)", "林清遠/禾嶼圖書", "2023/2", "2", "NT$ 320", "300", "600"},
    {"Modern Data Systems 9781400000013(PR3001)", "S. Patel/Pacific Rim Books", "2023/", "3",
     "USD$ 54.95", "20%", "131.88"},
    {"A History of Maritime Trade 9780190000019(HA1001)", "E. Harwood/Harbor Academic Press",
     "2021/", "1", "GBP$ 54.95", "10%", "49.46"}};

// One header row: SArea C0 and PNo 45 appear in the file name and title, EDate prints as
// 2026/12/11, and FNo F01 matches the agent from orderAgent.
RecordTable orderHeader()
{
    return RecordTable(
        {"SArea", "PNo", "VNo", "EDate", "MKind", "OrderRef", "Remark", "ShipMode", "FNo"},
        {{"C0", 45, "V103", QDate(2026, 12, 11), 1, "PR-2026-77", "Rush order", "Air Freight",
          "F01"}});
}

// VNo, VName and Contact print run together in one header cell, and the address, Tel and Fax go in
// the next row.
RecordTable orderSupplier()
{
    return RecordTable({"VNo", "VName", "Contact", "VAddress", "VTel", "VFax"},
                       {{"V103", "Pacific Rim Books", "Ann Lee", "88 Harbour Road, Singapore",
                         "+65-6000-1111", "+65-6000-2222"}});
}

// Used by both branches of orderAgent, so an absent agent still comes as a table with these
// columns.
const QStringList kAgentColumns = {"FNo", "FName", "Contact", "FTel", "FFax", "FAddress"};

// With present false the table has no rows, and printsTheOrder then expects the agent cell to hold
// only the two separators and " Tel: Fax:".
RecordTable orderAgent(bool present)
{
    if (!present)
        return RecordTable(kAgentColumns, {});
    return RecordTable(kAgentColumns, {{"F01", "Blue Ocean Logistics", "Ken Wu", "02-2345-6789",
                                        "02-2345-6790", "台北市南京東路二段100號"}});
}

/// The agent cell of the orders printed from the demo company's datasets.
const QString kDemoAgentCell = QStringLiteral("Blue Ocean Logistics") + VT +
                               QStringLiteral("台北市南京東路二段100號") + VT +
                               QStringLiteral("Ken Wu Tel:02-2345-6789 Fax:02-2345-6790");

} // namespace

// Runs each report test against the ReportFixture members it inherits: m_reports, m_desktop,
// m_out, and openLast to reopen the last printed document. agentFromTheSharedDataSet instead
// builds its own TReportDM over a demo database.
class TestForeignPurchaseOrder : public QObject, protected ReportFixture
{
    Q_OBJECT

private slots:
    // QtTest calls init before every data row of every test function, so each row starts from its
    // own startReports call with the head office clerk.
    void init();
    void printsTheOrder_data();
    void printsTheOrder();
    void agentFromTheSharedDataSet_data();
    void agentFromTheSharedDataSet();
    void officeOpensTheForm();
};

void TestForeignPurchaseOrder::init()
{
    startReports(headOfficeClerk());
}

// breakdown lists each currency's amount in alphabetical order, each ending with " ; ". sumQty is
// the total quantity (2 + 3 + 1 = 6 for three lines), and ntTotal is the NT$ sum with thousands
// separators and two decimals.
void TestForeignPurchaseOrder::printsTheOrder_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("withAgent");
    QTest::addColumn<QString>("breakdown");
    QTest::addColumn<QString>("sumQty");
    QTest::addColumn<QString>("ntTotal");
    // 600 + 131.88 x 31.5 (4154) + 49.46 x 41.32 (2044): the totals view rounds per line.
    QTest::newRow("three_lines") << 3 << true << "GBP$ 49.46 ; NT$ 600.00 ; USD$ 131.88 ; "
                                 << "6"
                                 << "NT$ 6,798.00";
    QTest::newRow("two_lines") << 2 << true << "NT$ 600.00 ; USD$ 131.88 ; "
                               << "5"
                               << "NT$ 4,754.00";
    QTest::newRow("one_line") << 1 << true << "NT$ 600.00 ; "
                              << "2"
                              << "NT$ 600.00";
    // The totals view has no row for an order without lines.
    QTest::newRow("no_lines_no_agent") << 0 << false << ""
                                       << "0"
                                       << "NT$ 0.00";
}

void TestForeignPurchaseOrder::printsTheOrder()
{
    QFETCH(int, lineCount);
    QFETCH(bool, withAgent);
    QFETCH(QString, breakdown);
    QFETCH(QString, sumQty);
    QFETCH(QString, ntTotal);
    RecordTable head = orderHeader();
    RecordTable lines = orderLines(lineCount);
    RecordTable sums({"SArea", "PNo", "SumQty", "SumPrice"}, {});
    // The totals row is rebuilt from the expected strings: "NT$ 6,798.00" loses its first four
    // characters and its comma, giving 6798.00.
    if (lineCount > 0)
        sums.append({"C0", 45, sumQty.toInt(), ntTotal.mid(4).remove(',').toDouble()});
    RecordTable supplier = orderSupplier();
    RecordTable agent = orderAgent(withAgent);
    ProgressRecorder progress;
    MessageRecorder messages;
    // Supplier and agent come from the last two tables here, unlike the four-argument call in
    // agentFromTheSharedDataSet.
    m_reports->PrintForeignPurchaseOrder(head, lines, &progress, sums, supplier, agent);
    QCOMPARE(messages.texts(), QStringList());
    // Exactly one document goes to the fake desktop, and its file name starts with the form name,
    // SArea and PNo.
    QCOMPARE(m_desktop.opened.size(), 1);
    QVERIFY(QFileInfo(m_reports->LastDocument()).fileName().startsWith("國外採購單_C0_45_"));
    // Expected progress is 0, 1 and 2, then one step per line, then back to 0. For three lines
    // that is 0,1,2,3,4,5,0 with maximum 5.
    QList<int> positions = {0, 1, 2};
    for (int k = 1; k <= lineCount; ++k)
        positions << 2 + k;
    positions << 0;
    QCOMPARE(progress.maximum, lineCount + 2);
    QCOMPARE(progress.positions, positions);

    WordDocument* doc = openLast();
    WordTable page = doc->headerTable();
    // Header-table cells are addressed as (row, column) from 1; the title carries PNo 45.
    QCOMPARE(page.text(1, 1), QStringLiteral("Purchase Order\nP.O. No.: Pellix-45"));
    QCOMPARE(page.text(2, 2), QStringLiteral("V103 Pacific Rim BooksAnn Lee"));
    QCOMPARE(page.text(3, 2),
             QStringLiteral("88 Harbour Road, Singapore Tel:+65-6000-1111 Fax:+65-6000-2222"));
    QCOMPARE(page.text(2, 4), QStringLiteral("PR-2026-77"));
    QCOMPARE(page.text(3, 4), QStringLiteral("2026/12/11"));
    QCOMPARE(page.text(4, 2), QStringLiteral("Rush order"));
    QCOMPARE(page.text(5, 2), QStringLiteral("Air Freight"));
    // With the empty agent table, only the separators and the Tel/Fax captions remain.
    QCOMPARE(page.text(6, 2), withAgent
                                  ? QStringLiteral("Blue Ocean Logistics") + VT +
                                        QStringLiteral("台北市南京東路二段100號") + VT +
                                        QStringLiteral("Ken Wu Tel:02-2345-6789 Fax:02-2345-6790")
                                  : QString(VT) + VT + QStringLiteral(" Tel: Fax:"));

    // Line k, counted from 0, sits in body row 2 + k. Column 1 numbers it from 1, and columns 2 to
    // 8 match kLineCells.
    WordTable body = doc->table(1);
    for (int k = 0; k < lineCount; ++k) {
        QCOMPARE(body.text(2 + k, 1), QString::number(k + 1));
        for (int c = 2; c <= 8; ++c)
            QCOMPARE(body.text(2 + k, c), kLineCells.at(k).at(c - 2));
    }
    // The quantity and the amounts per currency in the row after the lines, the NT$ total at
    // the bookmark below them.
    const int r = 2 + lineCount;
    // With three lines r = 5, so the quantity 6 is read from cell (5, 2) and the breakdown from
    // (5, 4).
    QCOMPARE(body.text(r, 2), sumQty);
    QCOMPARE(body.text(r, 4), breakdown);
    QCOMPARE(doc->bookmarkText(1), ntTotal);
    // Without lines the two prepared rows stay.
    QCOMPARE(body.rowCount(), (lineCount == 0 ? 2 : lineCount) + 3);
}

// The four states of the agents' dataset run from never opened to holding an unsaved new record.
void TestForeignPurchaseOrder::agentFromTheSharedDataSet_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<TDataSet::State>("agentsState");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("agents_window_closed") << TDataSet::State::Inactive;
        row("agent_browsed") << TDataSet::State::Browse;
        row("agent_being_edited") << TDataSet::State::Edit;
        row("agent_being_added") << TDataSet::State::Insert;
    });
}

void TestForeignPurchaseOrder::agentFromTheSharedDataSet()
{
    // The demo company's open foreign purchase order, sent through a shipping agent.
    QFETCH(Backend, backend);
    QFETCH(TDataSet::State, agentsState);
    DemoEnv env(backend);
    TMainDM& dm = *env.dm;
    // F01 is the agent the V101 order points to after the UPDATE below; F02 gives the agents'
    // dataset a second record to sit on.
    env.exec("INSERT INTO Forwarder (FNo, FName, Contact, FTel, FFax, FAddress) VALUES"
             " ('F01', 'Blue Ocean Logistics', 'Ken Wu', '02-2345-6789', '02-2345-6790',"
             " '台北市南京東路二段100號')");
    env.exec("INSERT INTO Forwarder (FNo, FName) VALUES ('F02', 'Harbour Express')");
    // The OrderRef and Remark set here are read back from the page header.
    env.exec("UPDATE BuyM SET FNo='F01', OrderRef='HA-2026-3', Remark='Please ship together'"
             " WHERE SArea='C0' AND VNo='V101'");

    // The agents' window as the user left it.
    TDataSet& agents = dm.ForwarderDS;
    // Kept so the end of the test can check that the dataset still has this query after printing.
    const QString windowSql = QStringLiteral("Select * from Forwarder order by FNo");
    // Every open state leaves the dataset on F02, not on the order's agent F01, so a print that
    // just read the current record would show the wrong agent.
    if (agentsState != TDataSet::State::Inactive) {
        agents.setSql(windowSql);
        QVERIFY(agents.open());
        QVERIFY(agents.locate({"FNo"}, {"F02"}));
    }
    // Edit and Insert leave unsaved changes that the else-branch at the end expects to survive the
    // print and still post.
    if (agentsState == TDataSet::State::Edit) {
        QVERIFY(agents.edit());
        agents.fieldByName("FName").setValue("Harbour Express Ltd.");
    } else if (agentsState == TDataSet::State::Insert) {
        QVERIFY(agents.append());
        agents.fieldByName("FNo").setValue("F03");
        agents.fieldByName("FName").setValue("Skyline Cargo");
    }

    // The order header is positioned on V101 before LinkPartner and before BuyDDS and BuyTDS are
    // opened.
    TDataSet& head = dm.BuyDS;
    QVERIFY(head.open());
    QVERIFY(head.locate({"VNo"}, {"V101"}));
    dm.LinkPartner(head);
    QVERIFY(dm.BuyDDS.open());
    QVERIFY(dm.BuyTDS.open());
    // A separate desktop and report module over the demo's dm, writing into the fixture's output
    // folder.
    FakeDesktop desktop;
    TReportDM reports(dm, desktop);
    reports.SetOutputFolder(m_out.path());
    MessageRecorder messages;
    // No supplier or agent table is passed, yet the asserts below expect V101's supplier and F01's
    // agent in the header.
    reports.PrintForeignPurchaseOrder(head, dm.BuyDDS, nullptr, dm.BuyTDS);
    QCOMPARE(messages.texts(), QStringList());

    WordDocument doc;
    QString error;
    QVERIFY2(doc.open(reports.LastDocument(), &error), qPrintable(error));
    WordTable page = doc.headerTable();
    QCOMPARE(page.text(1, 1),
             "Purchase Order\nP.O. No.: Pellix-" + head.fieldByName("PNo").displayText());
    QCOMPARE(page.text(2, 2), QStringLiteral("V101 Harbor Academic PressMargaret Ellis"));
    // Only the address and the Tel caption are compared; the full cell is printed if the check
    // fails.
    QVERIFY2(page.text(3, 2).startsWith(QStringLiteral("12 Quay Street, Bristol, UK Tel:")),
             qPrintable(page.text(3, 2)));
    QCOMPARE(page.text(2, 4), QStringLiteral("HA-2026-3"));
    QCOMPARE(page.text(3, 4), QStringLiteral("2026/10/01"));
    QCOMPARE(page.text(4, 2), QStringLiteral("Please ship together"));
    QCOMPARE(page.text(5, 2), QStringLiteral("Air Freight"));
    QCOMPARE(page.text(6, 2), kDemoAgentCell);
    WordTable body = doc.table(1);
    QCOMPARE(body.text(2, 2), QStringLiteral("A History of Maritime Trade 9780190000019(HA1001)"));
    QCOMPARE(body.text(2, 6), QStringLiteral("GBP$ 54.95"));
    // 40% corresponds to the factor 0.6 used in the worked totals below.
    QCOMPARE(body.text(2, 7), QStringLiteral("40%"));
    QCOMPARE(body.text(3, 5), QStringLiteral("10"));
    // 5 x 54.95 x 0.6 and 10 x 27.5 x 0.6; in NT$ 6812 + 6818.
    QCOMPARE(body.text(4, 2), QStringLiteral("15"));
    // 164.85 + 165.00 gives 329.85; both lines are GBP, so the breakdown has a single entry.
    QCOMPARE(body.text(4, 4), QStringLiteral("GBP$ 329.85 ; "));
    QCOMPARE(doc.bookmarkText(1), QStringLiteral("NT$ 13,630.00"));

    // Per the asserts, a closed or browsed agents' dataset ends open in Browse, holding only F01.
    if (agentsState == TDataSet::State::Inactive || agentsState == TDataSet::State::Browse) {
        // Left on the order's agent, as the agents' window then shows it.
        QVERIFY(agents.isActive());
        QCOMPARE(agents.state(), TDataSet::State::Browse);
        QCOMPARE(agents.recordCount(), 1);
        QCOMPARE(agents.fieldByName("FNo").asString(), QStringLiteral("F01"));
        QCOMPARE(agents.fieldByName("FName").asString(), QStringLiteral("Blue Ocean Logistics"));
    } else {
        // The unsaved work in the agents' window is untouched and can still be saved.
        QCOMPARE(agents.state(), agentsState);
        QCOMPARE(agents.sql(), windowSql);
        const bool adding = agentsState == TDataSet::State::Insert;
        const QString number = adding ? QStringLiteral("F03") : QStringLiteral("F02");
        const QString name =
            adding ? QStringLiteral("Skyline Cargo") : QStringLiteral("Harbour Express Ltd.");
        QCOMPARE(agents.fieldByName("FNo").asString(), number);
        QCOMPARE(agents.fieldByName("FName").asString(), name);
        QVERIFY(agents.post());
        QCOMPARE(env.scalar("SELECT FName FROM Forwarder WHERE FNo=?", {number}).toString(), name);
    }
}

// Needs LibreOffice's converter and is skipped without it.
void TestForeignPurchaseOrder::officeOpensTheForm()
{
    OfficeConverter office;
    if (!office.available())
        QSKIP("libreoffice is not on PATH");
    RecordTable head = orderHeader();
    RecordTable lines = orderLines(3);
    // This totals table carries only SumQty and SumPrice, without SArea and PNo.
    RecordTable sums({"SumQty", "SumPrice"}, {{6, 6798}});
    RecordTable supplier = orderSupplier();
    RecordTable agent = orderAgent(true);
    MessageRecorder messages;
    m_reports->PrintForeignPurchaseOrder(head, lines, nullptr, sums, supplier, agent);
    QCOMPARE(messages.texts(), QStringList());
    const QString document = m_reports->LastDocument();

    // As a web page, so the page header comes out with the body.
    const QString outDir = m_out.filePath("converted");
    QVERIFY(office.convert({document}, "html", outDir));
    // The converter names its output after the input's complete base name plus .html.
    QFile page(QDir(outDir).filePath(QFileInfo(document).completeBaseName() + ".html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QString content = QString::fromUtf8(page.readAll());
    // Tags are stripped and whitespace is collapsed, so texts split across HTML elements and line
    // breaks compare as single-spaced strings. The breakdown is matched without its trailing
    // space.
    content.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    content = content.simplified();
    for (const QString& expected :
         {QStringLiteral("P.O. No.: Pellix-45"), QStringLiteral("Blue Ocean Logistics"),
          QStringLiteral("Modern Data Systems 9781400000013(PR3001)"), QStringLiteral("20%"),
          QStringLiteral("GBP$ 49.46 ; NT$ 600.00 ; USD$ 131.88 ;"),
          QStringLiteral("NT$ 6,798.00")})
        QVERIFY2(content.contains(expected), qPrintable(expected + " not in\n" + content));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestForeignPurchaseOrder)
#include "tst_foreignpo.moc"
