/*
 * Drives the ranking window TChartFrm through its own widgets, on a demo environment seeded by
 * RankingDocuments, and checks the grid, the status line, the recorded messages and the page
 * button. ChartWindow sets both dates to the seeded period when it is built, so every test ranks
 * the same documents. query picks a kind by combo index and clicks the find button, and numbers
 * reads the first column of the form's ChartDS. Tests with a _data slot run once per backend; the
 * others run on SQLite. An enabled HTML button is the only sign that a page can be made.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "data/TMainDM.h"
#include "queries/TChartFrm.h"
#include "tests/rankings/RankingFixture.h"
#include "tests/support/WindowFixture.h"
#include "widgets/TCompanyCombo.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

/// The messages shown, in one line so that a failure names them.
#define COMPARE_MESSAGES(window, expected)                                                         \
    QCOMPARE((window).messages.texts().join(u'|'), QStringList(expected).join(u'|'))

namespace {

struct ChartWindow : WindowFixture<TChartFrm>
{
    // The defaults are SQLite, head office C0 and the full demo privilege. docs is built from the
    // base's env, which already exists because a base is always constructed before the members.
    explicit ChartWindow(Backend backend = Backend::Sqlite, const QString& area = u"C0"_s,
                         const QString& priv = DemoEnv::AdminPriv)
        : WindowFixture(backend, area, priv), docs(env, backend)
    {
        child<TEnglishDate>(u"EnglishDate1"_s)->setDate(RankingDocuments::from());
        child<TEnglishDate>(u"EnglishDate2"_s)->setDate(RankingDocuments::to());
    }

    // Each accessor fetches a form widget by its object name. Kind indexes 0 to 5 are the six
    // captions checked in startsEmpty.
    QComboBox* kind() const { return child<QComboBox>(u"ComboBox1"_s); }
    QSpinBox* top() const { return child<QSpinBox>(u"SpinEdit1"_s); }
    QSpinBox* threshold() const { return child<QSpinBox>(u"SpinEdit2"_s); }
    TCompanyCombo* company() const { return child<TCompanyCombo>(u"DBLookupComboBox1"_s); }
    QPushButton* html() const { return child<QPushButton>(u"HtmlBitBtn"_s); }
    TSouGrid* grid() const { return child<TSouGrid>(u"DBGrid1"_s); }
    void query(int k)
    {
        kind()->setCurrentIndex(k);
        click(u"FindBitBtn"_s);
    }
    /// The first column of the grid, top to bottom.
    QStringList numbers() const
    {
        QStringList out;
        // Reads the dataset rather than the view, so the sort test shows that a title click
        // reorders ChartDS itself.
        for (int r = 0; r < frm->ChartDS.recordCount(); ++r)
            out << frm->ChartDS.value(r, 0).toString();
        return out;
    }
    void clickTitle(int column) const
    {
        QHeaderView* header = grid()->horizontalHeader();
        // sectionViewportPosition gives the section's left edge in viewport coordinates, so 5
        // pixels right and 5 down lands inside that column's title.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }
    /// Types text into a field from scratch, as a user who selected everything first.
    static void retype(QSpinBox* box, const QString& text)
    {
        // Focus, select-all and Delete empty the field. With empty text it stays empty, which is
        // how the last test leaves a spin box blank.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        if (!text.isEmpty())
            QTest::keyClicks(box, text);
    }

    RankingDocuments docs;
};

} // namespace

class TestChartFrm : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void queryShowsRowsAndOffersPage_data() { TestDb::addBackendRows(); }
    void queryShowsRowsAndOffersPage();
    void refusalsQueryNothing();
    void companyChoice_data() { TestDb::addBackendRows(); }
    void companyChoice();
    void branchUserHasNoCompanyBox();
    void titleClicksSortUpThenDown();
    void spinFieldsTakeWholeNumbers();
};

void TestChartFrm::startsEmpty()
{
    ChartWindow w;
    QCOMPARE(w.frm->windowTitle(), u"排行榜查詢及網頁產生作業"_s);
    QCOMPARE(w.kind()->currentIndex(), -1);
    QStringList kinds;
    for (int i = 0; i < w.kind()->count(); ++i)
        kinds << w.kind()->itemText(i);
    QCOMPARE(kinds, (QStringList{"新書（進貨）", "進貨冊數排行榜", "進貨金額排行榜",
                                 "出貨冊數排行榜", "出貨金額排行榜", "未消費客戶"}));
    QVERIFY(w.child<QRadioButton>(u"RadioBooks"_s)->isChecked());
    // Top starts at 10 within 1 to 20; the threshold starts at 0 and steps by 10.
    QCOMPARE(w.top()->value(), 10);
    QCOMPARE(w.top()->minimum(), 1);
    QCOMPARE(w.top()->maximum(), 20);
    QCOMPARE(w.threshold()->value(), 0);
    QCOMPARE(w.threshold()->singleStep(), 10);
    QVERIFY(!w.html()->isEnabled());
    // The head office with the branch-query right chooses among the group's companies.
    QVERIFY(!w.company()->isHidden());
    QVERIFY(w.company()->findData(u"C1"_s) >= 0);
    QCOMPARE(w.company()->currentIndex(), -1);
}

void TestChartFrm::queryShowsRowsAndOffersPage()
{
    QFETCH(Backend, backend);
    ChartWindow w(backend);
    w.show();
    // Kind 3 ranks books by copies shipped. The five books match the sales_copies_books case of
    // the Rankings tests, with the ties at 4 copies in number order.
    w.query(3);
    COMPARE_MESSAGES(w, {});
    QCOMPARE(w.numbers(), (QStringList{"QH0102", "HW0201", "HW0202", "HY0001", "HY0003"}));
    QCOMPARE(w.grid()->model()->headerData(2, Qt::Horizontal).toString(), u"冊數"_s);
    QCOMPARE(w.status(), u"資料筆數: 5"_s);
    QVERIFY(w.html()->isEnabled());

    // Customers without purchases never offer a page.
    w.query(5);
    COMPARE_MESSAGES(w, {});
    QCOMPARE(w.numbers().size(), 8);
    QVERIFY(!w.html()->isEnabled());

    // An empty list: told, and no page.
    w.query(1);
    // Kind 1 lists again and re-enables the page. Raising the threshold then leaves no book, so
    // the dataset closes and the status line clears.
    QVERIFY(w.html()->isEnabled());
    w.threshold()->setValue(1000000);
    w.click(u"FindBitBtn"_s);
    COMPARE_MESSAGES(w, {"查無資料，請重新查詢"});
    QVERIFY(!w.html()->isEnabled());
    QVERIFY(!w.frm->ChartDS.isActive());
    QCOMPARE(w.status(), QString());
}

void TestChartFrm::refusalsQueryNothing()
{
    // Position 9 set to N removes the purchase right that kind 1 needs, while kind 3 on shipments
    // still lists.
    ChartWindow w(Backend::Sqlite, u"C0"_s, ChartWindow::priv(9, u'N'));
    w.show();
    w.query(3);
    QVERIFY(w.html()->isEnabled());

    // A missing date is asked for, and the list shown stays.
    w.child<TEnglishDate>(u"EnglishDate1"_s)->setDate(QDate());
    w.click(u"FindBitBtn"_s);
    COMPARE_MESSAGES(w, {"請設定查詢起始日期"});
    // The refusal moves focus to the empty start date and leaves the five earlier rows in ChartDS.
    QVERIFY(w.child<TEnglishDate>(u"EnglishDate1"_s)->hasFocus());
    QCOMPARE(w.numbers().size(), 5);
    w.messages.clear();

    // No right for purchases: told, the grid emptied and no page.
    w.child<TEnglishDate>(u"EnglishDate1"_s)->setDate(RankingDocuments::from());
    w.query(1);
    COMPARE_MESSAGES(w, {"無進貨單作業的權限"});
    QVERIFY(!w.frm->ChartDS.isActive());
    QVERIFY(!w.html()->isEnabled());

    // 清除: both dates empty, top 10, threshold 0; the kind stays.
    w.top()->setValue(3);
    w.threshold()->setValue(40);
    w.click(u"BitBtn3"_s);
    // An empty date shows as blanks, so its text starts with a space.
    QVERIFY(w.child<TEnglishDate>(u"EnglishDate1"_s)->text().startsWith(u' '));
    QVERIFY(w.child<TEnglishDate>(u"EnglishDate2"_s)->text().startsWith(u' '));
    QCOMPARE(w.top()->value(), 10);
    QCOMPARE(w.threshold()->value(), 0);
    QCOMPARE(w.kind()->currentIndex(), 1);
}

void TestChartFrm::companyChoice()
{
    QFETCH(Backend, backend);
    ChartWindow w(backend);
    w.show();
    TCompanyCombo* company = w.company();
    // With C1 chosen, the head office gets only that branch's two books. Delete then clears the
    // choice to no company, and the next query ranks all five.
    company->setCurrentIndex(company->findData(u"C1"_s));
    w.query(3);
    QCOMPARE(w.numbers(), (QStringList{"QH0102", "HW0201"}));

    company->setFocus();
    QTest::keyClick(company, Qt::Key_Delete);
    QCOMPARE(company->currentIndex(), -1);
    w.click(u"FindBitBtn"_s);
    QCOMPARE(w.numbers().size(), 5);
    COMPARE_MESSAGES(w, {});
}

void TestChartFrm::branchUserHasNoCompanyBox()
{
    ChartWindow w(Backend::Sqlite, u"C1"_s);
    w.show();
    QVERIFY(!w.company()->isVisible());
    // Whatever the hidden box holds, the branch ranks its own figures.
    w.company()->addItem(u"總公司"_s, u"C0"_s);
    w.company()->setCurrentIndex(0);
    w.query(3);
    QCOMPARE(w.numbers(), (QStringList{"QH0102", "HW0201"}));
}

void TestChartFrm::titleClicksSortUpThenDown()
{
    ChartWindow w;
    w.show();
    // Ranking customers by shipped amount gives B0001 at 7200, A0004 at 1800 and A0001 at 1200.
    // Column 2 holds their copies: 10, 4 and 6.
    w.child<QRadioButton>(u"RadioPartners"_s)->click();
    w.query(4);
    QCOMPARE(w.numbers(), (QStringList{"B0001", "A0004", "A0001"}));
    w.clickTitle(2); // 冊數: 4, 6, 10
    QCOMPARE(w.numbers(), (QStringList{"A0004", "A0001", "B0001"}));
    w.clickTitle(2);
    QCOMPARE(w.numbers(), (QStringList{"B0001", "A0001", "A0004"}));
    // A new query lists in its own order again.
    w.click(u"FindBitBtn"_s);
    QCOMPARE(w.numbers(), (QStringList{"B0001", "A0004", "A0001"}));
}

void TestChartFrm::spinFieldsTakeWholeNumbers()
{
    ChartWindow w;
    w.show();
    // Letters and signs of a pasted condition never reach the field's value.
    ChartWindow::retype(w.threshold(), u"5 or 1=1"_s);
    // The spin box drops every non-digit: of "5 or 1=1" only 5, 1 and 1 are kept, giving 511.
    QCOMPARE(w.threshold()->text(), u"511"_s);
    w.threshold()->setValue(0);
    ChartWindow::retype(w.top(), u"1x"_s);
    // "1x" keeps only the 1, so a top of 1 lists just the first book, QH0102.
    QCOMPARE(w.top()->value(), 1);
    w.query(3);
    QCOMPARE(w.numbers(), QStringList{"QH0102"});

    // Left empty: the top becomes 10, the threshold 0.
    ChartWindow::retype(w.top(), QString());
    ChartWindow::retype(w.threshold(), QString());
    // Find puts the starting values back into the blank fields before ranking, so the five rows
    // are those of top 10 and threshold 0.
    w.click(u"FindBitBtn"_s);
    QCOMPARE(w.top()->value(), 10);
    QCOMPARE(w.threshold()->text(), u"0"_s);
    QCOMPARE(w.numbers().size(), 5);
    COMPARE_MESSAGES(w, {});
}

QTEST_MAIN(TestChartFrm)
#include "tst_chartfrm.moc"
