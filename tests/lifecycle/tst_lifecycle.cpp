// The one lifecycle of every document window, without a window: each family of documents taken
// through new, save, edit, cancel, delete, line delete, completion and its undo and a refused save,
// with the rows stored and the change-log record each step leaves.

#include <memory>

#include <QSqlQuery>
#include <QtTest>

#include "data/DocumentLifecycle.h"
#include "data/Schema.h"
#include "data/TMainDM.h"
#include "tests/support/DemoEnv.h"
#include "tests/support/MessageRecorder.h"

namespace {

/// A family of documents as the demo company holds one: the kind, the branch whose open document
/// is used, its number, the header field a clerk retypes and the line field a clerk retypes.
struct Family
{
    // Matched against the family column of the data rows by family().
    const char* name;
    // Passed to Schema::docKind. The Doc constructor also checks 0 and 12 to choose its header
    // query.
    int kind;
    const char* area;
    // PNo of an existing document in `area`, used by the edit, delete and line tests.
    int openDocument;
    const char* headerText;
    // Null for adjustment and counter. Only deleteLine reads it, and its rows name neither of
    // them.
    const char* lineNumber;
};

const Family Families[] = {
    {"trade", 3, "C0", 3, "Remark", "QTY"},      {"writeoff", 8, "C0", 1, "Remark", "OffMoney"},
    {"inquiry", 10, "C1", 1, "RemarkS", "Qty"},  {"adjustment", 0, "C0", 1, "BRReason", nullptr},
    {"counter", 12, "C0", 1, "Remark", nullptr},
};

// Finds the family by name. An unknown name stops the whole run through qFatal instead of failing
// one case.
const Family& family(const QString& name)
{
    for (const Family& f : Families) {
        if (name == QLatin1String(f.name))
            return f;
    }
    qFatal("no family %s", qPrintable(name));
}

/// The demo company on one backend with one family's lifecycle over the shared datasets, opened
/// as the family's window opens them.
struct Doc
{
    // The initializers read env.dm and def, which works only because members start in declaration
    // order: env, then def, then the datasets, and life last.
    Doc(Backend backend, const Family& f)
        : fam(f), env(backend, QLatin1String(f.area)), def(*Schema::docKind(f.kind)),
          header(*env.dm->DataSetByName(def.headerDataSet)),
          lines(def.detailDataSet.isEmpty() ? nullptr : env.dm->DataSetByName(def.detailDataSet)),
          totals(def.totalsDataSet.isEmpty() ? nullptr : env.dm->DataSetByName(def.totalsDataSet)),
          life(*env.dm, def, header, lines, totals)
    {
        // The branch's documents, stored ones included, so that completed ones can be looked at.
        if (f.kind == 0)
            header.setSql(
                QStringLiteral("select BRStock.* from BRStock where SArea=:SArea order by PNo"));
        else if (f.kind == 12)
            header.setSql(QStringLiteral("select * from CounterM where SArea=:SArea order by PNo"));
        else
            header.setSql(
                QStringLiteral("select * from %1 where SArea=:SArea order by PNo").arg(def.header));
        // Binds the branch, so the header dataset holds only this family's documents in `area`.
        header.setParam(QStringLiteral("SArea"), QLatin1String(f.area));
        if (!header.open())
            qFatal("cannot open %s", qPrintable(def.headerDataSet));
        // Lines and totals are skipped when the definition names none, and left alone when already
        // open. They are opened before activate() so the lifecycle starts on open datasets.
        for (TDataSet* ds : {lines, totals}) {
            if (ds && !ds->isActive())
                ds->open();
        }
        life.activate();
    }

    // Moves the header cursor to the document with this PNo. Returns false when the open dataset
    // has no such row.
    bool moveTo(int pno) { return header.locate({QStringLiteral("PNo")}, {pno}); }
    // Counts stored header rows of the branch in the database, not rows held in the dataset.
    int rows()
    {
        return env
            .scalar(QStringLiteral("select count(*) from %1 where SArea=?").arg(def.header),
                    {QLatin1String(fam.area)})
            .toInt();
    }
    // Reads one column straight from the database. deleteDocument takes an invalid result to mean
    // the row is gone.
    QVariant stored(int pno, const QString& column)
    {
        return env.scalar(
            QStringLiteral("select %1 from %2 where SArea=? and PNo=?").arg(column, def.header),
            {QLatin1String(fam.area), pno});
    }
    /// Item, kind and remark of the newest change-log record; empty when none was added since
    /// `since` records.
    QStringList lastLog(int since)
    {
        // Comparing the count first keeps an older record from being reported as the newest one.
        if (env.logCount() == since)
            return {};
        QSqlQuery q(env.check->database());
        // Rows are ordered newest first by LogNo, and only the first row is read.
        q.exec(QStringLiteral("select OPItem, OPKind, OPRemark from LogRec order by LogNo desc"));
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }

    // Declaration order is initialization order. Reordering these members would let the
    // constructor read env or def before they exist.
    const Family& fam;
    DemoEnv env;
    MessageRecorder messages;
    const DocKindDef& def;
    TDataSet& header;
    TDataSet* lines;
    TDataSet* totals;
    DocumentLifecycle life;
};

// Adds the backend and family columns. For each backend case TestDb supplies, it adds one row per
// family name.
void addFamilyRows(std::initializer_list<const char*> names)
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("family");
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        for (const char* n : names)
            row(n) << QString::fromLatin1(n);
    });
}

} // namespace

class TestLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void newDocument_data() { addFamilyRows({"trade", "inquiry", "adjustment", "counter"}); }
    void newDocument();
    void editSaveAndCancel_data() { addFamilyRows({"trade", "writeoff", "inquiry", "adjustment"}); }
    void editSaveAndCancel();
    void deleteDocument_data() { addFamilyRows({"trade", "writeoff", "inquiry"}); }
    void deleteDocument();
    void deleteLine_data() { addFamilyRows({"trade", "writeoff", "inquiry"}); }
    void deleteLine();
    void completeAndUndo_data() { TestDb::addBackendRows(); }
    void completeAndUndo();
    void refusedSave_data();
    void refusedSave();
};

void TestLifecycle::newDocument()
{
    QFETCH(Backend, backend);
    QFETCH(QString, family);
    Doc d(backend, ::family(family));
    const int before = d.rows();
    const int logs = d.env.logCount();

    QVERIFY(d.life.insert());
    QCOMPARE(d.header.state(), TDataSet::State::Insert);
    QVERIFY(d.life.hasUnsavedWork());
    // Families whose definition names a partner field get one filled in: B0001 for the inquiry,
    // A0001 for the others.
    if (!d.def.partner.isEmpty())
        QVERIFY(
            d.header.fieldByName(d.def.partner).setValue(family == "inquiry" ? "B0001" : "A0001"));
    if (family == "adjustment") {
        // The adjustment also needs a book and a quantity before it will save. Here the quantity
        // is -1.
        QVERIFY(d.header.fieldByName("BookNo").setValue("HY0002"));
        QVERIFY(d.header.fieldByName("Qty").setValue(-1));
    }
    QVERIFY2(d.life.save(), qPrintable(d.messages.texts().join('\n')));

    QCOMPARE(d.header.state(), TDataSet::State::Browse);
    QVERIFY(!d.life.hasUnsavedWork());
    QCOMPARE(d.rows(), before + 1);
    // PNo is read after the save, and the insert log remark must contain it.
    const QString pno = d.header.fieldByName("PNo").asString();
    const QStringList log = d.lastLog(logs);
    QCOMPARE(log.value(0), d.def.logItem);
    QCOMPARE(log.value(1), QStringLiteral("新增"));
    QVERIFY2(log.value(2).contains(pno), qPrintable(log.value(2)));
    // Exactly one record is added: the insert, with no other log for the new document.
    QCOMPARE(d.env.logCount(), logs + 1);
}

void TestLifecycle::editSaveAndCancel()
{
    QFETCH(Backend, backend);
    QFETCH(QString, family);
    Doc d(backend, ::family(family));
    const int pno = d.fam.openDocument;
    const QString field = QLatin1String(d.fam.headerText);
    QVERIFY(d.moveTo(pno));
    const QVariant was = d.stored(pno, field);
    const int logs = d.env.logCount();

    // An edit dropped leaves the stored document and the log as they were.
    QVERIFY(d.life.edit());
    QVERIFY(d.header.fieldByName(field).setValue("改過"));
    QVERIFY(d.life.hasUnsavedWork());
    d.life.cancel();
    QCOMPARE(d.header.state(), TDataSet::State::Browse);
    QCOMPARE(d.stored(pno, field), was);
    QCOMPARE(d.env.logCount(), logs);

    // Saving an edit nobody changed leaves it: saved, nothing written.
    QVERIFY(d.life.edit());
    // Entering edit mode alone counts as nothing unsaved. Saving then returns true and writes no
    // log record.
    QVERIFY(!d.life.hasUnsavedWork());
    QVERIFY(d.life.save());
    QCOMPARE(d.header.state(), TDataSet::State::Browse);
    QCOMPARE(d.env.logCount(), logs);

    QVERIFY(d.life.edit());
    QVERIFY(d.header.fieldByName(field).setValue("改過"));
    QVERIFY2(d.life.save(), qPrintable(d.messages.texts().join('\n')));
    QCOMPARE(d.stored(pno, field).toString(), QStringLiteral("改過"));
    const QStringList log = d.lastLog(logs);
    QCOMPARE(log.value(0), d.def.logItem);
    QCOMPARE(log.value(1), QStringLiteral("更新"));
    QVERIFY2(log.value(2).contains(QString::number(pno)), qPrintable(log.value(2)));
}

void TestLifecycle::deleteDocument()
{
    QFETCH(Backend, backend);
    QFETCH(QString, family);
    Doc d(backend, ::family(family));
    const int pno = d.fam.openDocument;
    QVERIFY(d.moveTo(pno));
    const int logs = d.env.logCount();

    // No keeps it.
    d.messages.answer({false});
    d.life.remove();
    QVERIFY(d.stored(pno, "PNo").isValid());
    QCOMPARE(d.env.logCount(), logs);

    QVERIFY(d.moveTo(pno));
    d.messages.answer({true});
    d.life.remove();
    // An invalid value means the header row is gone. The query below shows its stored lines went
    // with it.
    QVERIFY(!d.stored(pno, "PNo").isValid());
    QCOMPARE(
        d.env
            .scalar(
                QStringLiteral("select count(*) from %1 where SArea=? and PNo=?").arg(d.def.detail),
                {QLatin1String(d.fam.area), pno})
            .toInt(),
        0);
    const QStringList log = d.lastLog(logs);
    QCOMPARE(log.value(0), d.def.logItem);
    QCOMPARE(log.value(1), QStringLiteral("刪除"));
    // The open header dataset no longer holds the document either.
    QVERIFY(!d.header.locate({QStringLiteral("PNo")}, {pno}));
}

void TestLifecycle::deleteLine()
{
    QFETCH(Backend, backend);
    QFETCH(QString, family);
    Doc d(backend, ::family(family));
    const int pno = d.fam.openDocument;
    const QString field = QLatin1String(d.fam.lineNumber);
    const QString lineCount =
        QStringLiteral("select count(*) from %1 where SArea=? and PNo=?").arg(d.def.detail);
    const QVariantList key = {QLatin1String(d.fam.area), pno};
    QVERIFY(d.moveTo(pno));
    QVERIFY(d.life.edit());
    // The line cursor is put on the document's first line while the header is being edited.
    QVERIFY(d.lines->first());
    const int count = d.env.scalar(lineCount, key).toInt();
    QVERIFY(count > 0);

    // The typed change is kept when the question is answered No. An inquiry's line goes without
    // a question.
    QVERIFY(d.lines->edit());
    // Sets the family's line field (QTY, OffMoney or Qty) to 1 on that line.
    QVERIFY(d.lines->fieldByName(field).setValue(1));
    if (family != "inquiry") {
        d.messages.answer({false});
        // Answering No refuses the removal and keeps every line. Reading the column back from the
        // stored lines still gives 1, so the typed change was kept.
        QVERIFY(!d.life.removeLine());
        QCOMPARE(d.env.scalar(lineCount, key).toInt(), count);
        QCOMPARE(d.env
                     .scalar(QStringLiteral("select %1 from %2 where SArea=? and PNo=?")
                                 .arg(field, d.def.detail),
                             key)
                     .toDouble(),
                 1.0);
        // This Yes is left for the removeLine below. The inquiry gets no question, so it needs no
        // answer.
        d.messages.answer({true});
    }
    QVERIFY(d.life.removeLine());
    QCOMPARE(d.env.scalar(lineCount, key).toInt(), count - 1);

    // A new line nobody saved just goes, without a question.
    if (family == "trade") {
        // An appended line not yet stored is dropped without a question, and the line dataset
        // returns to Browse.
        QVERIFY(d.lines->append());
        const int asked = d.messages.messages().size();
        QVERIFY(d.life.removeLine());
        QCOMPARE(d.messages.messages().size(), asked);
        QCOMPARE(d.lines->state(), TDataSet::State::Browse);
    }
}

void TestLifecycle::completeAndUndo()
{
    QFETCH(Backend, backend);
    Doc d(backend, family("trade"));
    const int pno = d.fam.openDocument;
    QVERIFY(d.moveTo(pno));
    // Completing document 3 lowers the stock of item BC0302 by exactly one, and undoing it
    // restores the count.
    const int stock = d.env.stock("BC0302");
    const int logs = d.env.logCount();

    QVERIFY(d.life.edit());
    QVERIFY(d.header.fieldByName("EComplete").setValue(true));
    QVERIFY2(d.life.save(), qPrintable(d.messages.texts().join('\n')));
    QCOMPARE(d.env.stock("BC0302"), stock - 1);
    QVERIFY(d.lastLog(logs).value(2).endsWith(QStringLiteral("/修改庫存")));

    // A completed document stays as it is.
    QVERIFY(!d.life.edit());
    QCOMPARE(d.header.state(), TDataSet::State::Browse);

    // undoComplete asks first. The true answer clears EComplete, restores the stock, and logs a
    // remark containing "/取消完成".
    d.messages.answer({true});
    d.life.undoComplete();
    QVERIFY(!d.stored(pno, "EComplete").toBool());
    QCOMPARE(d.env.stock("BC0302"), stock);
    const QStringList log = d.lastLog(logs);
    QCOMPARE(log.value(0), d.def.logItem);
    QVERIFY2(log.value(2).contains(QStringLiteral("/取消完成")), qPrintable(log.value(2)));
}

void TestLifecycle::refusedSave_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("message");
    // The stop is stored as an int and turned back into DocumentLifecycle::Stop when compared.
    QTest::addColumn<int>("stop");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("trade_without_party") << "trade"
                                   << "請輸入編號" << int(DocumentLifecycle::Stop::Party);
        // An empty message means its text is not compared, although some message must still be
        // shown.
        row("inquiry_without_customer") << "inquiry"
                                        << "" << int(DocumentLifecycle::Stop::Header);
        row("adjustment_without_book") << "adjustment"
                                       << "" << int(DocumentLifecycle::Stop::Header);
    });
}

void TestLifecycle::refusedSave()
{
    QFETCH(Backend, backend);
    QFETCH(QString, family);
    QFETCH(QString, message);
    QFETCH(int, stop);
    Doc d(backend, ::family(family));
    QList<DocumentLifecycle::Stop> stops;
    // Only the third hook is set. It records every place a save stopped.
    d.life.setHooks({{}, {}, [&](DocumentLifecycle::Stop where) { stops << where; }});
    const int before = d.rows();
    const int logs = d.env.logCount();

    QVERIFY(d.life.insert());
    QVERIFY(!d.life.save());
    // The user was told why, the document waits as typed, and nothing was written.
    QVERIFY(!d.messages.texts().isEmpty());
    if (!message.isEmpty())
        QCOMPARE(d.messages.last(), message);
    // The save must stop exactly once, at the stop this row expects.
    QCOMPARE(stops, QList<DocumentLifecycle::Stop>{DocumentLifecycle::Stop(stop)});
    QCOMPARE(d.header.state(), TDataSet::State::Insert);
    // The refused save leaves no transaction open on the main connection.
    QVERIFY(!d.env.dm->MainADOCon.inTransaction());
    QCOMPARE(d.rows(), before);
    QCOMPARE(d.env.logCount(), logs);
}

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
