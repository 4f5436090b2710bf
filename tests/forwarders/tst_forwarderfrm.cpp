// The shipping-agent window: search, saving with its checks, the number right, the web address
// and the list.

#include <QTabWidget>
#include <QtTest>

#include "../suppliers/MasterWindow.h"
#include "data/TMainDM.h"
#include "master/TForwarderFrm.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TSouGrid.h"

using AgentWindow = MasterWindow<TForwarderFrm>;

class TestForwarderFrm : public QObject
{
    Q_OBJECT

private slots:
    void searchAndList();
    void requiredFields_data();
    void requiredFields();
    void unchangedSaveWritesNothing();
    void numberChange_data();
    void numberChange();
    void editNeedsACurrentAgent();
    void keyFieldGuard_data();
    void keyFieldGuard();
    void webAddress_data();
    void webAddress();

private:
    // Adds two agents: F01 with every field, a two-line address and a web address without a
    // scheme; F02 with only number, name and contact, so searches, the list and the web button
    // each meet one agent with details and one without.
    static void seed(AgentWindow& w);
};

void TestForwarderFrm::seed(AgentWindow& w)
{
    w.env.exec("insert into Forwarder (FNo,FName,Contact,FTel,FAddress,FNetAdd) values "
               "('F01','海通船務','王船長','02-25551234',?,'www.haitong.example.tw')",
               {QStringLiteral("基隆市仁愛區\n港西街8號")});
    w.env.exec("insert into Forwarder (FNo,FName,Contact) values ('F02','遠洋報關行','李小姐')");
}

void TestForwarderFrm::searchAndList()
{
    AgentWindow w;
    seed(w);
    // No history: the fields and the list only.
    QCOMPARE(w.child<QTabWidget>("PageControl1")->count(), 2);
    // The leading star matches any prefix, so only F01, whose name ends in these two characters,
    // is found.
    w.search({{"FFNameEdit", "*船務"}});
    QCOMPARE(w.keys(), QStringList{"F01"});
    w.click("ClearBitBtn");
    QVERIFY(w.child<QLineEdit>("FFNameEdit")->text().isEmpty());
    w.search({{"FFNoEdit", "F*"}});
    QCOMPARE(w.keys(), (QStringList{"F01", "F02"}));
    QCOMPARE(w.status(), QStringLiteral("資料筆數: 2"));

    auto* grid = w.child<TSouGrid>("DBGrid2");
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("連絡人"));
    QCOMPARE(grid->model()->index(1, 2).data().toString(), QStringLiteral("李小姐"));
    w.frm->DBGrid1TitleClick(grid, 0);
    // After two clicks on the first column the keys come back in the reverse of the search order.
    w.frm->DBGrid1TitleClick(grid, 0);
    QCOMPARE(w.keys(), (QStringList{"F02", "F01"}));

    w.click("BPntBitBtn");
    office::WordTable body = w.lastListing();
    // Three rows: a heading row and the two agents, in the descending order just set, so row 2 is
    // F02 and row 3 holds F01's contact in column 3.
    QCOMPARE(body.rowCount(), 3);
    QCOMPARE(body.text(2, 1), QStringLiteral("F02"));
    QCOMPARE(body.text(3, 3), QStringLiteral("王船長"));
}

void TestForwarderFrm::requiredFields_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("number_missing") << " " << "新船務" << "請輸入船務商編號";
    QTest::newRow("name_missing") << "F09" << "  " << "請輸入船務商名稱";
    // Blank-only values count as missing, and " F09 " is stored as F09, as the count query below
    // shows.
    QTest::newRow("both_given") << " F09 " << "新船務" << QString();
}

void TestForwarderFrm::requiredFields()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, warning);
    AgentWindow w;
    const int logs = w.env.logCount();
    w.click("InsertBitBtn");
    w.data().fieldByName("FNo").setValue(number);
    w.data().fieldByName("FName").setValue(name);
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), warning.isEmpty() ? QStringList{} : QStringList{warning});
    // A refused save keeps the record open for editing, so the typed values are not lost.
    QCOMPARE(w.data().isEditing(), !warning.isEmpty());
    QCOMPARE(w.env.scalar("select count(*) from Forwarder where FNo='F09'").toInt(),
             warning.isEmpty() ? 1 : 0);
    // Each successful save writes exactly one log row.
    QCOMPARE(w.env.logCount(), logs + (warning.isEmpty() ? 1 : 0));
}

void TestForwarderFrm::unchangedSaveWritesNothing()
{
    AgentWindow w;
    seed(w);
    w.search({{"FFNoEdit", "F01"}});
    const int logs = w.env.logCount();
    w.click("EditBitBtn");
    w.click("PostBitBtn");
    // Editing and saving with nothing changed returns to browsing without a log row or a stamp in
    // WDate.
    QCOMPARE(w.data().state(), TDataSet::State::Browse);
    QCOMPARE(w.env.logCount(), logs);
    QVERIFY(w.env.scalar("select WDate from Forwarder where FNo='F01'").isNull());
}

void TestForwarderFrm::numberChange_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("remark");
    QTest::newRow("yes_renumbers") << true << "F07" << "編號F01修改為F07";
    QTest::newRow("no_keeps_the_number") << false << "F01" << "F01/海通船運";
}

void TestForwarderFrm::numberChange()
{
    QFETCH(bool, yes);
    QFETCH(QString, stored);
    QFETCH(QString, remark);
    AgentWindow w;
    seed(w);
    w.search({{"FFNoEdit", "F01"}});
    w.click("EditBitBtn");
    w.data().fieldByName("FNo").setValue("F07");
    w.data().fieldByName("FName").setValue("海通船運");
    // Queues the answer to the one confirmation the save asks; with "no" the new name is still
    // stored under the old number.
    w.messages.answer({yes});
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"編號是否確定修改？"});
    QCOMPARE(w.env.scalar("select FNo from Forwarder where FName='海通船運'").toString(), stored);
    QCOMPARE(w.env.scalar("select OPRemark from LogRec order by LogNo desc").toString(), remark);
    QCOMPARE(w.env.scalar("select OPItem from LogRec order by LogNo desc").toString(),
             QStringLiteral("船務商檔管理作業"));
}

void TestForwarderFrm::editNeedsACurrentAgent()
{
    // Without a search there is no current agent, so editing and printing do nothing and tell
    // nothing.
    AgentWindow w;
    w.click("EditBitBtn");
    QCOMPARE(w.data().state(), TDataSet::State::Browse);
    w.click("BPntBitBtn");
    QVERIFY(w.desktop.opened.isEmpty());
    QVERIFY(w.messages.texts().isEmpty());
}

void TestForwarderFrm::keyFieldGuard_data()
{
    QTest::addColumn<QChar>("right");
    QTest::addColumn<bool>("refused");
    QTest::newRow("7_refuses_the_number") << QChar('7') << true;
    QTest::newRow("F_accepts_the_number") << QChar('F') << false;
}

void TestForwarderFrm::keyFieldGuard()
{
    QFETCH(QChar, right);
    QFETCH(bool, refused);
    // The rows show that right '7' refuses changing the number and right 'F' allows it.
    AgentWindow w(Backend::Sqlite, "C0", AgentWindow::priv(4, right));
    seed(w);
    w.search({{"FFNoEdit", "F02"}});
    w.click("EditBitBtn");
    // Called directly, as when the number field gains focus; a refusal both warns and makes the
    // field read-only.
    w.frm->DBEditNew1Enter();
    QCOMPARE(w.messages.texts(), refused ? QStringList{"無權修改船務商編號"} : QStringList{});
    QCOMPARE(w.child<TDBEditNew>("DBEditNew1")->isReadOnly(), refused);
}

void TestForwarderFrm::webAddress_data()
{
    QTest::addColumn<QString>("fno");
    QTest::addColumn<QStringList>("urls");
    QTest::newRow("empty_does_nothing") << "F02" << QStringList{};
    QTest::newRow("handed_to_the_desktop") << "F01" << QStringList{"http://www.haitong.example.tw"};
}

void TestForwarderFrm::webAddress()
{
    QFETCH(QString, fno);
    QFETCH(QStringList, urls);
    AgentWindow w;
    seed(w);
    w.search({{"FFNoEdit", fno}});
    w.click("BitBtn2");
    QCOMPARE(w.urls, urls);
}

QTEST_MAIN(TestForwarderFrm)
#include "tst_forwarderfrm.moc"
