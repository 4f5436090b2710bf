/*
 * Drives the catalogue window by filling its edits and dates and clicking its buttons, then checks
 * what the window produced. That covers the books it selects into ComDS, the messages it records,
 * the documents it opens and the Word or Excel file it saves. CatalogueWindow adds known classes,
 * suppliers, books and customers to the demo company. Most cases run once per backend through
 * addBackendCases. The window's fields are Edit1 to Edit5 for subjects, Edit6 supplier, Edit7 and
 * Edit8 years, Edit9 minimum stock, Edit10 publisher, and EnglishDate1 and EnglishDate2 for the
 * receipt period. BitBtn3 makes the catalogue, BitBtn2 the labels and BitBtn1 clears.
 */
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "queries/TBkMenuFrm.h"
#include "reports/office/ExcelWorkbook.h"
#include "reports/office/WordDocument.h"
#include "reports/office/ZipPackage.h"
#include "tests/support/WindowFixture.h"
#include "widgets/TEnglishDate.h"

namespace {

/**
 * The catalogue window on the demo company (whose books, classes and customers are not "K*",
 * "Q*" or the classes below, and whose customers all get an e-mail address here), with:
 * - books K001 (class 011, supplier QV1, 甲出版社, 1990, first received 2024/03/01, stock 5),
 *   K002 (012, QV1, 甲出版社, 1995, 03/02, 0), K003 (05, QV2, 乙出版社, 1993, 03/02, 10),
 *   K004 (06, QV2, 甲乙文化, 1996, 03/03, 3), K005 (10, QV2, 丙書房, 1990, none, 7),
 *   K006 (ab1, QV2, Harbor Press, 2001, none, 1); every receipt at 10:30 in the day;
 * - customers Q01 (no e-mail, every subject), Q02 (blank e-mail, subjects 011 and 05), Q03
 *   (e-mail, every subject), Q04 (no e-mail, subject 06), Q05 (no e-mail, no subject).
 */
struct CatalogueWindow : WindowFixture<TBkMenuFrm>
{
    // Opens the window for area C0, with administrator rights unless a test passes another
    // privilege string.
    explicit CatalogueWindow(Backend backend, const QString& priv = DemoEnv::AdminPriv)
        : WindowFixture<TBkMenuFrm>(backend, QStringLiteral("C0"), priv)
    {
        // Class 09 receives books only from manyBooks, so the other tests never select it.
        for (const char* cls : {"011", "012", "05", "06", "10", "ab1", "09"})
            env.exec("INSERT INTO Clases (ClsNo, ClsCNm) VALUES (?, ?)",
                     {cls, QStringLiteral("科目") + QLatin1String(cls)});
        env.exec("INSERT INTO Vendor (VNo, VName) VALUES ('QV1', '甲書局'), ('QV2', '乙書局')");
        book("K001", "011", "QV1", "甲出版社", 1990, QDate(2024, 3, 1), 5);
        book("K002", "012", "QV1", "甲出版社", 1995, QDate(2024, 3, 2), 0);
        book("K003", "05", "QV2", "乙出版社", 1993, QDate(2024, 3, 2), 10);
        book("K004", "06", "QV2", "甲乙文化", 1996, QDate(2024, 3, 3), 3);
        book("K005", "10", "QV2", "丙書房", 1990, QDate(), 7);
        book("K006", "ab1", "QV2", "Harbor Press", 2001, QDate(), 1);

        // Every existing customer gets an address before the Q customers are added. This keeps the
        // demo customers out of the labels, which list only customers without a usable e-mail
        // address.
        env.exec("UPDATE Customer SET CEMail = 'shop@example.com'");
        customer("Q01", "甲書店", QVariant(), true, {});
        customer("Q02", "乙書店", QStringLiteral("  "), false, {"011", "05"});
        customer("Q03", "丙書店", QStringLiteral("c@example.com"), true, {});
        customer("Q04", "丁書店", QVariant(), false, {"06"});
        customer("Q05", "戊書店", QVariant(), false, {});
    }

    Backend backend() const { return env.db->settings().backend; }

    // Receipts are stored at 10:30 through the backend's date-time format. A date filter therefore
    // has to cover whole days to find them.
    void book(const char* no, const char* cls, const char* vno, const char* publisher, int year,
              const QDate& in, int stock)
    {
        env.exec(
            "INSERT INTO Book (BookNo, BookName, Author, ISBN, BPublisher, VNo, ClsNo, "
            "NTPrice, PubYear, Edition, In_Date, StockC0) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, '1', ?, ?)",
            {no, QStringLiteral("書名") + QLatin1String(no),
             QStringLiteral("作者") + QLatin1String(no), QStringLiteral("97800") + no,
             QString::fromUtf8(publisher), vno, cls, 300, year,
             in.isValid() ? SqlDialect::dateTimeValue(QDateTime(in, QTime(10, 30))) : QVariant(),
             stock});
    }

    // AllClsNo is stored as 1 or 0. Each listed subject becomes its own CustClsNo row.
    void customer(const char* no, const char* name, const QVariant& eMail, bool allSubjects,
                  const QStringList& subjects)
    {
        env.exec("INSERT INTO Customer (CustNo, CustName, Contact, CAddress, CEMail, AllClsNo) "
                 "VALUES (?, ?, '王先生', ?, ?, ?)",
                 {no, QString::fromUtf8(name), QStringLiteral("地址") + QLatin1String(no), eMail,
                  allSubjects ? 1 : 0});
        for (const QString& cls : subjects)
            env.exec("INSERT INTO CustClsNo (CustNo, ClsNo) VALUES (?, ?)", {no, cls});
    }

    QLineEdit* edit(int n) const { return child<QLineEdit>(QStringLiteral("Edit%1").arg(n)); }
    TEnglishDate* date(int n) const
    {
        return child<TEnglishDate>(QStringLiteral("EnglishDate%1").arg(n));
    }

    /// The first column of the rows ComDS holds; empty when it is closed.
    QStringList keys() const
    {
        QStringList out;
        TDataSet& ds = env.dm->ComDS;
        for (int r = 0; ds.isActive() && r < ds.recordCount(); ++r)
            out << ds.value(r, 0).toString();
        return out;
    }

    /// Adds @p count books of class 09 from year 2000, all but @p laterYear of them; the class
    /// then holds more rows than the question's limit.
    void manyBooks(int count, int laterYear)
    {
        // The rows are written in one transaction on the check connection. Numbers run from M0000
        // upwards, and the first laterYear books get 2001 while the rest get 2000. For example,
        // manyBooks(501, 1) gives one 2001 book and 500 of 2000.
        QVERIFY(env.check->beginWrite());
        for (int i = 0; i < count; ++i)
            TestDb::exec(
                *env.check,
                "INSERT INTO Book (BookNo, BookName, ClsNo, PubYear) VALUES (?, ?, '09', ?)",
                {QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')),
                 QStringLiteral("冊%1").arg(i), i < laterYear ? 2001 : 2000});
        QVERIFY(env.check->commit());
    }

    /// The document saved last, opened.
    std::unique_ptr<office::WordDocument> word() const
    {
        auto doc = std::make_unique<office::WordDocument>();
        QString error;
        // On failure only a warning is logged, and the unopened document is still returned.
        if (!doc->open(reports->LastDocument(), &error))
            qWarning("%s", qPrintable(error));
        return doc;
    }
};

const QString NoCondition = QStringLiteral("請輪入查詢條件");

} // namespace

class TestBkMenuFrm : public QObject
{
    Q_OBJECT
private slots:
    void window();
    void selection_data();
    void selection();
    void refusals_data();
    void refusals();
    void askAboveFiveHundred_data() { TestDb::addBackendRows(); }
    void askAboveFiveHundred();
    void wordCatalogue();
    void excelCatalogue();
    void labels_data();
    void labels();
    void clearKeepsPublisherAndOutput();
};

void TestBkMenuFrm::window()
{
    CatalogueWindow w(Backend::Sqlite);
    QCOMPARE(w.frm->windowTitle(), QStringLiteral("目錄製作作業"));
    QCOMPARE(w.child<QPushButton>("BitBtn3")->text(), QStringLiteral("列印目錄"));
    QCOMPARE(w.child<QPushButton>("BitBtn2")->text(), QStringLiteral("列印名條"));
    QCOMPARE(w.child<QPushButton>("BitBtn1")->text(), QStringLiteral("清除"));
    QVERIFY(w.child<QRadioButton>("WordRadio")->isChecked());
    QCOMPARE(w.child<QRadioButton>("ExcelRadio")->text(), QStringLiteral("轉Excel"));

    w.env.dm->ComDS.setSql(QStringLiteral("SELECT BookNo FROM Book"));
    QVERIFY(w.env.dm->ComDS.open());
    w.frm->close();
    QVERIFY(!w.env.dm->ComDS.isActive());
}

// "01*" matches 011 and 012, a blank field is skipped, and "05" matches exactly. A single date or
// year matches only that day or year, while two dates cover both whole days. The minimum stock is
// inclusive: in classes 0*, stocks 5 and 10 pass, but 0 and 3 do not. Patterns and exact names
// ignore case.
void TestBkMenuFrm::selection_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<QString>("yearFrom");
    QTest::addColumn<QString>("yearTo");
    QTest::addColumn<QStringList>("books");
    const QDate none;
    const QDate d1(2024, 3, 1);
    const QDate d2(2024, 3, 2);
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        row("subject_prefix_or_exact") << QStringList{"01*", "", "05"} << none << none << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "" << QStringList{"K001", "K002", "K003"};
        row("subject_pattern_ignores_case") << QStringList{"AB*"} << none << none << ""
                                            << ""
                                            << ""
                                            << ""
                                            << "" << QStringList{"K006"};
        row("end_date_only_that_day") << QStringList{} << none << d2 << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "" << QStringList{"K002", "K003"};
        row("start_date_only_that_day") << QStringList{} << d1 << none << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "" << QStringList{"K001"};
        row("both_dates_whole_days") << QStringList{} << d1 << d2 << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << QStringList{"K001", "K002", "K003"};
        row("years_between") << QStringList{} << none << none << ""
                             << ""
                             << ""
                             << " 1990 "
                             << "1995" << QStringList{"K001", "K002", "K003", "K005"};
        row("second_year_alone") << QStringList{} << none << none << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "1995" << QStringList{"K002"};
        row("minimum_stock_inclusive") << QStringList{"0*"} << none << none << "5"
                                       << ""
                                       << ""
                                       << ""
                                       << "" << QStringList{"K001", "K003"};
        row("supplier_prefix") << QStringList{} << none << none << ""
                               << "qv1*"
                               << ""
                               << ""
                               << "" << QStringList{"K001", "K002"};
        row("publisher_prefix") << QStringList{} << none << none << ""
                                << ""
                                << "甲*"
                                << ""
                                << "" << QStringList{"K001", "K002", "K004"};
        // Supplier QV* with publisher *出版社 leaves out K005 (丙書房), K004 (甲乙文化) and K006, whose
        // publishers do not end that way.
        row("publisher_suffix") << QStringList{} << none << none << ""
                                << "QV*"
                                << "*出版社"
                                << ""
                                << "" << QStringList{"K001", "K002", "K003"};
        row("publisher_exact_ignores_case") << QStringList{} << none << none << ""
                                            << ""
                                            << "HARBOR PRESS"
                                            << ""
                                            << "" << QStringList{"K006"};
        row("criteria_together") << QStringList{"0*"} << none << none << ""
                                 << "QV2"
                                 << ""
                                 << ""
                                 << "1996" << QStringList{"K004"};
    });
}

void TestBkMenuFrm::selection()
{
    QFETCH(Backend, backend);
    QFETCH(QStringList, subjects);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    CatalogueWindow w(backend);
    for (int i = 0; i < subjects.size(); ++i)
        w.edit(i + 1)->setText(subjects.at(i));
    w.date(1)->setDate(from);
    w.date(2)->setDate(to);
    QFETCH(QString, stock);
    QFETCH(QString, supplier);
    QFETCH(QString, publisher);
    QFETCH(QString, yearFrom);
    QFETCH(QString, yearTo);
    w.edit(9)->setText(stock);
    w.edit(6)->setText(supplier);
    w.edit(10)->setText(publisher);
    w.edit(7)->setText(yearFrom);
    w.edit(8)->setText(yearTo);
    w.click("BitBtn3");

    QFETCH(QStringList, books);
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.keys(), books);
    QCOMPARE(w.child<QLabel>("Label5")->text(), QStringLiteral("資料筆數：%1").arg(books.size()));
    QCOMPARE(w.desktop.opened.size(), 1);
    // The year field is shown trimmed after the search.
    QCOMPARE(w.edit(7)->text(), yearFrom.trimmed());
}

void TestBkMenuFrm::refusals_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("priv");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString admin = DemoEnv::AdminPriv;
    // A privilege string with N in position 2, which the window must refuse for book searches.
    const QString noBooks = WindowFixture<TBkMenuFrm>::priv(2, 'N');
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        // Field 0 means no field is filled in.
        row("nothing_given") << admin << 0 << "" << NoCondition;
        row("blanks_only") << admin << 1 << "   " << NoCondition;
        row("no_book_right") << noBooks << 1 << "01*" << QStringLiteral("無權查詢書籍資料");
        row("stock_letters") << admin << 9 << "5a" << QStringLiteral("庫存量請輸入整數");
        row("stock_fraction") << admin << 9 << "2.5" << QStringLiteral("庫存量請輸入整數");
        row("year_letters") << admin << 7 << "19x0" << QStringLiteral("出版年代請輸入整數");
        // Text after the year fails the integer check before any query is built.
        row("year_sql") << admin << 8 << "1990 or 1=1" << QStringLiteral("出版年代請輸入整數");
        // The quote becomes part of the supplier value, and a literal typed % matches only itself.
        // Both searches find nothing.
        row("supplier_quote_is_a_value")
            << admin << 6 << "QV1' or '1'='1" << QStringLiteral("查無資料");
        row("percent_typed_matches_itself") << admin << 10 << "甲%" << QStringLiteral("查無資料");
    });
}

// Each refusal shows exactly one message, leaves ComDS closed and the count label blank, and opens
// no document.
void TestBkMenuFrm::refusals()
{
    QFETCH(Backend, backend);
    QFETCH(QString, priv);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    CatalogueWindow w(backend, priv);
    if (field > 0)
        w.edit(field)->setText(typed);
    w.click("BitBtn3");
    QCOMPARE(w.messages.texts(), QStringList{message});
    QVERIFY(!w.env.dm->ComDS.isActive());
    QCOMPARE(w.child<QLabel>("Label5")->text(), QString());
    QVERIFY(w.desktop.opened.isEmpty());
}

void TestBkMenuFrm::askAboveFiveHundred()
{
    QFETCH(Backend, backend);
    CatalogueWindow w(backend);
    // Class 09 then holds 501 books, one of them from 2001.
    w.manyBooks(501, 1);
    w.edit(1)->setText("09");

    // Answering no to the question stops the catalogue before ComDS is opened.
    w.messages.answer({false});
    w.click("BitBtn3");
    QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("查得資料501筆,是否繼續?")});
    QCOMPARE(w.messages.lastKind(), TDialogs::Kind::Question);
    QVERIFY(!w.env.dm->ComDS.isActive());
    QVERIFY(w.desktop.opened.isEmpty());

    // Exactly the limit is read without a question.
    w.messages.clear();
    // Year 2000 alone removes the 2001 book and leaves 500 rows. This shows that only counts above
    // 500 ask.
    w.edit(7)->setText("2000");
    w.click("BitBtn3");
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.keys().size(), 500);
    QCOMPARE(w.desktop.opened.size(), 1);
}

void TestBkMenuFrm::wordCatalogue()
{
    CatalogueWindow w(Backend::Sqlite);
    office::WordDocument form;
    QString error;
    QVERIFY2(form.open(w.reports->TemplatePath("Clases.dot"), &error), qPrintable(error));
    // Cell (1,2) of the template holds the date text, which stays untouched when no start date is
    // given.
    const QString templateDateCell = form.table(1).text(1, 2);

    // Without a start date the date cell stays as the template has it.
    w.edit(1)->setText("01*");
    // With only the end date 2024/03/02, K001, received on 03/01, is left out, so K002 and K003
    // remain.
    w.edit(2)->setText("05");
    w.date(2)->setDate(QDate(2024, 3, 2));
    w.click("BitBtn3");
    QCOMPARE(w.messages.texts(), QStringList());
    std::unique_ptr<office::WordDocument> doc = w.word();
    office::WordTable t = doc->table(1);
    QCOMPARE(t.text(1, 2), templateDateCell);
    QVERIFY(t.text(1, 3).startsWith(w.env.dm->AreaName()));
    QVERIFY(t.text(1, 3).contains(QStringLiteral("\nTel: ") + w.env.dm->AreaTel()));
    // Two heading rows come before one row per book. The template prepares two book rows, so three
    // books add one row and a single book removes the spare one.
    QCOMPARE(t.rowCount(), 2 + 2);
    QCOMPARE(t.text(3, 1), QStringLiteral("1"));
    QCOMPARE(t.text(4, 1), QStringLiteral("2"));
    QStringList row;
    for (int c = 2; c <= 9; ++c)
        row << t.text(3, c);
    // Columns 2 to 9 hold number, author, title, year, edition, price with two decimals, publisher
    // and ISBN.
    QCOMPARE(row, (QStringList{"K002", "作者K002", "書名K002", "1995", "1", "300.00", "甲出版社",
                               "97800K002"}));
    QCOMPARE(t.text(4, 2), QStringLiteral("K003"));

    // With it the period is written; three books grow the two prepared rows by one.
    w.date(1)->setDate(QDate(2024, 3, 1));
    w.click("BitBtn3");
    doc = w.word();
    t = doc->table(1);
    QCOMPARE(t.text(1, 2), QStringLiteral("日期起：2024/03/01\n    至：2024/03/02"));
    QCOMPARE(t.rowCount(), 2 + 3);
    QCOMPARE(t.text(5, 1), QStringLiteral("3"));
    QCOMPARE(t.text(5, 2), QStringLiteral("K003"));

    // One book takes one line row.
    w.edit(1)->setText("011");
    w.edit(2)->clear();
    w.date(1)->setDate(QDate());
    w.date(2)->setDate(QDate());
    w.click("BitBtn3");
    doc = w.word();
    t = doc->table(1);
    QCOMPARE(t.rowCount(), 2 + 1);
    QCOMPARE(t.text(3, 2), QStringLiteral("K001"));
    QCOMPARE(w.messages.texts(), QStringList());
}

void TestBkMenuFrm::excelCatalogue()
{
    CatalogueWindow w(Backend::Sqlite);
    office::ExcelWorkbook form;
    QString error;
    QVERIFY2(form.open(w.reports->TemplatePath("Clases.xlt"), &error), qPrintable(error));
    using Section = office::ExcelWorkbook::HeaderSection;
    // The centre header section of the template, which must survive when no dates are given.
    const QString templateCentre = form.headerSection(Section::Center);
    QVERIFY(!templateCentre.isEmpty());

    w.child<QRadioButton>("ExcelRadio")->setChecked(true);
    w.edit(6)->setText("QV*");
    w.edit(10)->setText("*出版社");
    w.click("BitBtn3");
    QCOMPARE(w.messages.texts(), QStringList());
    const QString path = w.reports->LastDocument();
    QVERIFY(path.endsWith(".xlsx"));
    office::ExcelWorkbook book;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    // Rows 2 to 4 hold K001 to K003 in order, with a numeric serial in column 1 and the template's
    // row 2 style copied to each.
    for (int r = 2; r <= 4; ++r) {
        QCOMPARE(book.cell(r, 1).toDouble(), double(r - 1));
        QCOMPARE(book.cellStyle(r, 3), form.cellStyle(2, 3));
    }
    QVariantList first;
    for (int c = 2; c <= 9; ++c)
        first << book.cell(2, c);
    QCOMPARE(first, (QVariantList{"K001", "作者K001", "書名K001", 1990.0, "1", 300.0, "甲出版社",
                                  "97800K001"}));
    QCOMPARE(book.cell(4, 2).toString(), QStringLiteral("K003"));
    QVERIFY(book.cell(5, 1).isNull());
    QVERIFY(book.cell(5, 2).isNull());
    QCOMPARE(book.cell(1, 2), form.cell(1, 2));
    QCOMPARE(book.headerSection(Section::Center), templateCentre);
    QCOMPARE(book.headerSection(Section::Left), form.headerSection(Section::Left));
    // The right header is built from the area's details, using Excel's &12 and &10 font-size
    // codes.
    QCOMPARE(book.headerSection(Section::Right),
             QStringLiteral("&12") + w.env.dm->AreaName() + QStringLiteral("\n&10") +
                 w.env.dm->AreaAddress() + QStringLiteral("\nTel: ") + w.env.dm->AreaTel() +
                 QStringLiteral("\nFax: ") + w.env.dm->AreaFax() + QStringLiteral("\nE-mail: ") +
                 w.env.dm->AreaEMail());
    // The rows themselves, nothing that would reach the database again.
    office::ZipPackage zip;
    // The package must hold no connection or query table, so the file keeps plain values rather
    // than a link back to the database.
    QVERIFY(zip.read(path, &error));
    QVERIFY(!zip.contains("xl/connections.xml"));
    QVERIFY(!zip.contains("xl/queryTables/queryTable1.xml"));

    // With dates given, the period replaces the centre header. K004, received 03/03, is still left
    // out by its publisher.
    w.date(1)->setDate(QDate(2024, 3, 1));
    w.date(2)->setDate(QDate(2024, 3, 3));
    w.click("BitBtn3");
    QVERIFY2(book.open(w.reports->LastDocument(), &error), qPrintable(error));
    QCOMPARE(book.headerSection(Section::Center),
             QStringLiteral("日期起：2024/03/01\n      至：2024/03/03"));
    QCOMPARE(book.cell(2, 2).toString(), QStringLiteral("K001"));
    QCOMPARE(book.cell(4, 2).toString(), QStringLiteral("K003"));
    QVERIFY(book.cell(5, 2).isNull());
}

// Labels go to customers without a usable e-mail address, where blank counts as none. With no
// subject, only customers taking every subject qualify. Subjects add customers who chose them,
// each listed once. Q03 (with e-mail) and Q05 (no subject) never appear.
void TestBkMenuFrm::labels_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QStringList>("customers");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("no_subject_all_subjects_only") << QStringList{} << QStringList{"Q01"};
        row("subjects_each_customer_once") << QStringList{"01*", "05"} << QStringList{"Q01", "Q02"};
        row("one_subject") << QStringList{"06"} << QStringList{"Q01", "Q04"};
    });
}

void TestBkMenuFrm::labels()
{
    QFETCH(Backend, backend);
    QFETCH(QStringList, subjects);
    QFETCH(QStringList, customers);
    CatalogueWindow w(backend);
    for (int i = 0; i < subjects.size(); ++i)
        w.edit(i + 1)->setText(subjects.at(i));
    // The book criteria play no part in the labels.
    w.edit(9)->setText("999");
    w.edit(7)->setText("1800");
    w.click("BitBtn2");
    QCOMPARE(w.messages.texts(), QStringList());
    QCOMPARE(w.keys(), customers);
    QCOMPARE(w.desktop.opened.size(), 1);
    std::unique_ptr<office::WordDocument> doc = w.word();
    office::WordTable t = doc->table(1);
    // Two labels to a row: the left and right name cells of the first label row.
    QCOMPARE(t.text(3, 1), w.env.dm->ComDS.value(0, "CustName").toString() + " 王先生");
    QCOMPARE(t.text(3, 3).isEmpty(), customers.size() < 2);
    // \v separates the lines inside the address cell.
    QCOMPARE(t.text(2, 1), QStringLiteral("To:\v地址") + customers.first());
}

void TestBkMenuFrm::clearKeepsPublisherAndOutput()
{
    CatalogueWindow w(Backend::Sqlite);
    // Every edit and both dates are filled and Excel output is chosen, so the checks below show
    // exactly what the clear resets.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        w.edit(n)->setText(QStringLiteral("x%1").arg(n));
    w.date(1)->setDate(QDate(2024, 3, 1));
    w.date(2)->setDate(QDate(2024, 3, 2));
    w.child<QRadioButton>("ExcelRadio")->setChecked(true);
    w.click("BitBtn1");
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9})
        QVERIFY2(w.edit(n)->text().isEmpty(), qPrintable(QString::number(n)));
    QCOMPARE(w.edit(10)->text(), QStringLiteral("x10"));
    QVERIFY(!w.date(1)->date().isValid());
    // The cleared end date shows blank text that begins with a space.
    QVERIFY(w.date(2)->text().startsWith(' '));
    QVERIFY(w.child<QRadioButton>("ExcelRadio")->isChecked());
}

QTEST_MAIN(TestBkMenuFrm)
#include "tst_bkmenufrm.moc"
