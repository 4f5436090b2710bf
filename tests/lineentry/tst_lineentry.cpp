/*
 * Tests how lines are entered on TMainDM's document datasets. It covers amount rounding, the soft
 * emulation of extended-precision arithmetic, pricing from a typed book number, typed figures and
 * currencies, bar-code entry, refused entries, partner checks and write-off computed values. Each
 * database test builds an Env for the backend row, which seeds exchange rates and five books. It
 * then opens a saved header through openDocument, which sets DocKind, posts the header and links
 * the partner. After that it appends a line and types into fields with setEditText, checking field
 * values and the dialogs captured by MessageRecorder. The data functions add one row per backend,
 * with Postgres rows only when that server is available.
 */
#include <cstring>
#include <memory>

#include <QSqlQuery>
#include <QtTest>

#include "../support/MessageRecorder.h"
#include "../support/DemoEnv.h"
#include "../support/TestDb.h"
#include "data/ExtendedMath.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

namespace {

// The error text expected whenever a typed book number or bar code matches no book; refusedEntries
// expects it once for each.
const QString NoSuchBook = QStringLiteral("查無此書籍資料");

// Compares the bit patterns, so a rounding result must be exactly the expected double: -0.0 would
// not pass for 0.0, and a value one unit in the last place off fails even where a tolerant
// comparison would accept it.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// The demo company with a few books made for the pricing cases, and a logged-in module.
struct Env : DemoEnv
{
    explicit Env(Backend backend) : DemoEnv(backend)
    {
        // The US rate is set to 32.1 and a rate is stored under lower-case 'jpy', so the TB0004
        // case, whose book carries 'JPY', only gets 0.215 if the rate lookup ignores case.
        exec(QStringLiteral("UPDATE ExRate SET rate=32.1 WHERE ORI_CR='US'"));
        exec(QStringLiteral("INSERT INTO ExRate (ORI_CR, rate) VALUES ('jpy', 0.215)"));
        // NT price, foreign price, currency, discount class.
        book(QStringLiteral("TB0001"), 1200, 45, QStringLiteral("US"), QStringLiteral("B"),
             QStringLiteral("4710000000011"));
        // XYZ has no ExRate row, and the pricing case for this book expects rate 1 while still
        // applying the 0.9 discount: 30 × 0.9 = 27.
        book(QStringLiteral("TB0002"), 900, 30, QStringLiteral("XYZ"), QStringLiteral("B"),
             QStringLiteral("4710000000028"));
        // Class G lies outside A to F, so the pricing case expects discount 1 and the list price
        // of 20 as the amount.
        book(QStringLiteral("TB0003"), 500, 20, QStringLiteral("US"), QStringLiteral("G"),
             QStringLiteral("4710000000035"));
        // Lower-case class b still earns the class B discount: 1400 × 0.9 = 1260 in the pricing
        // case.
        book(QStringLiteral("TB0004"), 300, 1400, QStringLiteral("JPY"), QStringLiteral("b"),
             QStringLiteral("4710000000042"));
        // No currency, so even a foreign document prices this book in NT from its NT price: 800 ×
        // 0.9 = 720.
        book(QStringLiteral("TB0005"), 800, 25, QString(), QStringLiteral("B"),
             QStringLiteral("4710000000059"));
    }
    // Every book gets stock 10 in StockC0, which barCodeEntry reads back as Stocks. An empty
    // currency is bound as a null string rather than as text.
    void book(const QString& no, double nt, double foreign, const QString& currency,
              const QString& cls, const QString& barCode)
    {
        exec(
            QStringLiteral(
                "INSERT INTO Book (BookNo, BookName, Author, BPublisher, BarCode, NTPrice, FPrice, "
                "ORI_CR, KDiscount, StockC0) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 10)"),
            {no, QStringLiteral("書名") + no, QStringLiteral("作者甲"), QStringLiteral("出版社乙"),
             barCode, nt, foreign, currency.isEmpty() ? QVariant(QString()) : QVariant(currency),
             cls});
    }

    /// A saved header of the window's kind for the partner, linked to CustDS/VenDS, its lines open.
    bool openDocument(int kind, TDataSet& header, TDataSet& lines, const QString& partnerField,
                      const QString& partner, bool foreign)
    {
        // Set before anything else, so after the call DocKind names the kind of the window opened
        // last; pricing relies on this when it opens the other side second.
        dm->DocKind = kind; // the window of the kind activated
        // The dataset is opened only once, so calling this twice for the same kind reuses the open
        // header dataset and appends a further header.
        if (!header.isActive() && !header.open())
            return false;
        // The chain stops at the first failing step, so a refused partner, foreign flag, entry
        // date or post makes the whole call return false.
        if (!header.append() || !header.fieldByName(partnerField).setValue(partner) ||
            !header.fieldByName(QStringLiteral("MKind")).setValue(foreign) ||
            !header.fieldByName(QStringLiteral("EDate"))
                 .setValue(QDateTime(QDate(2026, 6, 3), QTime(0, 0))) ||
            !header.post())
            return false;
        // Linked only after the post, so the partner dataset follows a saved header; partnerChecks
        // reads CustDS afterwards to see which customer it points at.
        dm->LinkPartner(header);
        return lines.isActive() || lines.open();
    }
};

} // namespace

// Data-driven Qt tests. All but the first two data sets are database tests, whose data functions
// add one row per available backend.
class TestLineEntry : public QObject
{
    Q_OBJECT
private slots:
    void roundAmount_data();
    void roundAmount();
    void extendedEmulationMatchesNative();
    void pricing_data();
    void pricing();
    void typedFiguresAndCurrency_data() { TestDb::addBackendRows(); }
    void typedFiguresAndCurrency();
    void barCodeEntry_data() { TestDb::addBackendRows(); }
    void barCodeEntry();
    void refusedEntries_data() { TestDb::addBackendRows(); }
    void refusedEntries();
    void partnerChecks_data() { TestDb::addBackendRows(); }
    void partnerChecks();
    void writeOffComputedValues_data() { TestDb::addBackendRows(); }
    void writeOffComputedValues();
};

void TestLineEntry::roundAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // The factor 0.01 as a double lies above 0.01, so some third-decimal fives round down.
    QTest::newRow("0.125_down") << 0.125 << 2 << 0.12;
    QTest::newRow("90.045_down") << 90.045 << 2 << 90.04;
    QTest::newRow("-0.125_mirrors") << -0.125 << 2 << -0.12;
    // A value clearly above the half rounds up regardless of the factor's error.
    QTest::newRow("0.1251_up") << 0.1251 << 2 << 0.13;
    QTest::newRow("0.135_up") << 0.135 << 2 << 0.14;
    // With no decimals, exact halves round away from zero in both signs, not to even: 2.5 gives 3.
    QTest::newRow("40.5_away") << 40.5 << 0 << 41.0;
    QTest::newRow("-40.5_away") << -40.5 << 0 << -41.0;
    QTest::newRow("40.4999_down") << 40.4999 << 0 << 40.0;
    QTest::newRow("2.5_away") << 2.5 << 0 << 3.0;
    QTest::newRow("1080_whole") << 1080.0 << 0 << 1080.0;
    // Because the comparison is bitwise, zero must come back as positive zero.
    QTest::newRow("zero") << 0.0 << 2 << 0.0;
    // A half at NT scale above a million still rounds away from zero.
    QTest::newRow("large_nt") << 1234567.5 << 0 << 1234568.0;
}

void TestLineEntry::roundAmount()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double got = TMainDM::RoundAmount(value, decimals);
    // On failure, the actual result is printed to 20 significant digits so near misses are
    // visible.
    QVERIFY2(sameBits(got, expected), qPrintable(QString::number(got, 'g', 20)));
}

void TestLineEntry::extendedEmulationMatchesNative()
{
    // Without a native extended type there is nothing to check the soft emulation against.
    if (!ExtendedMath::isNative())
        QSKIP("no native 80-bit extended type to compare with");
    // Halves and near-halves at both scales, then prices, quantities and discounts at random.
    QList<double> values = {0.125, 90.045, 40.5,          2.675, 1.005,
                            0.135, 1e-9,   123456789.125, 4.35,  0.285};
    // A fixed seed keeps the random cases the same on every run.
    QRandomGenerator rng(20261211);
    for (int i = 0; i < 20000; ++i)
        values << rng.bounded(1000000) / 1000.0 << rng.generateDouble() * 1e6;
    for (double v : values) {
        // Each value is divided by both the whole and the hundredths factor, the two scales
        // exercised by the rounding cases.
        for (double f : {1.0, 0.01}) {
            const double native = ExtendedMath::roundQuotient(v, f);
            const double soft = ExtendedMath::soft::roundQuotient(v, f);
            QVERIFY2(sameBits(native, soft),
                     qPrintable(QStringLiteral("%1 / %2").arg(v, 0, 'g', 17).arg(f)));
        }
    }
    for (int i = 0; i < 20000; ++i) {
        // The quantities include negatives (-50 up to 499). Prices have cents up to 999.99, and
        // discounts run from 0.0001 to exactly 1.
        const double qty = double(rng.bounded(-50, 500));
        const double price = rng.bounded(100000) / 100.0;
        const double disc = rng.bounded(1, 10001) / 10000.0;
        QVERIFY2(sameBits(ExtendedMath::product(qty, price, disc),
                          ExtendedMath::soft::product(qty, price, disc)),
                 qPrintable(QStringLiteral("%1 x %2 x %3").arg(qty).arg(price).arg(disc)));
    }
    // The exact figures typed in typedFiguresAndCurrency (3 × 33.35 × 0.9 = 90.045) must agree
    // between the soft and the native product.
    QVERIFY(
        sameBits(ExtendedMath::soft::product(3, 33.35, 0.9), ExtendedMath::product(3, 33.35, 0.9)));
}

void TestLineEntry::pricing_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("document"); // "quote" (customer side) or "buy" (supplier side)
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("book");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("disc");
    QTest::addColumn<double>("unSum");
    // The other side's window was activated last, so DocKind names the other side's kind and
    // the other side's partner is linked too: the line still prices by its own document.
    QTest::addColumn<bool>("otherSideLast");

    struct Case
    {
        const char* name;
        const char* document;
        bool foreign;
        const char* book;
        double price;
        const char* currency;
        double rate;
        double disc;
        double unSum;
        bool otherSideLast;
    };
    // Customer A0003 has 0.9 for class B; supplier V001 has 0.65.
    const Case cases[] = {
        {"foreign_quote_class_B", "quote", true, "TB0001", 45, "US", 32.1, 0.9, 40.5, false},
        {"nt_quote_class_B", "quote", false, "TB0001", 1200, "NT", 1, 0.9, 1080, false},
        {"currency_missing_from_rates", "quote", true, "TB0002", 30, "XYZ", 1, 0.9, 27, false},
        {"class_outside_A_to_F_pays_list", "quote", true, "TB0003", 20, "US", 32.1, 1, 20, false},
        {"rate_matched_ignoring_case_lower_class", "quote", true, "TB0004", 1400, "JPY", 0.215, 0.9,
         1260, false},
        {"book_without_currency_prices_nt", "quote", true, "TB0005", 800, "NT", 1, 0.9, 720, false},
        {"supplier_side_foreign", "buy", true, "TB0001", 45, "US", 32.1, 0.65, 29.25, false},
        {"quote_after_purchase_window_customer_discount", "quote", true, "TB0001", 45, "US", 32.1,
         0.9, 40.5, true},
        {"purchase_after_quote_window_supplier_discount", "buy", false, "TB0001", 1200, "NT", 1,
         0.65, 780, true},
    };
    // Every case gets a SQLite row, plus a Postgres row when that server is reachable; the backend
    // is appended to the row name.
    for (const Case& c : cases) {
        QTest::newRow(qPrintable(QStringLiteral("%1/sqlite").arg(QLatin1String(c.name))))
            << Backend::Sqlite << QString::fromLatin1(c.document) << c.foreign
            << QString::fromLatin1(c.book) << c.price << QString::fromLatin1(c.currency) << c.rate
            << c.disc << c.unSum << c.otherSideLast;
        if (TestDb::postgresAvailable())
            QTest::newRow(qPrintable(QStringLiteral("%1/postgres").arg(QLatin1String(c.name))))
                << Backend::Postgres << QString::fromLatin1(c.document) << c.foreign
                << QString::fromLatin1(c.book) << c.price << QString::fromLatin1(c.currency)
                << c.rate << c.disc << c.unSum << c.otherSideLast;
    }
}

void TestLineEntry::pricing()
{
    QFETCH(Backend, backend);
    QFETCH(QString, document);
    QFETCH(bool, foreign);
    QFETCH(QString, book);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    // Kind 1 is the quote window with customer A0003, and kind 2 is the purchase window with
    // supplier V001.
    const bool quote = document == QLatin1String("quote");
    TDataSet& lines = quote ? dm.QuoteDDS : dm.BuyDDS;
    QVERIFY(quote ? env.openDocument(1, dm.QuoteDS, lines, QStringLiteral("CustNo"),
                                     QStringLiteral("A0003"), foreign)
                  : env.openDocument(2, dm.BuyDS, lines, QStringLiteral("VNO"),
                                     QStringLiteral("V001"), foreign));
    QFETCH(bool, otherSideLast);
    // The other side's document opens with the opposite foreign flag, so a line that took the
    // other side's currency mode or discount would fail the expected figures.
    if (otherSideLast) {
        QVERIFY(quote ? env.openDocument(2, dm.BuyDS, dm.BuyDDS, QStringLiteral("VNO"),
                                         QStringLiteral("V001"), !foreign)
                      : env.openDocument(1, dm.QuoteDS, dm.QuoteDDS, QStringLiteral("CustNo"),
                                         QStringLiteral("A0003"), !foreign));
        QCOMPARE(dm.DocKind, quote ? 2 : 1);
    }
    QVERIFY(lines.append());
    // The padded book number must be trimmed before the lookup; the stored number is checked
    // without spaces.
    QVERIFY(
        lines.fieldByName(QStringLiteral("BookNo")).setEditText(QStringLiteral(" %1 ").arg(book)));
    // A typed book number shows exactly one information box: name, author and publisher separated
    // by CRLF.
    QCOMPARE(
        messages.texts(),
        QStringList{QStringLiteral("品名:書名%1\r\n作者:作者甲\r\n出版商:出版社乙").arg(book)});
    QCOMPARE(lines.fieldByName(QStringLiteral("BookNo")).asString(), book);
    // QTEST compares each field with the same-named column of the data row.
    QTEST(lines.fieldByName(QStringLiteral("Price")).asFloat(), "price");
    QTEST(lines.fieldByName(QStringLiteral("ORI_CR")).asString(), "currency");
    QTEST(lines.fieldByName(QStringLiteral("rate")).asFloat(), "rate");
    QTEST(lines.fieldByName(QStringLiteral("Disc")).asFloat(), "disc");
    QTEST(lines.fieldByName(QStringLiteral("UnSum")).asFloat(), "unSum");

    // The amount is what is stored, and the saved line shows the server's PDNo and the book.
    QVERIFY2(lines.post(), qPrintable(messages.texts().join('|') + lines.lastError().text()));
    QVERIFY(!lines.fieldByName(QStringLiteral("PDNo")).isNull());
    QCOMPARE(lines.fieldByName(QStringLiteral("BookName")).asString(),
             QStringLiteral("書名") + book);
    QSqlQuery q(dm.MainADOCon.database());
    // The amount is read straight from the line's table, so the check covers what was written, not
    // the dataset's cached field.
    QVERIFY(q.prepare(QStringLiteral("SELECT UnSum FROM %1 WHERE PDNo=?").arg(lines.table())));
    q.bindValue(0, lines.fieldByName(QStringLiteral("PDNo")).value());
    VERIFY_SQL(q, q.exec() && q.next());
    QTEST(q.value(0).toDouble(), "unSum");
}

// Walks one foreign quote line through typed quantities, prices, discounts and currencies. It
// shows that the rounding scale follows the currency at the time a figure is typed: two decimals
// for foreign and whole units for NT.
void TestLineEntry::typedFiguresAndCurrency()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    QVERIFY(env.openDocument(1, dm.QuoteDS, dm.QuoteDDS, QStringLiteral("CustNo"),
                             QStringLiteral("A0003"), true));
    TDataSet& line = dm.QuoteDDS;
    QVERIFY(line.append());
    // A new line starts as one copy at no price, undiscounted, in NT.
    QCOMPARE(line.fieldByName(QStringLiteral("Qty")).asInteger(), 1);
    QCOMPARE(line.fieldByName(QStringLiteral("Price")).asFloat(), 0.0);
    QCOMPARE(line.fieldByName(QStringLiteral("Disc")).asFloat(), 1.0);
    QCOMPARE(line.fieldByName(QStringLiteral("ORI_CR")).asString(), QStringLiteral("NT"));
    QCOMPARE(line.fieldByName(QStringLiteral("rate")).asFloat(), 1.0);
    QVERIFY(QTime::fromString(line.fieldByName(QStringLiteral("ETime")).asString(),
                              QStringLiteral("HH:mm:ss"))
                .isValid());
    QCOMPARE(line.fieldByName(QStringLiteral("SArea")).asString(), QStringLiteral("C0"));
    // The line takes its PNo from the header it belongs to.
    QCOMPARE(line.fieldByName(QStringLiteral("PNo")).value(),
             dm.QuoteDS.fieldByName(QStringLiteral("PNo")).value());

    QVERIFY(line.fieldByName(QStringLiteral("BookNo")).setEditText(QStringLiteral("TB0001")));
    TField& unSum = line.fieldByName(QStringLiteral("UnSum"));
    QVERIFY(line.fieldByName(QStringLiteral("Qty")).setEditText(QStringLiteral(" 3 ")));
    QVERIFY(line.fieldByName(QStringLiteral("Price")).setEditText(QStringLiteral("33.35")));
    // The lookup set US and the class B discount 0.9: 3 × 33.35 × 0.9 = 90.045, rounded to two
    // decimals as 90.04.
    QCOMPARE(unSum.asFloat(), 90.04);

    // A currency typed by hand changes the rate, not the amount.
    QVERIFY(line.fieldByName(QStringLiteral("ORI_CR")).setEditText(QStringLiteral(" nt ")));
    QCOMPARE(line.fieldByName(QStringLiteral("ORI_CR")).asString(), QStringLiteral("NT"));
    QCOMPARE(line.fieldByName(QStringLiteral("rate")).asFloat(), 1.0);
    QCOMPARE(unSum.asFloat(), 90.04);
    // The next typed figure rounds in the new currency, even when it is the same figure.
    QVERIFY(line.fieldByName(QStringLiteral("Disc")).setEditText(QStringLiteral("0.9")));
    QCOMPARE(unSum.asFloat(), 90.0);
    QVERIFY(line.fieldByName(QStringLiteral("ORI_CR")).setEditText(QStringLiteral("us")));
    QCOMPARE(line.fieldByName(QStringLiteral("rate")).asFloat(), 32.1);
    // Back in US at 32.1: 1 × 45 × 0.9 = 40.5, kept at two decimals.
    QVERIFY(line.fieldByName(QStringLiteral("Qty")).setEditText(QStringLiteral("1")));
    QVERIFY(line.fieldByName(QStringLiteral("Price")).setEditText(QStringLiteral("45")));
    QCOMPARE(unSum.asFloat(), 40.5);
    QVERIFY(line.fieldByName(QStringLiteral("ORI_CR")).setEditText(QStringLiteral("NT")));
    // After switching to NT, retyping 45 rounds 40.5 to a whole 41, away from zero.
    QVERIFY(line.fieldByName(QStringLiteral("Price")).setEditText(QStringLiteral("45")));
    QCOMPARE(unSum.asFloat(), 41.0);
    // An unknown currency is accepted with rate 1.
    QVERIFY(line.fieldByName(QStringLiteral("ORI_CR")).setEditText(QStringLiteral("QQ")));
    QCOMPARE(line.fieldByName(QStringLiteral("rate")).asFloat(), 1.0);
    // A book number put in by code is not a typed entry: no lookup, the figures stay.
    QVERIFY(line.fieldByName(QStringLiteral("BookNo")).setValue(QStringLiteral("HY0001")));
    QCOMPARE(line.fieldByName(QStringLiteral("Price")).asFloat(), 45.0);
    // A quantity from a spin button recomputes as well.
    QVERIFY(line.fieldByName(QStringLiteral("Qty")).setValue(2));
    QCOMPARE(unSum.asFloat(), 81.0);
    // Only the TB0001 lookup produced a dialog; currency and figure changes show none.
    QCOMPARE(messages.texts().size(), 1); // only the book's information box
}

// Checks that the export line's bar code finds the book and that the counter's scratch lines keep
// book number and bar code in step.
void TestLineEntry::barCodeEntry()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    // Kind 3 is the export window; an NT header means the NT price is used: 1200 × 0.9 = 1080.
    QVERIFY(env.openDocument(3, dm.ExportDS, dm.ExportDDS, QStringLiteral("CustNo"),
                             QStringLiteral("A0003"), false));
    TDataSet& line = dm.ExportDDS;
    QVERIFY(line.append());
    // Surrounding spaces are trimmed before the bar code is looked up.
    QVERIFY(
        line.fieldByName(QStringLiteral("BarCode")).setEditText(QStringLiteral(" 4710000000011 ")));
    QCOMPARE(line.fieldByName(QStringLiteral("BookNo")).asString(), QStringLiteral("TB0001"));
    QVERIFY(line.fieldByName(QStringLiteral("BarCode")).isNull()); // shows once saved
    QCOMPARE(line.fieldByName(QStringLiteral("UnSum")).asFloat(), 1080.0);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(line.post());
    QCOMPARE(line.fieldByName(QStringLiteral("BarCode")).asString(),
             QStringLiteral("4710000000011"));

    // The counter's scratch lines keep their own copy of the book, whichever was typed.
    messages.clear();
    // The counter uses the NT price and no discount here, so TB0002 shows its 900 list price.
    dm.CounterForeign = false;
    // CustDS is already active from the partner link made by openDocument.
    QVERIFY(dm.CustDS.isActive());
    QVERIFY(dm.CTempDS.open());
    QVERIFY(dm.CTempDS.append());
    QVERIFY(dm.CTempDS.fieldByName(QStringLiteral("BarCode"))
                .setEditText(QStringLiteral("4710000000028 ")));
    QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("BarCode")).asString(),
             QStringLiteral("4710000000028"));
    QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("BookNo")).asString(), QStringLiteral("TB0002"));
    QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("BookName")).asString(),
             QStringLiteral("書名TB0002"));
    QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("Stocks")).asInteger(), 10);
    QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("Price")).asFloat(), 900.0);
    // Typing a book number fills in that book's bar code, the reverse of the lookup above.
    QVERIFY(dm.CTempDS.fieldByName(QStringLiteral("BookNo")).setEditText(QStringLiteral("TB0001")));
    QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("BarCode")).asString(),
             QStringLiteral("4710000000011"));
    QVERIFY(messages.messages().isEmpty()); // the counter shows no information box
}

void TestLineEntry::refusedEntries()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    QVERIFY(env.openDocument(1, dm.QuoteDS, dm.QuoteDDS, QStringLiteral("CustNo"),
                             QStringLiteral("A0003"), true));
    TDataSet& line = dm.QuoteDDS;
    QVERIFY(line.append());
    // Posting a line with no book number is refused with a warning, and the line stays in insert
    // state for correction.
    QVERIFY(!line.post());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("請輸入書籍編號")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Warning);
    QCOMPARE(line.state(), TDataSet::State::Insert);

    QVERIFY(line.fieldByName(QStringLiteral("BookNo")).setEditText(QStringLiteral("TB0001")));
    messages.clear();
    // An unknown book number or bar code is refused with an error, and the line keeps TB0001 and
    // its 40.5 amount.
    QVERIFY(!line.fieldByName(QStringLiteral("BookNo")).setEditText(QStringLiteral("NOSUCH")));
    QVERIFY(!line.fieldByName(QStringLiteral("BarCode")).setEditText(QStringLiteral("0000")));
    QCOMPARE(messages.texts(), (QStringList{NoSuchBook, NoSuchBook}));
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(line.fieldByName(QStringLiteral("BookNo")).asString(), QStringLiteral("TB0001"));
    QCOMPARE(line.fieldByName(QStringLiteral("UnSum")).asFloat(), 40.5);

    // Discounts above 1, at 0 and below 0 are all refused with the same range message; only 0.0001
    // to 1 is accepted.
    for (const QString& refused :
         {QStringLiteral("1.5"), QStringLiteral("0"), QStringLiteral("-0.5")}) {
        messages.clear();
        QVERIFY(!line.fieldByName(QStringLiteral("Disc")).setEditText(refused));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("折扣應介於1~0.0001")});
    }
    QCOMPARE(line.fieldByName(QStringLiteral("Disc")).asFloat(), 0.9);
    QCOMPARE(line.fieldByName(QStringLiteral("UnSum")).asFloat(), 40.5);
    // Discount 1 gives the full foreign price: 45 × 1 = 45.
    QVERIFY(line.fieldByName(QStringLiteral("Disc")).setEditText(QStringLiteral("1")));
    QCOMPARE(line.fieldByName(QStringLiteral("UnSum")).asFloat(), 45.0);
    QVERIFY(line.post());

    // Deleting a line asks first; No keeps it.
    messages.clear();
    const int before = line.recordCount();
    // answer queues the reply to the next confirmation; false stands for No, so the delete is
    // refused and the record count stays the same.
    messages.answer({false});
    QVERIFY(!line.remove());
    QCOMPARE(line.recordCount(), before);
    messages.answer({true});
    QVERIFY(line.remove());
    QCOMPARE(line.recordCount(), before - 1);
    // The confirmation is asked on both attempts, whatever the answer was.
    QCOMPARE(messages.texts(),
             (QStringList{QStringLiteral("確定刪除？"), QStringLiteral("確定刪除？")}));
}

// Types partner numbers into each header kind and checks which ones are refused, with which
// message. It also checks the inquiry book rules and the partner link after a header edit.
void TestLineEntry::partnerChecks()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    struct Check
    {
        TDataSet* ds;
        const char* field;
        const char* typed;
        const char* message; ///< null: accepted
    };
    const Check checks[] = {
        {&dm.QuoteDS, "CustNo", "NOBODY", "查無此客戶資料"},
        {&dm.QuoteDS, "CustNo", " A0003 ", nullptr},
        {&dm.QuoteDS, "CustNo", "B0002", nullptr}, // locked customers may still be quoted
        {&dm.OrderDS, "CustNo", "NOBODY", "查無此客戶資料"},
        {&dm.ExpRetDS, "CustNo", "NOBODY", "查無此客戶資料"},
        {&dm.SubInqMDS, "CustNo", "NOBODY", "查無此客戶資料"},
        {&dm.ExportDS, "CustNo", "NOBODY", "查無此客戶資料"},
        {&dm.ExportDS, "CustNo", "B0002", "此客戶已被鎖定，不可出貨"},
        {&dm.ExportDS, "CustNo", "A0002 ", nullptr},
        {&dm.BuyDS, "VNO", "NOBODY", "查無此供應商資料"},
        {&dm.ImportDS, "VNo", "V001 ", nullptr},
        {&dm.ImpRetDS, "VNo", "NOBODY", "查無此供應商資料"},
    };
    // Each check opens the dataset if needed, appends, types and then cancels, so the next check
    // starts from a fresh row with nothing posted.
    for (const Check& c : checks) {
        const QString what = c.ds->name() + QLatin1Char('/') + QLatin1String(c.typed);
        QVERIFY2(c.ds->isActive() || c.ds->open(), qPrintable(what));
        QVERIFY2(c.ds->append(), qPrintable(what));
        TField& f = c.ds->fieldByName(QLatin1String(c.field));
        messages.clear();
        const bool accepted = f.setEditText(QLatin1String(c.typed));
        if (c.message) {
            QVERIFY2(!accepted, qPrintable(what));
            QCOMPARE(messages.texts(), QStringList{QString::fromUtf8(c.message)});
            // A refused value leaves the field null rather than holding the typed text.
            QVERIFY2(f.isNull(), qPrintable(what));
        } else {
            QVERIFY2(accepted, qPrintable(what + messages.texts().join('|')));
            // An accepted number is stored trimmed.
            QCOMPARE(f.asString(), QLatin1String(c.typed).trimmed());
            QVERIFY(messages.messages().isEmpty());
        }
        c.ds->cancel();
    }

    // Inquiry lines are for books not yet in the catalogue.
    dm.DocKind = 10;
    QVERIFY(dm.SubInqMDS.append());
    QVERIFY(dm.SubInqMDS.fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("A0003")));
    QVERIFY(dm.SubInqMDS.post());
    QVERIFY(dm.SubInqDDS.open());
    QVERIFY(dm.SubInqDDS.append());
    TField& inquired = dm.SubInqDDS.fieldByName(QStringLiteral("BookNo"));
    messages.clear();
    // A blank book number is refused without any dialog.
    QVERIFY(!inquired.setEditText(QStringLiteral("   ")));
    QVERIFY(messages.messages().isEmpty());
    // An inquiry book number that already exists in the catalogue is refused.
    QVERIFY(!inquired.setEditText(QStringLiteral("TB0001")));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("此書籍編碼已經存在")});
    QVERIFY(inquired.setEditText(QStringLiteral(" NEW0001 ")));
    QCOMPARE(inquired.asString(), QStringLiteral("NEW0001"));

    // A linked partner follows the header's partner once it is saved.
    QVERIFY(env.openDocument(1, dm.QuoteDS, dm.QuoteDDS, QStringLiteral("CustNo"),
                             QStringLiteral("A0002"), false));
    QCOMPARE(dm.CustDS.fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("A0002"));
    QVERIFY(dm.QuoteDS.edit());
    QVERIFY(dm.QuoteDS.fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("A0004")));
    QCOMPARE(dm.CustDS.fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("A0004"));
}

void TestLineEntry::writeOffComputedValues()
{
    QFETCH(Backend, backend);
    Env env(backend);
    TMainDM& dm = *env.dm;
    // The demo's open payables write-off: 6815 owed, nothing paid, half written off.
    env.exec(QStringLiteral("UPDATE ImpWOff SET POff=100"));
    // Copies each existing detail line as a new line owing 500 with 200 paid and no write-off
    // amount. The demo data has one line, hence two rows below.
    env.exec(
        QStringLiteral("INSERT INTO IWODetail (SArea, PNo, SKind, SNo, SPay, SumPay, OffMoney) "
                       "SELECT SArea, PNo, SKind, SNo, 500, 200, NULL FROM IWODetail"));
    QVERIFY(dm.IWOffDS.open());
    QVERIFY(dm.IWOffDDS.open());
    QVERIFY(dm.IWOffTDS.open());
    QCOMPARE(dm.IWOffDDS.recordCount(), 2);
    QList<QVariant> open;
    for (int row = 0; row < dm.IWOffDDS.recordCount(); ++row)
        open << TMainDM::OffPay(dm.IWOffDDS, row);
    QVERIFY(open.contains(QVariant(3407.5)));
    QVERIFY(open.contains(QVariant())); // a line without its write-off amount has no open amount
    // 6815 + 500 owed, 200 paid, 3407.5 written off, 100 allowed on the header.
    QCOMPARE(dm.PayResult(dm.IWOffDS).toDouble(), 3607.5);
    // A dataset other than the write-off header gives a null result.
    QVERIFY(dm.PayResult(dm.QuoteDS).isNull());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestLineEntry)
#include "tst_lineentry.moc"
