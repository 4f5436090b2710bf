// The inquiry window in both modes, driven through its widgets: a branch records an inquiry and
// sends it, the head office answers it (with or without new books), and the rules, guards and
// layout of each mode.

#include <QCheckBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "../support/WindowFixture.h"
#include "InquiryFixture.h"
#include "documents/TInquireFrm.h"
#include "widgets/TBoundMemo.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TSouGrid.h"

using InquireWindow = WindowFixture<TInquireFrm>;
using namespace InquiryFixture;

namespace {

// The module index handed to InquireWindow::priv in layoutPerMode, paired there with the character
// each data row supplies.
constexpr int Module = 6;
// Message texts the window shows, compared against what w.messages collected; Sent follows both a
// branch's send and the head office's answer.
const QString Sent = QStringLiteral("詢價單已傳送完成");
const QString IntoCatalogue = QStringLiteral("資料是否要轉入書籍檔？");
const QString AnswerFailed = QStringLiteral("無法新增書籍檔或傳回此單");

// Looks up a named descendant of type W; a missing or differently typed widget stops the run
// through qFatal with its name, rather than handing back a null pointer.
template <typename W = QWidget> W* child(const QWidget& frm, const QString& name)
{
    W* w = frm.findChild<W*>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

/// Types ASCII text into a control as a user does, replacing what it shows.
void type(const QWidget& frm, const QString& name, const QString& text)
{
    // Focus goes to the control first, so keys such as Enter reach it the way they would from a
    // user.
    QWidget* w = child(frm, name);
    w->setFocus();
    // Only a QLineEdit has its text selected before typing, so the keys overwrite it; other
    // controls take the keys where their cursor stands.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    QTest::keyClicks(w, text);
}

/// Lists the inquiry with that number through the search bar; false when not listed alone.
bool find(TInquireFrm& frm, int pno)
{
    // Writes the number into the search box and presses the find button; the result rests on the
    // header's record count, so an empty list and a list of several both give false.
    child<QLineEdit>(frm, QStringLiteral("Edit2"))->setText(QString::number(pno));
    press(child<QPushButton>(frm, QStringLiteral("FindBitBtn")));
    return frm.header().recordCount() == 1;
}

// Shows the window at a fixed size and waits until it is active, so focus checks and key input
// reach it; a window that never becomes active only warns and the test goes on.
void showActive(QWidget& frm)
{
    frm.resize(1000, 700);
    frm.show();
    frm.activateWindow();
    if (!QTest::qWaitForWindowActive(&frm))
        qWarning("window not active");
}

// Reads one column of branch C1's stored header straight from the database, bypassing the window's
// datasets; the column name is spliced into the SQL and the inquiry number is bound.
QVariant branchValue(DemoEnv& env, const char* column, int pno)
{
    return env.scalar(QStringLiteral("SELECT %1 FROM SubInquireM WHERE SArea = 'C1' AND PNo = ?")
                          .arg(QLatin1String(column)),
                      {pno});
}

// Counts LogRec rows whose OpRemark ends with the text: the leading % lets LIKE match any prefix.
int logged(DemoEnv& env, const QString& text)
{
    return env.scalar(QStringLiteral("SELECT COUNT(*) FROM LogRec WHERE OpRemark LIKE ?"),
                      {QStringLiteral("%") + text})
        .toInt();
}

} // namespace

// Each slot with a _data twin runs once per row that twin adds; TestDb::addBackendRows and
// addBackendCases supply the Backend each test fetches.
class TestInquireFrm : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void changedMeanwhileTakesAnswerBack_data() { TestDb::addBackendRows(); }
    void changedMeanwhileTakesAnswerBack();
    void headOfficeSearchesEveryBranch_data() { TestDb::addBackendRows(); }
    void headOfficeSearchesEveryBranch();
    void titleSort_data();
    void titleSort();
    void layoutPerMode_data();
    void layoutPerMode();
    void branchRules();
    void headOfficeRules();
};

// Crosses each backend case with the answer given to the catalogue question, so the round trip
// runs both with and without new books.
void TestInquireFrm::roundTrip_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("addBooks");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("books_added") << true;
        row("books_not_added") << false;
    });
}

void TestInquireFrm::roundTrip()
{
    QFETCH(Backend, backend);
    QFETCH(bool, addBooks);
    // Opens the window as branch C1; the messages it shows are checked through w.messages.
    InquireWindow w(backend, QStringLiteral("C1"));
    TInquireFrm& branch = *w.frm;
    DemoEnv& env = w.env;
    w.show();

    // The branch records an inquiry: the line area numbers it before its first line.
    w.click(QStringLiteral("InsertBitBtn"));
    // A new inquiry is in Insert with today's date before anything is typed.
    QCOMPARE(branch.header().state(), TDataSet::State::Insert);
    QCOMPARE(branch.header().fieldByName(QStringLiteral("EDate")).value().toDate(), QDate::currentDate());
    // Typed in lower case; the stored CustNo checked below is B0001.
    type(branch, QStringLiteral("DBEditNew1"), QStringLiteral("b0001"));
    w.click(QStringLiteral("DInsertBitBtn"));
    // Adding the first line moves the header from Insert to Edit with a positive PNo, and the
    // stored CustNo shows the header row was written before any line existed.
    QCOMPARE(branch.header().state(), TDataSet::State::Edit);
    const int pno = int(branch.header().fieldByName(QStringLiteral("PNo")).asInteger());
    QVERIFY(pno > 0);
    QCOMPARE(branchValue(env, "CustNo", pno).toString(), QStringLiteral("B0001"));
    // The title carries spaces on both sides; the later lookup by BookName = 'Island Birds' finds
    // the line, so it is stored without them.
    type(branch, QStringLiteral("DBMemo1"), QStringLiteral("  Island Birds "));
    w.click(QStringLiteral("DPostBitBtn"));
    // A title alone: prices, quantity and freight are 0.
    const QString firstLine = QStringLiteral("SELECT %1 FROM SubInqDetail WHERE SArea = 'C1' AND PNo = ? "
                                             "AND BookName = 'Island Birds'");
    // Each of the four columns must be stored as a non-NULL 0, not left empty.
    for (const char* zero : {"NTPrice", "FPrice", "Qty", "FCharge"}) {
        const QVariant stored = env.scalar(firstLine.arg(QLatin1String(zero)), {pno});
        QVERIFY2(!stored.isNull() && stored.toDouble() == 0.0, zero);
    }
    w.click(QStringLiteral("DInsertBitBtn"));
    type(branch, QStringLiteral("DBMemo1"), QStringLiteral("Tide Pools"));
    // Enter after the quantity takes it and moves on to the freight.
    type(branch, QStringLiteral("Qty"), QStringLiteral("2\r"));
    QCOMPARE(branch.lines().fieldByName(QStringLiteral("Qty")).asInteger(), 2);
    QVERIFY(child(branch, QStringLiteral("FCharge"))->hasFocus());
    // PostBitBtn saves the header and the open line together: the header is back in Browse with
    // two stored lines and no message shown.
    w.click(QStringLiteral("PostBitBtn"));
    QCOMPARE(branch.header().state(), TDataSet::State::Browse);
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM SubInqDetail WHERE SArea = 'C1' AND PNo = ?"), {pno})
                 .toInt(),
             2);
    QVERIFY(w.messages.texts().isEmpty());

    // Sent twice: the head office holds one copy, the inquiry stays sent and open.
    w.click(QStringLiteral("NetBitBtn"));
    // A second send of the same inquiry shows Sent again yet leaves a single InquireM copy for
    // (C1, pno), while the log holds one entry per send.
    w.click(QStringLiteral("NetBitBtn"));
    QCOMPARE(w.messages.texts(), (QStringList{Sent, Sent}));
    QCOMPARE(branch.header().fieldByName(QStringLiteral("OpStat")).asString(), QStringLiteral("傳出"));
    QCOMPARE(branch.header().fieldByName(QStringLiteral("EComplete")).asBoolean(), false);
    QCOMPARE(branchValue(env, "OpStat", pno).toString(), QStringLiteral("傳出"));
    QCOMPARE(branchValue(env, "EComplete", pno).toInt(), 0);
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM InquireM WHERE SArea = 'C1' AND SNo = ?"), {pno}).toInt(), 1);
    QCOMPARE(logged(env, QStringLiteral("C1/%1/網路傳出").arg(pno)), 2);
    // The head office's own number for the copy, which differs from the branch's pno.
    const int head = env.scalar(QStringLiteral("SELECT PNo FROM InquireM WHERE SArea = 'C1' AND SNo = ?"), {pno}).toInt();
    branch.hide();
    // The branch window is hidden and the messages cleared, so the checks below see only the head
    // office's messages.
    w.messages.clear();

    // The head office gives the titles book numbers and prices and answers.
    auto ho = env.login(QStringLiteral("HeadOffice"), QStringLiteral("C0"), DemoEnv::AdminPriv);
    // A second window, on the head office login and the same database, built and started by hand.
    TInquireFrm office(TWindowContext{*ho, nullptr, {}});
    office.start();
    showActive(office);
    QVERIFY(find(office, head));
    // SNo on the copy holds the branch's number, which is how the copy points back to its inquiry.
    QCOMPARE(office.header().fieldByName(QStringLiteral("SNo")).asInteger(), pno);
    press(child<QPushButton>(office, QStringLiteral("EditBitBtn")));
    // Apostrophes and quotes in the remark; the branch's RemarkM is later compared with exactly
    // this text.
    type(office, QStringLiteral("RemarkM"), QStringLiteral("O'Reilly's price; see 'notes'"));
    QVERIFY(office.lines().locate({QStringLiteral("BookName")}, {QStringLiteral("Island Birds")}));
    // Typed in lower case; the query below and the Book count find it as NEW0101.
    type(office, QStringLiteral("BookNo"), QStringLiteral("new0101"));
    // One line gets a foreign price, the other only an NT price.
    type(office, QStringLiteral("FPrice"), QStringLiteral("25.5"));
    press(child<QPushButton>(office, QStringLiteral("DPostBitBtn")));
    QVERIFY(office.lines().locate({QStringLiteral("BookName")}, {QStringLiteral("Tide Pools")}));
    type(office, QStringLiteral("BookNo"), QStringLiteral("NEW0102"));
    type(office, QStringLiteral("NTPrice"), QStringLiteral("300"));
    press(child<QPushButton>(office, QStringLiteral("PostBitBtn")));
    QCOMPARE(office.header().state(), TDataSet::State::Browse);
    // The joined texts become the failure message, so an unexpected box is named in the output.
    QVERIFY2(w.messages.texts().isEmpty(), qPrintable(w.messages.texts().join(u'|')));
    // A line saved without currency is in NT.
    QCOMPARE(env.scalar(QStringLiteral("SELECT ORI_CR FROM InqDetail WHERE PNo = ? AND BookNo = 'NEW0101'"), {head})
                 .toString(),
             QStringLiteral("NT"));

    // Queues the answer to the catalogue question: true asks for the new book numbers to be added
    // to Book.
    w.messages.answer({addBooks});
    press(child<QPushButton>(office, QStringLiteral("NetBitBtn")));
    // The catalogue question comes before Sent; with false the answer still goes back but Book
    // gains no rows.
    QCOMPARE(w.messages.texts(), (QStringList{IntoCatalogue, Sent}));
    QCOMPARE(office.header().fieldByName(QStringLiteral("EComplete")).asBoolean(), true);
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book WHERE BookNo IN ('NEW0101', 'NEW0102')")).toInt(),
             addBooks ? 2 : 0);
    // The answer reaches the branch row: its state, the head office remark unchanged, and the
    // foreign price 25.5 on the line now numbered NEW0101.
    QCOMPARE(branchValue(env, "OpStat", pno).toString(), QStringLiteral("確認"));
    QCOMPARE(branchValue(env, "RemarkM", pno).toString(), QStringLiteral("O'Reilly's price; see 'notes'"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT FPrice FROM SubInqDetail WHERE SArea = 'C1' AND PNo = ? AND "
                                       "BookNo = 'NEW0101'"),
                        {pno})
                 .toDouble(),
             25.5);
    // The answer's log entry carries the head office number, while the send entries carried the
    // branch's pno.
    QCOMPARE(logged(env, QStringLiteral("C1/%1/網路傳回").arg(head)), 1);
    // A manager reopens the answered inquiry.
    w.messages.clear();
    // CCBitBtn asks for confirmation; with yes queued, EComplete on the copy goes back to 0.
    w.messages.answer({true});
    press(child<QPushButton>(office, QStringLiteral("CCBitBtn")));
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("確定取消完成？")});
    QCOMPARE(env.scalar(QStringLiteral("SELECT EComplete FROM InquireM WHERE PNo = ?"), {head}).toInt(), 0);
    // Closed by hand, since this window was built outside the fixture.
    office.FormClose();
}

void TestInquireFrm::changedMeanwhileTakesAnswerBack()
{
    // Another user completes the copy while it is on the screen: the answer, the books and the
    // log go back with the refused completion.
    QFETCH(Backend, backend);
    // The window runs as the head office, C0.
    InquireWindow w(backend, QStringLiteral("C0"));
    DemoEnv& env = w.env;
    const QList<int> sd = branchInquiry(env, QStringLiteral("C1"), 700, QStringLiteral("B0001"),
                                        {{QStringLiteral("Island Birds"), QStringLiteral("J. Reed"), 3}});
    // The fixture's send commits NetInquire on the check connection and returns the copy's number.
    const int head = send(env, QStringLiteral("C1"), 700);
    // Sets the branch row to the sent state, so the checks below can show that the refused answer
    // left that state and not the answered one.
    env.exec(QStringLiteral("UPDATE SubInquireM SET OpStat = '傳出' WHERE SArea = 'C1' AND PNo = 700"));
    // Gives the copy's only line a new book number and an NT price of 800.
    answerLine(env, head, sd[0], QStringLiteral("NEW0101"), 800.0);
    w.show();
    QVERIFY(find(*w.frm, head));
    // The completion is written only after the window has loaded the copy, so on screen it still
    // shows as open.
    env.exec(QStringLiteral("UPDATE InquireM SET EComplete = 1 WHERE PNo = ?"), {head});
    // Log count before the answer; it must be unchanged afterwards.
    const int logs = env.logCount();

    w.messages.answer({true});
    w.click(QStringLiteral("NetBitBtn"));
    // The catalogue question is still asked, then AnswerFailed replaces Sent.
    QCOMPARE(w.messages.texts(), (QStringList{IntoCatalogue, AnswerFailed}));
    // Neither the book, the branch's state and remark, nor the branch line's book number have
    // changed.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book WHERE BookNo = 'NEW0101'")).toInt(), 0);
    QCOMPARE(branchValue(env, "OpStat", 700).toString(), QStringLiteral("傳出"));
    QVERIFY(branchValue(env, "RemarkM", 700).isNull());
    QVERIFY(env.scalar(QStringLiteral("SELECT BookNo FROM SubInqDetail WHERE PDNo = ?"), {sd[0]}).isNull());
    QCOMPARE(env.logCount(), logs);
    // No transaction may be left open on the main connection after the refusal.
    QVERIFY(!env.dm->MainADOCon.inTransaction());
    // The window shows the inquiry as stored.
    QCOMPARE(w.frm->header().fieldByName(QStringLiteral("EComplete")).asBoolean(), true);
}

void TestInquireFrm::headOfficeSearchesEveryBranch()
{
    QFETCH(Backend, backend);
    InquireWindow w(backend, QStringLiteral("C0"));
    DemoEnv& env = w.env;
    // Both branches use inquiry number 700; each send makes its own copy at the head office.
    branchInquiry(env, QStringLiteral("C1"), 700, QStringLiteral("B0001"), {{QStringLiteral("Island Birds"), {}, 1}});
    branchInquiry(env, QStringLiteral("C2"), 700, QStringLiteral("K0001"), {{QStringLiteral("Harbour Charts"), {}, 2}});
    QVERIFY(send(env, QStringLiteral("C1"), 700) > 0);
    const int kaohsiung = send(env, QStringLiteral("C2"), 700);
    QVERIFY(kaohsiung > 0);
    // Collects the distinct SArea values over every record in a dataset.
    const auto areas = [](TDataSet& ds) {
        QSet<QString> found;
        for (int r = 0; r < ds.recordCount(); ++r)
            found << ds.value(r, QStringLiteral("SArea")).toString();
        return found;
    };

    // With CheckBox1 checked and no number given, the search lists the copies of both branches.
    child<QCheckBox>(*w.frm, QStringLiteral("CheckBox1"))->setChecked(true);
    w.click(QStringLiteral("FindBitBtn"));
    QCOMPARE(areas(w.frm->header()), (QSet<QString>{QStringLiteral("C1"), QStringLiteral("C2")}));
    w.click(QStringLiteral("ClearBitBtn"));
    // The copy found by its head office number belongs to C2.
    QVERIFY(find(*w.frm, kaohsiung));
    QCOMPARE(w.frm->header().fieldByName(QStringLiteral("SArea")).asString(), QStringLiteral("C2"));
    w.click(QStringLiteral("ClearBitBtn"));
    // The pattern k* in Edit1 keeps only C2's copy.
    child<QLineEdit>(*w.frm, QStringLiteral("Edit1"))->setText(QStringLiteral("k*"));
    w.click(QStringLiteral("FindBitBtn"));
    QCOMPARE(areas(w.frm->header()), QSet<QString>{QStringLiteral("C2")});

    // A branch sees its own only.
    auto tc = env.login(QStringLiteral("Taichung"), QStringLiteral("C1"), DemoEnv::AdminPriv);
    // A C1 login with the same checkbox lists only C1's inquiries.
    TInquireFrm taichung(TWindowContext{*tc, nullptr, {}});
    taichung.start();
    child<QCheckBox>(taichung, QStringLiteral("CheckBox1"))->setChecked(true);
    press(child<QPushButton>(taichung, QStringLiteral("FindBitBtn")));
    QCOMPARE(areas(taichung.header()), QSet<QString>{QStringLiteral("C1")});
    // Closed by hand, since this window was built outside the fixture.
    taichung.FormClose();
    // No search above showed a message.
    QVERIFY(w.messages.texts().isEmpty());
}

// The expected sort string: a branch's lines are sorted within their inquiry behind SArea and PNo,
// while the head office sorts on the column alone.
void TestInquireFrm::titleSort_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("branch_within_its_inquiry") << "C1" << "SArea,PNo,";
    QTest::newRow("head_office") << "C0" << "";
}

void TestInquireFrm::titleSort()
{
    QFETCH(QString, area);
    QFETCH(QString, prefix);
    InquireWindow w(Backend::Sqlite, area);
    // Zebras is inserted first, so an ascending sort has to move it.
    branchInquiry(w.env, QStringLiteral("C1"), 700, QStringLiteral("B0001"),
                  {{QStringLiteral("Zebras"), {}, 1}, {QStringLiteral("Aardvarks"), {}, 1}});
    const int head = send(w.env, QStringLiteral("C1"), 700);
    w.show();
    // A branch finds its own number 700; the head office finds the copy's number.
    QVERIFY(find(*w.frm, area == QStringLiteral("C0") ? head : 700));
    // Switches to the second tab so the grid is visible and its header has a size to click into.
    child<QTabWidget>(*w.frm, QStringLiteral("PageControl2"))->setCurrentIndex(1);
    auto* grid = child<TSouGrid>(*w.frm, QStringLiteral("DBGrid1"));
    QHeaderView* titles = grid->horizontalHeader();
    // Clicks 4 pixels into header section 1 at mid height; the sort checks show that section is
    // BookName.
    const auto clickTitle = [&] {
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(1) + 4, titles->height() / 2));
    };
    // The first click sorts ascending and the second descending, each time putting the other title
    // first.
    clickTitle();
    QCOMPARE(w.frm->lines().sort(), prefix + QStringLiteral("BookName ASC"));
    QCOMPARE(w.frm->lines().value(0, QStringLiteral("BookName")).toString(), QStringLiteral("Aardvarks"));
    clickTitle();
    QCOMPARE(w.frm->lines().sort(), prefix + QStringLiteral("BookName DESC"));
    QCOMPARE(w.frm->lines().value(0, QStringLiteral("BookName")).toString(), QStringLiteral("Zebras"));
}

// The character rows feed InquireWindow::priv; the row with '0' expects the action buttons hidden.
void TestInquireFrm::layoutPerMode_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QChar>("module");
    QTest::newRow("branch") << "C1" << QChar(u'7');
    QTest::newRow("head_office") << "C0" << QChar(u'7');
    QTest::newRow("branch_browse_only") << "C1" << QChar(u'0');
}

void TestInquireFrm::layoutPerMode()
{
    QFETCH(QString, area);
    QFETCH(QChar, module);
    InquireWindow w(Backend::Sqlite, area, InquireWindow::priv(Module, module));
    const TInquireFrm& frm = *w.frm;
    const bool headOffice = area == QStringLiteral("C0");
    // The head office shows SNo and hides OpStat, the second tab of PageControl1 and the line
    // insert and delete buttons; a branch shows the opposite.
    QCOMPARE(child(frm, QStringLiteral("SNo"))->isHidden(), !headOffice);
    QCOMPARE(child(frm, QStringLiteral("OpStat"))->isHidden(), headOffice);
    QCOMPARE(child<QTabWidget>(frm, QStringLiteral("PageControl1"))->isTabVisible(1), !headOffice);
    for (const char* lineButton : {"DInsertBitBtn", "DDelBitBtn"})
        QCOMPARE(child(frm, QLatin1String(lineButton))->isHidden(), headOffice);
    // Each side types its own fields only.
    for (const char* branchField : {"DBEditNew1", "RemarkS", "BarCode", "ISBN", "BPublisher", "Author", "Qty"})
        QVERIFY2(child<TDBEditNew>(frm, QLatin1String(branchField))->isReadOnly() == headOffice, branchField);
    // The memo's read-only state is read from its data link.
    QCOMPARE(child<TBoundMemo>(frm, QStringLiteral("DBMemo1"))->dataLink()->isReadOnly(), headOffice);
    // Fields the head office fills are read-only at a branch.
    for (const char* officeField : {"RemarkM", "BookNo"})
        QVERIFY2(child<TDBEditNew>(frm, QLatin1String(officeField))->isReadOnly() == !headOffice, officeField);
    const bool browseOnly = module == u'0';
    // The browse-only row hides these four buttons; both '7' rows show them.
    QCOMPARE(child(frm, QStringLiteral("NetBitBtn"))->isHidden(), browseOnly);
    QCOMPARE(child(frm, QStringLiteral("CCBitBtn"))->isHidden(), browseOnly);
    QCOMPARE(child(frm, QStringLiteral("InsertBitBtn"))->isHidden(), browseOnly);
    QCOMPARE(child(frm, QStringLiteral("EditBitBtn"))->isHidden(), browseOnly);
}

void TestInquireFrm::branchRules()
{
    InquireWindow w(Backend::Sqlite, QStringLiteral("C1"));
    TInquireFrm& frm = *w.frm;
    DemoEnv& env = w.env;
    w.show();
    // Inquiry count before the test's own steps; after the delete it must be the same again.
    const int inquiries = env.scalar(QStringLiteral("SELECT COUNT(*) FROM SubInquireM")).toInt();
    // Browsing, the lines are not typed into.
    QVERIFY(!child(frm, QStringLiteral("DPostBitBtn"))->isEnabled());
    // The window must list lines when it opens, or the typing check below would prove nothing.
    QVERIFY(frm.lines().recordCount() > 0);
    // Typing into a line field while browsing leaves the lines dataset in Browse.
    type(frm, QStringLiteral("Author"), QStringLiteral("X"));
    QCOMPARE(frm.lines().state(), TDataSet::State::Browse);

    // No customer: not saved, also not by entering the lines.
    w.click(QStringLiteral("InsertBitBtn"));
    QVERIFY(child(frm, QStringLiteral("DPostBitBtn"))->isEnabled());
    // While the inquiry is being typed it cannot be sent.
    QVERIFY(!child(frm, QStringLiteral("NetBitBtn"))->isEnabled());
    // Saving without a customer shows one message and leaves the header in Insert with no row
    // written.
    w.click(QStringLiteral("PostBitBtn"));
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("請輸入客戶編號")});
    QCOMPARE(frm.header().state(), TDataSet::State::Insert);
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM SubInquireM")).toInt(), inquiries);

    // A search while the inquiry is typed does nothing.
    w.messages.clear();
    child<QLineEdit>(frm, QStringLiteral("Edit2"))->setText(QStringLiteral("99999"));
    // A search while the inquiry is being typed shows nothing and leaves it in Insert.
    w.click(QStringLiteral("FindBitBtn"));
    QVERIFY(w.messages.texts().isEmpty());
    QCOMPARE(frm.header().state(), TDataSet::State::Insert);

    // A line needs its title; the title box opens only for a line being typed.
    type(frm, QStringLiteral("DBEditNew1"), QStringLiteral("B0001"));
    w.click(QStringLiteral("DInsertBitBtn"));
    // A line without a title is refused and stays in Insert.
    w.click(QStringLiteral("DPostBitBtn"));
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("請輸入書籍名稱")});
    QCOMPARE(frm.lines().state(), TDataSet::State::Insert);
    type(frm, QStringLiteral("DBMemo1"), QStringLiteral("Island Birds"));
    w.click(QStringLiteral("DPostBitBtn"));
    QCOMPARE(frm.lines().state(), TDataSet::State::Browse);
    auto* title = child<TBoundMemo>(frm, QStringLiteral("DBMemo1"));
    title->setFocus();
    // Once the line is saved, the title memo does not take focus.
    QVERIFY(!title->hasFocus());
    w.click(QStringLiteral("PostBitBtn"));
    QCOMPARE(frm.header().state(), TDataSet::State::Browse);
    // The header is saved and the only message is still the one from the customer check.
    QCOMPARE(w.messages.texts().size(), 1);

    // 列印 prints the current inquiry, and asks for one when none is listed.
    w.click(QStringLiteral("PntBitBtn"));
    // Printing with an inquiry listed opens one window on the desktop.
    QCOMPARE(w.desktop.opened.size(), 1);
    w.click(QStringLiteral("BitBtn1"));
    // BitBtn1 opens CustomerItem with the customer dataset on the inquiry's customer.
    QCOMPARE(w.opened, QStringList{QStringLiteral("CustomerItem")});
    QCOMPARE(env.dm->CustomerDS.fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("B0001"));
    // Deleted after the question, with its lines.
    const int pno = int(frm.header().fieldByName(QStringLiteral("PNo")).asInteger());
    w.messages.clear();
    w.messages.answer({true});
    w.click(QStringLiteral("DelBitBtn"));
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("確定刪除詢價作業及相關資料？")});
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM SubInqDetail WHERE SArea = 'C1' AND PNo = ?"), {pno})
                 .toInt(),
             0);
    // The header is gone too, so the count is back to its starting value.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM SubInquireM")).toInt(), inquiries);
    // Searching for a number with no inquiry leaves the list empty, so the print below has nothing
    // to print.
    QVERIFY(!find(frm, 99999));
    w.messages.clear();
    w.click(QStringLiteral("PntBitBtn"));
    // With nothing listed, printing asks for an inquiry instead of opening a window.
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("請選擇列印詢價單資料")});
}

void TestInquireFrm::headOfficeRules()
{
    InquireWindow w(Backend::Sqlite, QStringLiteral("C0"));
    TInquireFrm& frm = *w.frm;
    DemoEnv& env = w.env;
    branchInquiry(env, QStringLiteral("C1"), 700, QStringLiteral("B0001"), {{QStringLiteral("Island Birds"), {}, 1}});
    const int head = send(env, QStringLiteral("C1"), 700);
    w.show();
    // Inquiries come from the branches only.
    const int copies = env.scalar(QStringLiteral("SELECT COUNT(*) FROM InquireM")).toInt();
    // At the head office the insert button does nothing: still Browse and no new copy.
    w.click(QStringLiteral("InsertBitBtn"));
    QCOMPARE(frm.header().state(), TDataSet::State::Browse);
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM InquireM")).toInt(), copies);

    QVERIFY(find(frm, head));
    w.click(QStringLiteral("EditBitBtn"));
    type(frm, QStringLiteral("NTPrice"), QStringLiteral("300"));
    // A price without a book number is refused and the line stays in Edit.
    w.click(QStringLiteral("DPostBitBtn"));
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("請輸入書籍編號")});
    QCOMPARE(frm.lines().state(), TDataSet::State::Edit);
    // A number the catalogue holds is no new book.
    type(frm, QStringLiteral("BookNo"), QStringLiteral("HY0001"));
    w.click(QStringLiteral("DPostBitBtn"));
    // The message at index 1, since index 0 holds the earlier book-number message.
    QCOMPARE(w.messages.texts().mid(1, 1), QStringList{QStringLiteral("此書籍編碼已經存在")});
    // The refused number never reached the stored copy.
    QVERIFY(env.scalar(QStringLiteral("SELECT BookNo FROM InqDetail WHERE PNo = ?"), {head}).isNull());
    // Cancelling drops the edit and returns the header to Browse.
    w.click(QStringLiteral("CancelBitBtn"));
    QCOMPARE(frm.header().state(), TDataSet::State::Browse);
}

// QTEST_MAIN, since these tests build and drive widgets.
QTEST_MAIN(TestInquireFrm)
#include "tst_inquirefrm.moc"
