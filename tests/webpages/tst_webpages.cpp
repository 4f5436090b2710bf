/*
 * Checks that TChartFrm writes its current ranking list as a Big5 HTML page under the output
 * folder's HTML directory. PageWindow runs a query over the ranking documents, then reads the
 * written file back; pageRows and unescaped turn its table into cell texts that can be compared
 * with gridRows, the data set shown. The tests cover each ranking kind, characters Big5 lacks or
 * markup would break, use of the last query rather than the current inputs, a user template taking
 * priority, and write or folder failures that must leave the earlier page in place and report an
 * error.
 */
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

#include "data/TMainDM.h"
#include "queries/TChartFrm.h"
#include "tests/rankings/RankingFixture.h"
#include "tests/support/FileFault.h"
#include "tests/support/WindowFixture.h"
#include "widgets/TEnglishDate.h"

/// The messages shown, in one line so that a failure names them.
#define COMPARE_MESSAGES(window, expected)                                                         \
    QCOMPARE((window).messages.texts().join(u'|'), QStringList(expected).join(u'|'))

namespace {

/// Entities and numeric references back to the characters they stand for.
QString unescaped(QString text)
{
    // Decimal references are replaced one at a time, searching again from the start, until none
    // remain.
    static const QRegularExpression reference(u"&#(\\d+);"_s);
    QRegularExpressionMatch m;
    while ((m = reference.match(text)).hasMatch()) {
        const char32_t c = m.captured(1).toUInt();
        text.replace(m.capturedStart(), m.capturedLength(), QString::fromUcs4(&c, 1));
    }
    // &amp; is replaced last, so text such as "&amp;lt;" becomes "&lt;" and not "<".
    return text.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

/// The table rows of a page, each as its cells' texts.
QList<QStringList> pageRows(const QString& page)
{
    // The lazy patterns stop at the first closing tag; without DotMatchesEverything, a row or cell
    // split over lines is not matched.
    static const QRegularExpression row(u"<tr>(.*?)</tr>"_s);
    static const QRegularExpression cell(u"<t[dh][^>]*>(.*?)</t[dh]>"_s);
    QList<QStringList> rows;
    for (auto r = row.globalMatch(page); r.hasNext();) {
        const QString cells = r.next().captured(1);
        QStringList texts;
        for (auto c = cell.globalMatch(cells); c.hasNext();)
            texts << unescaped(c.next().captured(1));
        rows << texts;
    }
    return rows;
}

struct PageWindow : WindowFixture<TChartFrm>
{
    explicit PageWindow(Backend backend = Backend::Sqlite)
        : WindowFixture(backend), docs(env, backend)
    {
        child<TEnglishDate>(u"EnglishDate1"_s)->setDate(RankingDocuments::from());
        child<TEnglishDate>(u"EnglishDate2"_s)->setDate(RankingDocuments::to());
    }
    void query(int kind)
    {
        // The combo box index selects the ranking kind, from 0 to 4, as listed in
        // pageHoldsTheGridsRows_data.
        child<QComboBox>(u"ComboBox1"_s)->setCurrentIndex(kind);
        click(u"FindBitBtn"_s);
    }
    QString pagePath(const QString& name) const
    {
        return QDir(output.path()).filePath(u"HTML/"_s + name);
    }
    QByteArray pageBytes(const QString& name) const
    {
        QFile f(pagePath(name));
        // A missing or unreadable file gives an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString page(const QString& name) const
    {
        QStringDecoder big5("Big5");
        const QString text = big5.decode(pageBytes(name));
        // Returns an empty string on any Big5 decoding error, so a page written in another
        // encoding fails the test's empty check.
        return big5.hasError() ? QString() : text;
    }
    /// The grid: its titles, then each row's texts.
    QList<QStringList> gridRows() const
    {
        const TDataSet& ds = frm->ChartDS;
        // The first row holds the field names, matching the page's title row, so the whole table
        // can be compared in one step.
        QList<QStringList> rows{ds.fieldNames()};
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList texts;
            for (int c = 0; c < ds.fieldCount(); ++c)
                texts << ds.value(r, c).toString();
            rows << texts;
        }
        return rows;
    }

    RankingDocuments docs;
};

} // namespace

class TestWebPages : public QObject
{
    Q_OBJECT

private slots:
    void pageHoldsTheGridsRows_data();
    void pageHoldsTheGridsRows();
    void titlesOutsideBig5AndMarkup();
    void lastQueryNotTheInputs();
    void userTemplateFirst();
    void failureKeepsTheOldPage_data() { FileFault::addRows(); }
    void failureKeepsTheOldPage();
    void folderThatCannotBeMadeIsTold();
};

void TestWebPages::pageHoldsTheGridsRows_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("byPartner");
    QTest::addColumn<QString>("page");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("new_books") << 0 << false << u"NewBook.htm"_s;
        row("purchase_copies") << 1 << false << u"ImpQty.htm"_s;
        row("purchase_amount_suppliers") << 2 << true << u"ImpPrice.htm"_s;
        row("sales_copies_customers") << 3 << true << u"ExpQty.htm"_s;
        row("sales_amount") << 4 << false << u"ExpPrice.htm"_s;
    });
}

void TestWebPages::pageHoldsTheGridsRows()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    QFETCH(bool, byPartner);
    QFETCH(QString, page);
    PageWindow w(backend);
    w.show();
    if (byPartner)
        w.child<QRadioButton>(u"RadioPartners"_s)->click();
    w.query(kind);
    w.click(u"HtmlBitBtn"_s);
    // The single message is the page's file name followed by the completion text.
    COMPARE_MESSAGES(w, {page + u"網頁產生完成"_s});
    const QString text = w.page(page);
    QVERIFY2(!text.isEmpty(), "no page, or not Big5");
    QVERIFY(text.contains(u"charset=big5"_s));
    // The template's row marker must be replaced by the rows.
    QVERIFY(!text.contains(u"<!--heyu:rows-->"_s));
    QCOMPARE(pageRows(text), w.gridRows());
}

void TestWebPages::titlesOutsideBig5AndMarkup()
{
    PageWindow w;
    // 们 and the supplementary 𠀀 have no Big5 code; the markup characters would break a page.
    const QString title = u"台灣<海岸>&们𠀀"_s;
    w.env.exec(u"UPDATE Book SET BookName = ? WHERE BookNo = 'HY0002'"_s, {title});
    w.show();
    w.query(1);
    w.click(u"HtmlBitBtn"_s);
    COMPARE_MESSAGES(w, {"ImpQty.htm網頁產生完成"});
    const QString text = w.page(u"ImpQty.htm"_s);
    // Markup characters are escaped, and the two characters without Big5 codes are written as
    // decimal references.
    QVERIFY(text.contains(u"<td>台灣&lt;海岸&gt;&amp;&#20204;&#131072;</td>"_s));
    // Row 0 is the titles, so row 1 is the first ranking row; once unescaped, the title reads as
    // stored.
    QCOMPARE(pageRows(text).at(1).at(1), title);
}

void TestWebPages::lastQueryNotTheInputs()
{
    PageWindow w;
    w.show();
    w.query(3);
    const QList<QStringList> shown = w.gridRows();
    // Inputs changed after the query do not count: the page is of the list shown.
    w.child<QComboBox>(u"ComboBox1"_s)->setCurrentIndex(1);
    w.child<TEnglishDate>(u"EnglishDate1"_s)->setDate(QDate(2020, 1, 1));
    w.child<QSpinBox>(u"SpinEdit1"_s)->setValue(1);
    w.click(u"HtmlBitBtn"_s);
    COMPARE_MESSAGES(w, {"ExpQty.htm網頁產生完成"});
    QCOMPARE(pageRows(w.page(u"ExpQty.htm"_s)), shown);
    QVERIFY(!QFile::exists(w.pagePath(u"ImpQty.htm"_s)));
}

void TestWebPages::userTemplateFirst()
{
    PageWindow w;
    // A branch's own template, saved in Big5, in the user's folder.
    QDir(w.output.path()).mkpath(u"HtmlTemplete"_s);
    QFile own(QDir(w.output.path()).filePath(u"HtmlTemplete/ExpPriceTemplete.htm"_s));
    QVERIFY(own.open(QIODevice::WriteOnly));
    QStringEncoder big5("Big5");
    own.write(big5.encode(u"<html><head><meta charset=\"big5\"><title>本店暢銷書</title></head>"
                          "<body><table><!--heyu:rows--></table></body></html>"_s));
    own.close();
    w.show();
    w.query(4);
    w.click(u"HtmlBitBtn"_s);
    COMPARE_MESSAGES(w, {"ExpPrice.htm網頁產生完成"});
    const QString text = w.page(u"ExpPrice.htm"_s);
    QVERIFY(text.contains(u"<title>本店暢銷書</title>"_s));
    QCOMPARE(pageRows(text), w.gridRows());
}

void TestWebPages::failureKeepsTheOldPage()
{
    QFETCH(FileFault::Kind, fault);
    QFETCH(QString, cause);
    PageWindow w;
    w.show();
    w.query(3);
    w.click(u"HtmlBitBtn"_s);
    const QByteArray old = w.pageBytes(u"ExpQty.htm"_s);
    QVERIFY(!old.isEmpty());
    w.messages.clear();

    // A different list, then the disk refuses its page: the old page stays whole, no temporary
    // file is left, and the user learns the page was not written and why.
    w.child<QSpinBox>(u"SpinEdit1"_s)->setValue(2);
    w.click(u"FindBitBtn"_s);
    {
        // The fault applies only within this block; if it cannot be set up on this system, the
        // case is skipped.
        FileFault made(fault, w.output.path() + u"/HTML"_s);
        if (!made.notMade().isEmpty())
            QSKIP(qPrintable(made.notMade()));
        w.click(u"HtmlBitBtn"_s);
    }
    COMPARE_MESSAGES(w, {u"無法寫入"_s + QDir::toNativeSeparators(w.pagePath(u"ExpQty.htm"_s)) +
                         u"："_s + cause});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
    // The old bytes are unchanged, and the folder holds only that file, so nothing is left over
    // from the failed write.
    QCOMPARE(w.pageBytes(u"ExpQty.htm"_s), old);
    QCOMPARE(QDir(w.output.path() + u"/HTML"_s).entryList(QDir::Files), QStringList{"ExpQty.htm"});
}

void TestWebPages::folderThatCannotBeMadeIsTold()
{
    PageWindow w;
    w.show();
    w.query(3);
    // A file stands where the folder of pages should be.
    QFile blocker(w.output.path() + u"/HTML"_s);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.click(u"HtmlBitBtn"_s);
    COMPARE_MESSAGES(w, {u"無法建立資料夾："_s + QDir::toNativeSeparators(blocker.fileName())});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Error);
}

QTEST_MAIN(TestWebPages)
#include "tst_webpages.moc"
