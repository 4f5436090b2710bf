/*
 * Unit tests for the BookIdentifier reader and converters, plus a cross-check against Python's
 * stdnum ISBN module. A data table gives, for each typed text, the kind read, validity, add-on,
 * both ISBN conversions, the bar code and the lookup key, and reading() compares every function
 * against it. Two loops show the check digits catch each single-character substitution and each
 * adjacent swap in an ISBN-10. agreesWithOracle feeds a generated run of numbers to a Python
 * script and requires the same validity and conversions; it skips when the interpreter or module
 * is missing.
 */
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "data/BookIdentifier.h"

using BookIdentifier::Kind;

// Lets the Kind enum live in a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(BookIdentifier::Kind)

namespace {

/// Valid ISBN-10s with a digit check and an X check.
const QStringList TenDigitIsbns = {QStringLiteral("0306406152"), QStringLiteral("080442957X"),
                                   QStringLiteral("9992158107"), QStringLiteral("957000018X"),
                                   QStringLiteral("9571234567")};

/// Numbers the oracle and this module must agree on: the table's, and a run of every form.
QStringList oracleNumbers()
{
    // The fixed entries mix hyphens, blanks, a lower-case x, a 979 number, wrong check digits and
    // an EAN outside Bookland.
    QStringList numbers = {QStringLiteral("0-306-40615-2"),     QStringLiteral("978-0-306-40615-7"),
                           QStringLiteral("979-10-90636-07-1"), QStringLiteral("080442957x"),
                           QStringLiteral("99921-58-10-7"),     QStringLiteral("0306406153"),
                           QStringLiteral("9780306406158"),     QStringLiteral("4006381333931")};
    for (int i = 0; i < 200; ++i) {
        // Each nine-digit body steps by 4099 from 957000000 and reaches 957815701 at i = 199, so
        // it always has nine digits. Odd runs take the 979 prefix, even runs 978.
        const QString nine =
            QStringLiteral("%1").arg(957000000 + i * 4099, 9, 10, QLatin1Char('0'));
        const QString twelve = (i % 2 ? QStringLiteral("979") : QStringLiteral("978")) + nine;
        // Every check character: one of each run is right.
        for (int check = 0; check <= 10; ++check) {
            // Check 10 stands for X. Of the eleven ISBN-10 endings exactly one meets the mod-11
            // rule, and of the ten EAN endings exactly one meets the mod-10 rule. The 200 runs
            // therefore give 4200 numbers, 400 of them correct, which is the floor checked at the
            // end.
            numbers << nine + (check == 10 ? QStringLiteral("X") : QString::number(check));
            if (check < 10)
                numbers << twelve + QString::number(check);
        }
    }
    return numbers;
}

} // namespace

class TestBookIdentifier : public QObject
{
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void everySingleDigitErrorCaught();
    void everyAdjacentSwapOfIsbn10Caught();
    void agreesWithOracle();
};

void TestBookIdentifier::reading_data()
{
    // A column left empty means the function returns an empty string. isbn13 is filled only for an
    // ISBN-10 input, isbn10 only for a 978 EAN, and barCode only for a valid ISBN of either
    // length. key is the EAN-13 of any valid input, ISBN or not.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("addOn");
    QTest::addColumn<QString>("isbn13");  ///< isbn10To13
    QTest::addColumn<QString>("isbn10");  ///< isbn13To10
    QTest::addColumn<QString>("barCode"); ///< barCodeOf
    QTest::addColumn<QString>("key");

    const QString k306 = QStringLiteral("9780306406157");
    QTest::newRow("isbn10_hyphens")
        << "0-306-40615-2" << Kind::Isbn10 << true << "" << k306 << "" << k306 << k306;
    QTest::newRow("isbn13_hyphens") << "978-0-306-40615-7" << Kind::Ean13 << true << ""
                                    << ""
                                    << "0306406152" << k306 << k306;
    QTest::newRow("isbn13_blanks") << " 978 0 306 40615 7 " << Kind::Ean13 << true << ""
                                   << ""
                                   << "0306406152" << k306 << k306;
    QTest::newRow("979_has_no_isbn10") << "979-10-90636-07-1" << Kind::Ean13 << true << ""
                                       << ""
                                       << ""
                                       << "9791090636071"
                                       << "9791090636071";
    QTest::newRow("x_check") << "0-8044-2957-X" << Kind::Isbn10 << true << ""
                             << "9780804429573"
                             << ""
                             << "9780804429573"
                             << "9780804429573";
    QTest::newRow("x_lower_case") << "080442957x" << Kind::Isbn10 << true << ""
                                  << "9780804429573"
                                  << ""
                                  << "9780804429573"
                                  << "9780804429573";
    QTest::newRow("x_from_13") << "9780804429573" << Kind::Ean13 << true << ""
                               << ""
                               << "080442957X"
                               << "9780804429573"
                               << "9780804429573";
    // A five-digit add-on after a blank, or a two-digit one run straight on as in the next row, is
    // split into addOn and ignored by every converter. The 16-digit row, with a three-digit tail,
    // is read as no number at all.
    QTest::newRow("addon_5") << "9780306406157 51995" << Kind::Ean13 << true << "51995"
                             << ""
                             << "0306406152" << k306 << k306;
    QTest::newRow("addon_2") << "978030640615705" << Kind::Ean13 << true << "05"
                             << ""
                             << "0306406152" << k306 << k306;
    // Full-width digits and dash are read like their ASCII forms.
    QTest::newRow("full_width") << QStringLiteral("９７８－０３０６４０６１５７") << Kind::Ean13
                                << true << ""
                                << ""
                                << "0306406152" << k306 << k306;
    // An EAN-13 outside Bookland is a bar code, but no ISBN.
    QTest::newRow("ean_not_isbn") << "4006381333931" << Kind::Ean13 << true << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "4006381333931";
    // These texts have the right length and shape but fail their check. They keep their kind yet
    // are invalid, which is what wrongCheck() reports, and every converter returns empty.
    QTest::newRow("isbn10_one_digit_off") << "0-306-40615-3" << Kind::Isbn10 << false << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("isbn13_one_digit_off") << "9780306406158" << Kind::Ean13 << false << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "";
    // 0306406512 swaps the 1 and 5 of 0306406152, which sit at weights 3 and 2. The sum rises by 4
    // to 136, which is 4 mod 11, so the check fails.
    QTest::newRow("isbn10_swapped") << "0306406512" << Kind::Isbn10 << false << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "";
    // An X anywhere but the tenth place is not read as an ISBN-10, so the kind is None rather than
    // a wrong check.
    QTest::newRow("x_not_last") << "0X06406152" << Kind::None << false << ""
                                << ""
                                << ""
                                << ""
                                << "";
    QTest::newRow("house_code") << "HY0001" << Kind::None << false << ""
                                << ""
                                << ""
                                << ""
                                << "";
    QTest::newRow("twelve_digits") << "978030640615" << Kind::None << false << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("addon_of_3") << "9780306406157519" << Kind::None << false << ""
                                << ""
                                << ""
                                << ""
                                << "";
    QTest::newRow("empty") << "" << Kind::None << false << ""
                           << ""
                           << ""
                           << ""
                           << "";
}

void TestBookIdentifier::reading()
{
    QFETCH(QString, typed);
    QFETCH(Kind, kind);
    QFETCH(bool, valid);
    QFETCH(QString, addOn);
    QFETCH(QString, isbn13);
    QFETCH(QString, isbn10);
    QFETCH(QString, barCode);
    QFETCH(QString, key);
    // Kind, validity and add-on come from one read(). Each converter is called on the raw typed
    // text, so each must cope with blanks, hyphens and full-width characters itself.
    const BookIdentifier::Reading r = BookIdentifier::read(typed);
    QCOMPARE(r.kind, kind);
    QCOMPARE(r.valid, valid);
    // wrongCheck() must be true exactly when a recognised shape fails its check.
    QCOMPARE(r.wrongCheck(), kind != Kind::None && !valid);
    QCOMPARE(r.addOn, addOn);
    QCOMPARE(BookIdentifier::isbn10To13(typed), isbn13);
    QCOMPARE(BookIdentifier::isbn13To10(typed), isbn10);
    QCOMPARE(BookIdentifier::barCodeOf(typed), barCode);
    QCOMPARE(BookIdentifier::key(typed), key);
    // keyValue() must be null exactly where key() is empty.
    QCOMPARE(BookIdentifier::keyValue(typed).isNull(), key.isEmpty());
    // Both directions meet again.
    if (!isbn10.isEmpty())
        QCOMPARE(BookIdentifier::isbn10To13(isbn10), key);
}

// For each valid number, every position takes every other character in turn and must read as a
// wrong check. By the standards this always holds: an ISBN-10 change d→c alters the sum by (c−d)·w
// with w in 1..10, never a multiple of 11, and an EAN change alters it by (c−d) or 3(c−d), never a
// multiple of 10.
void TestBookIdentifier::everySingleDigitErrorCaught()
{
    QStringList numbers = TenDigitIsbns;
    for (const QString& ten : TenDigitIsbns)
        numbers << BookIdentifier::isbn10To13(ten);
    for (const QString& number : std::as_const(numbers)) {
        QVERIFY2(BookIdentifier::read(number).valid, qPrintable(number));
        for (int at = 0; at < number.size(); ++at) {
            for (QChar c : QStringLiteral("0123456789X")) {
                const bool isbn10 = number.size() == 10;
                // X is tried only in the last place of ten characters, the one place it can serve
                // as a check character; anywhere else it would change the kind rather than the
                // check.
                if (c == number.at(at) || (c == u'X' && (!isbn10 || at != 9)))
                    continue;
                QString typo = number;
                typo[at] = c;
                QVERIFY2(BookIdentifier::read(typo).wrongCheck(), qPrintable(typo));
            }
        }
    }
}

void TestBookIdentifier::everyAdjacentSwapOfIsbn10Caught()
{
    for (const QString& number : TenDigitIsbns) {
        // Swapping neighbours a and b, at weights w and w−1, changes the ISBN-10 sum by ±(a−b),
        // which 11 never divides for distinct digits. Equal neighbours are skipped because
        // swapping them changes nothing.
        for (int at = 0; at + 1 < number.size(); ++at) {
            if (number.at(at) == number.at(at + 1))
                continue;
            QString swapped = number;
            std::swap(swapped[at], swapped[at + 1]);
            const BookIdentifier::Reading r = BookIdentifier::read(swapped);
            // An X moved off the end makes no ISBN at all; either way nothing valid is found.
            QVERIFY2(!r.valid, qPrintable(swapped));
        }
    }
}

void TestBookIdentifier::agreesWithOracle()
{
    // Debian's python3-stdnum, written by others; the program it runs prints one line per number:
    // valid, ISBN-13, ISBN-10 ("-" where there is none).
    const QString python = QStringLiteral("/usr/bin/python3");
    // For a 979 number to_isbn10 raises, so the script catches that and prints '-' for the
    // ISBN-10.
    const char* script = R"(
import sys
from stdnum import isbn
for line in sys.stdin:
    n = line.strip()
    ok = isbn.is_valid(n)
    to13 = isbn.compact(isbn.to_isbn13(n)) if ok else '-'
    try:
        to10 = isbn.compact(isbn.to_isbn10(n)) if ok else '-'
    except Exception:
        to10 = '-'
    print('%d %s %s' % (ok, to13, to10))
)";
    if (!QFile::exists(python))
        QSKIP("no /usr/bin/python3");
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import stdnum.isbn")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        QSKIP("python3-stdnum is not installed");

    const QStringList numbers = oracleNumbers();
    QProcess oracle;
    oracle.start(python, {QStringLiteral("-c"), QString::fromUtf8(script)});
    QVERIFY(oracle.waitForStarted());
    // All numbers are sent at once, each ending in a newline. The write channel is closed so the
    // script's stdin loop ends.
    oracle.write(numbers.join(u'\n').toUtf8() + '\n');
    oracle.closeWriteChannel();
    QVERIFY(oracle.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(oracle.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // One output line per input keeps the two lists aligned by index.
    QCOMPARE(lines.size(), numbers.size());
    int valid = 0;
    for (int i = 0; i < numbers.size(); ++i) {
        const QString& n = numbers.at(i);
        const QStringList expected = lines.at(i).split(u' ');
        const BookIdentifier::Reading r = BookIdentifier::read(n);
        // isIsbn() is compared rather than valid, because a valid EAN outside Bookland such as
        // 4006381333931 is no ISBN, for the oracle too.
        const bool ours = r.isIsbn();
        QVERIFY2(ours == (expected.at(0) == u'1'), qPrintable(n));
        if (!ours)
            continue;
        ++valid;
        QCOMPARE(BookIdentifier::barCodeOf(n), expected.at(1));
        // For an ISBN-10 input its own reading stands in for the oracle's compact form, so
        // r.number must come without hyphens and with an upper-case X.
        const QString ten = r.kind == Kind::Isbn10 ? r.number : BookIdentifier::isbn13To10(n);
        QCOMPARE(ten.isEmpty() ? QStringLiteral("-") : ten, expected.at(2));
    }
    // The run holds valid numbers of both lengths and prefixes, not only refusals.
    QVERIFY(valid >= 400);
}

QTEST_GUILESS_MAIN(TestBookIdentifier)
#include "tst_bookidentifier.moc"
