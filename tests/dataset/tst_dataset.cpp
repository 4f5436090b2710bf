/*
 * Qt Test cases that drive TDataSet, and in two cases TDataSource, against a freshly built
 * database on SQLite and, when the data rows include it, PostgreSQL. Each case builds a Fixture,
 * which creates the schema, seeds three customers with their subject classes and one book, and
 * opens two connections. The dataset works on one connection while the other plays a second user
 * and reads back what was really stored. Cases open a dataset, move, edit, post, delete or page
 * through it, attach hooks that abandon or manage transactions, and then compare the dataset's
 * rows, state and statements with what the second connection sees. Paged cases first add 250 more
 * customers so that reads span many pages.
 */
#include <memory>

#include <QSqlQuery>
#include <QtTest>

#include "data/Schema.h"
#include "data/dataset/TDataSet.h"
#include "data/dataset/TDataSource.h"
#include "../support/MessageRecorder.h"
#include "../support/TestDb.h"

namespace {

/// A fresh database with three customers and their subject classes, and two connections to it:
/// one for the dataset under test, one playing another user or checking what was stored.
struct Fixture
{
    // Declared first, so it is destroyed after both connections; the destructor also resets the
    // two connections explicitly before this member goes.
    std::unique_ptr<TestDb> db;
    // Connection that every dataset under test is built on; its distinct name keeps it apart from
    // the second connection to the same database.
    std::unique_ptr<Connection> con;
    // Second connection, used by exec, scalar and the bulk insert of the paging cases, so seeded
    // rows and concurrent changes come from outside the dataset's own connection.
    std::unique_ptr<Connection> other;

    explicit Fixture(Backend backend)
    {
        db = TestDb::create(backend);
        QString error;
        // A schema that cannot be built stops the whole run with qFatal, since no case can do
        // anything without it.
        if (!db->createSchema({QStringLiteral("C0"), QStringLiteral("C1")}, &error))
            qFatal("schema: %s", qPrintable(error));
        con = std::make_unique<Connection>(QStringLiteral("ds-under-test"));
        con->configure(db->settings());
        other = std::make_unique<Connection>(QStringLiteral("ds-other-user"));
        other->configure(db->settings());
        // C001 is the only customer with explicit DiscA, CLock and MDate; C002 and C003 leave them
        // to the server. Later cases rely on that: DiscA reads 0.9, 1.0 and 1.0, so the three add
        // up to 2.9, and MDate is null for the others.
        exec("INSERT INTO Customer (CustNo, CustName, Contact, DiscA, CLock, MDate) VALUES "
             "('C001', '甲書店', '王', 0.9, 0, '2024-03-01 00:00:00')");
        exec("INSERT INTO Customer (CustNo, CustName, Contact) VALUES ('C002', 'beta', '李')");
        exec("INSERT INTO Customer (CustNo, CustName) VALUES ('C003', 'Alpha')");
        // Five classes; A9 and Z1 start with no customer, so the join and master-detail cases can
        // attach them without meeting an existing line.
        for (const char* cls : {"A1", "A2", "B1", "A9", "Z1"})
            exec(QStringLiteral("INSERT INTO Clases (ClsNo) VALUES ('%1')").arg(QLatin1String(cls)).toUtf8());
        exec("INSERT INTO Book (BookNo, BookName) VALUES ('B1', '詩經')");
        // C001 gets two classes, C002 one and C003 none; the master-detail case counts on these 2,
        // 1 and 0 lines.
        exec("INSERT INTO CustClsNo (CustNo, ClsNo) VALUES ('C001', 'A1')");
        exec("INSERT INTO CustClsNo (CustNo, ClsNo) VALUES ('C001', 'A2')");
        exec("INSERT INTO CustClsNo (CustNo, ClsNo) VALUES ('C002', 'B1')");
    }
    ~Fixture()
    {
        // The dataset connection goes first, then the second one; db is destroyed last as the
        // first-declared member.
        con.reset();
        other.reset();
    }

    // Runs raw SQL on the second connection and stops the run on failure, so neither seeding nor a
    // simulated change by another user can fail unnoticed.
    void exec(const QByteArray& sql)
    {
        QSqlQuery q(other->database());
        if (!q.exec(QString::fromUtf8(sql)))
            qFatal("%s: %s", sql.constData(), qPrintable(q.lastError().text()));
    }
    // Prepares, binds the values by position and runs the statement. Both a failed statement and
    // an empty result are fatal, so callers always receive the first column of the first row.
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(other->database());
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec() || !q.next())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.value(0);
    }
    // The column name is spliced into the text while the customer number is bound; the callers in
    // this file pass only fixed column names.
    QString customerText(const QString& custNo, const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Customer WHERE CustNo=?").arg(column), {custNo}).toString();
    }
    // Gives the number of rows the server really holds, used after dataset operations to check
    // whether a write reached the database.
    int count(const QString& table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    /// The customers as a writable dataset, ordered by number.
    std::unique_ptr<TDataSet> customers(const QString& name = QStringLiteral("CustomerDS"))
    {
        auto ds = std::make_unique<TDataSet>(*con, name);
        // The order by CustNo gives C001, C002 and C003 at indexes 0, 1 and 2, which the cases use
        // as positions.
        ds->setSql(QStringLiteral("select * from Customer order by CustNo"));
        // setTable names the table that posts write to; a dataset without one keeps edits on the
        // client, as editTextParsing shows.
        ds->setTable(QStringLiteral("Customer"));
        return ds;
    }
};

void backends()
{
    // Shared _data function that supplies the backend column each case reads with QFETCH.
    TestDb::addBackendRows();
}

} // namespace

// Each slot with a _data partner runs once per row that partner adds, usually once per backend;
// editTextParsing has none and runs once, on SQLite only.
class TestDataSet : public QObject
{
    Q_OBJECT
private slots:
    void fieldsByNameTypeAndText_data() { backends(); }
    void fieldsByNameTypeAndText();
    void navigationAndLocate_data() { backends(); }
    void navigationAndLocate();
    void insertReadsBackIdentityAndDefaults_data() { backends(); }
    void insertReadsBackIdentityAndDefaults();
    void emptyReferenceIsStoredAsNull_data() { backends(); }
    void emptyReferenceIsStoredAsNull();
    void updateWritesOnlyChangedColumns_data() { backends(); }
    void updateWritesOnlyChangedColumns();
    void updateOfChangedRuleColumnIsRefused_data() { backends(); }
    void updateOfChangedRuleColumnIsRefused();
    void keyChangeUpdatesByReadKey_data() { backends(); }
    void keyChangeUpdatesByReadKey();
    void pendingChangesAndUnchangedSave_data() { backends(); }
    void pendingChangesAndUnchangedSave();
    void handlersAbandonSilently_data();
    void handlersAbandonSilently();
    void abandonAfterPostKeepsRowUnsaved_data() { backends(); }
    void abandonAfterPostKeepsRowUnsaved();
    void postErrorKeepsRowOpen_data() { backends(); }
    void postErrorKeepsRowOpen();
    void beginHookAloneLeavesNoTransaction_data();
    void beginHookAloneLeavesNoTransaction();
    void writeTextsRunAgain_data() { backends(); }
    void writeTextsRunAgain();
    void deleteAndAbandonedAfterDelete_data() { backends(); }
    void deleteAndAbandonedAfterDelete();
    void readOnlyRefusesEveryWrite_data() { backends(); }
    void readOnlyRefusesEveryWrite();
    void joinedColumnsAreReadOnly_data() { backends(); }
    void joinedColumnsAreReadOnly();
    void entryChecksKeepPreviousValue_data() { backends(); }
    void entryChecksKeepPreviousValue();
    void editTextParsing();
    void masterDetailFollowsHeader_data() { backends(); }
    void masterDetailFollowsHeader();
    void parametersAreBoundNeverSpliced_data() { backends(); }
    void parametersAreBoundNeverSpliced();
    void clientSort_data() { backends(); }
    void clientSort();
    void requeryKeepsPosition_data() { backends(); }
    void requeryKeepsPosition();
    void movingWhileEditingSaves_data() { backends(); }
    void movingWhileEditingSaves();
    void disableControlsDefersSignals_data() { backends(); }
    void disableControlsDefersSignals();
    void rowsFromQueryAndLists_data() { backends(); }
    void rowsFromQueryAndLists();
    void refreshRecordRereadsOneRow_data() { backends(); }
    void refreshRecordRereadsOneRow();
    void readsStayPreparedAndSeeNewBranchColumns_data() { backends(); }
    void readsStayPreparedAndSeeNewBranchColumns();
    void dataSourceAutoEdit_data() { backends(); }
    void pagedReadMatchesFullRead_data() { backends(); }
    void pagedReadMatchesFullRead();
    void pagedEditing_data() { backends(); }
    void pagedEditing();
    void pagedFirstPageAlone_data() { backends(); }
    void pagedFirstPageAlone();
    void pagedRowsListedOnDemand_data();
    void pagedRowsListedOnDemand();
    void pagedFirstPageStaysAsShown_data() { backends(); }
    void pagedFirstPageStaysAsShown();
    void dataSourceAutoEdit();
    void chainedHooksRunInAttachOrder_data();
    void chainedHooksRunInAttachOrder();
};

void TestDataSet::chainedHooksRunInAttachOrder_data()
{
    // abortIn is the index of the rule that calls abort, or -1 for none; trace is the letters
    // appended by the rules that ran, in order.
    QTest::addColumn<int>("abortIn");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<bool>("saved");
    QTest::newRow("every_rule_runs") << -1 << "abc" << true;
    // An earlier rule that abandons the save keeps the later ones from running at all.
    QTest::newRow("first_rule_abandons") << 0 << "a" << false;
    // The last rule aborting still lets all three run, yet the save is dropped, so a late abort in
    // the chain still wins.
    QTest::newRow("last_rule_abandons") << 2 << "abc" << false;
}

void TestDataSet::chainedHooksRunInAttachOrder()
{
    QFETCH(int, abortIn);
    QFETCH(QString, trace);
    QFETCH(bool, saved);
    Fixture f(Backend::Sqlite);
    auto ds = f.customers();
    QString ran;
    // Three rules chained in turn, rule i appending the letter 'a' + i, so the run order shows up
    // as a, ab or abc.
    for (int i = 0; i < 3; ++i) {
        // The first rule meets an empty hook; the later ones must not replace it.
        TDataSet::chain(ds->beforePost, [&ran, i, abortIn](TDataSet&) {
            ran += QLatin1Char(char('a' + i));
            if (i == abortIn)
                TDataSet::abort();
        });
    }
    TDataSet::chain(ds->beforePost, nullptr); // nothing to add: the chain stays as it was
    QVERIFY(ds->open());
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("changed")));
    // post returns false when any rule aborts; the stored name checked below shows that the
    // abandoned save left the row untouched on the server.
    QCOMPARE(ds->post(), saved);
    QCOMPARE(ran, trace);
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")),
             saved ? QStringLiteral("changed") : QStringLiteral("甲書店"));
}

void TestDataSet::fieldsByNameTypeAndText()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    TField& hooked = ds->fieldByName(QStringLiteral("CUSTNAME")); // before open: hooks survive
    hooked.onGetText = [](const TField& fld, bool display) {
        return display ? QStringLiteral("[%1]").arg(fld.asString()) : fld.asString();
    };
    QVERIFY(ds->open());
    QCOMPARE(ds->state(), TDataSet::State::Browse);
    QCOMPARE(ds->recordCount(), 3);
    QCOMPARE(ds->recNo(), 0);
    // Lookup ignores letter case and returns the very TField obtained before open, so the
    // onGetText hook attached then is still in effect.
    QCOMPARE(&ds->fieldByName(QStringLiteral("custname")), &hooked);
    QCOMPARE(hooked.name(), QStringLiteral("CustName")); // the schema's spelling on both backends
    QCOMPARE(ds->field(0).name(), QStringLiteral("CustNo"));
    // displayText gives the bracketed form from onGetText while editText gives the bare value, so
    // the hook tells the two uses apart.
    QCOMPARE(hooked.displayText(), QStringLiteral("[甲書店]"));
    QCOMPARE(hooked.editText(), QStringLiteral("甲書店"));
    // The test expects size to report CustName's declared width, 70.
    QCOMPARE(hooked.size(), 70);

    const TField& disc = ds->fieldByName(QStringLiteral("DiscA"));
    QCOMPARE(disc.type(), ColType::Decimal);
    QCOMPARE(disc.asFloat(), 0.9);
    // A Decimal field's display text has four decimals: the stored 0.9 shows as 0.9000.
    QCOMPARE(disc.displayText(), QStringLiteral("0.9000"));
    const TField& lock = ds->fieldByName(QStringLiteral("clock"));
    QCOMPARE(lock.type(), ColType::Boolean);
    // CLock is stored as 0 but typed Boolean, so its value compares equal to QVariant(false)
    // rather than to an integer.
    QCOMPARE(lock.value(), QVariant(false));
    const TField& mdate = ds->fieldByName(QStringLiteral("MDate"));
    QCOMPARE(mdate.asDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // The display text of a date-time at midnight shows only the date, as year/month/day joined by
    // slashes.
    QCOMPARE(mdate.displayText(), QStringLiteral("2024/03/01"));
    // WDate was never given for C001, so the field reads null.
    QVERIFY(ds->fieldByName(QStringLiteral("WDate")).isNull());
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).isKey());

    // Aliases come back lower-case from PostgreSQL and are still found.
    TDataSet sums(*f.con, QStringLiteral("SumDS"));
    sums.setSql(QStringLiteral("select COUNT(*) as SumQty, MAX(CustName) as LastName from Customer"));
    QVERIFY(sums.open());
    QCOMPARE(sums.fieldByName(QStringLiteral("SumQty")).asInteger(), 3);
    QCOMPARE(sums.fieldByName(QStringLiteral("lastname")).asString(), QStringLiteral("甲書店"));
    // Access by column index gives the same aggregate as access by name.
    QCOMPARE(sums.field(0).asInteger(), 3);

    // A name the query lacks is a harmless null field.
    TField& missing = ds->fieldByName(QStringLiteral("NoSuchColumn"));
    // An unknown name yields a detached field instead of failing: it reads null and refuses
    // setValue even in Edit state, while findField returns null for such a name.
    QVERIFY(!missing.isAttached());
    QVERIFY(missing.isNull());
    QVERIFY(ds->edit());
    QVERIFY(!missing.setValue(1));
    QVERIFY(!ds->findField(QStringLiteral("AnotherMissing")));
}

void TestDataSet::navigationAndLocate()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    QVERIFY(ds->open());
    QStringList seen;
    // The loop ends when next moves past the last row; recNo then stays on the last index, 2, not
    // 3.
    for (ds->first(); !ds->eof(); ds->next())
        seen << ds->fieldByName(QStringLiteral("CustNo")).asString();
    QCOMPARE(seen, QStringList({"C001", "C002", "C003"}));
    QCOMPARE(ds->recNo(), 2);
    QVERIFY(ds->prior());
    QCOMPARE(ds->recNo(), 1);
    ds->first();
    QVERIFY(ds->bof());
    // prior on the first row returns false and leaves recNo at 0.
    QVERIFY(!ds->prior());
    QCOMPARE(ds->recNo(), 0);

    // The third argument makes the match ignore case, so ALPHA finds Alpha, customer C003.
    QVERIFY(ds->locate({QStringLiteral("custname")}, {QStringLiteral("ALPHA")}, true));
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C003"));
    // Without it the search is case-sensitive and fails, and the current row stays at index 2
    // where the previous locate left it.
    QVERIFY(!ds->locate({QStringLiteral("CustName")}, {QStringLiteral("ALPHA")}));
    QCOMPARE(ds->recNo(), 2);

    TDataSet empty(*f.con, QStringLiteral("EmptyDS"));
    // A false condition still yields columns: the dataset opens empty, is both bof and eof, has
    // recNo -1, reads fields as null and refuses edit because there is no row.
    empty.setSql(QStringLiteral("select * from Customer where 0=1"));
    QVERIFY(empty.open());
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.eof() && empty.bof());
    QCOMPARE(empty.recNo(), -1);
    QVERIFY(empty.fieldByName(QStringLiteral("CustNo")).isNull());
    QVERIFY(!empty.edit());
}

void TestDataSet::insertReadsBackIdentityAndDefaults()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    TDataSet stock(*f.con, QStringLiteral("BRStockDS"));
    // The false condition opens BRStock with its columns and no rows, ready only for appending.
    stock.setSql(QStringLiteral("select * from BRStock where 0=1"));
    QVERIFY(stock.setTable(QStringLiteral("BRStock")));
    QVERIFY(stock.open());
    // Two rows, one with a negative quantity, to check both are stored exactly as given.
    for (int qty : {5, -2}) {
        QVERIFY(stock.append());
        QVERIFY(stock.fieldByName(QStringLiteral("BookNo")).setValue(QStringLiteral("B1")));
        QVERIFY(stock.fieldByName(QStringLiteral("Qty")).setValue(qty));
        QVERIFY(stock.fieldByName(QStringLiteral("EDate")).setValue(QDateTime(QDate(2024, 5, 6), QTime(10, 0))));
        QVERIFY2(stock.post(), qPrintable(stock.lastError().text()));
    }
    QCOMPARE(stock.recordCount(), 2);
    // PNo is assigned by the server at each post and read back into the row, so both values are
    // positive and the second is larger.
    const qlonglong first = stock.value(0, QStringLiteral("PNo")).toLongLong();
    const qlonglong second = stock.value(1, QStringLiteral("PNo")).toLongLong();
    QVERIFY(first > 0);
    QVERIFY(second > first);
    QCOMPARE(f.scalar(QStringLiteral("SELECT Qty FROM BRStock WHERE PNo=?"), {second}).toInt(), -2);
    // Only the date part is compared, since the text form of the stored time can differ between
    // backends.
    QCOMPARE(f.scalar(QStringLiteral("SELECT EDate FROM BRStock WHERE PNo=?"), {first}).toString().left(10),
             QStringLiteral("2024-05-06"));

    auto cust = f.customers();
    QVERIFY(cust->open());
    // insert places the new row at the current position, index 0, and recordCount already counts
    // it, 3 + 1, before post.
    QVERIFY(cust->insert());
    QCOMPARE(cust->recNo(), 0);
    QCOMPARE(cust->recordCount(), 4);
    QVERIFY(cust->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("C000")));
    QVERIFY(cust->post());
    // Server defaults come back into the row.
    QCOMPARE(cust->fieldByName(QStringLiteral("DiscA")).asFloat(), 1.0);
    QCOMPARE(cust->fieldByName(QStringLiteral("CLock")).value(), QVariant(false));
    QCOMPARE(f.count(QStringLiteral("Customer")), 4);
}

void TestDataSet::emptyReferenceIsStoredAsNull()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    TDataSet books(*f.con, QStringLiteral("BookDS"));
    books.setSql(QStringLiteral("select * from Book order by BookNo"));
    QVERIFY(books.setTable(QStringLiteral("Book")));
    QVERIFY(books.open());
    QVERIFY(books.append());
    QVERIFY(books.fieldByName(QStringLiteral("BookNo")).setValue(QStringLiteral("B2")));
    // A supplier and a class left empty on the form are no supplier and no class.
    QVERIFY(books.fieldByName(QStringLiteral("VNo")).setEditText(QString()));
    // Text made only of blanks is treated like empty text, so the query below finds both VNo and
    // ClsNo null.
    QVERIFY(books.fieldByName(QStringLiteral("ClsNo")).setEditText(QStringLiteral("  ")));
    QVERIFY(books.fieldByName(QStringLiteral("BookName")).setEditText(QString()));
    QVERIFY2(books.post(), qPrintable(books.lastError().text()));
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM Book WHERE BookNo='B2' AND VNo IS NULL "
                                     "AND ClsNo IS NULL")).toInt(),
             1);
    // A class that does not exist is still refused by the reference.
    QVERIFY(books.edit());
    QVERIFY(books.fieldByName(QStringLiteral("ClsNo")).setEditText(QStringLiteral("NOPE")));
    // With ClsNo set to a code that is not in Clases the server refuses the write and post returns
    // false.
    QVERIFY(!books.post());
}

void TestDataSet::updateWritesOnlyChangedColumns()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    QVERIFY(ds->open());
    QVERIFY(ds->edit());
    // Another user changes a column this window only read.
    f.exec("UPDATE Customer SET Contact='陳' WHERE CustNo='C001'");
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("甲書局")));
    QVERIFY(ds->post());
    // lastStatement shows the update set only the one changed column and found the row by CustNo,
    // which is why the other user's Contact survives.
    QVERIFY(ds->lastStatement().startsWith(QStringLiteral("UPDATE Customer SET CustName=? WHERE CustNo=?")));
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")), QStringLiteral("甲書局"));
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("Contact")), QStringLiteral("陳"));
    QCOMPARE(ds->state(), TDataSet::State::Browse);
    // After a successful post, oldValue becomes the saved value, so the next edit is compared
    // against it.
    QCOMPARE(ds->fieldByName(QStringLiteral("CustName")).oldValue(), QVariant(QStringLiteral("甲書局")));
}

void TestDataSet::updateOfChangedRuleColumnIsRefused()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    // CLock becomes a rule column: the update requires its server value to equal the one read, so
    // another user's change to it turns the post into a conflict.
    ds->setRuleColumns({QStringLiteral("CLock")});
    int errors = 0;
    ds->onPostError = [&](TDataSet&) { ++errors; };
    QVERIFY(ds->open());
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("Remark")).setValue(QStringLiteral("mine")));
    f.exec("UPDATE Customer SET CLock=1 WHERE CustNo='C001'");
    // The refused post calls onPostError once, keeps Edit state and the typed Remark, and writes
    // nothing to the server.
    QVERIFY(!ds->post());
    QVERIFY(ds->isConflict());
    QCOMPARE(errors, 1);
    QCOMPARE(ds->state(), TDataSet::State::Edit);
    QCOMPARE(ds->fieldByName(QStringLiteral("Remark")).asString(), QStringLiteral("mine"));
    QVERIFY(f.customerText(QStringLiteral("C001"), QStringLiteral("Remark")).isEmpty());

    // After a re-read the same change goes through, with the new rule value in its WHERE.
    ds->cancel();
    // requery reads the changed CLock, so the second post carries the new value in its condition
    // and matches the row.
    QVERIFY(ds->requery());
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("Remark")).setValue(QStringLiteral("mine")));
    QVERIFY(ds->post());
    QVERIFY(!ds->isConflict());
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("Remark")), QStringLiteral("mine"));
}

void TestDataSet::keyChangeUpdatesByReadKey()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    QVERIFY(ds->open());
    QVERIFY(ds->moveTo(2));
    QVERIFY(ds->edit());
    // The key itself changes: the update must find the row by the number read, C003, and
    // isFieldChanged matches the name case-blind.
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("C009")));
    QVERIFY(ds->isFieldChanged(QStringLiteral("custno")));
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).oldValue(), QVariant(QStringLiteral("C003")));
    QVERIFY(ds->post());
    QCOMPARE(f.customerText(QStringLiteral("C009"), QStringLiteral("CustName")), QStringLiteral("Alpha"));
    // No row is left under the old number, so the key was changed in place rather than a copy
    // inserted.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE CustNo='C003'")).toInt(), 0);
}

void TestDataSet::pendingChangesAndUnchangedSave()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    int beforePosts = 0;
    ds->beforePost = [&](TDataSet&) { ++beforePosts; };
    QVERIFY(ds->open());
    QVERIFY(!ds->hasPendingChanges());
    QVERIFY(ds->edit());
    QVERIFY(!ds->hasPendingChanges());
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("other")));
    QVERIFY(ds->hasPendingChanges());
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("甲書店")));
    // hasPendingChanges compares against the values read, not against whether setValue was called.
    QVERIFY(!ds->hasPendingChanges()); // typed back to what was read
    f.exec("UPDATE Customer SET CustName='changed meanwhile' WHERE CustNo='C001'");
    // With no column differing from what was read, post writes nothing and skips beforePost, so
    // the other user's name stays on the server.
    QVERIFY(ds->post());
    QCOMPARE(beforePosts, 0);
    QCOMPARE(ds->state(), TDataSet::State::Browse);
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")),
             QStringLiteral("changed meanwhile"));

    QVERIFY(ds->insert());
    QVERIFY(ds->hasPendingChanges()); // a new row always is
    ds->cancel();
    // cancel drops the unsaved inserted row, taking recordCount from 4 back to 3.
    QCOMPARE(ds->recordCount(), 3);
}

void TestDataSet::handlersAbandonSilently_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("operation");
    for (const char* be : {"sqlite", "postgres"}) {
        // PostgreSQL rows are skipped when its server is unavailable, so only SQLite rows run
        // then.
        const Backend backend = QByteArray(be) == "sqlite" ? Backend::Sqlite : Backend::Postgres;
        if (backend == Backend::Postgres && !TestDb::postgresAvailable())
            continue;
        // beforePost appears twice, once for an edited row and once for a new row, since the two
        // leave different states behind.
        const std::pair<const char*, const char*> rows[] = {{"beforeInsert", "insert"},
                                                            {"beforeEdit", "edit"},
                                                            {"beforePost", "post-edit"},
                                                            {"beforePost", "post-insert"},
                                                            {"beforeDelete", "delete"}};
        // Row names such as sqlite_beforePost_post-edit join backend, event and operation.
        for (const auto& [event, op] : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1_%2_%3").arg(be, event, op)))
                << backend << QString::fromLatin1(event) << QString::fromLatin1(op);
    }
}

void TestDataSet::handlersAbandonSilently()
{
    QFETCH(Backend, backend);
    QFETCH(QString, event);
    QFETCH(QString, operation);
    Fixture f(backend);
    // Collects the messages raised while the case runs, so the case can check that abandoning
    // shows none.
    MessageRecorder messages;
    auto ds = f.customers();
    // The same Hook is put on exactly one event per row; abort inside it stops the operation
    // without an error.
    TDataSet::Hook abandon = [](TDataSet&) { TDataSet::abort(); };
    if (event == QLatin1String("beforeInsert"))
        ds->beforeInsert = abandon;
    else if (event == QLatin1String("beforeEdit"))
        ds->beforeEdit = abandon;
    else if (event == QLatin1String("beforePost"))
        ds->beforePost = abandon;
    else
        ds->beforeDelete = abandon;
    QVERIFY(ds->open());

    // State expected after the refusal: Browse, unless a refused post leaves the edited or new row
    // open.
    TDataSet::State expected = TDataSet::State::Browse;
    if (operation == QLatin1String("insert")) {
        QVERIFY(!ds->insert());
    } else if (operation == QLatin1String("edit")) {
        QVERIFY(!ds->edit());
    } else if (operation == QLatin1String("post-edit")) {
        QVERIFY(ds->edit());
        QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("x")));
        QVERIFY(!ds->post());
        expected = TDataSet::State::Edit;
    } else if (operation == QLatin1String("post-insert")) {
        QVERIFY(ds->append());
        QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("C100")));
        QVERIFY(!ds->post());
        expected = TDataSet::State::Insert;
        // The unsaved new row is still counted, 3 + 1, while its post is refused.
        QCOMPARE(ds->recordCount(), 4);
    } else {
        QVERIFY(!ds->remove());
    }
    QCOMPARE(ds->state(), expected);
    QVERIFY(messages.messages().isEmpty());
    // Nothing reached the server: still three customers, and C001's name as seeded.
    QCOMPARE(f.count(QStringLiteral("Customer")), 3);
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")), QStringLiteral("甲書店"));
}

void TestDataSet::abandonAfterPostKeepsRowUnsaved()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    // The rule's transaction: begun before the write, rolled back when the rule after it fails.
    bool failAfter = true;
    // beforePost opens a write transaction and abandons the save if it cannot.
    ds->beforePost = [&](TDataSet& d) {
        if (!d.connection().beginWrite())
            TDataSet::abort();
    };
    // While failAfter is set, afterPost rolls back the write just made and aborts, so post reports
    // failure although the statement ran.
    ds->afterPost = [&](TDataSet& d) {
        if (failAfter) {
            d.connection().rollback();
            TDataSet::abort();
        }
        d.connection().commit();
    };
    QVERIFY(ds->open());
    QVERIFY(ds->append());
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("C100")));
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("新客")));
    QVERIFY(!ds->post());
    QCOMPARE(ds->state(), TDataSet::State::Insert);
    QVERIFY(ds->fieldByName(QStringLiteral("DiscA")).isNull()); // read-back dropped with the save
    QCOMPARE(ds->fieldByName(QStringLiteral("CustName")).asString(), QStringLiteral("新客"));
    // The rollback leaves the server with the three seeded customers.
    QCOMPARE(f.count(QStringLiteral("Customer")), 3);

    failAfter = false;
    // The same open new row posts again once afterPost commits instead of aborting.
    QVERIFY(ds->post());
    QCOMPARE(f.customerText(QStringLiteral("C100"), QStringLiteral("CustName")), QStringLiteral("新客"));

    failAfter = true;
    QVERIFY(ds->first());
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("改名")));
    // An abandoned update keeps Edit state and the typed name, while oldValue still holds the name
    // read, so cancel restores it.
    QVERIFY(!ds->post());
    QCOMPARE(ds->state(), TDataSet::State::Edit);
    QVERIFY(ds->hasPendingChanges());
    QCOMPARE(ds->fieldByName(QStringLiteral("CustName")).oldValue(), QVariant(QStringLiteral("甲書店")));
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")), QStringLiteral("甲書店"));
    ds->cancel();
    QCOMPARE(ds->fieldByName(QStringLiteral("CustName")).asString(), QStringLiteral("甲書店"));
}

void TestDataSet::postErrorKeepsRowOpen()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    DbError seen;
    // DbError::from classifies the error of the failed write; here it is recognised as a duplicate
    // key.
    ds->onPostError = [&](TDataSet& d) { seen = DbError::from(d.lastError()); };
    QVERIFY(ds->open());
    QVERIFY(ds->append());
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("C002")));
    // C002 already exists, so the insert fails with a duplicate key.
    QVERIFY(!ds->post());
    QVERIFY(seen.isDuplicate());
    QCOMPARE(ds->state(), TDataSet::State::Insert);
    // The row stays in Insert state for correction, and a free number then posts, making four
    // customers.
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("C004")));
    QVERIFY(ds->post());
    QCOMPARE(f.count(QStringLiteral("Customer")), 4);
}

void TestDataSet::beginHookAloneLeavesNoTransaction_data()
{
    // Four operations per backend: insert, update, an insert that fails on a duplicate key, and
    // delete.
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("operation");
    QList<std::pair<const char*, Backend>> backends{{"sqlite", Backend::Sqlite}};
    if (TestDb::postgresAvailable())
        backends.append({"postgres", Backend::Postgres});
    for (const auto& [name, backend] : backends) {
        for (const char* operation : {"insert", "update", "failed_insert", "delete"})
            QTest::addRow("%s_%s", name, operation) << backend << QString::fromLatin1(operation);
    }
}

void TestDataSet::beginHookAloneLeavesNoTransaction()
{
    QFETCH(Backend, backend);
    QFETCH(QString, operation);
    Fixture f(backend);
    auto ds = f.customers();
    // Only the begin: no handler commits or rolls back.
    ds->beforePost = [](TDataSet& d) {
        if (!d.connection().beginWrite())
            TDataSet::abort();
    };
    // The same begin-only hook guards delete too.
    ds->beforeDelete = ds->beforePost;
    QVERIFY(ds->open());
    bool done = false;
    if (operation == QLatin1String("delete")) {
        QVERIFY(ds->first());
        // The delete is abandoned: the row stays current and the count stays 3.
        done = ds->remove();
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C001"));
    } else if (operation == QLatin1String("update")) {
        QVERIFY(ds->first());
        QVERIFY(ds->edit());
        QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("改名")));
        done = ds->post();
        QCOMPARE(ds->state(), TDataSet::State::Edit);
    } else {
        QVERIFY(ds->append());
        const bool fails = operation == QLatin1String("failed_insert");
        QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(fails ? QStringLiteral("C002") : QStringLiteral("C100")));
        done = ds->post();
        QCOMPARE(ds->state(), TDataSet::State::Insert);
    }
    // None of the four operations counts as done, no transaction is left open on the connection
    // and nothing was written.
    QVERIFY(!done);
    QVERIFY(!f.con->inTransaction());
    QCOMPARE(f.count(QStringLiteral("Customer")), 3);
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")), QStringLiteral("甲書店"));

    // A transaction the caller holds is the caller's to end.
    ds->cancel();
    // Only the post hook is dropped; beforeDelete keeps its own copy of the begin hook.
    ds->beforePost = nullptr;
    QVERIFY(f.con->beginWrite());
    QVERIFY(ds->first());
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("改名")));
    // With the caller's transaction already open, post succeeds and leaves it open; only the
    // caller's commit makes the new name visible to the other connection.
    QVERIFY(ds->post());
    QVERIFY(f.con->inTransaction());
    QVERIFY(f.con->commit());
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")), QStringLiteral("改名"));
}

void TestDataSet::writeTextsRunAgain()
{
    QFETCH(Backend, backend);
    Fixture f(backend);

    // A failed insert rolled back by its rule, then the same text again in a new transaction.
    auto ds = f.customers();
    ds->beforePost = [](TDataSet& d) {
        if (!d.connection().beginWrite())
            TDataSet::abort();
    };
    // Success commits the transaction begun in beforePost; onPostError rolls it back, so a failed
    // insert leaves no transaction behind.
    ds->afterPost = [](TDataSet& d) { d.connection().commit(); };
    ds->onPostError = [](TDataSet& d) { d.connection().rollback(); };
    QVERIFY(ds->open());
    QVERIFY(ds->append());
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("C002")));
    QVERIFY(!ds->post());
    QVERIFY(DbError::from(ds->lastError()).isDuplicate());
    // Retried on the same open row with a free number; the post now succeeds.
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("C004")));
    QVERIFY2(ds->post(), qPrintable(ds->lastError().text()));
    // The retry reads back the server default for DiscA, 1.0.
    QCOMPARE(ds->fieldByName(QStringLiteral("DiscA")).asFloat(), 1.0);
    // One update text for two rows, the first refused by a rule column changed meanwhile.
    ds->setRuleColumns({QStringLiteral("Contact")});
    QVERIFY(ds->locate({QStringLiteral("CustNo")}, {QStringLiteral("C001")}));
    // Contact is now a rule column and changes under C001 after the read, so the condition built
    // from the value read no longer matches.
    f.exec("UPDATE Customer SET Contact='陳' WHERE CustNo='C001'");
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("甲")));
    QVERIFY(!ds->post());
    QVERIFY(ds->isConflict());
    ds->cancel();
    QVERIFY(ds->locate({QStringLiteral("CustNo")}, {QStringLiteral("C002")}));
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("乙")));
    // C002's post succeeds with the same update text, and C001 still keeps its seeded name.
    QVERIFY2(ds->post(), qPrintable(ds->lastError().text()));
    QCOMPARE(f.customerText(QStringLiteral("C002"), QStringLiteral("CustName")), QStringLiteral("乙"));
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")), QStringLiteral("甲書店"));

    // A handler saving another row of the same table through the same insert: each row keeps
    // the number the server gave it.
    TDataSet first(*f.con, QStringLiteral("FirstDS"));
    TDataSet second(*f.con, QStringLiteral("SecondDS"));
    // Appends a BRStock row for book B1 with the given quantity; it returns false at the first
    // step that fails.
    const auto fill = [](TDataSet& d, int qty) {
        return d.append() && d.fieldByName(QStringLiteral("BookNo")).setValue(QStringLiteral("B1"))
               && d.fieldByName(QStringLiteral("Qty")).setValue(qty)
               && d.fieldByName(QStringLiteral("EDate")).setValue(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    };
    for (TDataSet* d : {&first, &second}) {
        d->setSql(QStringLiteral("select * from BRStock where 0=1"));
        QVERIFY(d->setTable(QStringLiteral("BRStock")));
        QVERIFY(d->open());
    }
    bool nestedSaved = false;
    // The nested save runs inside first's afterPost, so second's insert executes while first's
    // post is still finishing.
    first.afterPost = [&](TDataSet&) { nestedSaved = fill(second, 7) && second.post(); };
    QVERIFY(fill(first, 3));
    QVERIFY2(first.post(), qPrintable(first.lastError().text()));
    QVERIFY(nestedSaved);
    const QVariant firstNo = first.fieldByName(QStringLiteral("PNo")).value();
    const QVariant secondNo = second.fieldByName(QStringLiteral("PNo")).value();
    // Distinct PNo values holding quantities 3 and 7 show that each dataset read back its own
    // server-assigned number.
    QVERIFY(firstNo != secondNo);
    QCOMPARE(f.scalar(QStringLiteral("SELECT Qty FROM BRStock WHERE PNo=?"), {firstNo}).toInt(), 3);
    QCOMPARE(f.scalar(QStringLiteral("SELECT Qty FROM BRStock WHERE PNo=?"), {secondNo}).toInt(), 7);
}

void TestDataSet::deleteAndAbandonedAfterDelete()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    bool undo = false;
    // Each delete begins a transaction; afterDelete commits it, or, when undo is set, rolls it
    // back and aborts.
    ds->beforeDelete = [&](TDataSet& d) { d.connection().beginWrite(); };
    ds->afterDelete = [&](TDataSet& d) {
        if (undo) {
            d.connection().rollback();
            TDataSet::abort();
        }
        d.connection().commit();
    };
    QVERIFY(ds->open());
    // Deleting index 1, C002, leaves C003 current at the same index.
    QVERIFY(ds->moveTo(1));
    QVERIFY(ds->remove());
    QCOMPARE(ds->recordCount(), 2);
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C003"));
    QCOMPARE(f.count(QStringLiteral("Customer")), 2);

    undo = true;
    // The abandoned delete keeps C003 at index 1 in the dataset and on the server.
    QVERIFY(!ds->remove());
    QCOMPARE(ds->recordCount(), 2);
    QCOMPARE(ds->recNo(), 1);
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C003"));
    QCOMPARE(f.count(QStringLiteral("Customer")), 2);
}

void TestDataSet::readOnlyRefusesEveryWrite()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    int events = 0;
    // One counter on the insert, edit and delete hooks; only the first edit, made before read-only
    // is switched on, fires it.
    ds->beforeInsert = ds->beforeEdit = ds->beforeDelete = [&](TDataSet&) { ++events; };
    QVERIFY(ds->open());
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("pending")));
    ds->setReadOnly(true); // switched at run time: the pending edit is dropped
    QCOMPARE(ds->state(), TDataSet::State::Browse);
    QVERIFY(!ds->insert());
    QVERIFY(!ds->append());
    QVERIFY(!ds->edit());
    QVERIFY(!ds->remove());
    QVERIFY(!ds->fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("x")));
    // events stays 1: while read-only, refused operations never reach their hooks.
    QCOMPARE(events, 1);
    QCOMPARE(ds->recordCount(), 3);
    QCOMPARE(f.count(QStringLiteral("Customer")), 3);
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")), QStringLiteral("甲書店"));
    // A data source over a read-only dataset reports it cannot modify and refuses field values.
    TDataSource src(ds.get());
    QVERIFY(!src.canModify());
    QVERIFY(!src.setFieldValue(QStringLiteral("CustName"), QStringLiteral("x")));

    ds->setReadOnly(false);
    // Clearing read-only permits editing again.
    QVERIFY(ds->edit());
}

void TestDataSet::joinedColumnsAreReadOnly()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    TDataSet ds(*f.con, QStringLiteral("ClsDS"));
    // Columns from the joined Customer table, including the alias Owner, are not written back;
    // only CustClsNo's own columns are.
    ds.setSql(QStringLiteral("select CustClsNo.*, Customer.CustName, Customer.CustNo as Owner "
                             "from CustClsNo left outer join Customer on (CustClsNo.CustNo=Customer.CustNo) "
                             "where CustClsNo.CustNo=:CustNo order by ClsNo"));
    ds.setTable(QStringLiteral("CustClsNo"));
    // Parameter names match without regard to case, so custno fills :CustNo.
    ds.setParam(QStringLiteral("custno"), QStringLiteral("C001"));
    QVERIFY(ds.open());
    QCOMPARE(ds.recordCount(), 2);
    QVERIFY(ds.edit());
    QVERIFY(!ds.fieldByName(QStringLiteral("CustName")).isWritable());
    QVERIFY(!ds.fieldByName(QStringLiteral("CustName")).setValue(QStringLiteral("x")));
    QVERIFY(!ds.fieldByName(QStringLiteral("Owner")).setValue(QStringLiteral("C002")));
    // ClsNo belongs to CustClsNo, so changing the first line, C001 with A1 in ClsNo order, to A9
    // is posted.
    QVERIFY(ds.fieldByName(QStringLiteral("ClsNo")).setValue(QStringLiteral("A9")));
    QVERIFY(ds.post());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM CustClsNo WHERE ClsNo='A9'")).toInt(), 1);
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("CustName")), QStringLiteral("甲書店"));
}

void TestDataSet::entryChecksKeepPreviousValue()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    MessageRecorder messages;
    auto ds = f.customers();
    TField& contact = ds->fieldByName(QStringLiteral("Contact"));
    // onValidate can reject with false, stop silently with abort, or rewrite the value; here it
    // trims blanks before the value is stored.
    contact.onValidate = [](TField&, QVariant& v) {
        if (v.toString() == QLatin1String("bad"))
            return false;
        if (v.toString() == QLatin1String("abort"))
            TDataSet::abort();
        v = v.toString().trimmed();
        return true;
    };
    QStringList changes;
    // onChange fires only for accepted values, so the list holds just the trimmed name.
    contact.onChange = [&](TField& fld) { changes << fld.asString(); };
    QVERIFY(ds->open());
    QVERIFY(ds->edit());
    QVERIFY(!contact.setValue(QStringLiteral("bad")));
    QVERIFY(!contact.setValue(QStringLiteral("abort")));
    // Both refusals keep the value that was read.
    QCOMPARE(contact.asString(), QStringLiteral("王"));
    QVERIFY(contact.setValue(QStringLiteral("  趙 ")));
    QCOMPARE(contact.asString(), QStringLiteral("趙"));
    QCOMPARE(changes, QStringList{QStringLiteral("趙")});
    QVERIFY(messages.messages().isEmpty());

    // Too long a text is refused with a message, never cut.
    TField& custNo = ds->fieldByName(QStringLiteral("CustNo"));
    // Eleven characters exceed CustNo's width, so the value is refused with one error message and
    // C001 stays.
    QVERIFY(!custNo.setValue(QStringLiteral("C0123456789")));
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(custNo.asString(), QStringLiteral("C001"));
    QVERIFY(custNo.setValue(QStringLiteral("客戶一二三四五六七八"))); // ten characters fit
}

void TestDataSet::editTextParsing()
{
    // SQLite only; the rows are loaded from lists, not read from a query.
    auto db = TestDb::sqlite();
    QVERIFY(db->createSchema());
    Connection con(QStringLiteral("ds-text"));
    con.configure(db->settings());
    TDataSet ds(con, QStringLiteral("TextDS"));
    // loadRows takes column names and rows of values; the test expects EDate typed DateTime
    // although its value is an empty string.
    QVERIFY(ds.loadRows({QStringLiteral("PNo"), QStringLiteral("EDate"), QStringLiteral("FPrice"),
                         QStringLiteral("EKind")},
                        {{1, QString(), 1.5, 0}}));
    QCOMPARE(ds.fieldByName(QStringLiteral("EDate")).type(), ColType::DateTime);
    QVERIFY(ds.edit());
    TField& date = ds.fieldByName(QStringLiteral("EDate"));
    QVERIFY(date.setEditText(QStringLiteral("2024/02/29")));
    QCOMPARE(date.asDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // A day that does not exist is refused and the previous text stays.
    QVERIFY(!date.setEditText(QStringLiteral("2023/02/29")));
    QCOMPARE(date.editText(), QStringLiteral("2024/02/29"));
    // A blank text clears the field to null.
    QVERIFY(date.setEditText(QStringLiteral(" ")));
    QVERIFY(date.isNull());
    TField& price = ds.fieldByName(QStringLiteral("FPrice"));
    // Text with trailing letters is refused and the value stays 1.5; surrounding blanks are
    // trimmed before parsing.
    QVERIFY(!price.setEditText(QStringLiteral("12x")));
    QCOMPARE(price.asFloat(), 1.5);
    QVERIFY(price.setEditText(QStringLiteral(" 12.25 ")));
    QCOMPARE(price.displayText(), QStringLiteral("12.25"));
    QVERIFY(price.setEditText(QString()));
    QVERIFY(price.isNull());
    TField& kind = ds.fieldByName(QStringLiteral("EKind"));
    // For EKind, loaded as 0, the text 1 sets true.
    QVERIFY(kind.setEditText(QStringLiteral("1")));
    QVERIFY(kind.asBoolean());
    QVERIFY(ds.post()); // no table: kept on the client
    // Access by row and name is case-blind, and the posted change stays in row 0.
    QCOMPARE(ds.value(0, QStringLiteral("ekind")), QVariant(true));
}

void TestDataSet::masterDetailFollowsHeader()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto master = f.customers();
    TDataSet detail(*f.con, QStringLiteral("ClsDS"));
    // :CUSTNO is filled from the master's current row.
    detail.setSql(QStringLiteral("select * from CustClsNo where CustNo=:CUSTNO order by ClsNo"));
    detail.setTable(QStringLiteral("CustClsNo"));
    // Links the detail to the header, so moving the header reads the lines again.
    detail.setMaster(master.get());
    QVERIFY(master->open());
    QVERIFY(detail.open());
    // C001 has two classes, C002 one, B1, and C003 none.
    QCOMPARE(detail.recordCount(), 2);
    QVERIFY(master->next());
    QCOMPARE(detail.recordCount(), 1);
    QCOMPARE(detail.fieldByName(QStringLiteral("ClsNo")).asString(), QStringLiteral("B1"));
    QVERIFY(master->next());
    QVERIFY(detail.isEmpty());

    // A new line takes its header's key.
    QVERIFY(detail.append());
    QCOMPARE(detail.fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C003"));
    QVERIFY(detail.fieldByName(QStringLiteral("ClsNo")).setValue(QStringLiteral("Z1")));
    QVERIFY(detail.post());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM CustClsNo WHERE CustNo='C003'")).toInt(), 1);

    // A loop over the headers re-reads the lines once, at the end.
    int reads = 0;
    detail.afterOpen = [&](TDataSet&) { ++reads; };
    // With controls disabled the header walks every row without reopening the detail; afterOpen
    // counts the re-reads.
    master->disableControls();
    for (master->first(); !master->eof(); master->next()) {
    }
    QCOMPARE(reads, 0);
    master->first();
    // Enabling again reads the detail for the current header, C001, giving its two lines.
    master->enableControls();
    QVERIFY(reads >= 1);
    QCOMPARE(detail.recordCount(), 2);

    // A header not saved yet has no key, so no lines: its details are not read.
    TDataSet any(*f.con, QStringLiteral("AnyDS"));
    // coalesce makes a null parameter match every row, so an empty result shows the read was
    // skipped, not run with null.
    any.setSql(QStringLiteral("select * from CustClsNo where CustNo=coalesce(:CustNo, CustNo)"));
    any.setMaster(master.get());
    QVERIFY(any.open());
    // Opened while the header is on C001, so two lines.
    QCOMPARE(any.recordCount(), 2);
    QVERIFY(master->append());
    QVERIFY(any.isActive());
    QVERIFY(any.isEmpty());
    // The detail stays open with its columns but no rows.
    QVERIFY(any.fieldByName(QStringLiteral("ClsNo")).isAttached());
    master->cancel();
    QCOMPARE(master->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C003"));
    // After cancel the header is C003, which now has the Z1 line added above.
    QCOMPARE(any.recordCount(), 1); // read again for the stored header

    // A detail that was never opened stays closed.
    TDataSet idle(*f.con, QStringLiteral("IdleDS"));
    idle.setSql(QStringLiteral("select * from CustClsNo where CustNo=:CustNo"));
    idle.setMaster(master.get());
    master->next();
    QVERIFY(!idle.isActive());
    master->close();
    // Closing the header leaves the detail with no rows.
    QCOMPARE(detail.recordCount(), 0);
}

void TestDataSet::parametersAreBoundNeverSpliced()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    TDataSet ds(*f.con, QStringLiteral("SearchDS"));
    // A colon inside a literal and a cast are not parameters; one name may repeat in any case.
    ds.setSql(QStringLiteral("select CustNo, 'a:b' as Lit from Customer "
                             "where (CustName = :Name or Contact = :NAME) and CustNo <> 'x:y' order by CustNo"));
    // paramNames lists each spelling as it occurs in the text, leaving out the colons inside
    // literals.
    QCOMPARE(ds.paramNames(), QStringList({QStringLiteral("Name"), QStringLiteral("NAME")}));
    // Values with quotes and statement separators are bound as data: they match no name or contact
    // and delete nothing.
    for (const QString& evil : {QStringLiteral("x' or '1'='1"), QStringLiteral("'; DELETE FROM Customer; --")}) {
        ds.setParam(QStringLiteral("name"), evil);
        QVERIFY(ds.requery());
        QVERIFY(ds.isEmpty());
    }
    ds.setParam(QStringLiteral("name"), QStringLiteral("李"));
    QVERIFY(ds.requery());
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("lit")).asString(), QStringLiteral("a:b"));
    // Still three customers after both searches.
    QCOMPARE(f.count(QStringLiteral("Customer")), 3);
}

void TestDataSet::clientSort()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    f.exec("INSERT INTO Customer (CustNo) VALUES ('C004')"); // no name: sorts first
    auto ds = f.customers();
    QVERIFY(ds->open());
    // C002 is made current to check that sorting keeps it.
    QVERIFY(ds->locate({QStringLiteral("CustNo")}, {QStringLiteral("C002")}));
    auto order = [&] {
        QStringList names;
        for (int r = 0; r < ds->recordCount(); ++r)
            names << ds->value(r, QStringLiteral("CustNo")).toString();
        return names;
    };
    // Sort text is column names with ASC or DESC, case-blind; ascending puts C004's null name
    // first, then Alpha, beta and the Chinese name.
    QVERIFY(ds->setSort(QStringLiteral("custname asc")));
    QCOMPARE(order(), QStringList({"C004", "C003", "C002", "C001"}));
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C002")); // still current
    QVERIFY(ds->setSort(QStringLiteral("CustName DESC")));
    QCOMPARE(order(), QStringList({"C001", "C002", "C003", "C004"}));
    // C002, C003 and C004 share the default DiscA 1.0 above C001's 0.9, and the ties fall to
    // CustNo DESC.
    QVERIFY(ds->setSort(QStringLiteral("DiscA DESC, CustNo DESC")));
    QCOMPARE(order(), QStringList({"C004", "C003", "C002", "C001"}));
    // An unknown column or direction is refused and the previous sort text is kept.
    QVERIFY(!ds->setSort(QStringLiteral("Nope ASC")));
    QVERIFY(!ds->setSort(QStringLiteral("CustNo SIDEWAYS")));
    QCOMPARE(ds->sort(), QStringLiteral("DiscA DESC, CustNo DESC"));
    // C000 with DiscA 2 tops the kept sort after requery.
    f.exec("INSERT INTO Customer (CustNo, DiscA) VALUES ('C000', 2)");
    QVERIFY(ds->requery()); // the sort holds across a re-read
    QCOMPARE(order(), QStringList({"C000", "C004", "C003", "C002", "C001"}));
    // Clearing the sort returns, after requery, to the query's own order by CustNo.
    QVERIFY(ds->setSort(QString()));
    QVERIFY(ds->requery());
    QCOMPARE(order(), QStringList({"C000", "C001", "C002", "C003", "C004"}));
}

void TestDataSet::requeryKeepsPosition()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    QVERIFY(ds->open());
    QVERIFY(ds->moveTo(1));
    // C000 sorts before C002, so after requery C002 is at index 2: the position follows the row,
    // not the index.
    f.exec("INSERT INTO Customer (CustNo) VALUES ('C000')");
    QVERIFY(ds->requery());
    QCOMPARE(ds->recNo(), 2);
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C002"));
    // With C002 gone, requery keeps index 2, now held by C003.
    f.exec("DELETE FROM Customer WHERE CustNo='C002'");
    QVERIFY(ds->requery());
    QCOMPARE(ds->recNo(), 2); // gone: the same place
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C003"));
}

void TestDataSet::movingWhileEditingSaves()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    bool refuse = false;
    ds->beforePost = [&](TDataSet&) {
        if (refuse)
            TDataSet::abort();
    };
    QVERIFY(ds->open());
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("Contact")).setValue(QStringLiteral("林")));
    // Moving while a change is pending posts it first; next succeeds only after the save.
    QVERIFY(ds->next());
    QCOMPARE(ds->state(), TDataSet::State::Browse);
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("Contact")), QStringLiteral("林"));

    refuse = true;
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("Contact")).setValue(QStringLiteral("周")));
    QVERIFY(!ds->next()); // the save was refused: stay on the row, still editing
    QCOMPARE(ds->recNo(), 1);
    QCOMPARE(ds->state(), TDataSet::State::Edit);
    ds->cancel();
    QVERIFY(ds->edit()); // nothing changed: moving just leaves
    QVERIFY(ds->next());
    QCOMPARE(ds->state(), TDataSet::State::Browse);
}

void TestDataSet::disableControlsDefersSignals()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    QVERIFY(ds->open());
    QSignalSpy moves(ds.get(), &TDataSet::currentChanged);
    QSignalSpy resets(ds.get(), &TDataSet::rowsReset);
    int scrolls = 0;
    ds->afterScroll = [&](TDataSet&) { ++scrolls; };
    // Two disables need two enables; signals and afterScroll are held until the count returns to
    // zero.
    ds->disableControls();
    ds->disableControls();
    double total = 0;
    for (ds->first(); !ds->eof(); ds->next())
        total += ds->fieldByName(QStringLiteral("DiscA")).asFloat();
    ds->enableControls();
    // After the first enable the count is still one, so no move has been signalled.
    QCOMPARE(moves.count(), 0);
    // 0.9 + 1.0 + 1.0 = 2.9 from the three customers' DiscA.
    QCOMPARE(total, 2.9);
    ds->enableControls();
    // The balanced enable emits one currentChanged, one rowsReset and one afterScroll for the
    // whole loop.
    QCOMPARE(moves.count(), 1);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(scrolls, 1);
    QVERIFY(!ds->controlsDisabled());
    ds->enableControls(); // unbalanced: ignored
    QCOMPARE(moves.count(), 1);
}

void TestDataSet::rowsFromQueryAndLists()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    QSqlQuery q(f.con->database());
    VERIFY_SQL(q, q.exec(QStringLiteral("select CustNo, CustName, DiscA as Rate from Customer order by CustNo")));
    TDataSet ds(*f.con, QStringLiteral("ChBookDS"));
    // loadFromQuery copies the rows of an executed query; the alias Rate is found as RATE.
    QVERIFY(ds.loadFromQuery(q));
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.fieldByName(QStringLiteral("RATE")).asFloat(), 0.9);
    // CustNo keeps the schema's spelling on both backends.
    QCOMPARE(ds.fieldByName(QStringLiteral("custno")).name(), QStringLiteral("CustNo"));

    TDataSet second(*f.con, QStringLiteral("Second"));
    QVERIFY(second.loadRows({QStringLiteral("BookNo"), QStringLiteral("SumQty")},
                            {{QStringLiteral("B1"), 3}, {QStringLiteral("B2"), 5}}));
    QCOMPARE(second.recordCount(), 2);
    // SumQty DESC puts B2 at index 0, while the current row stays B1, now at index 1.
    QVERIFY(second.setSort(QStringLiteral("SumQty DESC")));
    QCOMPARE(second.fieldByName(QStringLiteral("bookno")).asString(), QStringLiteral("B1"));
    QCOMPARE(second.value(0, QStringLiteral("BookNo")).toString(), QStringLiteral("B2"));
    second.setReadOnly(true);
    QVERIFY(!second.edit());

    // Loaded again with the same columns, and then with others: each load names its own fields.
    QVERIFY(second.loadRows({QStringLiteral("BookNo"), QStringLiteral("SumQty")}, {{QStringLiteral("B3"), 7}}));
    QCOMPARE(second.fieldByName(QStringLiteral("SumQty")).asInteger(), 7);
    QVERIFY(second.loadRows({QStringLiteral("SumQty"), QStringLiteral("BookName")}, {{9, QStringLiteral("書")}}));
    QCOMPARE(second.fieldNames(), QStringList({QStringLiteral("SumQty"), QStringLiteral("BookName")}));
    QCOMPARE(second.fieldByName(QStringLiteral("SumQty")).asInteger(), 9);
    QCOMPARE(second.fieldByName(QStringLiteral("BookName")).asString(), QStringLiteral("書"));
    // BookNo from the earlier load is no longer attached after a load without it.
    QVERIFY(!second.fieldByName(QStringLiteral("BookNo")).isAttached());
}

void TestDataSet::refreshRecordRereadsOneRow()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    TDataSet ds(*f.con, QStringLiteral("ClsDS"));
    ds.setSql(QStringLiteral("select CustClsNo.*, Customer.CustName from CustClsNo left outer join "
                             "Customer on (CustClsNo.CustNo=Customer.CustNo) order by CustClsNo.CustNo, ClsNo"));
    ds.setTable(QStringLiteral("CustClsNo"));
    QVERIFY(ds.open());
    f.exec("UPDATE Customer SET CustName='renamed' WHERE CustNo='C001'");
    // refreshRecord runs the given statement with positional values and copies its one row into
    // the current row only.
    QVERIFY(ds.refreshRecord(QStringLiteral("select CustClsNo.*, Customer.CustName from CustClsNo left outer "
                                            "join Customer on (CustClsNo.CustNo=Customer.CustNo) "
                                            "where CustClsNo.CustNo=? and ClsNo=?"),
                             {QStringLiteral("C001"), QStringLiteral("A1")}));
    QCOMPARE(ds.fieldByName(QStringLiteral("CustName")).asString(), QStringLiteral("renamed"));
    QCOMPARE(ds.value(1, QStringLiteral("CustName")).toString(), QStringLiteral("甲書店")); // only that row

    // The same text again, for another row: every column still lands in its own field.
    f.exec("UPDATE Customer SET CustName='beta 2' WHERE CustNo='C002'");
    // The last row is C002 with B1.
    QVERIFY(ds.last());
    QVERIFY2(ds.refreshRecord(QStringLiteral("select CustClsNo.*, Customer.CustName from CustClsNo left outer "
                                             "join Customer on (CustClsNo.CustNo=Customer.CustNo) "
                                             "where CustClsNo.CustNo=? and ClsNo=?"),
                              {QStringLiteral("C002"), QStringLiteral("B1")}),
             qPrintable(ds.lastError().text()));
    QCOMPARE(ds.fieldByName(QStringLiteral("CustName")).asString(), QStringLiteral("beta 2"));
    QCOMPARE(ds.fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C002"));
    QCOMPARE(ds.fieldByName(QStringLiteral("ClsNo")).asString(), QStringLiteral("B1"));
    QCOMPARE(ds.value(0, QStringLiteral("CustName")).toString(), QStringLiteral("renamed"));
    // A key that finds no row leaves the row as it was.
    QVERIFY(!ds.refreshRecord(QStringLiteral("select CustClsNo.*, Customer.CustName from CustClsNo left outer "
                                             "join Customer on (CustClsNo.CustNo=Customer.CustNo) "
                                             "where CustClsNo.CustNo=? and ClsNo=?"),
                              {QStringLiteral("C009"), QStringLiteral("B1")}));
    QCOMPARE(ds.fieldByName(QStringLiteral("CustName")).asString(), QStringLiteral("beta 2"));
}

void TestDataSet::readsStayPreparedAndSeeNewBranchColumns()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    // Opened again and again with other values (a jump to one document after another): the
    // first run names the columns, one statement is kept from then on, and each open has its own
    // row with every column.
    TDataSet ds(*f.con, QStringLiteral("CustByKey"));
    ds.setSql(QStringLiteral("select * from Customer\r\nwhere CustNo=:CustNo"));
    ds.setTable(QStringLiteral("Customer"));
    // Sampled before the loop, so the list counts only statements kept by this dataset's opens.
    const int keptBefore = f.con->preparedCount();
    QList<int> kept;
    for (const char* no : {"C001", "C002", "C003", "C001"}) {
        ds.close();
        ds.setParam(QStringLiteral("CustNo"), QLatin1String(no));
        QVERIFY2(ds.open(), qPrintable(ds.lastError().text()));
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName(QStringLiteral("CustNo")).asString(), QLatin1String(no));
        kept << f.con->preparedCount() - keptBefore;
    }
    // 0 after the first open and 1 from then on: later opens reuse one prepared statement.
    QCOMPARE(kept, QList<int>({0, 1, 1, 1}));
    QCOMPARE(ds.fieldByName(QStringLiteral("CustName")).asString(), QStringLiteral("甲書店"));
    QVERIFY(ds.fieldByName(QStringLiteral("DiscA")).isAttached());
    // The joined form keeps its read too; a saved row still writes by its key.
    QVERIFY(ds.edit());
    QVERIFY(ds.fieldByName(QStringLiteral("Contact")).setValue(QStringLiteral("陳")));
    QVERIFY2(ds.post(), qPrintable(ds.lastError().text()));
    QCOMPARE(f.scalar(QStringLiteral("SELECT Contact FROM Customer WHERE CustNo='C001'")).toString(),
             QStringLiteral("陳"));

    // Every column of Book: a branch added while the program runs shows at the next read.
    TDataSet books(*f.con, QStringLiteral("BookByKey"));
    books.setSql(QStringLiteral("select * from Book where BookNo=:BookNo"));
    books.setTable(QStringLiteral("Book"));
    books.setParam(QStringLiteral("BookNo"), QStringLiteral("B1"));
    QVERIFY(books.open());
    QVERIFY(!books.findField(QStringLiteral("StockC7")));
    QString error;
    // addBranch adds a StockC7 column to Book while the dataset is open.
    QVERIFY2(Schema::addBranch(*f.con, QStringLiteral("C7"), QStringLiteral("七分店"), nullptr, &error),
             qPrintable(error));
    // requery reads select * again and finds the new column, so a kept read must not keep the old
    // column list.
    QVERIFY2(books.requery(), qPrintable(books.lastError().text()));
    QVERIFY(books.findField(QStringLiteral("StockC7")) && books.findField(QStringLiteral("StockC7"))->isAttached());
    QCOMPARE(books.fieldByName(QStringLiteral("BookName")).asString(), QStringLiteral("詩經"));
}

void TestDataSet::dataSourceAutoEdit()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    auto ds = f.customers();
    QVERIFY(ds->open());
    TDataSource src(ds.get());
    QSignalSpy changed(&src, &TDataSource::dataChanged);
    QSignalSpy states(&src, &TDataSource::stateChanged);
    // With autoEdit off, setFieldText on a browsed row is refused; with it on, the source first
    // puts the dataset into Edit.
    src.setAutoEdit(false);
    QVERIFY(!src.canModify());
    QVERIFY(!src.setFieldText(QStringLiteral("Contact"), QStringLiteral("x")));
    QCOMPARE(ds->state(), TDataSet::State::Browse);
    src.setAutoEdit(true);
    QVERIFY(src.canModify());
    QVERIFY(src.setFieldText(QStringLiteral("Contact"), QStringLiteral("x")));
    QCOMPARE(ds->state(), TDataSet::State::Edit);
    // Exactly one stateChanged for the move into Edit; dataChanged's last emission carries the
    // Contact field.
    QCOMPARE(states.count(), 1);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().at(0).value<TField*>(), &ds->fieldByName(QStringLiteral("Contact")));
    QVERIFY(ds->post());
    QCOMPARE(f.customerText(QStringLiteral("C001"), QStringLiteral("Contact")), QStringLiteral("x"));
}

namespace {

/// 250 more customers whose names mix letter case, digits, Chinese, blanks and ties.
void addManyCustomers(Fixture& f)
{
    const QStringList names = {QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("banana"),
                               QStringLiteral("Zebra"), QStringLiteral("zebra"), QStringLiteral("書"),
                               QStringLiteral("詩經"), QStringLiteral("10 stories"), QStringLiteral("_x"),
                               QString()};
    QSqlQuery q(f.other->database());
    // One transaction on the second connection for all 250 inserts.
    f.other->beginWrite();
    q.prepare(QStringLiteral("INSERT INTO Customer (CustNo, CustName, DiscA) VALUES (?, ?, ?)"));
    for (int i = 0; i < 250; ++i) {
        // 37 and 250 share no factor, so (i*37) % 250 visits each of 0 to 249 once, giving P0000
        // to P0249 in scrambled order; i = 1 gives P0037.
        q.bindValue(0, QStringLiteral("P%1").arg((i * 37) % 250, 4, 10, QLatin1Char('0')));
        // 7 and 10 share no factor, so each of the ten names, the empty one included, is used 25
        // times.
        q.bindValue(1, names.at((i * 7) % names.size()));
        // DiscA takes the five values 0.5, 0.6, 0.7, 0.8 and 0.9 in turn.
        q.bindValue(2, 0.5 + (i % 5) * 0.1);
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    f.other->commit();
}

// Reads every cell by row and column index; comparing two datasets this way checks values and
// order together.
QList<QVariantList> allRows(TDataSet& ds)
{
    QList<QVariantList> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < ds.fieldCount(); ++c)
            row << ds.value(r, c);
        rows << row;
    }
    return rows;
}

} // namespace

void TestDataSet::pagedReadMatchesFullRead()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    addManyCustomers(f);
    auto full = f.customers(QStringLiteral("FullDS"));
    auto paged = f.customers(QStringLiteral("PagedDS"));
    // Pages of 20 rows with at most 3 kept, so cachedRowCount stays at or below 60.
    paged->setPageSize(20, 3);
    QVERIFY(full->open());
    QVERIFY(paged->open());
    // 3 seeded plus 250 added gives 253.
    QCOMPARE(paged->recordCount(), 253); // the true count at once
    QVERIFY(paged->cachedRowCount() <= 20);
    QCOMPARE(paged->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("C001"));
    for (const QString& sort : {QStringLiteral("CustName ASC"), QStringLiteral("CustName DESC, DiscA ASC"),
                                QStringLiteral("DiscA DESC"), QString()}) {
        QVERIFY(full->setSort(sort));
        QVERIFY(paged->setSort(sort));
        // For each sort, the empty one included, paged and full reads give the same rows in the
        // same order.
        QCOMPARE(allRows(*paged), allRows(*full));
        QVERIFY(paged->cachedRowCount() <= 60); // three pages however far it went
    }
    QVERIFY(!paged->setSort(QStringLiteral("Nope ASC")));

    // Walking every row holds no more.
    paged->disableControls();
    int walked = 0;
    for (paged->first(); !paged->eof(); paged->next())
        ++walked;
    paged->enableControls();
    QCOMPARE(walked, 253);
    QVERIFY(paged->cachedRowCount() <= 60);
    // locate finds P0123 outside the cached pages.
    QVERIFY(paged->locate({QStringLiteral("CustNo")}, {QStringLiteral("P0123")}));
    QCOMPARE(paged->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("P0123"));
    QVERIFY(paged->setSort(QStringLiteral("CustName ASC"))); // keyed: the current row stays current
    QCOMPARE(paged->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("P0123"));

    // Without a key the pages are read by position.
    TDataSet keyless(*f.con, QStringLiteral("KeylessDS"));
    // Without setTable there is no key, so pages are read by position; pages of 30, two kept.
    keyless.setSql(QStringLiteral("select CustNo, CustName from Customer order by CustNo"));
    keyless.setPageSize(30, 2);
    QVERIFY(keyless.open());
    TDataSet keylessFull(*f.con, QStringLiteral("KeylessFullDS"));
    keylessFull.setSql(keyless.sql());
    QVERIFY(keylessFull.open());
    QCOMPARE(keyless.recordCount(), 253);
    QCOMPARE(allRows(keyless), allRows(keylessFull));
    QVERIFY(keyless.setSort(QStringLiteral("CustNo DESC")));
    QVERIFY(keylessFull.setSort(QStringLiteral("CustNo DESC")));
    QCOMPARE(allRows(keyless), allRows(keylessFull));
    QVERIFY(keyless.cachedRowCount() <= 60);
}

void TestDataSet::pagedEditing()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    addManyCustomers(f);
    auto ds = f.customers();
    // Pages of 25 rows with at most two kept.
    ds->setPageSize(25, 2);
    QVERIFY(ds->open());
    // Row 130 lies in the sixth page, rows 125 to 149.
    QVERIFY(ds->moveTo(130));
    const QString custNo = ds->fieldByName(QStringLiteral("CustNo")).asString();
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("Remark")).setValue(QStringLiteral("paged")));
    QVERIFY(ds->moveTo(10)); // saves; the edited page may leave the cache
    QCOMPARE(f.customerText(custNo, QStringLiteral("Remark")), QStringLiteral("paged"));
    // value(130) returns the saved Remark even if that page is read again.
    QCOMPARE(ds->value(130, QStringLiteral("Remark")).toString(), QStringLiteral("paged"));

    QVERIFY(ds->insert()); // paged: added at the end
    // 253 rows before, so the new row's index is 253 and the count is 254 after post.
    QCOMPARE(ds->recNo(), 253);
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("Z999")));
    QVERIFY(ds->post());
    QCOMPARE(ds->recordCount(), 254);
    QCOMPARE(f.count(QStringLiteral("Customer")), 254);

    // A renumbered row keeps its place.
    QVERIFY(ds->moveTo(200));
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("R200")));
    // Moving to the first row saves R200; the loop below then passes every page through the cache,
    // and R200 stays at index 200.
    QVERIFY(ds->first());
    for (int r = 0; r < ds->recordCount(); r += 25)
        ds->value(r, 0); // cycle every page through the cache
    QCOMPARE(ds->value(200, QStringLiteral("CustNo")).toString(), QStringLiteral("R200"));

    QVERIFY(ds->moveTo(5));
    // The row after index 5 is noted, since after the remove it becomes current at index 5 and
    // stays so after requery.
    const QString next = ds->value(6, QStringLiteral("CustNo")).toString();
    QVERIFY(ds->remove());
    QCOMPARE(ds->recordCount(), 253);
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), next);
    QVERIFY(ds->requery());
    QCOMPARE(ds->recordCount(), 253);
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), next);
}

void TestDataSet::pagedFirstPageAlone()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    addManyCustomers(f);
    auto full = f.customers(QStringLiteral("FullDS"));
    QVERIFY(full->open());
    // Without an order of its own, a paged read goes by the key.
    TDataSet ds(*f.con, QStringLiteral("PagedDS"));
    // No order by, so the paged read goes by the Customer key, matching the full read's CustNo
    // order.
    ds.setSql(QStringLiteral("select * from Customer where CustNo <> ''"));
    ds.setTable(QStringLiteral("Customer"));
    QSignalSpy counted(&ds, &TDataSet::rowsCounted);

    // A result that fits in its first page is whole at once.
    ds.setPageSize(253);
    QVERIFY(ds.open());
    QVERIFY(ds.isRowCountKnown());
    QCOMPARE(ds.knownRowCount(), 253);
    QCOMPARE(ds.cachedRowCount(), 253);
    QCOMPARE(allRows(ds), allRows(*full));
    QVERIFY(counted.isEmpty());

    // One row more and the rest waits until it is needed.
    ds.close();
    // With a page of 252 one row is unseen: the count is unknown at 252, and asking recordCount
    // lists the rest, emitting rowsCounted once with 253.
    ds.setPageSize(252);
    QVERIFY(ds.open());
    QVERIFY(!ds.isRowCountKnown());
    QCOMPARE(ds.knownRowCount(), 252);
    QVERIFY(!ds.isEmpty());
    QCOMPARE(ds.recordCount(), 253);
    QCOMPARE(counted.size(), 1);
    QCOMPARE(counted.at(0).at(0).toInt(), 253);
    QCOMPARE(allRows(ds), allRows(*full));
}

void TestDataSet::pagedRowsListedOnDemand_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("operation");
    for (Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        if (backend == Backend::Postgres && !TestDb::postgresAvailable())
            continue;
        const char* tag = backend == Backend::Sqlite ? "sqlite" : "postgres";
        // Nine operations per backend; the case expects each to end with the row count known.
        for (const char* op : {"count", "next past the page", "moveTo past the page", "last", "locate past the page",
                               "sort", "append", "save", "delete"})
            QTest::addRow("%s: %s", tag, op) << backend << QString::fromLatin1(op);
    }
}

void TestDataSet::pagedRowsListedOnDemand()
{
    QFETCH(Backend, backend);
    QFETCH(QString, operation);
    Fixture f(backend);
    addManyCustomers(f);
    auto ds = f.customers();
    ds->setPageSize(20, 3);
    QSignalSpy counted(ds.get(), &TDataSet::rowsCounted);
    QVERIFY(ds->open());

    // Reading the first page, moving and finding in it ask nothing more of the server.
    int walked = 0;
    // walked counts rows visited and the loop stops at 20, leaving recNo 19: C001, C002, C003 and
    // P0000 to P0016.
    for (ds->first(); !ds->eof() && ++walked < 20;)
        ds->next();
    QCOMPARE(walked, 20);
    QCOMPARE(ds->recNo(), 19);
    QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("P0016"));
    // P0002 sits at index 3 + 2 = 5.
    QVERIFY(ds->locate({QStringLiteral("CustNo")}, {QStringLiteral("P0002")}));
    QCOMPARE(ds->recNo(), 5);
    QCOMPARE(ds->value(19, QStringLiteral("CustNo")).toString(), QStringLiteral("P0016"));
    QVERIFY(ds->requery()); // at row 5: found again in the first page
    QCOMPARE(ds->recNo(), 5);
    QVERIFY(!ds->isRowCountKnown());
    // Nothing listed past the first page: the count is unknown and rowsCounted has not fired.
    QVERIFY(counted.isEmpty());

    int expected = 253;
    if (operation == QLatin1String("count")) {
        QCOMPARE(ds->recordCount(), 253);
    } else if (operation == QLatin1String("next past the page")) {
        // Index 19 ends the first page; next lands on P0017 at index 20.
        QVERIFY(ds->moveTo(19));
        QVERIFY(ds->next());
        QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("P0017"));
    } else if (operation == QLatin1String("moveTo past the page")) {
        QVERIFY(ds->moveTo(252));
        // The last index, 252, is P0249 (3 + 249).
        QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("P0249"));
    } else if (operation == QLatin1String("last")) {
        ds->last();
        QCOMPARE(ds->recNo(), 252);
    } else if (operation == QLatin1String("locate past the page")) {
        QVERIFY(ds->locate({QStringLiteral("CustNo")}, {QStringLiteral("P0200")}));
        // P0200 is at 3 + 200 = 203.
        QCOMPARE(ds->recNo(), 203);
    } else if (operation == QLatin1String("sort")) {
        // Descending puts P0249 at index 0 while P0002 stays current.
        QVERIFY(ds->setSort(QStringLiteral("CustNo DESC")));
        QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("P0002")); // still current
        QCOMPARE(ds->value(0, QStringLiteral("CustNo")).toString(), QStringLiteral("P0249"));
    } else if (operation == QLatin1String("append")) {
        QVERIFY(ds->append());
        QCOMPARE(ds->recNo(), 253);
        QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("A000")));
        QVERIFY(ds->post());
        expected = 254;
    } else if (operation == QLatin1String("save")) {
        QVERIFY(ds->edit());
        // Renumbering to Z000 keeps the row at index 5.
        QVERIFY(ds->fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("Z000"))); // renumbered
        QVERIFY(ds->post());
        QCOMPARE(ds->recNo(), 5);
        QCOMPARE(f.customerText(QStringLiteral("Z000"), QStringLiteral("CustNo")), QStringLiteral("Z000"));
    } else if (operation == QLatin1String("delete")) {
        QVERIFY(ds->remove());
        // Removing P0002 makes P0003 current.
        QCOMPARE(ds->fieldByName(QStringLiteral("CustNo")).asString(), QStringLiteral("P0003"));
        expected = 252;
    }
    QVERIFY(ds->isRowCountKnown());
    QCOMPARE(ds->recordCount(), expected);
    QCOMPARE(f.count(QStringLiteral("Customer")), expected);
    // Only the sort case is exempt from the single rowsCounted check.
    if (operation != QLatin1String("sort"))
        QCOMPARE(counted.size(), 1);
    // Every row once, whatever listed them.
    QSet<QString> keys;
    for (int r = 0; r < ds->recordCount(); ++r)
        keys.insert(ds->value(r, QStringLiteral("CustNo")).toString());
    QCOMPARE(int(keys.size()), expected);
    // Listing every row still keeps at most three pages.
    QVERIFY(ds->cachedRowCount() <= 60);
}

void TestDataSet::pagedFirstPageStaysAsShown()
{
    QFETCH(Backend, backend);
    Fixture f(backend);
    addManyCustomers(f);
    auto ds = f.customers();
    ds->setPageSize(20, 3);
    QVERIFY(ds->open());
    QStringList shown;
    // The first page's 20 numbers as shown before others change the table.
    for (int r = 0; r < 20; ++r)
        shown << ds->value(r, QStringLiteral("CustNo")).toString();
    // Another user adds a customer that sorts first and deletes one of the first page before the
    // rest is listed: the first page stays as it was shown and no row comes twice or goes missing.
    f.exec("INSERT INTO Customer (CustNo, CustName) VALUES ('A000', 'new')");
    f.exec("DELETE FROM CustClsNo WHERE CustNo = 'C002'");
    f.exec("DELETE FROM Customer WHERE CustNo = 'C002'");
    // 254 rows: the 20 shown, C002 included, the 233 customers P0017 to P0249 after them, and the
    // new A000.
    QCOMPARE(ds->recordCount(), 20 + 233 + 1);
    QStringList after;
    QSet<QString> keys;
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QString no = ds->value(r, QStringLiteral("CustNo")).toString();
        if (r < 20)
            after << no;
        keys.insert(no);
    }
    QCOMPARE(after, shown);
    QCOMPARE(int(keys.size()), ds->recordCount());
    QVERIFY(keys.contains(QStringLiteral("A000")));
    QVERIFY(keys.contains(QStringLiteral("C002"))); // still shown where it was, as a read row is
}

// Runs the suite with a core application and no GUI.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
