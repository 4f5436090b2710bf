/*
 * Exercises the Jump functions, which bring forward a partner, book, subject, forwarder or
 * document window and query its list for one number. Each test builds an Env on the demo company
 * C0, whose context() records in opened each menu item a jump asks for, and a MessageRecorder that
 * collects the dialogs shown. The cases cover a right refused by the privilege string, numbers
 * reaching the query as bound values on SQLite and, when reachable, PostgreSQL, a target window
 * whose unsaved edit must survive, and document jumps limited to the login's branch.
 */
#include <QtTest>

#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "data/TMainDM.h"
#include "widgets/Jump.h"

namespace {

/// The demo company with a main data module, and the menu commands a jump ran.
struct Env : DemoEnv
{
    // Logs in to company C0 with the given privilege string, the full AdminPriv by default.
    explicit Env(Backend backend, const QString& priv = AdminPriv)
        : DemoEnv(backend, QStringLiteral("C0"), priv)
    {
    }
    // The callback stands in for opening a menu item and only appends its name; it captures this,
    // so a context must not outlive its Env.
    TWindowContext context()
    {
        return {*dm, nullptr, [this](const QString& item) { opened << item; }};
    }
    QStringList opened;
};

// Copies the full privilege string and sets one position to N, which denies that one right;
// rightsRefused_data maps positions 1 to 5 to the five targets, so the position must lie inside
// AdminPriv.
QString privWithout(int position)
{
    QString priv = DemoEnv::AdminPriv;
    priv[position] = QLatin1Char('N');
    return priv;
}

enum class Target { Customer, Supplier, Book, Subject, Forwarder };

// Maps a Target to its Jump call so that one data-driven test covers every target; the final
// return is reached only for a value outside the enum.
bool jump(Env& env, Target target, const QString& number)
{
    switch (target) {
    case Target::Customer:
        return Jump::toPartner(env.context(), PartySide::Customer, number);
    case Target::Supplier:
        return Jump::toPartner(env.context(), PartySide::Supplier, number);
    case Target::Book:
        return Jump::toBook(env.context(), number);
    case Target::Subject:
        return Jump::toSubject(env.context(), number);
    case Target::Forwarder:
        return Jump::toForwarder(env.context(), number);
    }
    return false;
}

} // namespace

// Lets Target serve as a QTest data column read back by QFETCH.
Q_DECLARE_METATYPE(Target)

class TestJump : public QObject
{
    Q_OBJECT
private slots:
    void rightsRefused_data();
    void rightsRefused();
    void valuesAreBound_data();
    void valuesAreBound();
    void editedTargetKeepsItsEdit_data() { TestDb::addBackendRows(); }
    void editedTargetKeepsItsEdit();
    void documentOfTheLoginsBranch_data() { TestDb::addBackendRows(); }
    void documentOfTheLoginsBranch();
};

// Each row denies one right and names the data set the target window lists from, along with the
// warning that must be the only message.
void TestJump::rightsRefused_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("warning");
    QTest::newRow("customer") << Target::Customer << 1 << "CustomerDS" << "無權查詢客戶資料";
    QTest::newRow("book") << Target::Book << 2 << "BookDS" << "無權查詢書籍資料";
    QTest::newRow("supplier") << Target::Supplier << 3 << "VendorDS" << "無權查詢供應商資料";
    QTest::newRow("forwarder") << Target::Forwarder << 4 << "ForwarderDS" << "無權查詢船務商資料";
    QTest::newRow("subject") << Target::Subject << 5 << "ClasesDS" << "無權查詢科目資料";
}

// Runs on SQLite only. The SQL is captured before the jump to show the refusal comes before the
// list is touched: the data set stays closed with the same SQL, nothing is opened and exactly one
// warning is shown.
void TestJump::rightsRefused()
{
    QFETCH(Target, target);
    QFETCH(int, position);
    QFETCH(QString, dataSet);
    QFETCH(QString, warning);
    Env env(Backend::Sqlite, privWithout(position));
    MessageRecorder messages;
    TDataSet* ds = env.dm->DataSetByName(dataSet);
    const QString sql = ds->sql();
    QVERIFY(!jump(env, target, QStringLiteral("A0002")));
    QCOMPARE(messages.texts(), QStringList{warning});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Warning);
    QVERIFY(env.opened.isEmpty());
    // The target window's list is left as it was.
    QVERIFY(!ds->isActive());
    QCOMPARE(ds->sql(), sql);
}

// Every case is crossed with both backends, skipping PostgreSQL when no server is available, and
// rows are named case/backend. Spaces, a quote that would end a literal and a % wildcard show the
// number arrives trimmed and bound: ' A0002 ' finds A0002, while the quoted or-clause and QH% find
// nothing.
void TestJump::valuesAreBound_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("found"); // the key of the one row shown, empty for none
    QTest::addColumn<QString>("item");
    struct Case
    {
        const char* name;
        Target target;
        const char* number;
        const char* found;
        const char* item;
    };
    const Case cases[] = {
        {"customer_trimmed", Target::Customer, " A0002 ", "A0002", "CustomerItem"},
        {"customer_quote_ends_nothing", Target::Customer, "A0002' or '1'='1", "", "CustomerItem"},
        {"supplier", Target::Supplier, "V001", "V001", "VendorItem"},
        {"book_number_with_quote", Target::Book, "QT'01", "QT'01", "BookItem"},
        {"book_wildcard_is_text", Target::Book, "QH%", "", "BookItem"},
        {"subject", Target::Subject, "LIT", "LIT", "ClasesItem"},
    };
    for (const Case& c : cases) {
        for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
            if (backend == Backend::Postgres && !TestDb::postgresAvailable())
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(
                QLatin1String(c.name),
                backend == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres"))))
                << backend << c.target << QString::fromUtf8(c.number) << QString::fromUtf8(c.found)
                << QString::fromLatin1(c.item);
        }
    }
}

// QT'01 is inserted through a parameterised exec so the quoted number exists to be found, and the
// book count before and after shows the jump changed no rows. The data set is chosen from the
// opened item, and when a row is expected, its first key field must hold found.
void TestJump::valuesAreBound()
{
    QFETCH(Backend, backend);
    QFETCH(Target, target);
    QFETCH(QString, number);
    QFETCH(QString, found);
    QFETCH(QString, item);
    Env env(backend);
    MessageRecorder messages;
    env.exec(QStringLiteral("INSERT INTO Book (BookNo, BookName) VALUES (?, ?)"),
             {QStringLiteral("QT'01"), QStringLiteral("引號書")});
    const int books = env.scalar(QStringLiteral("select count(*) from Book")).toInt();
    QVERIFY(jump(env, target, number));
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    QCOMPARE(env.opened, QStringList{item});
    const QString dataSet = item == QLatin1String("CustomerItem") ? QStringLiteral("CustomerDS")
                            : item == QLatin1String("VendorItem") ? QStringLiteral("VendorDS")
                            : item == QLatin1String("BookItem")   ? QStringLiteral("BookDS")
                                                                  : QStringLiteral("ClasesDS");
    TDataSet* ds = env.dm->DataSetByName(dataSet);
    QVERIFY(ds->isActive());
    QCOMPARE(ds->recordCount(), found.isEmpty() ? 0 : 1);
    if (!found.isEmpty())
        QCOMPARE(ds->fieldByName(ds->keyFields().value(0)).asString(), found);
    QCOMPARE(env.scalar(QStringLiteral("select count(*) from Book")).toInt(), books);
}

// V001 is opened for editing with an unsaved name. A jump to V002 returns false but still brings
// VendorItem forward with the row, the Edit state and the typed name untouched; the post that
// follows stores the name, proving the edit was still live.
void TestJump::editedTargetKeepsItsEdit()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;

    // The supplier window holds an unsaved change of V001's name.
    TDataSet& suppliers = dm.VendorDS;
    suppliers.setSql(QStringLiteral("select * from Vendor where VNo=:VNo"));
    suppliers.setParam(QStringLiteral("VNo"), QStringLiteral("V001"));
    QVERIFY(suppliers.open());
    QVERIFY(suppliers.edit());
    QVERIFY(suppliers.fieldByName(QStringLiteral("VName")).setValue(QStringLiteral("未存的名稱")));
    QVERIFY(!Jump::toPartner(env.context(), PartySide::Supplier, QStringLiteral("V002")));
    QCOMPARE(env.opened, QStringList{"VendorItem"}); // brought forward as it is
    QCOMPARE(suppliers.state(), TDataSet::State::Edit);
    QCOMPARE(suppliers.fieldByName(QStringLiteral("VNo")).asString(), QStringLiteral("V001"));
    QCOMPARE(suppliers.fieldByName(QStringLiteral("VName")).asString(), QStringLiteral("未存的名稱"));
    QVERIFY(suppliers.post());
    QCOMPARE(env.scalar(QStringLiteral("select VName from Vendor where VNo='V001'")).toString(),
             QStringLiteral("未存的名稱"));

    // A quotation whose header is only browsed but whose new line is being typed.
    QVERIFY(dm.QuoteDS.open());
    QVERIFY(!dm.QuoteDS.isEmpty());
    // The header's shown PNo is recorded while a detail line sits in Insert with Qty 7. Then a
    // kind 1 document jump to 999999 must return false and open QuoteItem without disturbing the
    // header or the line.
    const QVariant shown = dm.QuoteDS.fieldByName(QStringLiteral("PNo")).value();
    QVERIFY(dm.QuoteDDS.isActive() || dm.QuoteDDS.open());
    QVERIFY(dm.QuoteDDS.append());
    QVERIFY(dm.QuoteDDS.fieldByName(QStringLiteral("Qty")).setValue(7));
    env.opened.clear();
    QVERIFY(!Jump::toDocument(env.context(), 1, 999999));
    QCOMPARE(env.opened, QStringList{"QuoteItem"});
    QCOMPARE(dm.QuoteDS.fieldByName(QStringLiteral("PNo")).value(), shown);
    QCOMPARE(dm.QuoteDDS.state(), TDataSet::State::Insert);
    QCOMPARE(dm.QuoteDDS.fieldByName(QStringLiteral("Qty")).asInteger(), 7);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
}

// A kind 3 document jump opens ExportItem and lists ExportM rows of the login's branch C0 with
// that number. The smallest C0 number gives exactly that row. max(PNo)+1 over all branches matches
// no document, yet the jump still succeeds with an empty list, and kind 99 returns false, opens
// nothing and shows no message.
void TestJump::documentOfTheLoginsBranch()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    const int pno =
        env.scalar(QStringLiteral("select min(PNo) from ExportM where SArea='C0'")).toInt();
    QVERIFY(pno > 0);
    QVERIFY(Jump::toDocument(env.context(), 3, pno));
    QCOMPARE(env.opened, QStringList{"ExportItem"});
    QCOMPARE(dm.ExportDS.recordCount(), 1);
    QCOMPARE(dm.ExportDS.fieldByName(QStringLiteral("SArea")).asString(), QStringLiteral("C0"));
    QCOMPARE(dm.ExportDS.fieldByName(QStringLiteral("PNo")).asInteger(), pno);

    // A number no document of the branch has shows an empty list.
    const int missing =
        env.scalar(QStringLiteral("select max(PNo) from ExportM")).toInt() + 1;
    QVERIFY(Jump::toDocument(env.context(), 3, missing));
    QCOMPARE(dm.ExportDS.recordCount(), 0);
    // An unknown kind opens nothing.
    env.opened.clear();
    QVERIFY(!Jump::toDocument(env.context(), 99, pno));
    QVERIFY(env.opened.isEmpty());
    QVERIFY(messages.texts().isEmpty());
}

QTEST_MAIN(TestJump)
#include "tst_jump.moc"
