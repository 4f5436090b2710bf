/*
 * Checks DocumentSearch::Apply, which turns the search bar's fields into a parameterised filter on
 * a document kind's header dataset, against fixed rows on each backend. A Company fixture creates
 * the schema for branches C0 and C1 and fills customers, books, quotations, orders and receipts,
 * once per backend. search() fills the Fields, applies them to a fresh TDataSet, checks that no
 * typed text reached the statement, opens it and compares the PNo list.
 * noConditionLeavesTheHeaderAlone shows that fields which are only blanks leave an already open
 * dataset untouched.
 */
#include <map>
#include <memory>

#include <QtTest>

#include "../support/TestDb.h"
#include "data/DocumentSearch.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/dataset/TDataSet.h"

namespace {

// Document kind numbers looked up with Schema::docKind; these three are the only kinds searched
// here.
constexpr int QuoteKind = 1;
constexpr int ReceiptKind = 4;
constexpr int OrderKind = 7;

/// Documents of branches C0 and C1 that tell the search bar's rules apart.
struct Company
{
    std::unique_ptr<TestDb> db;
    std::unique_ptr<Connection> con;

    // Any failure while building the fixture ends the run with qFatal, since every row depends on
    // these records.
    explicit Company(Backend backend)
    {
        db = TestDb::create(backend);
        QString error;
        if (!db || !db->createSchema({QStringLiteral("C0"), QStringLiteral("C1")}, &error))
            qFatal("schema: %s", qPrintable(error));
        con = db->connect(QStringLiteral("docsearch"));

        exec("INSERT INTO Customer (CustNo, CustName) VALUES (?, ?)", {"A001", "書林書店"});
        // A name with an apostrophe and mixed case, for the quoting and case-insensitive name
        // cases.
        exec("INSERT INTO Customer (CustNo, CustName) VALUES (?, ?)", {"A002", "O'Brien Books"});
        exec("INSERT INTO Customer (CustNo, CustName) VALUES (?, ?)", {"A003", "水木書店"});
        exec("INSERT INTO Vendor (VNo, VName) VALUES (?, ?)", {"V001", "遠流出版社"});
        // X12 ends in 12, so the book pattern *12 finds only quotation 312.
        for (const char* book : {"B001", "B002", "B003", "X12"})
            exec("INSERT INTO Book (BookNo) VALUES (?)", {book});

        // Quotations of C0: (number, customer, date, completed, books of the lines)
        quote("C0", 1, "A001", "2004-02-29 17:00:00", true, {"B002"});
        // With quotation 1 at 17:00 on 29 February, 120 at 23:59 on 31 March and 312 at midnight
        // on 1 April, the date cases show that a day covers all of its hours and that the next
        // day's midnight lies outside it.
        quote("C0", 2, "A003", "2004-03-15 09:00:00", false, {});
        // Three lines of the same book, so a search by that book must still list quotation 12
        // once.
        quote("C0", 12, "A001", "2004-03-01 10:30:00", false, {"B001", "B001", "B001"});
        quote("C0", 120, "A002", "2004-03-31 23:59:00", true, {"B002", "B003"});
        quote("C0", 312, "A003", "2004-04-01 00:00:00", false, {"B001", "X12"});
        // Another branch's documents are never listed.
        quote("C1", 12, "A001", "2004-03-01 00:00:00", false, {"B001"});
        quote("C1", 13, "A002", "2004-03-02 00:00:00", false, {"B002"});

        // Orders of C0 with the source purchase numbers of orders received over the network.
        const QList<std::pair<int, QVariant>> orders = {
            {1, 12}, {2, 15}, {3, QVariant(QMetaType(QMetaType::Int))}, {4, 112}, {5, 212}};
        // Order 3 has a null SOrdNo; for the prefix 1*, SOrdNo 12, 15 and 112 match but 212 does
        // not, and C1's order 6 with SOrdNo 12 never appears.
        for (const auto& [pno, sOrdNo] : orders)
            exec("INSERT INTO OrderM (SArea, PNo, CustNo, EDate, SOrdNo, EComplete) "
                 "VALUES ('C0', ?, 'A001', ?, ?, 0)",
                 {pno, date("2004-03-01 00:00:00"), sOrdNo});
        exec("INSERT INTO OrderM (SArea, PNo, CustNo, EDate, SOrdNo, EComplete) "
             "VALUES ('C1', 6, 'A001', ?, 12, 0)",
             {date("2004-03-01 00:00:00")});

        // Receipts of C0: a supplier's name and an invoice number.
        for (const auto& [pno, invoice] : {std::pair{5, "A123"}, std::pair{6, "B123"}, std::pair{7, "a12"}})
            exec("INSERT INTO ImportM (SArea, PNo, VNo, EDate, Invoice, EComplete) "
                 "VALUES ('C0', ?, 'V001', ?, ?, 0)",
                 {pno, date("2004-03-01 00:00:00"), invoice});
    }

    // Fixture text goes through SqlDialect::dateTimeValue, so the same rows load on every backend.
    QVariant date(const char* text) const
    {
        return SqlDialect::dateTimeValue(QDateTime::fromString(
            QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    void exec(const char* sql, const QVariantList& values)
    {
        if (!TestDb::exec(*con, QString::fromUtf8(sql), values).isActive())
            qFatal("fixture statement failed");
    }

    // Inserts one header and one QuoteDetail per book, books may repeat, with ETime counting up
    // from the running second: three books get 10:00:01, 10:00:02 and 10:00:03, zero-padded to two
    // digits.
    void quote(const char* area, int pno, const char* cust, const char* when, bool complete,
               const QList<const char*>& books)
    {
        exec("INSERT INTO Quote (SArea, PNo, CustNo, EDate, EComplete) VALUES (?, ?, ?, ?, ?)",
             {area, pno, cust, date(when), complete ? 1 : 0});
        int second = 0;
        for (const char* book : books)
            exec("INSERT INTO QuoteDetail (SArea, PNo, BookNo, ETime) VALUES (?, ?, ?, ?)",
                 {area, pno, book, QStringLiteral("10:00:%1").arg(++second, 2, 10, QLatin1Char('0'))});
    }
};


// PNo of every row in the dataset's own order, so each expected list must be in the order the
// search returns.
QList<int> numbers(TDataSet& ds)
{
    QList<int> out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.value(row, QStringLiteral("PNo")).toInt();
    return out;
}

// A null pointer gives a null QDate, which stands for an open end of the range; the text is read
// as yyyy/MM/dd.
QDate day(const char* text)
{
    return text ? QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy/MM/dd")) : QDate();
}

} // namespace

using Numbers = QList<int>;

class TestDocumentSearch : public QObject
{
    Q_OBJECT

    /// Made once per backend, on first use; dropped before the application ends.
    std::map<Backend, std::unique_ptr<Company>> m_companies;
    // The map's entry is created empty on first lookup and filled then, so each backend's fixture
    // is built once and shared by all of its rows.
    Company& company(Backend backend)
    {
        auto& made = m_companies[backend];
        if (!made)
            made = std::make_unique<Company>(backend);
        return *made;
    }

private slots:
    // The fixtures are dropped here so that their databases and connections close while the
    // application is still running.
    void cleanupTestCase() { m_companies.clear(); }
    void search_data();
    void search();
    void noConditionLeavesTheHeaderAlone_data() { TestDb::addBackendRows(); }
    void noConditionLeavesTheHeaderAlone();
};

void TestDocumentSearch::search_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("uncompleted");
    QTest::addColumn<QString>("extraColumn");
    QTest::addColumn<QString>("extraText");
    QTest::addColumn<Numbers>("expected");
    struct Case
    {
        const char* name;
        int kind;
        const char* number;
        const char* party;
        const char* book;
        const char* from;
        const char* to;
        bool uncompleted;
        const char* extraColumn;
        const char* extraText;
        Numbers expected;
    };
    // Worked examples: 12* matches 12 and 120 but not 312, *12* adds 312, and the padded 12
    // matches only 12; a12* finds invoices A123 and a12, so prefixes ignore case; a number that is
    // not digits or a valid pattern, and text carrying quotes and SQL, match nothing.
    const QList<Case> cases = {
        {"first_day_alone_is_that_day", QuoteKind, "", "", "", "2004/03/01", nullptr, false, "", "", {12}},
        {"last_day_alone_is_that_day", QuoteKind, "", "", "", nullptr, "2004/03/31", false, "", "", {120}},
        {"month_includes_both_ends", QuoteKind, "", "", "", "2004/03/01", "2004/03/31", false, "", "", {2, 12, 120}},
        {"days_the_wrong_way_round", QuoteKind, "", "", "", "2004/03/31", "2004/03/01", false, "", "", {}},
        {"number_prefix", QuoteKind, "12*", "", "", nullptr, nullptr, false, "", "", {12, 120}},
        {"number_inside", QuoteKind, "*12*", "", "", nullptr, nullptr, false, "", "", {12, 120, 312}},
        {"number_whole", QuoteKind, " 12 ", "", "", nullptr, nullptr, false, "", "", {12}},
        {"number_with_sql_finds_nothing", QuoteKind, "12 or 1=1", "", "", nullptr, nullptr, false, "", "", {}},
        {"number_of_letters_finds_nothing", QuoteKind, "ab", "", "", nullptr, nullptr, false, "", "", {}},
        {"number_pattern_of_letters_finds_nothing", QuoteKind, "1a*", "", "", nullptr, nullptr, false, "", "", {}},
        {"party_name_with_a_quote", QuoteKind, "", "o'brien BOOKS", "", nullptr, nullptr, false, "", "", {120}},
        {"party_name_pattern", QuoteKind, "", "*書店", "", nullptr, nullptr, false, "", "", {1, 2, 12, 312}},
        {"party_name_quote_cannot_end_the_text", QuoteKind, "", "x' or '1'='1", "", nullptr, nullptr, false, "", "", {}},
        {"book_on_three_lines_listed_once", QuoteKind, "", "", "b001", nullptr, nullptr, false, "", "", {12, 312}},
        {"book_prefix", QuoteKind, "", "", "B00*", nullptr, nullptr, false, "", "", {1, 12, 120, 312}},
        {"book_suffix", QuoteKind, "", "", "*12", nullptr, nullptr, false, "", "", {312}},
        {"book_with_a_quote", QuoteKind, "", "", "B001' or '1'='1", nullptr, nullptr, false, "", "", {}},
        {"uncompleted", QuoteKind, "", "", "", nullptr, nullptr, true, "", "", {2, 12, 312}},
        {"every_field", QuoteKind, "*2", "水木*", "X12", "2004/04/01", nullptr, true, "", "", {312}},
        {"order_source_purchase_whole", OrderKind, "", "", "", nullptr, nullptr, false, "SOrdNo", "12", {1}},
        {"order_source_purchase_prefix", OrderKind, "", "", "", nullptr, nullptr, false, "SOrdNo", "1*", {1, 2, 4}},
        {"order_source_purchase_of_letters", OrderKind, "", "", "", nullptr, nullptr, false, "SOrdNo", "12x", {}},
        {"order_unknown_extra_column", OrderKind, "", "", "", nullptr, nullptr, false, "EComplete=0 or SOrdNo", "1", {}},
        {"receipt_supplier_name", ReceiptKind, "", "遠流*", "", nullptr, nullptr, false, "", "", {5, 6, 7}},
        {"receipt_invoice_prefix_ignores_case", ReceiptKind, "", "", "", nullptr, nullptr, false, "Invoice", "a12*", {5, 7}},
    };
    // Every case is repeated once per backend, with the row name given by the case.
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        for (const Case& c : cases) {
            row(c.name) << c.kind << QString::fromUtf8(c.number) << QString::fromUtf8(c.party)
                        << QString::fromUtf8(c.book) << day(c.from) << day(c.to) << c.uncompleted
                        << QString::fromUtf8(c.extraColumn) << QString::fromUtf8(c.extraText)
                        << c.expected;
        }
    });
}

void TestDocumentSearch::search()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(QString, party);
    QFETCH(QString, book);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, uncompleted);
    QFETCH(QString, extraColumn);
    QFETCH(QString, extraText);
    QFETCH(Numbers, expected);

    Company& c = company(backend);
    // A row fails at once if the kind number is unknown to Schema.
    const DocKindDef* def = Schema::docKind(kind);
    QVERIFY(def);
    DocumentSearch::Fields f;
    f.number = number;
    f.partyName = party;
    f.bookNo = book;
    f.from = from;
    f.to = to;
    f.uncompleted = uncompleted;
    // At most one extra condition is set, and only when the row names a column.
    if (!extraColumn.isEmpty())
        f.extras = {{extraColumn, extraText}};

    TDataSet header(*c.con, def->headerDataSet);
    header.setTable(def->header);
    // A name the header table lacks, such as one built from a condition, makes Apply warn with has
    // no column; the warning is declared so that the row passes, and such a row must match
    // nothing.
    if (!extraColumn.isEmpty() && !Schema::table(def->header)->column(extraColumn))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has no column")));
    // Every row sets some condition, so Apply must report true and leave the dataset closed, to be
    // opened below.
    QVERIFY(DocumentSearch::Apply(header, *def, QStringLiteral("C0"), f));
    QVERIFY(!header.isActive());
    // Only placeholders reach the statement.
    for (const QString& typed : {number, party, book, extraText}) {
        if (typed.trimmed().size() > 3)
            QVERIFY2(!header.sql().contains(typed.trimmed()), qPrintable(header.sql()));
    }
    // On failure the dataset's last error is shown.
    QVERIFY2(header.open(), qPrintable(header.lastError().text()));
    QCOMPARE(numbers(header), expected);
}

void TestDocumentSearch::noConditionLeavesTheHeaderAlone()
{
    QFETCH(Backend, backend);
    Company& c = company(backend);
    const DocKindDef* def = Schema::docKind(QuoteKind);
    TDataSet header(*c.con, def->headerDataSet);
    // A statement with a named parameter, opened before Apply, so its SQL, its open state and its
    // rows can be compared afterwards.
    const QString initial = QStringLiteral("select * from Quote where EComplete=0 and SArea=:SArea");
    header.setSql(initial);
    header.setParam(QStringLiteral("SArea"), QStringLiteral("C0"));
    QVERIFY(header.open());
    DocumentSearch::Fields blank;
    // A number and an extra that are only whitespace count as no condition, so Apply reports false
    // and the rows stay 2, 12 and 312, the uncompleted C0 quotations.
    blank.number = QStringLiteral("  ");
    blank.extras = {{QStringLiteral("Remark"), QStringLiteral(" ")}};
    QVERIFY(!DocumentSearch::Apply(header, *def, QStringLiteral("C0"), blank));
    QCOMPARE(header.sql(), initial);
    QVERIFY(header.isActive());
    QCOMPARE(numbers(header), (Numbers{2, 12, 312}));
}

QTEST_GUILESS_MAIN(TestDocumentSearch)
#include "tst_documentsearch.moc"
