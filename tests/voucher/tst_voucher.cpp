/*
 * Checks the branch document lookup: the Voucher procedure and the TVoucherFrm window that shows
 * its results. addDocuments seeds each of the ten document kinds listed in Kinds with three
 * documents placed around a fixed March 2031 period, so each test knows exactly which rows should
 * appear. VoucherWindow builds on that data, sets the period inputs and reads back the master and
 * detail data sets and labels. The tests cover the procedure's columns, date edges, company filter
 * and refusals, then the window's defaults, company selector, sorting, per-kind layouts, line
 * refresh on row moves and its messages for missing dates or no data.
 */
#include <QHeaderView>
#include <QKeyEvent>
#include <QtTest>

#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/procedures/Voucher.h"
#include "queries/TVoucherFrm.h"
#include "tests/support/WindowFixture.h"
#include "widgets/TCompanyCombo.h"
#include "widgets/TEnglishDate.h"
#include "widgets/TSouGrid.h"

/// The messages shown, in one line so that a failure names them.
#define COMPARE_MESSAGES(window, expected) \
    QCOMPARE((window).messages.texts().join(u'|'), QStringList(expected).join(u'|'))

using namespace Qt::StringLiterals;

namespace {

// The period runs from the first to the last day of March 2031, with both days included whole.
const QDate From(2031, 3, 1);
const QDate To(2031, 3, 31);

/// One document kind of the fixture: header and line tables, partner column and value.
struct FixtureKind
{
    // Kind number, from 1 to 10; fixtureKind uses it to index Kinds, so the array stays in this
    // order.
    int opf;
    const char* header;
    const char* lines;
    // Suppliers are stored under VNO or VNo depending on the table, so the column name is kept per
    // kind.
    const char* partner; ///< empty: counter sales
    const char* partnerNo;
    // Expected name of the first header column for this kind, checked in eachKind.
    const char* numberColumn;
    // Write-off documents get one settlement line instead of book lines, and the window shows no
    // quantity or price totals for them.
    bool writeOff;
};

const FixtureKind Kinds[] = {
    {1, "Quote", "QuoteDetail", "CustNo", "A0001", "估價單號", false},
    {2, "OrderM", "OrdDetail", "CustNo", "A0001", "訂貨單號", false},
    {3, "BuyM", "BuyDetail", "VNO", "V001", "採購單號", false},
    {4, "ImportM", "ImpDetail", "VNo", "V001", "進貨單號", false},
    {5, "ImpRet", "IRDetail", "VNo", "V001", "退出單號", false},
    {6, "ImpWOff", "IWODetail", "VNo", "V001", "進貨沖銷號", true},
    {7, "ExportM", "ExpDetail", "CustNo", "A0001", "出貨單號", false},
    {8, "ExpRet", "ERDetail", "CustNo", "A0001", "退回單號", false},
    {9, "ExpWOff", "EWODetail", "CustNo", "A0001", "出貨沖銷號", true},
    {10, "CounterM", "CountDetail", "", "", "櫃台單號", false},
};

// Precondition: opf is from 1 to 10; Kinds holds no other entry.
const FixtureKind& fixtureKind(int opf)
{
    return Kinds[opf - 1];
}

/**
 * Per kind, documents of a period far from the demo data's: C0 number 9000+opf on 2031/03/10
 * (two lines: 2 × HY0001 at 320 NT, 1 × HY0002 US 340 at 30.5, so 3 copies, 11010 NT), C1 number
 * 9100+opf at 23:00 of the period's last day (4 × HY0003 at 250 NT: 4 copies, 1000 NT), and C0
 * number 9200+opf early on the day after the period. A write-off line: 1000 paid 300 earlier and
 * 200 now, so 500 unpaid.
 */
void addDocuments(DemoEnv& env, Backend backend)
{
    // Builds a timestamp at a whole hour of a date, in the form SqlDialect gives for the database.
    const auto at = [backend](const QDate& d, int hour) {
        return SqlDialect::dateTimeValue(QDateTime(d, QTime(hour, 0)));
    };
    struct Doc
    {
        const char* area;
        int offset;
        QVariant date;
        const char* remark;
    };
    // The C1 document falls at 23:00 on the last day and must be found; the third falls at 00:00
    // on the next day and must not, which tests that the end date covers its whole day.
    const QList<Doc> docs{{"C0", 9000, at(QDate(2031, 3, 10), 15), "first"},
                          {"C1", 9100, at(To, 23), "last day"},
                          {"C0", 9200, at(To.addDays(1), 0), "after"}};
    for (const FixtureKind& k : Kinds) {
        const QString partner = QLatin1String(k.partner);
        for (const Doc& d : docs) {
            // Numbers are 9000, 9100 or 9200 plus the kind, e.g. 9004 for the first document of
            // kind 4, so rows from different kinds and periods never collide.
            const int pno = d.offset + k.opf;
            const QString area = QLatin1String(d.area);
            // Counter sales have no partner column and are saved as complete (1); the other kinds
            // name the partner and are left incomplete (0).
            if (partner.isEmpty())
                env.exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, EDate, EComplete, Remark) "
                                        "VALUES (?, ?, ?, 1, ?)")
                             .arg(QLatin1String(k.header)),
                         {area, pno, d.date, QString::fromUtf8(d.remark)});
            else
                env.exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, %2, EDate, EComplete, Remark) "
                                        "VALUES (?, ?, ?, ?, 0, ?)")
                             .arg(QLatin1String(k.header), partner),
                         {area, pno, QLatin1String(k.partnerNo), d.date,
                          QString::fromUtf8(d.remark)});
            // The settlement line points at source document pno - 50 and holds 1000 due, 300 paid
            // before and 200 now, which the window must show as 500 unpaid.
            if (k.writeOff) {
                env.exec(QStringLiteral("INSERT INTO %1 (SArea, PNo, SKind, SNo, EDate, SPay, SumPay, "
                                        "OffMoney) VALUES (?, ?, ?, ?, ?, 1000, 300, 200)")
                             .arg(QLatin1String(k.lines)),
                         {area, pno, QStringLiteral("進貨"), pno - 50, d.date});
                // Write-offs have no book lines, so the book line inserts below are skipped.
                continue;
            }
            // For counter sales the line table takes the customer itself, so one more column and
            // placeholder are appended to the same statement.
            const QString line =
                QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, "
                               "UnSum%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?%3)")
                    .arg(QLatin1String(k.lines), partner.isEmpty() ? QStringLiteral(", CustNo") : QString(),
                         partner.isEmpty() ? QStringLiteral(", ?") : QString());
            // Builds the line values in column order: area and number are prepended (pno first,
            // then area ahead of it), and the counter sales customer A0001 is appended last.
            const auto add = [&](QVariantList values) {
                values.prepend(pno);
                values.prepend(area);
                if (partner.isEmpty())
                    values << QStringLiteral("A0001");
                env.exec(line, values);
            };
            // The C1 document has one line: 4 copies at 250 NT, a subtotal of 1000.
            if (d.offset == 9100) {
                add({QStringLiteral("HY0003"), 250, 4, 1, QStringLiteral("NT"), 1, 1000});
            } else {
                // The other documents have two lines: 2 at 320 NT gives 640, and 1 at 680 US with
                // 0.5 discount gives 340, which at rate 30.5 is 10370 NT. The window then shows 3
                // copies and 640 + 10370 = 11010.
                add({QStringLiteral("HY0001"), 320, 2, 1, QStringLiteral("NT"), 1, 640});
                add({QStringLiteral("HY0002"), 680, 1, 0.5, QStringLiteral("US"), 30.5, 340});
            }
        }
    }
}

// A TVoucherFrm window over a database that also holds the documents from addDocuments, with the
// period already set to From–To.
struct VoucherWindow : WindowFixture<TVoucherFrm>
{
    explicit VoucherWindow(Backend backend = Backend::Sqlite) : WindowFixture(backend)
    {
        addDocuments(env, backend);
        // The dates are set after the documents are inserted, so a query run from this fixture
        // sees them.
        child<TEnglishDate>(QStringLiteral("EnglishDate1"))->setDate(From);
        child<TEnglishDate>(QStringLiteral("EnglishDate2"))->setDate(To);
    }

    TVoucherFrm& w() const { return *frm; }
    QString label(const char* name) const { return child<QLabel>(QLatin1String(name))->text(); }
    TCompanyCombo* company() const { return child<TCompanyCombo>(QStringLiteral("DBLookupComboBox1")); }
    // Presses the query button whose "tag" property equals the kind; the test stops with a fatal
    // error if no button has that tag.
    void query(int opf)
    {
        for (QPushButton* b : frm->findChildren<QPushButton*>()) {
            if (b->property("tag").toInt() == opf) {
                press(b);
                return;
            }
        }
        qFatal("no button of kind %d", opf);
    }
    /// The header numbers listed, as "C0:9004".
    QStringList headers() const
    {
        QStringList out;
        // Column 0 holds the document number, whose name changes with each kind, so it is read by
        // position; the company column is read by name.
        for (int r = 0; r < frm->MasterDS.recordCount(); ++r)
            out << frm->MasterDS.value(r, QStringLiteral("公司編號")).toString() + u':' +
                       frm->MasterDS.value(r, 0).toString();
        return out;
    }
    // The book numbers of the lines shown for the current header row.
    QStringList lineBooks() const
    {
        QStringList out;
        for (int r = 0; r < frm->DetailDS.recordCount(); ++r)
            out << frm->DetailDS.value(r, QStringLiteral("書籍編號")).toString();
        return out;
    }
};

} // namespace

class TestVoucher : public QObject
{
    Q_OBJECT

private slots:
    void procedure_data() { TestDb::addBackendRows(); }
    void procedure();
    void defaultDates();
    void companies_data() { TestDb::addBackendRows(); }
    void companies();
    void eachKind_data();
    void eachKind();
    void movingRowsRefreshesLines_data() { TestDb::addBackendRows(); }
    void movingRowsRefreshesLines();
    void missingDatesAndNoData();
};

// Runs the Voucher procedure directly on the connection, without the window, for both backends.
void TestVoucher::procedure()
{
    QFETCH(Backend, backend);
    DemoEnv env(backend);
    addDocuments(env, backend);
    Connection& con = env.dm->MainADOCon;

    // Whole days: the last day's late document is in, the next day's first minute is not.
    Procedures::RowsResult r = Procedures::Voucher(con, 4, From, To, QStringLiteral("%"));
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(r.rows.columns, (QStringList{"進貨單號", "公司編號", "日期", "供應商號", "供應商名稱",
                                          "完成", "備註"}));
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows.rows.at(0).at(0).toInt(), 9004);
    QCOMPARE(r.rows.rows.at(0).at(1).toString(), QStringLiteral("C0"));
    QCOMPARE(r.rows.rows.at(0).at(2).toDateTime(), QDateTime(QDate(2031, 3, 10), QTime(15, 0)));
    QCOMPARE(r.rows.rows.at(0).at(3).toString(), QStringLiteral("V001"));
    QCOMPARE(r.rows.rows.at(0).at(4).toString(), QStringLiteral("青禾出版社"));
    // Imported documents were inserted with EComplete 0, so completion comes back as false.
    QCOMPARE(r.rows.rows.at(0).at(5), QVariant(false));
    QCOMPARE(r.rows.rows.at(0).at(6).toString(), QStringLiteral("first"));
    QCOMPARE(r.rows.rows.at(1).at(0).toInt(), 9104);

    // A company code is compared whole: a pattern character finds nothing, blanks are ignored.
    r = Procedures::Voucher(con, 4, From, To, QStringLiteral("C_"));
    QVERIFY(r.ok());
    QCOMPARE(r.rows.size(), 0);
    // Trailing blanks are dropped, so "C1  " matches area C1 and returns only 9104.
    r = Procedures::Voucher(con, 4, From, To, QStringLiteral("C1  "));
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows.rows.at(0).at(0).toInt(), 9104);

    // Counter sales have no partner.
    r = Procedures::Voucher(con, 10, From, To, QStringLiteral("%"));
    QCOMPARE(r.rows.columns, (QStringList{"櫃台單號", "公司編號", "日期", "完成", "備註"}));
    // Counter sales were inserted as complete, and completion is now the fourth column because
    // there is no partner.
    QCOMPARE(r.rows.rows.at(0).at(3), QVariant(true));

    // 0 and 11 lie just outside the kinds 1 to 10; both are refused and have no line query.
    for (int opf : {0, 11}) {
        r = Procedures::Voucher(con, opf, From, To, QStringLiteral("%"));
        QVERIFY(!r.ok());
        QCOMPARE(r.error.kind, DbError::Kind::Refused);
        QVERIFY(Procedures::VoucherLinesSql(opf).isEmpty());
    }
    // A null start date is refused before any query runs.
    r = Procedures::Voucher(con, 4, QDate(), To, QStringLiteral("%"));
    QCOMPARE(r.error.kind, DbError::Kind::Refused);
}

// Uses a plain fixture without the added documents, because only the start-up state is checked.
void TestVoucher::defaultDates()
{
    WindowFixture<TVoucherFrm> w;
    const QDate today = QDate::currentDate();
    // By default the end date is today and the start date is three months earlier, both shown as
    // yyyy/MM/dd.
    QCOMPARE(w.child<TEnglishDate>("EnglishDate2")->text(), today.toString(u"yyyy/MM/dd"));
    QCOMPARE(w.child<TEnglishDate>("EnglishDate1")->text(),
             today.addMonths(-3).toString(u"yyyy/MM/dd"));
    QCOMPARE(w.frm->windowTitle(), QStringLiteral("分公司單據查詢作業"));
    // The companies of the group, none chosen: every company.
    auto* company = w.child<TCompanyCombo>("DBLookupComboBox1");
    QVERIFY(w.env.dm->SubCompDS.isActive());
    QCOMPARE(company->count(), w.env.dm->SubCompDS.recordCount());
    QVERIFY(company->findData(QStringLiteral("C1")) >= 0);
    // No current entry means no company filter.
    QCOMPARE(company->currentIndex(), -1);
}

void TestVoucher::companies()
{
    QFETCH(Backend, backend);
    VoucherWindow w(backend);
    w.show();
    // Kind 7 is the sales documents; with no company chosen, both areas are listed.
    w.query(7);
    COMPARE_MESSAGES(w, {});
    QCOMPARE(w.headers(), (QStringList{"C0:9007", "C1:9107"}));

    TCompanyCombo* company = w.company();
    // Choosing C1 leaves only its document, and the lines follow its single HY0003 line.
    company->setCurrentIndex(company->findData(QStringLiteral("C1")));
    w.query(7);
    QCOMPARE(w.headers(), QStringList{"C1:9107"});
    QCOMPARE(w.lineBooks(), QStringList{"HY0003"});

    // Delete (or Backspace) in the selector returns to every company.
    company->setFocus();
    QTest::keyClick(company, Qt::Key_Delete);
    QCOMPARE(company->currentIndex(), -1);
    w.query(7);
    QCOMPARE(w.headers(), (QStringList{"C0:9007", "C1:9107"}));
    company->setCurrentIndex(0);
    QTest::keyClick(company, Qt::Key_Backspace);
    // Backspace also clears the choice, so code() returns an empty string.
    QCOMPARE(company->code(), QString());

    // Title sort on the headers: by company, one direction flag per grid.
    auto* grid = w.child<TSouGrid>("DBGrid1");
    // Column 1 is the company column, which the next line confirms before clicking.
    const int areaColumn = 1;
    QCOMPARE(grid->fieldName(areaColumn), QStringLiteral("公司編號"));
    // The first click sorts ascending, which keeps C0, C1; the second click reverses it, giving C1
    // before C0.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(areaColumn) + 5, 5));
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(areaColumn) + 5, 5));
    QCOMPARE(w.headers(), (QStringList{"C1:9107", "C0:9007"}));
    COMPARE_MESSAGES(w, {});
}

void TestVoucher::eachKind_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("opf");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        for (const FixtureKind& k : Kinds)
            row(QByteArray::number(k.opf).constData()) << k.opf;
    });
}

// Runs once per kind and backend, using the data rows built in eachKind_data.
void TestVoucher::eachKind()
{
    QFETCH(Backend, backend);
    QFETCH(int, opf);
    const FixtureKind& k = fixtureKind(opf);
    VoucherWindow w(backend);
    w.query(opf);
    COMPARE_MESSAGES(w, {});
    QCOMPARE(w.w().kind(), opf);
    // Only the documents numbered 9000 + opf and 9100 + opf fall in the period, in that order.
    QCOMPARE(w.headers(), (QStringList{u"C0:%1"_s.arg(9000 + opf), u"C1:%1"_s.arg(9100 + opf)}));
    TDataSet& headers = w.w().MasterDS;
    QCOMPARE(headers.field(0).name(), QString::fromUtf8(k.numberColumn));
    // An empty partner string marks counter sales.
    const bool partner = *k.partner != 0;
    // Customer kinds show the customer number column, and supplier kinds show the supplier name
    // column instead.
    QCOMPARE(headers.findField(QStringLiteral("客戶編號")) != nullptr,
             partner && QByteArray(k.partner) == "CustNo");
    QCOMPARE(headers.findField(QStringLiteral("供應商名稱")) != nullptr,
             partner && QByteArray(k.partner) != "CustNo");
    QCOMPARE(headers.value(0, QStringLiteral("備註")).toString(), QStringLiteral("first"));
    // Completion reads as a word, as elsewhere.
    auto* grid = w.child<TSouGrid>("DBGrid1");
    // The grid shows the boolean as a word, so the model's text is compared with the word chosen
    // from the stored value.
    const int complete = grid->columnOf(QStringLiteral("完成"));
    QCOMPARE(grid->model()->index(0, complete).data().toString(),
             headers.value(0, QStringLiteral("完成")).toBool() ? QStringLiteral("是")
                                                               : QStringLiteral("否"));
    // The label follows the current header, which starts at the first row.
    QCOMPARE(w.label("PNoLabel"), QString::number(9000 + opf));

    TDataSet& lines = w.w().DetailDS;
    // Write-offs show their one settlement line, unpaid = 1000 − 300 − 200 = 500, and leave both
    // total labels empty.
    if (k.writeOff) {
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.value(0, QStringLiteral("原編號")).toInt(), 9000 + opf - 50);
        QCOMPARE(lines.value(0, QStringLiteral("未付款金額")).toDouble(), 500.0);
        QCOMPARE(lines.value(0, QStringLiteral("交易金額")).toDouble(), 1000.0);
        QCOMPARE(w.label("SumQtyLabel"), QString());
        QCOMPARE(w.label("SumPriceLabel"), QString());
        return;
    }
    QCOMPARE(w.lineBooks(), (QStringList{"HY0001", "HY0002"}));
    QCOMPARE(lines.value(0, QStringLiteral("書名")).toString(), QStringLiteral("島嶼的風"));
    QCOMPARE(lines.value(1, QStringLiteral("小計")).toDouble(), 340.0);
    QCOMPARE(lines.value(1, QStringLiteral("幣別")).toString(), QStringLiteral("US"));
    QCOMPARE(lines.findField(QStringLiteral("客戶名稱")) != nullptr, !partner);
    // Counter sales lines carry the customer, so its name is read from the Book customer lookup
    // for A0001.
    if (!partner)
        QCOMPARE(lines.value(0, QStringLiteral("客戶名稱")).toString(),
                 QStringLiteral("國立清水大學圖書館"));
    // 2 + 1 copies and 640 + 10370 NT, as set up in addDocuments.
    QCOMPARE(w.label("SumQtyLabel"), QStringLiteral("3"));
    QCOMPARE(w.label("SumPriceLabel"), QStringLiteral("11010"));
}

void TestVoucher::movingRowsRefreshesLines()
{
    QFETCH(Backend, backend);
    VoucherWindow w(backend);
    w.show();
    w.query(4);
    QCOMPARE(w.lineBooks(), (QStringList{"HY0001", "HY0002"}));

    auto* grid = w.child<TSouGrid>("DBGrid1");
    grid->setFocus();
    // Moving the grid's current row to the C1 document reloads the lines and totals: one line of 4
    // × 250 = 1000.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(w.w().MasterDS.recNo(), 1);
    QCOMPARE(w.label("PNoLabel"), QStringLiteral("9104"));
    QCOMPARE(w.lineBooks(), QStringList{"HY0003"});
    QCOMPARE(w.label("SumQtyLabel"), QStringLiteral("4"));
    QCOMPARE(w.label("SumPriceLabel"), QStringLiteral("1000"));

    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(w.label("PNoLabel"), QStringLiteral("9004"));
    QCOMPARE(w.lineBooks(), (QStringList{"HY0001", "HY0002"}));
    QCOMPARE(w.label("SumPriceLabel"), QStringLiteral("11010"));

    // Another kind replaces headers, lines and totals.
    w.query(6);
    QCOMPARE(w.label("PNoLabel"), QStringLiteral("9006"));
    QVERIFY(w.w().DetailDS.findField(QStringLiteral("未付款金額")));
    QCOMPARE(w.label("SumQtyLabel"), QString());
    COMPARE_MESSAGES(w, {});
}

// Uses the SQLite backend only, since only the window's checks before the query are tested.
void TestVoucher::missingDatesAndNoData()
{
    VoucherWindow w;
    w.show();
    auto* from = w.child<TEnglishDate>("EnglishDate1");
    auto* to = w.child<TEnglishDate>("EnglishDate2");
    // A first successful query, so the later refused ones can be seen to leave it in place.
    w.query(4);
    QVERIFY(w.w().MasterDS.isActive());

    from->setText(QString());
    // With no start date, a message is shown and focus moves to the empty input.
    w.query(4);
    COMPARE_MESSAGES(w, {"請設定查詢起始日期"});
    QVERIFY(from->hasFocus());
    // Nothing is queried: the last result stays as it was.
    QCOMPARE(w.headers(), (QStringList{"C0:9004", "C1:9104"}));
    QCOMPARE(w.lineBooks(), (QStringList{"HY0001", "HY0002"}));

    w.messages.clear();
    from->setDate(From);
    to->setText(QString());
    w.query(4);
    COMPARE_MESSAGES(w, {"請設定查詢迄止日期"});
    QVERIFY(to->hasFocus());
    QCOMPARE(w.headers(), (QStringList{"C0:9004", "C1:9104"}));

    // An empty period: the grids are emptied.
    w.messages.clear();
    // A period of only 1 March holds no document (the first is on the 10th), so the message is
    // shown and both data sets are closed.
    to->setDate(From);
    w.query(4);
    COMPARE_MESSAGES(w, {"查無資料"});
    QVERIFY(!w.w().MasterDS.isActive());
    QVERIFY(!w.w().DetailDS.isActive());
    QCOMPARE(w.label("PNoLabel"), QString());
}

QTEST_MAIN(TestVoucher)
#include "tst_voucher.moc"
