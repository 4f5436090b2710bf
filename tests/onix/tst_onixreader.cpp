/*
 * Tests OnixReader, which yields one OnixProduct per readProduct call until it returns false.
 * After a clean end, hasError is false; on failure, errorString gives the message with its line
 * number. The field tests run over four fixtures that cover both releases and both tag forms. The
 * price tests cover priceIn's currency matching, and the bad-file tests run over buffered texts,
 * counting the products read before the error.
 */
#include <QBuffer>
#include <QFile>
#include <QtTest>

#include "data/OnixReader.h"

using Scheme = OnixProduct::SubjectScheme;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(HEYU_ONIX_FIXTURES "/") + name;
}

QString subjectText(const OnixProduct& product)
{
    QStringList parts;
    for (const OnixProduct::Subject& s : product.subjects) {
        // Any scheme other than Bisac or Bic is labelled Thema.
        const char* scheme = s.scheme == Scheme::Bisac ? "BISAC" : s.scheme == Scheme::Bic ? "BIC" : "Thema";
        parts << QLatin1String(scheme) + QLatin1Char(':') + s.code;
    }
    // Subjects keep the order of product.subjects, joined by spaces.
    return parts.join(QLatin1Char(' '));
}

/// Every product of the text, or the reader's error.
QList<OnixProduct> readAll(const QByteArray& text, QString* error)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    OnixReader reader(&buffer);
    QList<OnixProduct> products;
    OnixProduct product;
    // One OnixProduct is reused for every call; the loop stops at the end of the file or at the
    // first error, and the error is read after it.
    while (reader.readProduct(&product))
        products << product;
    *error = reader.errorString();
    return products;
}

} // namespace

class TestOnixReader : public QObject
{
    Q_OBJECT
private slots:
    void everyFieldInEveryForm_data();
    void everyFieldInEveryForm();
    void priceOfTheSuppliersCurrency();
    void badFiles_data();
    void badFiles();
};

// The four fixtures hold the same two products, in both releases and both tag forms.
void TestOnixReader::everyFieldInEveryForm_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("release");
    QTest::newRow("3.0_reference_namespace") << "ref30.xml" << "3.0";
    QTest::newRow("3.0_short_no_namespace") << "short30.xml" << "3.0";
    QTest::newRow("2.1_reference_doctype") << "ref21.xml" << "2.1";
    QTest::newRow("2.1_short_namespace") << "short21.xml" << "2.1";
}

void TestOnixReader::everyFieldInEveryForm()
{
    QFETCH(QString, file);
    QFETCH(QString, release);
    QFile f(fixture(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    OnixReader reader(&f);
    OnixProduct first;
    QVERIFY2(reader.readProduct(&first), qPrintable(reader.errorString()));
    // The release is known once the first product has been read.
    QCOMPARE(reader.release(), release);

    QCOMPARE(first.reference, QStringLiteral("hb.9789570000016"));
    QCOMPARE(first.notification, QStringLiteral("03"));
    // This notification code does not mark a delete.
    QVERIFY(!first.isDelete());
    QCOMPARE(first.isbn13, QStringLiteral("9789570000016"));
    QCOMPARE(first.gtin13, QStringLiteral("9789570000016"));
    // Empty when the product gives only a 13-digit ISBN.
    QCOMPARE(first.isbn10, QString());
    // The series' title and editor are not the book's.
    QCOMPARE(first.title, QStringLiteral("The Quiet Harbour"));
    QCOMPARE(first.subtitle, QStringLiteral("Poems of the Coast"));
    // Written illustrator first and the authors out of order: authors first, by sequence.
    QCOMPARE(first.contributors,
             QStringList({"Wave, Tom", "Ann Shore", "Mei Lin"}));
    // Counts the contributors listed first as authors, so two of the three names.
    QCOMPARE(first.authors, 2);
    QCOMPARE(first.publisher, QStringLiteral("Harbour Press"));
    QCOMPARE(first.year, 2026);
    // Subjects keep the file's order across schemes.
    QCOMPARE(subjectText(first), QStringLiteral("BISAC:POE000000 Thema:DCF BIC:DCF"));
    QCOMPARE(first.prices.size(), 3);
    QCOMPARE(first.prices.at(0).currency, QStringLiteral("USD")); // the header's default in 2.1

    OnixProduct second;
    QVERIFY(reader.readProduct(&second));
    QCOMPARE(second.isbn10, QStringLiteral("9571234567"));
    QCOMPARE(second.isbn13, QString());
    QCOMPARE(second.title, QStringLiteral("Old Lighthouse"));
    QVERIFY(second.isDelete());
    // line is the product's position in the file, so it grows from product to product.
    QVERIFY(second.line > first.line);

    OnixProduct none;
    // A third read returns false at the clean end, with no error set.
    QVERIFY(!reader.readProduct(&none));
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void TestOnixReader::priceOfTheSuppliersCurrency()
{
    QFile f(fixture(QStringLiteral("ref30.xml")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    OnixReader reader(&f);
    OnixProduct product;
    QVERIFY(reader.readProduct(&product));
    // USD has a price with tax written first: the list price before tax is chosen.
    QCOMPARE(product.priceIn(QStringLiteral("USD"))->amount, QStringLiteral("19.95"));
    // Currency matching ignores case: "gbp" finds the GBP price.
    QCOMPARE(product.priceIn(QStringLiteral("gbp"))->amount, QStringLiteral("15.50"));
    // Returns nullptr when no price is in the requested currency.
    QCOMPARE(product.priceIn(QStringLiteral("JPY")), nullptr);
    OnixProduct second;
    QVERIFY(reader.readProduct(&second));
    // Only a price with tax in the currency: taken rather than none.
    second.prices = {{QStringLiteral("02"), QStringLiteral("12.00"), QStringLiteral("EUR")}};
    QCOMPARE(second.priceIn(QStringLiteral("EUR"))->amount, QStringLiteral("12.00"));
}

void TestOnixReader::badFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("productsBefore");

    QFile malformed(fixture(QStringLiteral("malformed37.xml")));
    QVERIFY(malformed.open(QIODevice::ReadOnly));
    QTest::newRow("malformed_line_37") << malformed.readAll() << "第 37 行：XML 格式錯誤" << 0;
    QTest::newRow("not_onix")
        << QByteArray("<?xml version=\"1.0\"?>\n<catalogue>\n<Product/>\n</catalogue>\n")
        << "第 2 行：不是 ONIX 檔案（根元素為 <catalogue>）" << 0;
    QTest::newRow("unknown_release")
        << QByteArray("<?xml version=\"1.0\"?>\n\n<ONIXMessage release=\"1.2\"><Product/></ONIXMessage>")
        << "第 3 行：不支援的 ONIX 版本 1.2" << 0;
    // Only the message is checked, since an empty file has no line to report.
    QTest::newRow("empty_file") << QByteArray() << "不是 ONIX 檔案" << 0;
    QTest::newRow("cut_after_a_product")
        << QByteArray("<ONIXmessage release=\"3.0\">\n<product><a001>1</a001></product>\n<product>")
        << "第 3 行：XML 格式錯誤" << 1;
}

void TestOnixReader::badFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(int, productsBefore);
    QString error;
    const QList<OnixProduct> products = readAll(text, &error);
    // Counts the products returned before the error.
    QCOMPARE(products.size(), productsBefore);
    QVERIFY2(error.contains(message), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestOnixReader)
#include "tst_onixreader.moc"
