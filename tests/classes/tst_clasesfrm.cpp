// The subject-class window: search, the grid that takes typing only while editing, the rights of
// position 5 and the dataset's own save checks, and the list.

#include <QtTest>

#include "../suppliers/MasterWindow.h"
#include "data/TMainDM.h"
#include "master/TClasesFrm.h"
#include "widgets/TSouGrid.h"

using ClassWindow = MasterWindow<TClasesFrm>;

// Each slot builds its own ClassWindow, so no data or messages pass from one slot to the next;
// windows given no arguments use the defaults MasterWindow supplies.
class TestClasesFrm : public QObject
{
    Q_OBJECT

private slots:
    void searchAndList();
    void rights_data();
    void rights();
    void numberRight_data();
    void numberRight();
    void numberRequired();
    void branchBrowsesOnly();
    void closeClosesTheClasses();
    void closeAsksForUnsavedWork_data();
    void closeAsksForUnsavedWork();

private:
    // The model behind the DBGrid1 grid, reached the way the grid itself reaches it, so typing
    // goes through the same flags and setData the view would use.
    static QAbstractItemModel* grid(const ClassWindow& w)
    {
        return w.child<TSouGrid>("DBGrid1")->model();
    }
    // Writes into the cell of the dataset's current record (recNo) at `column`. setData is tried
    // only when the model marks the cell editable, so false means the grid would not take the
    // typing, or the model refused the value.
    static bool typeInto(ClassWindow& w, int column, const QString& text)
    {
        QAbstractItemModel* m = grid(w);
        const QModelIndex cell = m->index(w.data().recNo(), column);
        return (m->flags(cell) & Qt::ItemIsEditable) && m->setData(cell, text);
    }
};

// Covers a blank criterion, leading and trailing `*` patterns, the record count shown in the
// status, a search with no match, and the printed listing.
void TestClasesFrm::searchAndList()
{
    ClassWindow w;
    w.search({{"FClsNoEdit", "  "}});
    QCOMPARE(w.messages.texts(), QStringList{"請輸入查詢條件"});
    // Cleared so the next comparison sees only what the later searches produce.
    w.messages.clear();
    w.search({{"FClsENmEdit", "*science"}});
    QCOMPARE(w.keys(), QStringList{"SCI"});
    // Empties the criteria, so each search carries only the one field it names.
    w.click("ClearBitBtn");
    w.search({{"FClsCNmEdit", "文*"}});
    QCOMPARE(w.keys(), QStringList{"LIT"});
    w.click("ClearBitBtn");
    w.search({{"FClsNoEdit", "C*"}});
    QCOMPARE(w.keys(), (QStringList{"CHI", "COM"}));
    QCOMPARE(w.status(), QStringLiteral("資料筆數: 2"));
    w.search({{"FClsNoEdit", "XYZ"}});
    QCOMPARE(w.messages.texts(), QStringList{"查無資料，請重新查詢"});

    // Searched again because the XYZ search left nothing to list.
    w.search({{"FClsNoEdit", "C*"}});
    w.click("BPntBitBtn");
    // The two C classes give a three-row table with COM on row 3; columns 1 to 3 hold number,
    // Chinese name and English name.
    office::WordTable body = w.lastListing();
    QCOMPARE(body.rowCount(), 3);
    QCOMPARE(body.text(3, 1), QStringLiteral("COM"));
    QCOMPARE(body.text(3, 2), QStringLiteral("電腦資訊"));
    QCOMPARE(body.text(3, 3), QStringLiteral("Computing"));
}

void TestClasesFrm::rights_data()
{
    QTest::addColumn<QChar>("right");
    QTest::addColumn<QStringList>("shown");
    // Each row gives the character at position 5 of the rights and the buttons that must then be
    // offered.
    QTest::newRow("0_browses_only") << QChar('0') << QStringList{};
    QTest::newRow("3_inserts_and_edits")
        << QChar('3') << QStringList{"InsertBitBtn", "EditBitBtn", "PostBitBtn", "CancelBitBtn"};
    QTest::newRow("F_everything") << QChar('F')
                                  << QStringList{"InsertBitBtn", "EditBitBtn", "PostBitBtn",
                                                 "CancelBitBtn", "DelBitBtn"};
}

void TestClasesFrm::rights()
{
    QFETCH(QChar, right);
    QFETCH(QStringList, shown);
    ClassWindow w(Backend::Sqlite, "C0", ClassWindow::priv(5, right));
    // isHidden rather than isVisible: it reads the button's own hidden flag, whether or not the
    // window is on screen.
    for (const char* b : {"InsertBitBtn", "EditBitBtn", "PostBitBtn", "CancelBitBtn", "DelBitBtn"})
        QCOMPARE(!w.child<QWidget>(b)->isHidden(), shown.contains(b));
    w.search({{"FClsNoEdit", "ART"}});
    // Browsing: the grid takes no typing, whatever the right.
    QVERIFY(!typeInto(w, 2, "藝術"));
    // Edit is attempted whatever the right, so the grid must refuse typing on its own when editing
    // is not allowed.
    w.click("EditBitBtn");
    QCOMPARE(typeInto(w, 2, "藝術與設計"), shown.contains("EditBitBtn"));
    w.click("PostBitBtn");
    // ART's seeded name stays when no edit was possible, because the post then has nothing to
    // save.
    QCOMPARE(w.env.scalar("select ClsCNm from Clases where ClsNo='ART'").toString(),
             shown.contains("EditBitBtn") ? QStringLiteral("藝術與設計")
                                          : QStringLiteral("藝術設計"));
    QVERIFY(!w.data().isEditing());
}

void TestClasesFrm::numberRight_data()
{
    QTest::addColumn<QChar>("right");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("stored");
    // With right 3 the number change is refused with a message and TRV stays; with B the question
    // is asked, answered yes, and the number becomes ECO.
    QTest::newRow("3_refuses_the_number") << QChar('3') << QStringList{"無權修改科目編號"} << "TRV";
    QTest::newRow("B_asks_and_changes") << QChar('B') << QStringList{"編號是否確定修改？"} << "ECO";
}

void TestClasesFrm::numberRight()
{
    QFETCH(QChar, right);
    QFETCH(QStringList, messages);
    QFETCH(QString, stored);
    ClassWindow w(Backend::Sqlite, "C0", ClassWindow::priv(5, right));
    // A class no book refers to, so the new number is free to take.
    w.env.exec("insert into Clases (ClsNo,ClsENm,ClsCNm) values ('TRV','Travel','旅遊')");
    w.search({{"FClsNoEdit", "TRV"}});
    w.click("EditBitBtn");
    QVERIFY(typeInto(w, 0, "ECO"));
    // Queued before the post. Only the B case asks, so right 3 leaves the answer unused.
    w.messages.answer({true});
    const int logs = w.env.logCount();
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), messages);
    QCOMPARE(w.env.scalar("select ClsNo from Clases where ClsENm='Travel'").toString(), stored);
    // Only a number change that is carried out writes a log record, and it writes exactly one.
    QCOMPARE(w.env.logCount(), logs + (stored == "ECO" ? 1 : 0));
    QVERIFY(!w.data().isEditing());
}

void TestClasesFrm::numberRequired()
{
    ClassWindow w;
    w.search({{"FClsNoEdit", "LIT"}});
    const int logs = w.env.logCount();
    w.click("InsertBitBtn");
    // Column 2 is the Chinese name and column 0 the class number, as the stored values checked in
    // these tests show.
    QVERIFY(typeInto(w, 2, "哲學"));
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{"請輸入科目編號"});
    // The refused post leaves the new record in Insert, so the number can still be typed and
    // posted again.
    QCOMPARE(w.data().state(), TDataSet::State::Insert);
    QVERIFY(typeInto(w, 0, "PHI"));
    w.click("PostBitBtn");
    QCOMPARE(w.data().state(), TDataSet::State::Browse);
    QCOMPARE(w.env.scalar("select ClsCNm from Clases where ClsNo='PHI'").toString(),
             QStringLiteral("哲學"));
    QCOMPARE(w.env.logCount(), logs + 1);
    QCOMPARE(w.env.scalar("select OPItem from LogRec order by LogNo desc").toString(),
             QStringLiteral("科目檔管理作業"));
}

// Branch C1 with a full rights string, yet every button must be hidden and nothing may change.
void TestClasesFrm::branchBrowsesOnly()
{
    // A branch manager: every right by the string, yet the classes are read-only there.
    ClassWindow w(Backend::Sqlite, "C1", "1FFFFF7777771727");
    // Buttons that could do nothing are not offered.
    for (const char* button : {"InsertBitBtn", "EditBitBtn", "PostBitBtn", "CancelBitBtn", "DelBitBtn"})
        QVERIFY2(w.child<QWidget>(button)->isHidden(), button);
    w.search({{"FClsNoEdit", "ART"}});
    QCOMPARE(w.keys(), QStringList{"ART"});
    w.click("EditBitBtn");
    QVERIFY(!typeInto(w, 2, "藝術"));
    // Insert on the branch must not put the dataset into editing.
    w.click("InsertBitBtn");
    QVERIFY(!w.data().isEditing());
    QCOMPARE(w.env.scalar("select ClsCNm from Clases where ClsNo='ART'").toString(),
             QStringLiteral("藝術設計"));
}

// Closing the form must close the class dataset it searched.
void TestClasesFrm::closeClosesTheClasses()
{
    ClassWindow w;
    w.search({{"FClsNoEdit", "ART"}});
    QVERIFY(w.data().isActive());
    w.frm->close();
    QVERIFY(!w.data().isActive());
}

void TestClasesFrm::closeAsksForUnsavedWork_data()
{
    QTest::addColumn<TDialogs::Answer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    // Yes saves and closes, No drops the edit and closes, Cancel keeps the window open and the
    // record still being edited.
    QTest::newRow("yes_saves") << TDialogs::Answer::Yes << true << "藝術與設計";
    QTest::newRow("no_drops") << TDialogs::Answer::No << true << "藝術設計";
    QTest::newRow("cancel_stays") << TDialogs::Answer::Cancel << false << "藝術設計";
}

void TestClasesFrm::closeAsksForUnsavedWork()
{
    QFETCH(TDialogs::Answer, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    ClassWindow w;
    w.search({{"FClsNoEdit", "ART"}});
    w.click("EditBitBtn");
    QVERIFY(typeInto(w, 2, "藝術與設計"));
    w.messages.answer({answer});
    // close() returns whether the window closed. Exactly one question is asked, whatever the
    // answer.
    QCOMPARE(w.frm->close(), closed);
    QCOMPARE(w.messages.texts(), QStringList{"資料尚未存檔，是否存檔？"});
    QCOMPARE(w.env.scalar("select ClsCNm from Clases where ClsNo='ART'").toString(), stored);
    QCOMPARE(w.data().isEditing(), !closed);
}

QTEST_MAIN(TestClasesFrm)
#include "tst_clasesfrm.moc"
