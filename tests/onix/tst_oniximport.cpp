/*
 * Tests OnixImport against each backend row from TestDb::addBackendRows, together with the subject
 * map storage, the menu right and the DbAdmin import-onix command. Env builds the schema for area
 * C0 with a supplier, two classes, two BISAC mappings and two books. Env::import fixes the
 * supplier, prefix, currency and user, then runs an OnixImport over a fixture, collecting each
 * outcome as text and its reason, in order. The tests check the outcomes, the Totals, the Book
 * rows and the LogRec counts a run leaves, including a dry run, a malformed file, a batch the
 * database refuses and invalid options.
 */
#include <QFile>
#include <QtTest>

#include "../support/TestDb.h"
#include "data/BookIdentifier.h"
#include "data/OnixImport.h"
#include "data/Privileges.h"
#include "data/Schema.h"
#include "tools/DbAdmin.h"

using Kind = OnixImport::Kind;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(HEYU_ONIX_FIXTURES "/") + name;
}

/// A database with a supplier, two classes mapped from BISAC poetry, a book staff typed whose ISBN
/// the catalogue gives in another form, and a book holding the import's second number.
struct Env
{
    explicit Env(Backend backend) : db(TestDb::create(backend))
    {
        QVERIFY(db);
        QString error;
        // The schema is created for area C0; an error text is printed if it fails.
        QVERIFY2(db->createSchema({QStringLiteral("C0")}, &error), qPrintable(error));
        con = db->connect(QStringLiteral("onix"));
        const auto exec = [this](const char* sql, const QVariantList& values = {}) {
            QVERIFY(TestDb::exec(*con, QString::fromUtf8(sql), values).isActive());
        };
        exec("INSERT INTO Vendor (VNo, VName, MKind, Alliance) VALUES ('V001', 'Harbour', 1, 0)");
        exec("INSERT INTO Clases (ClsNo, ClsCNm) VALUES ('LIT', '文學'), ('ART', '藝術')");
        exec("INSERT INTO SubjectCls (Scheme, Code, ClsNo) VALUES ('BISAC', 'POE', 'LIT'), "
             "('BISAC', 'ART', 'ART')");
        // The hyphenated form is stored together with its BookIdentifier::key, so the import can
        // find this book through the key although the catalogue writes the ISBN differently.
        const QString typedIsbn = QStringLiteral("957-0-00001-5");
        exec("INSERT INTO Book (BookNo, BookName, ISBN, ISBNKey, VNo, FPrice, ORI_CR, KDiscount) "
             "VALUES ('B0001', '靜港', ?, ?, 'V001', 10, 'US', 'A')",
             {typedIsbn, BookIdentifier::key(typedIsbn)});
        // Holds OX000000002, so the import's new books are numbered OX000000001, OX000000003,
        // OX000000004 and OX000000005, skipping the number in use.
        exec("INSERT INTO Book (BookNo, BookName, VNo) VALUES ('OX000000002', '佔號', 'V001')");
    }
    // Runs a query on the test connection and returns the first column of its first row.
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        return TestDb::scalar(*con, sql, values);
    }
    int books() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Book")).toInt(); }
    int logs() { return scalar(QStringLiteral("SELECT COUNT(*) FROM LogRec")).toInt(); }
    /// Runs the import of a fixture; the outcomes as "reference kind bookNo".
    bool import(const QString& file, OnixImport::Options options, QStringList* outcomes,
                QString* error, OnixImport::Totals* totals = nullptr)
    {
        QFile f(fixture(file));
        // A fixture that cannot be opened returns false without touching error or outcomes.
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // These four always override the caller's values, so callers control only fields such as
        // batchSize and dryRun.
        options.supplier = QStringLiteral("V001");
        // Given in lower case, yet the book numbers come out as OX…, so the import upper-cases the
        // prefix.
        options.prefix = QStringLiteral("ox");
        options.currency = QStringLiteral("US");
        options.userCode = QStringLiteral("CLERK");
        OnixImport import(*con, options);
        import.onOutcome = [&](const OnixImport::Outcome& o) {
            // Indexed by int(o.kind), so the order must follow OnixImport::Kind; refused and
            // deleted outcomes have an empty bookNo, which leaves a trailing space as in
            // "same-isbn refused ".
            static const char* names[] = {"new", "updated", "unchanged", "refused", "deleted"};
            *outcomes << QStringLiteral("%1 %2 %3").arg(o.reference, QLatin1String(names[int(o.kind)]),
                                                       o.bookNo);
            // Kept parallel to the outcomes by index, and it accumulates across imports run on the
            // same Env.
            reasons << o.reason;
        };
        // errorString and totals are read whether or not the run succeeded.
        const bool ok = import.run(&f);
        *error = import.errorString();
        if (totals)
            *totals = import.totals();
        return ok;
    }

    std::unique_ptr<TestDb> db;
    std::unique_ptr<Connection> con;
    QStringList reasons;
};

// One entry per catalogue product, in file order, as built by Env::import's format.
const QStringList CatalogueOutcomes = {
    "matched updated B0001",         "new-mapped new OX000000001", "new-unmapped new OX000000003",
    "same-isbn refused ",            "too-long refused ",          "deleted deleted ",
    "isbn10-only new OX000000004",   "no-usd new OX000000005"};

} // namespace

class TestOnixImport : public QObject
{
    Q_OBJECT
private slots:
    void importsCatalogue_data() { TestDb::addBackendRows(); }
    void importsCatalogue();
    void dryRunWritesNothing_data() { TestDb::addBackendRows(); }
    void dryRunWritesNothing();
    void badFileWritesNothing_data() { TestDb::addBackendRows(); }
    void badFileWritesNothing();
    void failedBatchKeepsEarlierBatches_data() { TestDb::addBackendRows(); }
    void failedBatchKeepsEarlierBatches();
    void refusesBadOptions();
    void subjectTableRefusedWhole_data() { TestDb::addBackendRows(); }
    void subjectTableRefusedWhole();
    void menuItemFollowsTheBookRight_data();
    void menuItemFollowsTheBookRight();
    void command_data() { TestDb::addBackendRows(); }
    void command();
};

void TestOnixImport::importsCatalogue()
{
    QFETCH(Backend, backend);
    Env env(backend);
    OnixImport::Options options;
    // Small enough that the five written books span two batches.
    options.batchSize = 3;
    QStringList outcomes;
    QString error;
    OnixImport::Totals totals;
    QVERIFY2(env.import(QStringLiteral("catalogue.xml"), options, &outcomes, &error, &totals),
             qPrintable(error));
    QCOMPARE(outcomes, CatalogueOutcomes);
    // Created 4 = new-mapped, new-unmapped, isbn10-only and no-usd; updated 1 = B0001; refused 2;
    // deleted 1.
    QCOMPARE(totals.created, 4);
    QCOMPARE(totals.updated, 1);
    QCOMPARE(totals.refused, 2);
    QCOMPARE(totals.deleted, 1);
    // The new-unmapped product's reason names its subject that has no mapping, and its book is
    // left without a class.
    QVERIFY2(env.reasons.at(2).contains(QStringLiteral("THEMA WBA")), qPrintable(env.reasons.at(2)));
    // same-isbn is refused because the ISBN was already taken by OX000000001 earlier in the same
    // run.
    QVERIFY(env.reasons.at(3).contains(QStringLiteral("9789570000023")));
    QVERIFY2(env.reasons.at(4).contains(QStringLiteral("BookName")), qPrintable(env.reasons.at(4)));
    // The no-usd reason mentions USD; that book still gets written, with ORI_CR NT.
    QVERIFY(env.reasons.at(7).contains(QStringLiteral("USD")));

    // The typed title stays; the price, the empty author, publisher, year and class are filled.
    QCOMPARE(env.scalar(QStringLiteral("SELECT BookName || '|' || Author || '|' || BPublisher || "
                                       "'|' || PubYear || '|' || ClsNo || '|' || ORI_CR || '|' || "
                                       "ISBN FROM Book WHERE BookNo = 'B0001'"))
                 .toString(),
             QStringLiteral("靜港|Ann Shore|Harbour Press|2026|LIT|US|957-0-00001-5"));
    // 19.95 is the catalogue's USD price before tax, replacing the typed 10.
    QCOMPARE(env.scalar(QStringLiteral("SELECT FPrice FROM Book WHERE BookNo = 'B0001'")).toDouble(),
             19.95);
    // A new book: the supplier, both identifiers and their keys, the class, starting values.
    QCOMPARE(env.scalar(QStringLiteral(
                            "SELECT BookName || '|' || VNo || '|' || ISBN || '|' || BarCode || '|' "
                            "|| ISBNKey || '|' || BarCodeKey || '|' || ClsNo || '|' || ORI_CR || "
                            "'|' || KDiscount || '|' || EKind FROM Book WHERE BookNo = 'OX000000001'"))
                 .toString(),
             QStringLiteral("Tides|V001|9789570000023|9789570000023|9789570000023|9789570000023|"
                            "LIT|US|A|0"));
    QVERIFY(env.scalar(QStringLiteral("SELECT ClsNo FROM Book WHERE BookNo = 'OX000000003'")).isNull());
    // A product with only an ISBN-10 keeps it in ISBN, and its 13-digit form goes to BarCode.
    QCOMPARE(env.scalar(QStringLiteral("SELECT ISBN || '|' || BarCode FROM Book WHERE BookNo = "
                                       "'OX000000004'"))
                 .toString(),
             QStringLiteral("9570000066|9789570000061"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT ORI_CR FROM Book WHERE BookNo = 'OX000000005'"))
                 .toString(),
             QStringLiteral("NT"));
    // The refused and the deleted products wrote nothing.
    QCOMPARE(env.books(), 2 + 4);
    // Five books written in batches of three: two batches, each with its record.
    QCOMPARE(env.logs(), 2);

    // Again: every book is now known, nothing new and nothing changed.
    QStringList again;
    // A second run on the same Env, which makes reasons longer; only totals and counts are
    // checked.
    QVERIFY2(env.import(QStringLiteral("catalogue.xml"), options, &again, &error, &totals),
             qPrintable(error));
    QCOMPARE(totals.created, 0);
    // The five books written before all come out unchanged.
    QCOMPARE(totals.unchanged, 5);
    QCOMPARE(env.books(), 6);
    // Still two records: a run that writes nothing adds no log record.
    QCOMPARE(env.logs(), 2);
}

void TestOnixImport::dryRunWritesNothing()
{
    QFETCH(Backend, backend);
    Env env(backend);
    OnixImport::Options options;
    // Same outcomes as a real run, but nothing written: two books, no logs, and B0001's price
    // still 10.
    options.dryRun = true;
    options.batchSize = 3;
    QStringList outcomes;
    QString error;
    QVERIFY2(env.import(QStringLiteral("catalogue.xml"), options, &outcomes, &error),
             qPrintable(error));
    QCOMPARE(outcomes, CatalogueOutcomes);
    QCOMPARE(env.books(), 2);
    QCOMPARE(env.logs(), 0);
    QCOMPARE(env.scalar(QStringLiteral("SELECT FPrice FROM Book WHERE BookNo = 'B0001'")).toDouble(),
             10.0);
}

void TestOnixImport::badFileWritesNothing()
{
    QFETCH(Backend, backend);
    Env env(backend);
    QStringList outcomes;
    QString error;
    // Its first product, before the fault, would be a new book.
    QVERIFY(!env.import(QStringLiteral("malformed37.xml"), {}, &outcomes, &error));
    QVERIFY2(error.startsWith(QStringLiteral("第 37 行：XML 格式錯誤")), qPrintable(error));
    // Although its first product parses, it is not reported: a fault anywhere in the file discards
    // the whole run.
    QVERIFY(outcomes.isEmpty());
    QCOMPARE(env.books(), 2);
    QCOMPARE(env.logs(), 0);
}

void TestOnixImport::failedBatchKeepsEarlierBatches()
{
    QFETCH(Backend, backend);
    Env env(backend);
    // The database refuses the last product's book, in the second batch.
    if (backend == Backend::Sqlite) {
        QVERIFY(TestDb::exec(*env.con, QStringLiteral(
                                           "CREATE TRIGGER refuse_book BEFORE INSERT ON Book WHEN "
                                           "NEW.ISBN = '9789570000078' BEGIN SELECT RAISE(ABORT, "
                                           "'refused by trigger'); END"))
                    .isActive());
    } else {
        QSqlQuery q(env.con->database());
        VERIFY_SQL(q, q.exec(QStringLiteral(
                          "ALTER TABLE Book ADD CONSTRAINT refuse_book CHECK (ISBN <> '9789570000078')")));
    }
    OnixImport::Options options;
    options.batchSize = 3;
    QStringList outcomes;
    QString error;
    // Written books in batches of three: B0001, OX000000001, OX000000003 first, then OX000000004
    // and the refused OX000000005.
    QVERIFY(!env.import(QStringLiteral("catalogue.xml"), options, &outcomes, &error));
    // The error names both the product reference and the rejected ISBN.
    QVERIFY2(error.contains(QStringLiteral("no-usd")) && error.contains(QStringLiteral("9789570000078")),
             qPrintable(error));
    // The first batch (B0001, OX000000001, OX000000003) stays whole with its record.
    QCOMPARE(outcomes, CatalogueOutcomes.mid(0, 3));
    // 2 + 2: the first batch's two new books stay, while B0001 was updated rather than added.
    QCOMPARE(env.books(), 4);
    QCOMPARE(env.logs(), 1);
    // The failed batch's transaction was rolled back, not left open.
    QVERIFY(!env.con->inTransaction());
}

void TestOnixImport::refusesBadOptions()
{
    Env env(Backend::Sqlite);
    QFile f(fixture(QStringLiteral("catalogue.xml")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An unknown supplier, and prefixes that are empty, contain a space, or are 11 characters
    // long.
    const struct
    {
        const char* supplier;
        const char* prefix;
        const char* message;
    } cases[] = {{"V999", "OX", "查無此供應商：V999"},
                 {"V001", "", "書碼字首"},
                 {"V001", "O X", "書碼字首"},
                 {"V001", "ABCDEFGHIJK", "書碼字首"}};
    for (const auto& c : cases) {
        OnixImport::Options options;
        options.supplier = QString::fromUtf8(c.supplier);
        options.prefix = QString::fromUtf8(c.prefix);
        options.currency = QStringLiteral("US");
        OnixImport import(*env.con, options);
        QVERIFY(!import.run(&f));
        QVERIFY2(import.errorString().contains(QString::fromUtf8(c.message)),
                 qPrintable(import.errorString()));
    }
    // No refused option set wrote any book.
    QCOMPARE(env.books(), 2);
}

void TestOnixImport::subjectTableRefusedWhole()
{
    QFETCH(Backend, backend);
    Env env(backend);
    QString error;
    // A class that does not exist: nothing of the new table is kept, the old one stays.
    QVERIFY(!OnixImport::saveSubjectMap(
        *env.con,
        {{QStringLiteral("thema"), QStringLiteral("DC"), QStringLiteral("LIT")},
         {QStringLiteral("BIC"), QStringLiteral("WB"), QStringLiteral("NOPE")}},
        &error));
    // The error names the unknown class.
    QVERIFY2(error.contains(QStringLiteral("NOPE")), qPrintable(error));
    // The failed save leaves no transaction open.
    QVERIFY(!env.con->inTransaction());
    QList<OnixImport::SubjectMapping> rows;
    QVERIFY(OnixImport::readSubjectMap(*env.con, &rows, &error));
    // The two original rows remain, with ART read back first even though POE was inserted first.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).code, QStringLiteral("ART"));

    // Lower-case input is stored as THEMA, DC, LIT, and the save replaces the whole table, leaving
    // one row.
    QVERIFY2(OnixImport::saveSubjectMap(
                 *env.con, {{QStringLiteral("thema"), QStringLiteral("dc"), QStringLiteral("lit")}},
                 &error),
             qPrintable(error));
    rows.clear();
    QVERIFY(OnixImport::readSubjectMap(*env.con, &rows, &error));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).scheme + rows.at(0).code + rows.at(0).clsNo, QStringLiteral("THEMADCLIT"));
}

void TestOnixImport::menuItemFollowsTheBookRight_data()
{
    QTest::addColumn<QString>("priv");
    QTest::addColumn<bool>("disabled");
    // Only the clerk_books_written row is expected to leave the menu item enabled.
    QTest::newRow("clerk_books_browse_only") << "0000000000000000" << true;
    QTest::newRow("clerk_books_denied") << "00N0000000000000" << true;
    QTest::newRow("clerk_books_written") << "0070000000000000" << false;
}

void TestOnixImport::menuItemFollowsTheBookRight()
{
    QFETCH(QString, priv);
    QFETCH(bool, disabled);
    // The head office effects of the privilege string decide whether OnixItem is among the
    // disabled items.
    QCOMPARE(Privileges::effects(Privileges::HeadOffice, priv)
                 .disabledItems.contains(QStringLiteral("OnixItem")),
             disabled);
}

void TestOnixImport::command()
{
    QFETCH(Backend, backend);
    Env env(backend);
    // Arguments are the import-onix command, the fixture, the options, then the backend target;
    // error output is appended so checks see both streams.
    const auto run = [&env](const QStringList& options, QString* output) {
        QString errors;
        QTextStream out(output);
        QTextStream err(&errors);
        const int status = DbAdmin::run(QStringList{QStringLiteral("import-onix"),
                                                    fixture(QStringLiteral("catalogue.xml"))} +
                                            options + env.db->heyuDbTarget(),
                                        out, err);
        *output += errors;
        return status;
    };
    // The currency is the one the supplier's books are priced in (US, from B0001).
    const QStringList options = {QStringLiteral("--supplier"), QStringLiteral("V001"),
                                 QStringLiteral("--prefix"), QStringLiteral("OX")};
    QString output;
    // Exit status 0; the summary reports totals that match the library's counts.
    QCOMPARE(run(options + QStringList{QStringLiteral("--dry-run")}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("dry run, nothing written: 4 new, 1 updated, 0 "
                                            "unchanged, 2 refused, 1 delete notices")),
             qPrintable(output));
    // Each refused product is printed with its reference, its ISBN and its reason.
    QVERIFY2(output.contains(QStringLiteral("too-long 9789570000047 refused: BookName")),
             qPrintable(output));
    QCOMPARE(env.books(), 2);

    output.clear();
    QCOMPARE(run(options, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("4 new, 1 updated")), qPrintable(output));
    // The real run writes the four new books: 2 + 4.
    QCOMPARE(env.books(), 6);

    output.clear();
    // Without --prefix the command exits with status 2 and names the missing option.
    QCOMPARE(run({QStringLiteral("--supplier"), QStringLiteral("V001")}, &output), 2);
    QVERIFY2(output.contains(QStringLiteral("--prefix")), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestOnixImport)
#include "tst_oniximport.moc"
