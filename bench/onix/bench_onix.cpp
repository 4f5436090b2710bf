// The catalogue import: a generated ONIX 3.0 file, its parse beside a bare pass of the XML
// reader, and the whole import into the large company.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "bench/common/BenchHarness.h"
#include "data/Connection.h"
#include "data/OnixImport.h"
#include "data/OnixReader.h"

namespace {

// Printed when there are too few arguments or the mode is wrong. generate may run without a
// database, but import needs one.
const char* const Usage =
    "usage: bench_onix generate OUT [--products N] [(--sqlite FILE | --config DBSet.INI)]\n"
    "       bench_onix parse FILE [runs, default 3]\n"
    "       bench_onix import FILE (--sqlite FILE | --config DBSet.INI) [--dry-run]\n";

// Appends the EAN-13 check digit to twelve digits zero-padded on the left. Digits are weighted 1,
// 3, 1, 3 from the left, and the check digit brings the sum to a multiple of ten. For 979860000000
// the weighted sum is 69, so the check is 1 and the result is 9798600000001.
QString ean13(qint64 twelve)
{
    const QString digits = QStringLiteral("%1").arg(twelve, 12, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer % 10 turns a sum already divisible by ten into check 0 rather than 10.
    return digits + QString::number((10 - sum % 10) % 10);
}

void element(QXmlStreamWriter& w, const char* name, const QString& text)
{
    w.writeTextElement(QLatin1String(name), text);
}

/// Writes `count` products; with a database, every third one names a book's ISBN (an update),
/// the others numbers no book has (new books).
bool generate(const QString& path, int count, Connection* con, QTextStream& out)
{
    QStringList known;
    // With a database, reads enough ISBN keys for every third product. Products 0, 3, 6 and so on
    // number ceil(count / 3), which is at most count / 3 + 1.
    if (con) {
        QSqlQuery q(con->database());
        // Forward-only, so rows already read need not be kept.
        q.setForwardOnly(true);
        // A failed query returns false without printing anything.
        if (!q.exec(QStringLiteral("SELECT ISBNKey FROM Book WHERE ISBNKey IS NOT NULL ORDER BY "
                                   "BookNo LIMIT %1")
                        .arg(count / 3 + 1)))
            return false;
        while (q.next())
            known << q.value(0).toString();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        out << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDefaultNamespace(QStringLiteral("http://ns.editeur.org/onix/3.0/reference"));
    w.writeStartElement(QStringLiteral("ONIXMessage"));
    w.writeAttribute(QStringLiteral("release"), QStringLiteral("3.0"));
    w.writeStartElement(QStringLiteral("Header"));
    w.writeStartElement(QStringLiteral("Sender"));
    element(w, "SenderName", QStringLiteral("Bench Distribution"));
    w.writeEndElement();
    element(w, "SentDateTime", QStringLiteral("20261213"));
    w.writeEndElement();
    static const char* const bisac[] = {"POE000000", "FIC019000", "HIS054000", "ART015000",
                                        "COM051360", "BUS041000"};
    for (int i = 0; i < count; ++i) {
        // Every third product reuses a known ISBN while any remain, and the others take
        // ean13(979860000000 + i), so product 0 without a database gets 9798600000001.
        const QString isbn = (i % 3 == 0 && i / 3 < known.size()) ? known.at(i / 3)
                                                                  : ean13(979860000000LL + i);
        w.writeStartElement(QStringLiteral("Product"));
        element(w, "RecordReference", QStringLiteral("bench.%1").arg(isbn));
        element(w, "NotificationType", QStringLiteral("03"));
        // The same number is written under both identifier types.
        for (const char* type : {"15", "03"}) {
            w.writeStartElement(QStringLiteral("ProductIdentifier"));
            element(w, "ProductIDType", QLatin1String(type));
            element(w, "IDValue", isbn);
            w.writeEndElement();
        }
        w.writeStartElement(QStringLiteral("DescriptiveDetail"));
        element(w, "ProductComposition", QStringLiteral("00"));
        element(w, "ProductForm", QStringLiteral("BC"));
        w.writeStartElement(QStringLiteral("TitleDetail"));
        element(w, "TitleType", QStringLiteral("01"));
        w.writeStartElement(QStringLiteral("TitleElement"));
        element(w, "TitleElementLevel", QStringLiteral("01"));
        element(w, "TitleText", QStringLiteral("海港詩集 Harbour Verses %1").arg(i));
        element(w, "Subtitle", QStringLiteral("Volume %1").arg(i % 7 + 1));
        w.writeEndElement();
        w.writeEndElement();
        // Contributors are written with sequence 2 before sequence 1, and the role depends on the
        // sequence. Key names cycle through 5000 values.
        for (int c = 2; c >= 1; --c) {
            w.writeStartElement(QStringLiteral("Contributor"));
            element(w, "SequenceNumber", QString::number(c));
            element(w, "ContributorRole", QLatin1String(c == 1 ? "A01" : "B06"));
            element(w, "NamesBeforeKey", QStringLiteral("Ming"));
            element(w, "KeyNames", QStringLiteral("Author%1").arg((i * 7 + c) % 5000));
            w.writeEndElement();
        }
        w.writeStartElement(QStringLiteral("Subject"));
        element(w, "SubjectSchemeIdentifier", QStringLiteral("10"));
        element(w, "SubjectCode", QLatin1String(bisac[i % 6]));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("Subject"));
        element(w, "SubjectSchemeIdentifier", QStringLiteral("93"));
        element(w, "SubjectCode", QStringLiteral("DCF"));
        w.writeEndElement();
        w.writeEndElement(); // DescriptiveDetail
        w.writeStartElement(QStringLiteral("PublishingDetail"));
        w.writeStartElement(QStringLiteral("Publisher"));
        element(w, "PublishingRole", QStringLiteral("01"));
        element(w, "PublisherName", QStringLiteral("Harbour Press %1").arg(i % 40));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("PublishingDate"));
        element(w, "PublishingDateRole", QStringLiteral("01"));
        element(w, "Date", QStringLiteral("%10315").arg(2000 + i % 27));
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("ProductSupply"));
        w.writeStartElement(QStringLiteral("SupplyDetail"));
        for (const char* currency : {"GBP", "USD"}) {
            w.writeStartElement(QStringLiteral("Price"));
            element(w, "PriceType", QStringLiteral("01"));
            // For product 123 the amount is "8.23": 5 + 123 % 60 whole units and 123 % 100 padded
            // to two digits. Both currencies get the same amount.
            element(w, "PriceAmount", QStringLiteral("%1.%2").arg(5 + i % 60).arg(i % 100, 2, 10, QLatin1Char('0')));
            element(w, "CurrencyCode", QLatin1String(currency));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement(); // Product
    }
    w.writeEndDocument();
    // The size is printed in whole MiB.
    out << "written " << count << " products, " << known.size() << " of them known books, "
        << file.size() / 1048576 << " MiB" << Qt::endl;
    // The writer's error state decides the result; the query and the file open were checked above.
    return !w.hasError();
}

/// The floor: every token of the file read once, its name and text touched.
bool barePass(const QString& path, qint64* tokens)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    qint64 n = 0;
    qint64 chars = 0;
    // Reads every token and adds up element name and text lengths. The parity of that total is
    // added to the token count, so the result depends on every read.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            chars += xml.name().size();
        else if (token == QXmlStreamReader::Characters)
            chars += xml.text().size();
        ++n;
    }
    *tokens = n + (chars & 1);
    // A malformed file ends the loop early and returns false.
    return !xml.hasError();
}

// Counts the products OnixReader yields until it stops. hasError tells a parse failure apart from
// the end of the file.
bool parseAll(const QString& path, qint64* products)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    OnixReader reader(&file);
    OnixProduct product;
    qint64 n = 0;
    // One product object is reused for every read.
    while (reader.readProduct(&product))
        ++n;
    *products = n;
    return !reader.hasError();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        out << Usage;
        return 2;
    }
    // The mode and the file are taken off the front, so args keeps only the options.
    const QString mode = args.takeFirst();
    const QString path = args.takeFirst();

    if (mode == QLatin1String("parse")) {
        // toInt gives 0 for a non-number, and then the loop runs no rounds.
        const int runs = args.isEmpty() ? 3 : args.first().toInt();
        QList<double> ours, floor;
        qint64 products = 0, tokens = 0;
        // Taking turns, each first equally often, so the page cache favours neither.
        for (int r = 0; r < 2 * runs; ++r) {
            QElapsedTimer t;
            const bool oursFirst = r % 2 == 0;
            for (int side = 0; side < 2; ++side) {
                // The timer restarts for each side, so each time covers one full read of the file,
                // opening included.
                t.start();
                const bool mine = (side == 0) == oursFirst;
                if (mine ? !parseAll(path, &products) : !barePass(path, &tokens)) {
                    out << path << ": not read" << Qt::endl;
                    return 1;
                }
                (mine ? ours : floor) << double(t.nsecsElapsed()) / 1e6;
            }
        }
        Bench::printHeader(out);
        // No backend applies to parse. The product and token counts come from the last run.
        Bench::printRow(out, QStringLiteral("-"),
                        QStringLiteral("parse %1 products").arg(products), Bench::median(ours),
                        Bench::median(floor),
                        QStringLiteral("%1 tokens, peak %2 MiB")
                            .arg(tokens)
                            .arg(Bench::peakResidentMiB(), 0, 'f', 1));
        return 0;
    }

    Bench::Target target;
    // Option flags are removed as they are read, so what remains is the database target, if any.
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    int count = 100000;
    const qsizetype products = args.indexOf(QStringLiteral("--products"));
    // A trailing --products without a value stays in args and then goes to parseArguments.
    if (products >= 0 && products + 1 < args.size()) {
        count = args.at(products + 1).toInt();
        args.remove(products, 2);
    }
    QString error;
    // Any argument left over means a database was named.
    const bool haveDb = !args.isEmpty();
    if (haveDb && !Bench::parseArguments(args, &target, &error)) {
        out << error << Qt::endl << Usage;
        return 2;
    }
    Connection con(QStringLiteral("bench"));
    if (haveDb) {
        con.configure(target.settings);
        if (!con.open()) {
            out << con.lastErrorText() << Qt::endl;
            return 1;
        }
    }
    // generate works with or without a database, but only with one does it reuse existing ISBNs.
    if (mode == QLatin1String("generate"))
        return generate(path, count, haveDb ? &con : nullptr, out) ? 0 : 1;
    if (mode != QLatin1String("import") || !haveDb) {
        out << Usage;
        return 2;
    }

    QSqlQuery q(con.database());
    // The import's supplier is the smallest vendor number with Alliance 0.
    q.exec(QStringLiteral("SELECT MIN(VNo) FROM Vendor WHERE Alliance = 0"));
    q.next();
    OnixImport::Options options;
    options.supplier = q.value(0).toString();
    q.finish();
    options.prefix = QStringLiteral("OX");
    options.currency = QStringLiteral("US");
    options.dryRun = dryRun;
    options.fileName = path;
    options.userCode = QStringLiteral("bench");
    OnixImport import(con, options);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out << path << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    QElapsedTimer t;
    // Only the import itself is timed, not the opening of the file.
    t.start();
    const bool ok = import.run(&file);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!ok) {
        out << import.errorString() << Qt::endl;
        return 1;
    }
    const OnixImport::Totals& totals = import.totals();
    Bench::printHeader(out);
    // Dry runs are marked in the title, and the totals and peak memory go into the notes.
    Bench::printRow(out, target.backendName,
                    QStringLiteral("import%1 of %2").arg(dryRun ? QStringLiteral(" (dry run)") : QString(), path),
                    ms, 0,
                    QStringLiteral("%1 new, %2 updated, %3 unchanged, %4 refused; peak %5 MiB")
                        .arg(totals.created)
                        .arg(totals.updated)
                        .arg(totals.unchanged)
                        .arg(totals.refused)
                        .arg(Bench::peakResidentMiB(), 0, 'f', 1));
    return 0;
}
