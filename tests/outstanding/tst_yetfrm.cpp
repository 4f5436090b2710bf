// The outstanding lists driven through their real widgets: the searches, the red rows, the
// rights, and transfers that go whole, once, or not at all, with their change-log record.

#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

#include "../support/WindowFixture.h"
#include "OutstandingData.h"
#include "data/TMainDM.h"
#include "documents/TYetExpFrm.h"
#include "documents/TYetImpFrm.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

using namespace OutstandingData;

namespace {

// Window fixture for one outstanding-list form that remembers the backend it was built on;
// defaults to SQLite, branch C0 and the administrator's privilege string.
template <typename Frm> struct YetWindow : WindowFixture<Frm>
{
    explicit YetWindow(Backend b = Backend::Sqlite, const QString& priv = DemoEnv::AdminPriv)
        : WindowFixture<Frm>(b, QStringLiteral("C0"), priv), backend(b)
    {
    }

    TSouGrid* grid() const { return this->template child<TSouGrid>(QStringLiteral("DBGrid1")); }
    TDataSet& list() const { return this->frm->list(); }
    // Clears the edit, then sends each character as a key click so the edit handles it as typed
    // input, not as set text.
    void type(const QString& edit, const QString& text)
    {
        auto* e = this->template child<QLineEdit>(edit);
        e->clear();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    void search() { this->click(QStringLiteral("FindBitBtn")); }
    /// The documents of one day, as the date fields give them.
    void searchDay(const QDate& day)
    {
        // Only the date field is set; the other criteria keep whatever they held.
        this->template child<TEnglishDate>(QStringLiteral("EnglishDate1"))->setDate(day);
        search();
    }
    // Replaces the selection with whole rows; each index names column 0 and the Rows flag widens
    // it to the row.
    void selectRows(const QList<int>& rows)
    {
        grid()->clearSelection();
        for (int r : rows)
            grid()->selectionModel()->select(grid()->dataModel()->index(r, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    }
    // True only when Sel, Print and the conversion button are all enabled; the conversion button's
    // object name comes from the form's settings because the two forms name it differently.
    bool resultsEnabled() const
    {
        return this->template child<QPushButton>(QStringLiteral("SelBitBtn"))->isEnabled() &&
               this->template child<QPushButton>(QStringLiteral("PrintBitBtn"))->isEnabled() &&
               this->template child<QPushButton>(this->frm->settings().convertObjectName)
                   ->isEnabled();
    }
    void convert() { this->click(this->frm->settings().convertObjectName); }

    Backend backend;
};

// The day the sources are dated and searched by in the transfer tests.
const QDate ListDay(2004, 1, 10);
// Message expected after a successful transfer.
const QString Done = QStringLiteral("轉檔完成");

QString targetHeader(int kind)
{
    return kind == 2 ? QStringLiteral("ImportM") : QStringLiteral("ExportM");
}
QString targetLines(int kind)
{
    return kind == 2 ? QStringLiteral("ImpDetail") : QStringLiteral("ExpDetail");
}
QString partnerOf(int kind)
{
    return kind == 2 ? QStringLiteral("V003") : QStringLiteral("A0002");
}

/// A document of the next kind naming `source`, as a user or another workstation made it.
void handedOver(DemoEnv& env, Backend backend, int kind, int pno, int source, const QString& book,
                int qty, bool complete)
{
    // Writes a header of the target kind naming source in SOrdNo, dated 2004-01-12, with EComplete
    // 1 or 0 from complete, then one line at price 100 whose amount is qty × 100.
    env.exec(
        QStringLiteral("INSERT INTO %1 (SArea, PNo, %2, EDate, SOrdNo, MKind, EComplete) "
                       "VALUES ('C0', ?, ?, ?, ?, 0, ?)")
            .arg(targetHeader(kind), kind == 2 ? QStringLiteral("VNo") : QStringLiteral("CustNo")),
        {pno, partnerOf(kind), SqlDialect::dateValue(QDate(2004, 1, 12)), source,
         complete ? 1 : 0});
    env.exec(
        QStringLiteral(
            "INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, ETime) "
            "VALUES ('C0', ?, ?, 100, ?, 1, 'NT', 1, ?, '09:00:00')")
            .arg(targetLines(kind)),
        {pno, book, qty, qty * 100});
}

// Each row streams only the kind, 2 for purchases and 7 for orders; the backend value comes from
// addBackendCases.
void addKindRows()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("purchases") << 2;
        row("orders") << 7;
    });
}

// Counts every line of the target table, not just one source's, so any line written by a refused
// transfer would show.
int lineCount(DemoEnv& env, int kind)
{
    return env.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(targetLines(kind))).toInt();
}

/// Purchase (order) 901 of ListDay: 10 of BC0301 of which 4 were handed over on a completed
/// document, and 4 of BC0302; the window lists the day.
template <typename Frm> void transferTwice(Backend backend, int kind)
{
    YetWindow<Frm> w(backend);
    w.show();
    write(w.env, backend, kind, 901, partnerOf(kind),
          {{QStringLiteral("BC0301"), 560, 10, 0.6}, {QStringLiteral("BC0302"), 620, 4, 0.8}}, {},
          QStringLiteral("C0"), ListDay);
    // Takes 4 of BC0301 on a completed document, so the list shows 10 − 4 = 6 outstanding while
    // SumQty keeps the ordered 10.
    handedOver(w.env, backend, kind, 960, 901, QStringLiteral("BC0301"), 4, true);
    w.searchDay(ListDay);
    QCOMPARE(w.list().recordCount(), 2);
    QCOMPARE(w.list().value(0, "SurQty").toInt(), 6);
    QCOMPARE(w.list().value(0, "SumQty").toInt(), 10);
    QCOMPARE(w.status(), QStringLiteral("資料筆數: 2"));
    // Cleared so only the transfer's own messages are compared.
    w.messages.clear();

    const int logs = w.env.logCount();
    // SelBitBtn selects every listed row before the conversion.
    w.click("SelBitBtn");
    w.convert();
    QCOMPARE(w.messages.texts(), QStringList{Done});
    // A successful transfer clears the grid's selection.
    QVERIFY(w.grid()->selectionModel()->selectedRows().isEmpty());
    // One new open document beside the completed one, with what was outstanding.
    QCOMPARE(targets(w.env, kind, 901), 2);
    // The new open document holds 6 of BC0301 and 4 of BC0302, 10 in all; EComplete = 0 leaves out
    // the completed document's 4.
    QCOMPARE(
        w.env
            .scalar(QStringLiteral("SELECT SUM(d.Qty) FROM %1 d JOIN %2 h ON h.SArea = d.SArea "
                                   "AND h.PNo = d.PNo WHERE h.SOrdNo = 901 AND h.EComplete = 0")
                        .arg(targetLines(kind), targetHeader(kind)))
            .toInt(),
        10);
    QCOMPARE(outstanding(w.env, kind, 901, QStringLiteral("BC0301")), 0);
    // One log record for the whole transfer, however many rows it took.
    QCOMPARE(w.env.logCount(), logs + 1);
    QCOMPARE(w.env.scalar("SELECT OPItem FROM LogRec ORDER BY LogNo DESC").toString(),
             kind == 2 ? QStringLiteral("已購未進作業") : QStringLiteral("已訂未出作業"));
    QCOMPARE(w.env.scalar("SELECT OPKind FROM LogRec ORDER BY LogNo DESC").toString(),
             QStringLiteral("轉檔"));
    // The remark lists each row as /source/book in list order.
    QCOMPARE(w.env.scalar("SELECT OPRemark FROM LogRec ORDER BY LogNo DESC").toString(),
             QStringLiteral("/901/BC0301/901/BC0302"));
    // The list is not read again: the same rows offered twice are refused, and nothing changes.
    QCOMPARE(w.list().recordCount(), 2);
    const int lines = lineCount(w.env, kind);
    w.messages.clear();
    w.click("SelBitBtn");
    w.convert();
    // The rows offered again were already moved, so each is refused and the transfer ends with one
    // error naming the target table.
    QCOMPARE(w.messages.texts(), QStringList{kind == 2 ? QStringLiteral("無法轉入進貨檔")
                                                       : QStringLiteral("無法轉入出貨檔")});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(lineCount(w.env, kind), lines);
    QCOMPARE(targets(w.env, kind, 901), 2);
    QCOMPARE(w.env.logCount(), logs + 1);
    // After a refusal both rows stay selected.
    QCOMPARE(w.grid()->selectionModel()->selectedRows().size(), 2);
    QVERIFY(!w.env.dm->MainADOCon.inTransaction());
}

/// Two sources of ListDay; before the transfer another workstation hands over part of the
/// second: the second row is refused and the first does not go either.
template <typename Frm> void staleSecond(Backend backend, int kind)
{
    YetWindow<Frm> w(backend);
    w.show();
    write(w.env, backend, kind, 901, partnerOf(kind), {{QStringLiteral("BC0301"), 560, 10, 0.6}},
          {}, QStringLiteral("C0"), ListDay);
    write(w.env, backend, kind, 902, partnerOf(kind), {{QStringLiteral("BC0302"), 620, 4, 0.8}}, {},
          QStringLiteral("C0"), ListDay);
    w.searchDay(ListDay);
    QCOMPARE(w.list().recordCount(), 2);
    // Rows are selected before another workstation hands over 1 of BC0302, so the list still shows
    // the 4 that were outstanding when it was read.
    w.selectRows({0, 1});
    handedOver(w.env, backend, kind, 970, 902, QStringLiteral("BC0302"), 1, false);
    const int logs = w.env.logCount();
    const int lines = lineCount(w.env, kind);
    w.messages.clear();
    w.convert();
    QCOMPARE(w.messages.texts(), QStringList{kind == 2 ? QStringLiteral("無法轉入進貨檔")
                                                       : QStringLiteral("無法轉入出貨檔")});
    // 901 gets no document either: one refused row stops every row of the transfer.
    QCOMPARE(targets(w.env, kind, 901), 0);
    QCOMPARE(lineCount(w.env, kind), lines);
    // A refused transfer writes no log record.
    QCOMPARE(w.env.logCount(), logs);
    QCOMPARE(w.grid()->selectionModel()->selectedRows().size(), 2);
}

} // namespace

// Each slot with a _data companion runs once per data row; the transfer and stale-row tests get
// both the backend and the kind.
class TestYetFrm : public QObject
{
    Q_OBJECT

private slots:
    void customerSearch_data() { TestDb::addBackendRows(); }
    void customerSearch();
    void dueRows_data();
    void dueRows();
    void searchMessages();
    void conversionHidden_data();
    void conversionHidden();
    void transferTwice_data() { addKindRows(); }
    void transferTwice();
    void staleSecondRow_data() { addKindRows(); }
    void staleSecondRow();
    void longRemarkCut();
    void jumpSortPrint();
};

void TestYetFrm::customerSearch()
{
    // A customer number reads the per-customer view and is matched whole; the supplier's name
    // still follows the wildcard rule.
    QFETCH(Backend, backend);
    YetWindow<TYetImpFrm> w(backend);
    // Purchase 911 from V003 has BC0301 for customer C001 and BC0302 for A0001; purchase 912 from
    // V001 has QH0101 for C001.
    w.env.exec("INSERT INTO Customer (CustNo, CustName) VALUES ('C001', '測試書店')");
    write(w.env, backend, 2, 911, "V003",
          {{"BC0301", 560, 6, 0.6, "NT", 1, "C001"}, {"BC0302", 620, 2, 0.6, "NT", 1, "A0001"}});
    write(w.env, backend, 2, 912, "V001", {{"QH0101", 380, 3, 0.6, "NT", 1, "C001"}});
    w.type("Edit3", "C001");
    w.type("Edit2", "*書*");
    // Both criteria together must leave one row, 911's BC0301.
    w.search();
    QVERIFY(w.list().sql().contains("BuyYetImpCust"));
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.list().recordCount(), 1);
    QCOMPARE(w.list().value(0, "PNo").toInt(), 911);
    QCOMPARE(w.list().value(0, "BookNo").toString(), QStringLiteral("BC0301"));
    QCOMPARE(w.list().value(0, "SurQty").toInt(), 6);
    // The ISBN comes from the book through the per-customer view.
    QCOMPARE(w.list().value(0, "ISBN").toString(), QStringLiteral("9789570000052"));

    w.type("Edit2", "");
    // A star in the customer number is not a wildcard: C00* matches nothing, and the result
    // buttons stay disabled.
    w.type("Edit3", "C00*");
    w.search();
    QCOMPARE(w.messages.texts(), QStringList{"查無資料，請重新查詢"});
    QVERIFY(!w.resultsEnabled());
}

// With today fixed at 2004-05-20, the row names give the limit each expected date yields: 3 June
// gives 19 May, already passed, so red; 4 June gives 20 May, today itself, not yet; an April date
// is overdue; no expected date is never red.
void TestYetFrm::dueRows_data()
{
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("red");
    QTest::newRow("limit_19_may_red") << QDate(2004, 6, 3) << true;
    QTest::newRow("limit_20_may_not_yet") << QDate(2004, 6, 4) << false;
    QTest::newRow("overdue_april_red") << QDate(2004, 4, 15) << true;
    QTest::newRow("no_date_never") << QDate() << false;
}

void TestYetFrm::dueRows()
{
    QFETCH(QDate, expected);
    QFETCH(bool, red);
    YetWindow<TYetImpFrm> w;
    write(w.env, Backend::Sqlite, 2, 921, "V003", {{"BC0301", 560, 6, 0.6}},
          expected.isValid() ? QVariant(expected) : QVariant());
    // Today is fixed so the colour does not depend on the run date; it must be set before the
    // search colours the rows.
    w.frm->setToday(QDate(2004, 5, 20));
    w.type("Edit1", "921");
    w.search();
    QCOMPARE(w.list().recordCount(), 1);
    // Foreground of column 2 in the first row; an invalid variant counts as not red.
    const QVariant colour =
        w.grid()->dataModel()->data(w.grid()->dataModel()->index(0, 2), Qt::ForegroundRole);
    QCOMPARE(colour.isValid() && colour.value<QColor>() == QColor(Qt::red), red);
}

void TestYetFrm::searchMessages()
{
    // Orders: the demo order of A0002 was partly shipped (4 of 10), the other book not at all.
    YetWindow<TYetExpFrm> w;
    w.show();
    // Before any search the result buttons are disabled.
    QVERIFY(!w.resultsEnabled());
    // A search with no criteria asks for some.
    w.search();
    QCOMPARE(w.messages.texts(), QStringList{"請輸入查詢條件"});
    w.messages.clear();
    w.type("Edit1", "999");
    // Return in Edit1 searches as the button does.
    QTest::keyClick(w.template child<QLineEdit>("Edit1"), Qt::Key_Return);
    QCOMPARE(w.messages.texts(), QStringList{"查無資料，請重新查詢"});
    QVERIFY(!w.resultsEnabled());
    w.messages.clear();
    // ClearBitBtn empties the criteria.
    w.click("ClearBitBtn");
    QCOMPARE(w.template child<QLineEdit>("Edit1")->text(), QString());
    w.type("Edit2", "*晨光*");
    w.search();
    QCOMPARE(w.messages.texts(), QStringList{});
    QVERIFY(w.resultsEnabled());
    QCOMPARE(w.status(), QStringLiteral("資料筆數: 2"));
    QMap<QString, int> left;
    for (int r = 0; r < w.list().recordCount(); ++r)
        left[w.list().value(r, "BookNo").toString()] = w.list().value(r, "SurQty").toInt();
    // HY0001 shows 10 − 4 = 6 left; QH0101, not shipped at all, shows its full 5.
    QCOMPARE(left, (QMap<QString, int>{{"HY0001", 6}, {"QH0101", 5}}));
}

void TestYetFrm::conversionHidden_data()
{
    QTest::addColumn<bool>("purchases");
    QTest::addColumn<QChar>("character");
    QTest::newRow("receipts_browse_only") << true << QChar('0');
    QTest::newRow("receipts_full") << true << QChar('F');
    QTest::newRow("shipments_browse_only") << false << QChar('0');
    QTest::newRow("shipments_full") << false << QChar('F');
}

// The conversion button is hidden when the privilege character is '0' and shown for 'F'; only one
// of the two windows is built per row, held in a unique_ptr so the other stays empty.
void TestYetFrm::conversionHidden()
{
    QFETCH(bool, purchases);
    QFETCH(QChar, character);
    QPushButton* button = nullptr;
    std::unique_ptr<YetWindow<TYetImpFrm>> imp;
    std::unique_ptr<YetWindow<TYetExpFrm>> exp;
    if (purchases) {
        imp = std::make_unique<YetWindow<TYetImpFrm>>(Backend::Sqlite,
                                                      YetWindow<TYetImpFrm>::priv(9, character));
        imp->show();
        button = imp->template child<QPushButton>("InsImpBtn");
    } else {
        exp = std::make_unique<YetWindow<TYetExpFrm>>(Backend::Sqlite,
                                                      YetWindow<TYetExpFrm>::priv(10, character));
        exp->show();
        button = exp->template child<QPushButton>("InsExpBtn");
    }
    // isVisible needs the window shown, so show comes before the button is looked up.
    QCOMPARE(button->isVisible(), character != QChar('0'));
}

void TestYetFrm::transferTwice()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    // The form is a template argument, so the kind picks the instantiation at run time.
    if (kind == 2)
        ::transferTwice<TYetImpFrm>(backend, kind);
    else
        ::transferTwice<TYetExpFrm>(backend, kind);
}

void TestYetFrm::staleSecondRow()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    if (kind == 2)
        staleSecond<TYetImpFrm>(backend, kind);
    else
        staleSecond<TYetExpFrm>(backend, kind);
}

void TestYetFrm::longRemarkCut()
{
    // Many rows make a remark longer than the log takes: it is cut, and the transfer goes.
    YetWindow<TYetImpFrm> w;
    w.show();
    // 25 sources, 931 to 955, with one line of BC0301 each; each adds "/9xx/BC0301", 11
    // characters, so the whole remark would be 275 long.
    for (int pno = 931; pno < 956; ++pno)
        write(w.env, Backend::Sqlite, 2, pno, "V003", {{"BC0301", 560, 1, 0.6}}, {}, "C0", ListDay);
    w.searchDay(ListDay);
    QCOMPARE(w.list().recordCount(), 25);
    w.messages.clear();
    w.click("SelBitBtn");
    w.convert();
    QCOMPARE(w.messages.texts(), QStringList{Done});
    QCOMPARE(w.env.scalar("SELECT COUNT(*) FROM ImportM WHERE SOrdNo BETWEEN 931 AND 955").toInt(),
             25);
    const QString remark =
        w.env.scalar("SELECT OPRemark FROM LogRec ORDER BY LogNo DESC").toString();
    // Cut to 255 characters, the last being the ellipsis.
    QCOMPARE(remark.size(), 255);
    QVERIFY(remark.startsWith("/931/BC0301/932/BC0301/"));
    QVERIFY(remark.endsWith(QStringLiteral("…")));
}

void TestYetFrm::jumpSortPrint()
{
    // Built twice: once with the book right refused ('N') and once granted ('F').
    for (const bool allowed : {false, true}) {
        YetWindow<TYetImpFrm> w(Backend::Sqlite,
                                YetWindow<TYetImpFrm>::priv(2, allowed ? 'F' : 'N'));
        w.show();
        write(w.env, Backend::Sqlite, 2, 901, "V003",
              {{"BC0302", 620, 4, 0.8}, {"BC0301", 560, 2, 0.6}}, {}, "C0", ListDay);
        w.searchDay(ListDay);
        w.messages.clear();
        // The current cell is in column 2, the book number.
        w.grid()->setCurrentIndex(w.grid()->dataModel()->index(0, 2)); // 書籍編號
        w.frm->DBGrid1DblClick();
        if (!allowed) {
            QCOMPARE(w.messages.texts(), QStringList{"無權查詢書籍資料"});
            // Without the right, a message is shown and no window opens.
            QVERIFY(w.opened.isEmpty());
            continue;
        }
        QCOMPARE(w.opened, QStringList{"BookItem"});
        // The book window's dataset is on the book of the double-clicked row.
        QCOMPARE(w.env.dm->BookDS.value(0, "BookNo").toString(),
                 w.list().value(0, "BookNo").toString());

        // Title clicks sort by branch and number first, the book ascending, then descending.
        emit w.grid()->horizontalHeader()->sectionClicked(2);
        // The first click sorts ascending with SArea and PNo leading: BC0301 comes first though
        // BC0302 was written first.
        QCOMPARE(w.list().sort(), QStringLiteral("SArea,PNo,BookNo ASC"));
        QCOMPARE(w.list().value(0, "BookNo").toString(), QStringLiteral("BC0301"));
        emit w.grid()->horizontalHeader()->sectionClicked(2);
        QCOMPARE(w.list().value(0, "BookNo").toString(), QStringLiteral("BC0302"));

        // Printing hands exactly one .docx file to the desktop to open and shows no message.
        w.click("PrintBitBtn");
        QCOMPARE(w.desktop.opened.size(), 1);
        QVERIFY(w.desktop.opened.first().endsWith(".docx"));
        QCOMPARE(w.messages.texts(), QStringList{});
    }
}

// QTEST_MAIN, unlike the GUI-less main of the other tests, creates the widget application the
// forms need.
QTEST_MAIN(TestYetFrm)
#include "tst_yetfrm.moc"
