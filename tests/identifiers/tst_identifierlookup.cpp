/*
 * Tests, on every backend, how book identifiers become stored lookup keys and how those keys are
 * used. Env opens the book dataset on an empty result and saves books through it, running the same
 * key and fill logic as the window; stored() reads back the ISBN, bar code and both keys. The
 * tests check keys and fills on save and edit, and lookups from a scanned text on a shipment line
 * and in the counter buffer. They also check that the upgrade command fills keys for old rows, and
 * the lines and counts of the check-identifiers report.
 */
#include <memory>

#include <QtTest>

#include "../support/AdminRun.h"
#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "../support/TestDb.h"
#include "data/Schema.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

namespace {

const QString NoSuchBook = QStringLiteral("查無此書籍資料");

/// The demo company with books whose identifiers were typed in the forms staff use, saved
/// through the book dataset as the book window saves them.
struct Env : DemoEnv
{
    explicit Env(Backend backend) : DemoEnv(backend)
    {
        TDataSet& books = dm->BookDS;
        // A query that matches nothing gives the dataset its columns with no rows, so each
        // append() starts a clean book.
        books.setSql(QStringLiteral("select * from BOOK where 0=1"));
        books.open();
    }
    bool save(const QString& no, const QString& isbn, const QString& barCode)
    {
        TDataSet& books = dm->BookDS;
        // An empty value is skipped and its column stays null, so a book can be saved with only
        // one identifier. The && chain stops at the first failing step, and save() then returns
        // false.
        const auto set = [&](const char* column, const QString& value) {
            return value.isEmpty() || books.fieldByName(QLatin1String(column)).setValue(value);
        };
        return books.append() && set("BookNo", no) &&
               set("BookName", QStringLiteral("書名") + no) && set("VNo", QStringLiteral("V001")) &&
               set("ClsNo", QStringLiteral("LIT")) && set("ISBN", isbn) &&
               set("BarCode", barCode) && books.post();
    }
    /// ISBN, bar code and their keys as stored.
    QStringList stored(const QString& no)
    {
        QStringList values;
        // Nulls read back as empty strings, so a missing key compares equal to "".
        for (const char* column : {"ISBN", "BarCode", "ISBNKey", "BarCodeKey"})
            values << scalar(QStringLiteral("SELECT %1 FROM Book WHERE BookNo = ?")
                                 .arg(QLatin1String(column)),
                             {no})
                          .toString();
        return values;
    }
    /// An ISBN-10 alone; a 979 bar code alone; an ISBN-10 with an X beside an EAN outside
    /// Bookland; a house code.
    bool saveScanBooks()
    {
        return save(QStringLiteral("ID0001"), QStringLiteral("0-306-40615-2"), QString()) &&
               save(QStringLiteral("ID0002"), QString(), QStringLiteral("9791090636071")) &&
               save(QStringLiteral("ID0003"), QStringLiteral("080442957X"),
                    QStringLiteral("4006381333931")) &&
               save(QStringLiteral("ID0004"), QString(), QStringLiteral("HY-778"));
    }
};

} // namespace

class TestIdentifierLookup : public QObject
{
    Q_OBJECT
private slots:
    void savedBooksKeepKeysAndFills_data() { TestDb::addBackendRows(); }
    void savedBooksKeepKeysAndFills();
    void scanLookUp_data();
    void scanLookUp();
    void upgradeFillsKeys_data() { TestDb::addBackendRows(); }
    void upgradeFillsKeys();
    void report_data() { TestDb::addBackendRows(); }
    void report();
};

void TestIdentifierLookup::savedBooksKeepKeysAndFills()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    QVERIFY(env.saveScanBooks());
    // The ISBN-10 stays as typed and gives the empty bar code its EAN-13; a 979 bar code gives
    // the empty ISBN its ISBN-13; a house code fills nothing and has no key.
    QCOMPARE(env.stored(QStringLiteral("ID0001")),
             (QStringList{"0-306-40615-2", "9780306406157", "9780306406157", "9780306406157"}));
    QCOMPARE(env.stored(QStringLiteral("ID0002")),
             (QStringList{"9791090636071", "9791090636071", "9791090636071", "9791090636071"}));
    // ISBN 080442957X keeps its text and gets key 9780804429573. The EAN beside it keys as itself
    // even though it names no ISBN.
    QCOMPARE(env.stored(QStringLiteral("ID0003")),
             (QStringList{"080442957X", "4006381333931", "9780804429573", "4006381333931"}));
    QCOMPARE(env.stored(QStringLiteral("ID0004")), (QStringList{"", "HY-778", "", ""}));

    // An edit moves the key with the number; a number made invalid loses its key.
    TDataSet& books = env.dm->BookDS;
    QVERIFY(books.locate({QStringLiteral("BookNo")}, {QStringLiteral("ID0003")}));
    QVERIFY(books.edit());
    // The new ISBN moves the ISBN key to 9789992158104. Changing the bar code's last digit from 1
    // to 2 raises its EAN sum from 90 to 91, so its key is cleared while the text stays as given.
    QVERIFY(books.fieldByName(QStringLiteral("ISBN")).setValue(QStringLiteral("99921-58-10-7")));
    QVERIFY(books.fieldByName(QStringLiteral("BarCode")).setValue(QStringLiteral("4006381333932")));
    QVERIFY(books.post());
    QCOMPARE(env.stored(QStringLiteral("ID0003")),
             (QStringList{"99921-58-10-7", "4006381333932", "9789992158104", ""}));
    // Saving through the dataset asks nothing, even for a wrong check digit.
    QVERIFY(messages.texts().isEmpty());
}

// Every scan form of ID0001's number finds it. ID0003 is reached both through its ISBN key and
// through its EAN outside Bookland, and the house code through its text. 9789992158104 is a valid
// ISBN no saved book carries, and 0306406153 fails its check, so neither finds a book.
void TestIdentifierLookup::scanLookUp_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<QString>("bookNo"); ///< empty: no such book
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("exact_bar_code") << QStringLiteral("9780306406157") << QStringLiteral("ID0001");
        row("isbn10") << QStringLiteral("0306406152") << QStringLiteral("ID0001");
        row("isbn13_hyphens") << QStringLiteral("978-0-306-40615-7") << QStringLiteral("ID0001");
        row("ean_addon5") << QStringLiteral("9780306406157 51995") << QStringLiteral("ID0001");
        row("ean_addon2") << QStringLiteral("978030640615705") << QStringLiteral("ID0001");
        row("isbn13_of_isbn_x") << QStringLiteral("9780804429573") << QStringLiteral("ID0003");
        row("isbn10_lower_x") << QStringLiteral("0-8044-2957-x") << QStringLiteral("ID0003");
        row("ean_outside_bookland") << QStringLiteral("4006381333931") << QStringLiteral("ID0003");
        row("979_hyphens") << QStringLiteral("979-10-90636-07-1") << QStringLiteral("ID0002");
        row("house_code") << QStringLiteral("HY-778") << QStringLiteral("ID0004");
        row("wrong_check") << QStringLiteral("0306406153") << QString();
        row("other_number") << QStringLiteral("9789992158104") << QString();
    });
}

void TestIdentifierLookup::scanLookUp()
{
    QFETCH(Backend, backend);
    QFETCH(QString, scanned);
    QFETCH(QString, bookNo);
    Env env(backend);
    QVERIFY(env.saveScanBooks());
    TMainDM& dm = *env.dm;
    MessageRecorder messages;

    // A shipment line finds the book by the scan.
    QVERIFY(dm.ExportDS.open());
    QVERIFY(dm.ExportDS.append());
    QVERIFY(dm.ExportDS.fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("A0003")));
    QVERIFY(dm.ExportDS.fieldByName(QStringLiteral("MKind")).setValue(false));
    QVERIFY(dm.ExportDS.fieldByName(QStringLiteral("EDate"))
                .setValue(QDateTime(QDate(2026, 6, 3), QTime(0, 0))));
    QVERIFY(dm.ExportDS.post());
    dm.LinkPartner(dm.ExportDS);
    QVERIFY(dm.ExportDDS.open());
    QVERIFY(dm.ExportDDS.append());
    // Setting the bar code text runs the lookup. It returns whether a book was found and fills
    // BookNo, which stays empty on a miss.
    const bool found = dm.ExportDDS.fieldByName(QStringLiteral("BarCode")).setEditText(scanned);
    QCOMPARE(found, !bookNo.isEmpty());
    QCOMPARE(dm.ExportDDS.fieldByName(QStringLiteral("BookNo")).asString(), bookNo);
    // A hit is reported by a message that carries the book name save() built from the number; a
    // miss leaves the not-found text as the last message.
    QCOMPARE(messages.last().startsWith(QStringLiteral("品名:書名") + bookNo), found);
    if (!found)
        QCOMPARE(messages.last(), NoSuchBook);
    // The line is cancelled, so nothing from it is saved before the counter buffer is tried.
    dm.ExportDDS.cancel();

    // So does the counter's entry buffer, which keeps the book's own bar code beside the number.
    messages.clear();
    QVERIFY(dm.CTempDS.open());
    QVERIFY(dm.CTempDS.append());
    QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("BarCode")).setEditText(scanned), found);
    QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("BookNo")).asString(), bookNo);
    // In the buffer a hit records no message at all, and a miss records exactly the not-found
    // text.
    QCOMPARE(messages.texts(), found ? QStringList() : QStringList{NoSuchBook});
    if (found)
        QCOMPARE(dm.CTempDS.fieldByName(QStringLiteral("BarCode")).asString(),
                 env.stored(bookNo).at(1));
}

void TestIdentifierLookup::upgradeFillsKeys()
{
    QFETCH(Backend, backend);
    std::unique_ptr<TestDb> db = TestDb::create(backend);
    QVERIFY(db);
    QString error;
    QVERIFY2(db->loadDemo(&error), qPrintable(error));
    std::unique_ptr<Connection> con = db->connect(QStringLiteral("identifiers"));
    // A book written before the keys existed, and a database of the version before them.
    QVERIFY(TestDb::exec(
                *con, QStringLiteral("INSERT INTO Book (BookNo, BookName, VNo, ISBN, BarCode) "
                                     "VALUES ('OLD01', '舊書', 'V001', '0-306-40615-2', 'HY-1')"))
                .isActive());
    // Lowering the stored schema version by one makes the upgrade command treat the database as
    // one version behind.
    QVERIFY(
        TestDb::exec(
            *con, QStringLiteral("UPDATE SchemaInfo SET Version = %1").arg(Schema::version() - 1))
            .isActive());
    con->close();

    // The arguments are the command name followed by the database target. A status of 0 means
    // success, and err holds the error output.
    const AdminRun r = admin(QStringList{QStringLiteral("upgrade")} << db->heyuDbTarget());
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT ISBNKey FROM Book WHERE BookNo = 'OLD01'"))
                 .toString(),
             QStringLiteral("9780306406157"));
    // HY-1 is no number, so its key stays null. The ISBN text keeps its hyphens; only the key
    // column is written.
    QVERIFY(
        TestDb::scalar(*con, QStringLiteral("SELECT BarCodeKey FROM Book WHERE BookNo = 'OLD01'"))
            .isNull());
    QCOMPARE(TestDb::scalar(*con, QStringLiteral("SELECT ISBN FROM Book WHERE BookNo = 'OLD01'"))
                 .toString(),
             QStringLiteral("0-306-40615-2"));
}

void TestIdentifierLookup::report()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    // A mistyped ISBN and a mistyped bar code; an ISBN beside the bar code of another title; one
    // ISBN on two books in two forms; a house code and a house EAN beside an ISBN, both fine.
    QVERIFY(env.save(QStringLiteral("RP0001"), QStringLiteral("0-306-40615-3"), QString()));
    QVERIFY(env.save(QStringLiteral("RP0002"), QString(), QStringLiteral("9780306406158")));
    // 9789992158104 is itself a valid ISBN, so the two fields name different books. The next two
    // books give 0306406152 and 9780306406157 the same key, 9780306406157.
    QVERIFY(env.save(QStringLiteral("RP0003"), QStringLiteral("9780804429573"),
                     QStringLiteral("9789992158104")));
    QVERIFY(env.save(QStringLiteral("RP0004"), QStringLiteral("0306406152"), QString()));
    QVERIFY(env.save(QStringLiteral("RP0005"), QStringLiteral("9780306406157"),
                     QStringLiteral("HY-5")));
    // 2000000000015 is a valid EAN naming no ISBN, so it is not reported as differing from the 979
    // ISBN beside it.
    QVERIFY(env.save(QStringLiteral("RP0006"), QStringLiteral("9791090636071"),
                     QStringLiteral("2000000000015")));
    // The log row count is taken first, so the report can be shown to write nothing.
    const QString before = env.scalar(QStringLiteral("SELECT COUNT(*) FROM LogRec")).toString();

    const AdminRun r =
        admin(QStringList{QStringLiteral("check-identifiers")} << env.db->heyuDbTarget());
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The demo books' identifiers are made up: their lines come first in book-number order.
    const QStringList mine = lines.filter(QStringLiteral("\tRP0"));
    QCOMPARE(mine, (QStringList{
                       "wrong check digit\tRP0001\tISBN\t0-306-40615-3",
                       "wrong check digit\tRP0002\tBarCode\t9780306406158",
                       "ISBN and bar code differ\tRP0003\t9780804429573\t9789992158104",
                       "shared ISBN\t9780306406157\tRP0004, RP0005",
                   }));
    QVERIFY(lines.contains(QStringLiteral("groups of books sharing one ISBN: 1")));
    QVERIFY(
        lines.contains(QStringLiteral("books whose ISBN and bar code name different books: 1")));
    // The summary total must equal the number of wrong-check lines, the demo books' included, so
    // the expected total is counted from the output rather than fixed.
    const qsizetype wrong =
        lines.filter(QRegularExpression(QStringLiteral("^wrong check digit\t"))).size();
    QVERIFY(lines.contains(QStringLiteral("wrong check digits: %1").arg(wrong)));
    // Nothing was written.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM LogRec")).toString(), before);
    // RP0001's invalid ISBN got no key and filled no bar code when it was saved, and the report
    // left the row unchanged.
    QCOMPARE(env.stored(QStringLiteral("RP0001")), (QStringList{"0-306-40615-3", "", "", ""}));
}

QTEST_GUILESS_MAIN(TestIdentifierLookup)
#include "tst_identifierlookup.moc"
