/*
 * Drives the DbAdmin "generate" command at a small scale and checks the database it builds. For
 * each backend a database is generated with a fixed seed. Its row counts are checked against the
 * generator's proportions, and each branch's stock must equal what its completed documents and
 * adjustments add up to. Taking back a completion and posting it again must round-trip the stock,
 * new document numbers must follow the generated ones, and the schema must match a freshly created
 * one; a second run on the same database must then be refused. Two runs with one seed must hash
 * alike and another seed differently, and malformed options must fail with status 2 before any
 * file appears.
 */
#include <memory>

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "../support/TestDb.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/procedures/Procedures.h"
#include "tools/DbAdmin.h"
#include "tools/Generator.h"

namespace {

// Fraction of the full company passed as --scale; the expected counts below are derived from it.
// For example, 50000 customers times 0.0005 gives 25, and the Guest row makes 26.
constexpr double Scale = 0.0005;

// Runs generate against the database's target with the shared Scale and the given seed, capturing
// both streams in strings. When err is given, the error text goes back to the caller to inspect.
// Otherwise a nonzero status prints it as a warning, so a failing test shows the reason. Returns
// the command's exit status.
int generate(const TestDb& db, quint64 seed, QString* err = nullptr)
{
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream errStream(&errText);
    const int status =
        DbAdmin::run(QStringList{QStringLiteral("generate")}
                         << db.heyuDbTarget() << QStringLiteral("--scale") << QString::number(Scale)
                         << QStringLiteral("--seed") << QString::number(seed),
                     out, errStream);
    // QTextStream buffers its writes; flushing makes errText hold everything before it is copied
    // or printed.
    errStream.flush();
    if (err)
        *err = errText;
    else if (status != 0)
        qWarning("%s", qPrintable(errText));
    return status;
}

/// A count or number the statement gives, -1 when it fails.
qint64 number(Connection& con, const QString& sql, const QVariantList& values = {})
{
    // An invalid variant becomes -1, which no COUNT can equal, so a failed query makes the
    // comparison fail instead of passing silently.
    const QVariant v = TestDb::scalar(con, sql, values);
    return v.isValid() ? v.toLongLong() : -1;
}

/// Every index, view and constraint as the database describes it, to compare with a freshly made
/// schema.
QStringList schemaObjects(Connection& con)
{
    // On Postgres this lists the public schema's indexes, views and constraints as name plus
    // definition; on SQLite it lists every non-internal object's stored SQL. Ordering makes the
    // two lists comparable with QCOMPARE whatever order the objects were created in.
    QSqlQuery q = TestDb::exec(
        con, con.isPostgres() ? QStringLiteral("SELECT indexname, indexdef FROM pg_indexes "
                                               "WHERE schemaname = 'public' UNION ALL "
                                               "SELECT viewname, definition FROM pg_views "
                                               "WHERE schemaname = 'public' UNION ALL "
                                               "SELECT c.conname, pg_get_constraintdef(c.oid) "
                                               "FROM pg_constraint c JOIN pg_namespace n "
                                               "ON n.oid = c.connamespace "
                                               "WHERE n.nspname = 'public' ORDER BY 1, 2")
                              : QStringLiteral("SELECT name, sql FROM sqlite_master "
                                               "WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

/// What the completed stock documents and the adjustments of one branch put on each book.
QString mismatchedStock(const QString& branch)
{
    // The per-branch stock column; branch C0 reads StockC0.
    const QString column = QStringLiteral("Stock") + branch;
    // Counts the books whose stored stock differs from the movement sum. Completed ImportM and
    // ExpRet lines add, completed ExportM and ImpRet lines subtract, and BRStock rows add their
    // signed Qty. All five placeholders take the branch code. A book with no movement compares 0
    // with 0 through COALESCE, so a result of 0 means every book agrees.
    return QStringLiteral(
               "SELECT COUNT(*) FROM Book b LEFT JOIN ("
               " SELECT BookNo, SUM(q) AS s FROM ("
               "  SELECT d.BookNo, d.Qty AS q FROM ImportM h JOIN ImpDetail d"
               "   ON d.SArea = h.SArea AND d.PNo = h.PNo WHERE h.EComplete = 1 AND h.SArea = ?"
               "  UNION ALL SELECT d.BookNo, d.Qty FROM ExpRet h JOIN ERDetail d"
               "   ON d.SArea = h.SArea AND d.PNo = h.PNo WHERE h.EComplete = 1 AND h.SArea = ?"
               "  UNION ALL SELECT d.BookNo, -d.Qty FROM ExportM h JOIN ExpDetail d"
               "   ON d.SArea = h.SArea AND d.PNo = h.PNo WHERE h.EComplete = 1 AND h.SArea = ?"
               "  UNION ALL SELECT d.BookNo, -d.Qty FROM ImpRet h JOIN IRDetail d"
               "   ON d.SArea = h.SArea AND d.PNo = h.PNo WHERE h.EComplete = 1 AND h.SArea = ?"
               "  UNION ALL SELECT BookNo, Qty FROM BRStock WHERE SArea = ?"
               " ) m GROUP BY BookNo) x ON x.BookNo = b.BookNo"
               " WHERE COALESCE(b.%1, 0) <> COALESCE(x.s, 0)")
        .arg(column);
}

// SHA-1 over the contents of the named tables, independent of row order. Each row's values become
// one string, the rows are sorted, and the table name is hashed ahead of its rows.
QByteArray checksum(Connection& con, const QStringList& tables)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& table : tables) {
        QSqlQuery q = TestDb::exec(con, QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(QChar(0x1f));
        }
        // SELECT * has no fixed row order, so sorting keeps equal contents hashing equal.
        rows.sort();
        hash.addData(table.toUtf8());
        hash.addData(rows.join(QLatin1Char('\n')).toUtf8());
    }
    return hash.result();
}

} // namespace

class TestGenerate : public QObject
{
    Q_OBJECT

private slots:
    void company_data();
    void company();
    void sameSeedSameContent();
    void refusedOptions_data();
    void refusedOptions();
};

void TestGenerate::company_data()
{
    TestDb::addBackendRows();
}

void TestGenerate::company()
{
    QFETCH(Backend, backend);
    auto db = TestDb::create(backend);
    QVERIFY(db);
    // The fixed seed gives the same data on every run for the checks below.
    QCOMPARE(generate(*db, 11), 0);
    auto con = db->connect(QStringLiteral("generate"));

    // Proportions of the full company.
    QCOMPARE(number(*con, QStringLiteral("SELECT COUNT(*) FROM Book")),
             Generator::bookCount(Scale));
    // The generated customers and the walk-in "Guest".
    QCOMPARE(number(*con, QStringLiteral("SELECT COUNT(*) FROM Customer")), qint64(50000 * Scale) + 1);
    // The walk-in Guest must exist exactly once, with DiscF set.
    QCOMPARE(number(*con, QStringLiteral("SELECT COUNT(*) FROM Customer WHERE CustNo='Guest' AND DiscF=1")), qint64(1));
    QCOMPARE(number(*con, QStringLiteral("SELECT COUNT(*) FROM Vendor WHERE Alliance = 1")),
             qint64(10));
    QCOMPARE(Schema::branchCodesInDatabase(*con), Generator::branchCodes());
    qint64 documents = number(*con, QStringLiteral("SELECT COUNT(*) FROM BRStock"));
    qint64 lines = 0;
    // Header and detail table names come from Schema::docKind. Each listed kind must have at least
    // one header and at least one completed header.
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) {
        const DocKindDef* def = Schema::docKind(kind);
        const qint64 heads =
            number(*con, QStringLiteral("SELECT COUNT(*) FROM %1").arg(def->header));
        QVERIFY2(heads > 0, qPrintable(def->header));
        QVERIFY2(
            number(*con,
                   QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EComplete = 1").arg(def->header)) >
                0,
            qPrintable(def->header));
        // The documents total starts from the BRStock count, so adjustments count as documents
        // too.
        documents += heads;
        lines += number(*con, QStringLiteral("SELECT COUNT(*) FROM %1").arg(def->detail));
    }
    // Within 10% of 400000 × Scale = 200, that is, 180 to 220 documents.
    QVERIFY2(documents >= 400000 * Scale * 0.9 && documents <= 400000 * Scale * 1.1,
             qPrintable(QString::number(documents)));
    // The long shipment adds its 200 lines to the proportion.
    QVERIFY2(lines >= 2000000 * Scale * 0.8 && lines <= 2000000 * Scale * 1.2 + 200,
             qPrintable(QString::number(lines)));
    // The long C0 shipment carries exactly LongShipmentLines lines and is left incomplete, so none
    // of its quantities reach stock.
    QCOMPARE(number(*con,
                    QStringLiteral("SELECT COUNT(*) FROM ExpDetail WHERE SArea = 'C0' AND "
                                   "PNo = ?"),
                    {Generator::LongShipmentPNo}),
             qint64(Generator::LongShipmentLines));
    QCOMPARE(number(*con,
                    QStringLiteral("SELECT EComplete FROM ExportM WHERE SArea = 'C0' AND "
                                   "PNo = ?"),
                    {Generator::LongShipmentPNo}),
             qint64(0));
    // At least one book name contains this CJK character, showing that non-ASCII text survives the
    // load.
    QVERIFY(number(*con, QStringLiteral("SELECT COUNT(*) FROM Book WHERE BookName LIKE '%詩%'")) >
            0);

    // Stock agrees with the completed documents of every branch, is never below zero, and is not
    // trivially zero.
    for (const QString& branch : Generator::branchCodes()) {
        // mismatchedStock has five placeholders, each bound to the same branch.
        QCOMPARE(number(*con, mismatchedStock(branch), {branch, branch, branch, branch, branch}),
                 qint64(0));
        QCOMPARE(
            number(*con, QStringLiteral("SELECT COUNT(*) FROM Book WHERE Stock%1 < 0").arg(branch)),
            qint64(0));
    }
    // More than ten books must hold nonzero head-office stock, so the agreement check cannot pass
    // on an all-zero column.
    QVERIFY(number(*con, QStringLiteral("SELECT COUNT(*) FROM Book WHERE StockC0 <> 0")) > 10);

    // A completion taken back reverses exactly what was posted, and can be posted again.
    const qint64 pno = number(
        *con, QStringLiteral("SELECT MIN(PNo) FROM ExportM WHERE SArea = 'C0' AND EComplete = 1"));
    QVERIFY(pno > 0);
    const QString stockOfShipment =
        QStringLiteral("SELECT SUM(b.StockC0) FROM Book b WHERE b.BookNo IN "
                       "(SELECT BookNo FROM ExpDetail WHERE SArea = 'C0' AND PNo = ?)");
    const qint64 before = number(*con, stockOfShipment, {pno});
    const qint64 shipped = number(
        *con, QStringLiteral("SELECT SUM(Qty) FROM ExpDetail WHERE SArea = 'C0' AND PNo = ?"),
        {pno});
    {
        TransactionGuard tx(*con);
        QVERIFY(tx.begin());
        // Called with 0 on kind 3, UpdateStock must report a change; after the commit, the
        // shipment's books must hold exactly the shipped quantity more.
        const auto back = Procedures::UpdateStock(*con, 0, 3, int(pno), QStringLiteral("C0"));
        QVERIFY2(back && back.changed, qPrintable(back.error.text));
        QVERIFY(tx.commit());
    }
    QCOMPARE(number(*con, stockOfShipment, {pno}), before + shipped);
    {
        TransactionGuard tx(*con);
        QVERIFY(tx.begin());
        // Called with -1, it posts the completion again, and the stock must fall back to its
        // earlier value.
        const auto again = Procedures::UpdateStock(*con, -1, 3, int(pno), QStringLiteral("C0"));
        QVERIFY2(again && again.changed, qPrintable(again.error.text));
        QVERIFY(tx.commit());
    }
    QCOMPARE(number(*con, stockOfShipment, {pno}), before);

    // New documents are numbered after the generated ones, per branch and across branches.
    {
        TransactionGuard tx(*con);
        QVERIFY(tx.begin());
        // For C0 shipments the next number is one past that branch's maximum. For kind 11 asked
        // from C3, it is one past the maximum over all InquireM rows, whatever their branch.
        const auto next = Procedures::AutoPNo(*con, QStringLiteral("C0"), 3);
        QVERIFY2(next, qPrintable(next.error.text));
        QCOMPARE(qint64(next.pno),
                 number(*con, QStringLiteral("SELECT MAX(PNo) FROM ExportM WHERE SArea = 'C0'")) +
                     1);
        const auto inquiry = Procedures::AutoPNo(*con, QStringLiteral("C3"), 11);
        QVERIFY2(inquiry, qPrintable(inquiry.error.text));
        QCOMPARE(qint64(inquiry.pno),
                 number(*con, QStringLiteral("SELECT MAX(PNo) FROM InquireM")) + 1);
        // Rolled back, so the numbers taken leave no rows behind.
        tx.rollback();
    }

    // The indexes made after the load are those of a fresh schema; references hold.
    auto fresh = TestDb::create(backend);
    QString error;
    QVERIFY2(fresh->createSchema(Generator::branchCodes(), &error), qPrintable(error));
    auto freshCon = fresh->connect(QStringLiteral("generate"));
    QCOMPARE(schemaObjects(*con), schemaObjects(*freshCon));
    if (backend == Backend::Sqlite) {
        // foreign_key_check returns one row per violation, so any row means a broken reference;
        // its first value is reported.
        QSqlQuery q = TestDb::exec(*con, QStringLiteral("PRAGMA foreign_key_check"));
        const bool broken = q.next();
        QVERIFY2(!broken, qPrintable(broken ? q.value(0).toString() : QString()));
        QSqlQuery mode = TestDb::exec(*con, QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(mode.next());
        // The generated SQLite file must be in write-ahead-log journal mode.
        QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
    }

    // A database that holds a schema is left alone.
    con.reset();
    // Status 1 with the schema message. The unchanged Book count afterwards shows that nothing was
    // added.
    QCOMPARE(generate(*db, 11, &error), 1);
    QVERIFY2(error.contains(QStringLiteral("already holds a schema")), qPrintable(error));
    con = db->connect(QStringLiteral("generate"));
    QCOMPARE(number(*con, QStringLiteral("SELECT COUNT(*) FROM Book")),
             Generator::bookCount(Scale));
}

void TestGenerate::sameSeedSameContent()
{
    // Determinism lies in the generator, not the backend: SQLite files are enough.
    const QStringList tables = {QStringLiteral("Book"), QStringLiteral("Customer"),
                                QStringLiteral("ExportM"), QStringLiteral("ExpDetail"),
                                QStringLiteral("StockPostLine")};
    QList<QByteArray> sums;
    // Seeds 5, 5 and 6, each in a new SQLite database: the first two sums must match and the third
    // must differ.
    for (quint64 seed : {5, 5, 6}) {
        auto db = TestDb::sqlite();
        QCOMPARE(generate(*db, seed), 0);
        auto con = db->connect(QStringLiteral("generate"));
        sums << checksum(*con, tables);
    }
    QCOMPARE(sums[0], sums[1]);
    QVERIFY(sums[0] != sums[2]);
}

void TestGenerate::refusedOptions_data()
{
    // Each row is an option list generate must reject: a zero scale, a non-numeric scale, a
    // negative seed and --seed without a value.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("scale_zero") << QStringList{QStringLiteral("--scale"), QStringLiteral("0")};
    QTest::newRow("scale_text") << QStringList{QStringLiteral("--scale"), QStringLiteral("big")};
    QTest::newRow("seed_negative") << QStringList{QStringLiteral("--seed"), QStringLiteral("-1")};
    QTest::newRow("seed_missing") << QStringList{QStringLiteral("--seed")};
}

void TestGenerate::refusedOptions()
{
    // A mistyped option is refused before anything is made: no file is left behind.
    QFETCH(QStringList, options);
    // The target file lies in a temporary directory, so its absence afterwards shows generate
    // created nothing.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.db"));
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    // Option errors exit with 2, distinct from the 1 of the refused-schema case.
    QCOMPARE(DbAdmin::run(QStringList{QStringLiteral("generate"), QStringLiteral("--sqlite"), file}
                              << options,
                          out, err),
             2);
    err.flush();
    // The error message must begin with the tool's name prefix.
    QVERIFY(errText.startsWith(QStringLiteral("heyu-db: ")));
    QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(TestGenerate)
#include "tst_generate.moc"
