// The supplier window: search, rights, the copy into the customer table, the web address, the
// list and the history.

#include <QtTest>

#include "MasterWindow.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "master/TVendorFrm.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TEnglishDate.h"

using VendorWindow = MasterWindow<TVendorFrm>;
using Search = QList<QPair<QString, QString>>;
// Registers the list of field-and-text pairs so a QTest column can hold it.
Q_DECLARE_METATYPE(Search)

class TestVendorFrm : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void keyFieldGuard_data();
    void keyFieldGuard();
    void requiredFieldsAndNewSupplier();
    void branchManagerBrowsesOnly();
    void copyToCustomer_data();
    void copyToCustomer();
    void copyTooLongContactFails_data();
    void copyTooLongContactFails();
    void copyDisabledWhileEditing();
    void webAddress_data();
    void webAddress();
    void listAndHistory();
};

void TestVendorFrm::search_data()
{
    QTest::addColumn<Search>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("messages");
    // A leading star matches any start of the contact. Both hits are listed by supplier number, so
    // V0005 sorts before V002.
    QTest::newRow("contact_leading_star") << Search{{"FContactEdit", "*明"}}
                                          << QStringList{"V0005", "V002"} << QStringList{};
    // Lowercase "v003" finds V003, so the number search ignores case.
    QTest::newRow("number_exact") << Search{{"FVNoEdit", "v003"}} << QStringList{"V003"}
                                  << QStringList{};
    // Conditions in two fields combine: a row must match both.
    QTest::newRow("name_and_contact") << Search{{"FVNameEdit", "青禾*"}, {"FContactEdit", "李美玲"}}
                                      << QStringList{"V001"} << QStringList{};
    // The quote must reach the query as text; the row inserted through a bound parameter is found.
    QTest::newRow("quote_in_contact") << Search{{"FContactEdit", "O'Brien"}}
                                      << QStringList{"V0006"} << QStringList{};
    // Blanks alone count as no condition, which gives the prompt and an empty result.
    QTest::newRow("empty") << Search{{"FVNoEdit", "  "}} << QStringList{}
                           << QStringList{"請輸入查詢條件"};
    QTest::newRow("nothing_found") << Search{{"FVNameEdit", "不存在*"}} << QStringList{}
                                   << QStringList{"查無資料，請重新查詢"};
}

void TestVendorFrm::search()
{
    QFETCH(Search, typed);
    QFETCH(QStringList, found);
    QFETCH(QStringList, messages);
    // Defaults: the Sqlite backend, area C0 and the admin privilege.
    VendorWindow w;
    // Inserted last, listed first: the list follows the supplier number.
    w.env.exec("insert into Vendor (VNo,VName,Contact) values ('V0005','小明書坊','黃小明')");
    w.env.exec("insert into Vendor (VNo,VName,Contact) values ('V0006','Green Isle Books',?)",
               {"O'Brien"});
    w.search(typed);
    QCOMPARE(w.messages.texts(), messages);
    QCOMPARE(w.keys(), found);
    // The status line shows the row count only when rows were found; otherwise it stays empty.
    QCOMPARE(w.status(),
             found.isEmpty() ? QString() : "資料筆數: " + QString::number(found.size()));
}

void TestVendorFrm::keyFieldGuard_data()
{
    QTest::addColumn<QChar>("right");
    QTest::addColumn<bool>("refused");
    QTest::newRow("3_refuses_the_number") << QChar('3') << true;
    QTest::newRow("B_accepts_the_number") << QChar('B') << false;
}

void TestVendorFrm::keyFieldGuard()
{
    QFETCH(QChar, right);
    QFETCH(bool, refused);
    // The cases differ only in the right character passed with 3 to priv().
    VendorWindow w(Backend::Sqlite, "C0", VendorWindow::priv(3, right));
    w.search({{"FVNoEdit", "V002"}});
    w.click("EditBitBtn");
    QCOMPARE(w.data().state(), TDataSet::State::Edit);
    // Called directly, as entering the number field would call it.
    w.frm->DBEditNew1Enter();
    QCOMPARE(w.messages.texts(), refused ? QStringList{"無權修改供應商編號"} : QStringList{});
    // A refusal both shows its message and makes the number field read-only.
    QCOMPARE(w.child<TDBEditNew>("DBEditNew1")->isReadOnly(), refused);
    // Cancel leaves edit state, so the insert below starts from browsing.
    w.click("CancelBitBtn");
    // A new supplier's number is always typed.
    w.messages.clear();
    w.click("InsertBitBtn");
    w.frm->DBEditNew1Enter();
    QVERIFY(w.messages.texts().isEmpty());
    QVERIFY(!w.child<TDBEditNew>("DBEditNew1")->isReadOnly());
}

void TestVendorFrm::requiredFieldsAndNewSupplier()
{
    VendorWindow w;
    w.search({{"FVNoEdit", "V001"}});
    // Logs are counted before the failing posts, to show those posts add none.
    const int logs = w.env.logCount();
    w.click("InsertBitBtn");
    // A new supplier defaults DiscC to 1.0 before anything is typed.
    QCOMPARE(w.data().fieldByName("DiscC").asFloat(), 1.0);
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"請輸入供應商編號"});
    // The spaces are trimmed when saved, since the row is later found as 'V900'.
    w.data().fieldByName("VNo").setValue(" V900 ");
    w.click("PostBitBtn");
    QCOMPARE(w.messages.last(), QStringLiteral("請輸入供應商名稱"));
    // A refused post keeps the record in Insert state, so typing can go on.
    QCOMPARE(w.data().state(), TDataSet::State::Insert);
    QCOMPARE(w.env.logCount(), logs);

    w.data().fieldByName("VName").setValue("新供應商");
    w.click("PostBitBtn");
    // Only the two refusals were shown; the successful post adds no message.
    QCOMPARE(w.messages.texts().size(), 2);
    QCOMPARE(w.data().state(), TDataSet::State::Browse);
    QCOMPARE(w.env.scalar("select VName from Vendor where VNo='V900'").toString(),
             QStringLiteral("新供應商"));
    QCOMPARE(w.env.scalar("select DiscF from Vendor where VNo='V900'").toDouble(), 1.0);
    QCOMPARE(w.env.logCount(), logs + 1);
}

void TestVendorFrm::branchManagerBrowsesOnly()
{
    // A branch manager: every right by the string, yet the supplier table is read-only there.
    VendorWindow w(Backend::Sqlite, "C1", "1FFFFF7777771727");
    QVERIFY(w.env.dm->PrivilegeEffects().hiddenItems.contains("ForwarderItem"));
    QVERIFY(w.child<QWidget>("RemarkEdit")->isHidden());
    QVERIFY(w.child<QWidget>("BitBtn1")->isHidden());
    // Buttons that could do nothing are not offered.
    for (const char* button : {"InsertBitBtn", "EditBitBtn", "PostBitBtn", "CancelBitBtn", "DelBitBtn"})
        QVERIFY2(w.child<QWidget>(button)->isHidden(), button);
    w.search({{"FVNoEdit", "V001"}});
    QCOMPARE(w.keys(), QStringList{"V001"});
    // Clicking the hidden buttons must still start no edit.
    w.click("EditBitBtn");
    w.click("InsertBitBtn");
    QVERIFY(!w.data().isEditing());
    // remove() is refused as well, and the row stays in the table.
    QVERIFY(!w.data().remove());
    QCOMPARE(w.env.scalar("select count(*) from Vendor where VNo='V001'").toInt(), 1);
}

void TestVendorFrm::copyToCustomer_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("customerExists");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("copied");
    // The existence question lists the number, name and contact of the customer inserted below.
    const QString exists = "客戶資料已存在\nV001\n舊名稱\n舊聯絡人\n確定轉入嗎？";
    const QString ask = "確定轉至客戶檔嗎？";
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        // Answers are used in the order the questions come: the first for the transfer question,
        // the second for the existence question.
        row("new_customer_inserted") << false << QList<bool>{true}
                                     << QStringList{ask, "轉檔完成"} << true;
        row("existing_customer_updated") << true << QList<bool>{true, true}
                                         << QStringList{ask, exists, "轉檔完成"} << true;
        row("existing_customer_kept") << true << QList<bool>{true, false}
                                      << QStringList{ask, exists} << false;
        row("not_confirmed") << false << QList<bool>{false} << QStringList{ask} << false;
    });
}

void TestVendorFrm::copyToCustomer()
{
    QFETCH(Backend, backend);
    QFETCH(bool, customerExists);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, copied);
    VendorWindow w(backend);
    // The date is stored in MDate as a date-time and read back as a date.
    const QDate birthday(1975, 4, 18);
    w.env.exec("update Vendor set VFax='02-23310000',VEmail='qh@example.tw',MDate=?,"
               "Remark='月結' where VNo='V001'",
               {SqlDialect::dateTimeValue(birthday.startOfDay())});
    if (customerExists)
        w.env.exec("insert into Customer (CustNo,CustName,Contact,DiscA,SArea,CLock) values "
                   "('V001','舊名稱','舊聯絡人',0.5,'C2',1)");
    w.search({{"FVNoEdit", "V001"}});
    // Each answer() call adds to the script, so every answer is queued before the click.
    for (bool a : answers)
        w.messages.answer({a});
    const int logs = w.env.logCount();
    w.click("BitBtn1");
    QCOMPARE(w.messages.texts(), messages);
    QCOMPARE(w.env.logCount(), logs + (copied ? 1 : 0));
    const auto customer = [&](const QString& column) {
        return w.env.scalar("select " + column + " from Customer where CustNo='V001'");
    };
    if (!copied) {
        QCOMPARE(customer("count(*)").toInt(), customerExists ? 1 : 0);
        if (customerExists)
            QCOMPARE(customer("CustName").toString(), QStringLiteral("舊名稱"));
        return;
    }
    // CTel and CAddress come from supplier V001 as it already stands, not from the update above.
    const QStringList expected = {"青禾出版社", "李美玲",         "02-23310000", "02-23311234",
                                  "台北市中正區重慶南路一段61號", "qh@example.tw", "月結"};
    const QStringList columns = {"CustName", "Contact", "CFax", "CTel", "CAddress", "CEmail",
                                 "Remark"};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(customer(columns.at(i)).toString(), expected.at(i));
    QCOMPARE(SqlDialect::toDate(customer("MDate")), birthday);
    QCOMPARE(SqlDialect::toDate(customer("WDate")), QDate::currentDate());
    if (customerExists) {
        // What the supplier does not carry stays the customer's own.
        QCOMPARE(customer("DiscA").toDouble(), 0.5);
        QCOMPARE(customer("SArea").toString(), QStringLiteral("C2"));
    } else {
        // A new customer starts as one typed in: its documents price at full price, not nothing.
        for (const char* d : {"DiscA", "DiscB", "DiscC", "DiscD", "DiscE", "DiscF"})
            QCOMPARE(customer(d).toDouble(), 1.0);
        QCOMPARE(customer("CLock").toInt(), 0);
        QCOMPARE(customer("AllClsNo").toInt(), 0);
        // A new customer gets the window's area, C0.
        QCOMPARE(customer("SArea").toString(), QStringLiteral("C0"));
    }
    QCOMPARE(w.env.scalar("select OPKind from LogRec order by LogNo desc").toString(),
             QStringLiteral("轉檔"));
    QCOMPARE(w.env.scalar("select OPRemark from LogRec order by LogNo desc").toString(),
             QStringLiteral("V001轉入客戶檔"));
    // OPItem names the supplier window as the source of the log row.
    QCOMPARE(w.env.scalar("select OPItem from LogRec order by LogNo desc").toString(),
             QStringLiteral("供應商檔管理作業"));
}

void TestVendorFrm::copyTooLongContactFails_data()
{
    // One row for each backend, with no other columns.
    TestDb::addBackendRows();
}

void TestVendorFrm::copyTooLongContactFails()
{
    // A customer's contact holds fewer characters than a supplier's: nothing is cut, nothing
    // logged, and an existing customer keeps every value.
    QFETCH(Backend, backend);
    VendorWindow w(backend);
    w.env.exec("update Vendor set Contact=? where VNo='V002'", {QString(25, QChar(u'聯'))});
    w.env.exec("insert into Customer (CustNo,CustName,Contact,SArea) values "
               "('V003','舊名稱','舊聯絡人','C0')");
    w.env.exec("update Vendor set Contact=? where VNo='V003'", {QString(25, QChar(u'聯'))});
    const int logs = w.env.logCount();
    // V002 has no customer, so it asks once; V003 has one, so it also asks the existence question.
    for (const auto& [vno, questions] : {std::pair{"V002", 1}, std::pair{"V003", 2}}) {
        w.messages.clear();
        w.search({{"FVNoEdit", vno}});
        for (int i = 0; i < questions; ++i)
            w.messages.answer({true});
        w.click("BitBtn1");
        // Every question plus the final error, which must be of the Error kind.
        QCOMPARE(w.messages.texts().size(), questions + 1);
        QCOMPARE(w.messages.last(), QStringLiteral("轉檔失敗，請檢查資料..."));
        QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
    }
    QCOMPARE(w.env.scalar("select count(*) from Customer where CustNo='V002'").toInt(), 0);
    QCOMPARE(w.env.scalar("select CustName from Customer where CustNo='V003'").toString(),
             QStringLiteral("舊名稱"));
    QCOMPARE(w.env.logCount(), logs);
    // The failed copies must leave no transaction open.
    QVERIFY(!w.env.dm->MainADOCon.inTransaction());
}

void TestVendorFrm::copyDisabledWhileEditing()
{
    VendorWindow w;
    w.search({{"FVNoEdit", "V001"}});
    // The copy button is enabled only while browsing, and is off during both edit and insert.
    QVERIFY(w.child<QPushButton>("BitBtn1")->isEnabled());
    w.click("EditBitBtn");
    QVERIFY(!w.child<QPushButton>("BitBtn1")->isEnabled());
    w.click("CancelBitBtn");
    QVERIFY(w.child<QPushButton>("BitBtn1")->isEnabled());
    w.click("InsertBitBtn");
    QVERIFY(!w.child<QPushButton>("BitBtn1")->isEnabled());
}

void TestVendorFrm::webAddress_data()
{
    QTest::addColumn<QString>("vno");
    QTest::addColumn<QStringList>("urls");
    // V002 has no web address, so clicking hands nothing to the desktop and shows no message.
    QTest::newRow("empty_does_nothing") << "V002" << QStringList{};
    QTest::newRow("handed_to_the_desktop") << "V001" << QStringList{"https://qinghe.example.tw"};
}

void TestVendorFrm::webAddress()
{
    QFETCH(QString, vno);
    QFETCH(QStringList, urls);
    VendorWindow w;
    w.search({{"FVNoEdit", vno}});
    w.click("BitBtn2");
    // The URLs are those the opener installed by MasterWindow recorded in place of the desktop.
    QCOMPARE(w.urls, urls);
    QVERIFY(w.messages.texts().isEmpty());
}

void TestVendorFrm::listAndHistory()
{
    VendorWindow w;
    // "V*" lists every supplier whose number starts with V.
    w.search({{"FVNoEdit", "V*"}});
    w.click("BPntBitBtn");
    office::WordTable body = w.lastListing();
    // One header row plus one row for each record listed.
    QCOMPARE(body.rowCount(), 1 + w.data().recordCount());
    // Row 2 is the first supplier, and column 3 holds its contact.
    QCOMPARE(body.text(2, 1), QStringLiteral("V001"));
    QCOMPARE(body.text(2, 3), QStringLiteral("李美玲"));

    // Purchases and receipts only.
    for (const char* hidden : {"QuBitBtn", "OrdBitBtn", "ExpBitBtn", "AdjBitBtn"})
        QVERIFY2(w.child<QWidget>(hidden)->isHidden(), hidden);
    for (const char* shown : {"BuyBitBtn", "ImpBitBtn"})
        QVERIFY2(!w.child<QWidget>(shown)->isHidden(), shown);
    w.search({{"FVNoEdit", "V001"}});
    // A start date far in the past lets the history take in every demo document.
    w.child<TEnglishDate>("EnglishDate1")->setDate(QDate(2000, 1, 1));
    w.click("BuyBitBtn");
    // Any messages shown are joined into the failure text.
    QVERIFY2(w.messages.texts().isEmpty(), qPrintable(w.messages.texts().join('|')));
    // Purchases fill TranDetailDS with the purchase number as its first column.
    QCOMPARE(w.frm->TranDetailDS.field(0).name(), QStringLiteral("採購單號"));
    QVERIFY(!w.frm->TranDetailDS.isEmpty());
    // Receipts then refill the same data set, and it must not be empty.
    w.click("ImpBitBtn");
    QVERIFY(w.messages.texts().isEmpty());
    QVERIFY(!w.frm->TranDetailDS.isEmpty());
}

QTEST_MAIN(TestVendorFrm)
#include "tst_vendorfrm.moc"
