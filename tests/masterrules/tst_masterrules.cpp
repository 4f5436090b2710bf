/*
 * Tests the data module's rules for master data: unique VIP numbers, rights read from single
 * characters of the privilege string, stock adjustments, customer deletion together with its class
 * links, and the messages shown when a save is refused. Each test builds an Env for the demo
 * company with a privilege string (the admin one by default) and records dialogs with a
 * MessageRecorder. It then drives TMainDM datasets through append, edit, post and remove, with
 * queued answers for any confirmation. Results are checked against the recorded message texts and
 * kinds, and against the database itself through scalar, exec and logCount. Most data functions
 * add one row per available backend, so the same body runs on SQLite and, where present,
 * PostgreSQL.
 */
#include <memory>

#include <QSqlQuery>
#include <QtTest>

#include "../support/MessageRecorder.h"
#include "../support/DemoEnv.h"
#include "../support/TestDb.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

namespace {

const QString& AdminPriv = DemoEnv::AdminPriv;

// Copies the admin privilege string and replaces one character, so only the right under test
// changes and every other right stays at the admin level; e.g. privWith(5, '0') takes only the
// class rights away. The position must lie inside the string.
QString privWith(int position, QChar c)
{
    QString p = AdminPriv;
    p[position] = c;
    return p;
}

/// The demo company with a module logged in at the head office with the given privileges.
struct Env : DemoEnv
{
    explicit Env(Backend backend, const QString& priv = AdminPriv)
        : DemoEnv(backend, QStringLiteral("C0"), priv)
    {
    }

    // The query orders by LogNo descending, so the newest log record comes first and its remark is
    // the value read.
    QString lastRemark()
    {
        return scalar(QStringLiteral("SELECT OPRemark FROM LogRec ORDER BY LogNo DESC")).toString();
    }
    // Replaces the dataset's SQL before opening it and returns the open result, so callers can
    // wrap it in QVERIFY.
    bool openWhere(TDataSet& ds, const QString& sql)
    {
        ds.setSql(sql);
        return ds.open();
    }
};

} // namespace

class TestMasterRules : public QObject
{
    Q_OBJECT
private slots:
    void vipNumber_data() { TestDb::addBackendRows(); }
    void vipNumber();
    void classRights_data();
    void classRights();
    void classSaveChecks_data() { TestDb::addBackendRows(); }
    void classSaveChecks();
    void rateRights_data();
    void rateRights();
    void stockAdjustment_data() { TestDb::addBackendRows(); }
    void stockAdjustment();
    void customerDelete_data() { TestDb::addBackendRows(); }
    void customerDelete();
    void refusedSaveNamesFieldAndValue_data();
    void refusedSaveNamesFieldAndValue();
    void failedLogWriteShowsItsCode_data() { TestDb::addBackendRows(); }
    void failedLogWriteShowsItsCode();
};

// Edits customer A0002 and expects setEditText to refuse a VIP number already in use, with one
// message, while the field keeps its old value; a new number is trimmed and accepted, and a blank
// entry clears the field silently.
void TestMasterRules::vipNumber()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    QVERIFY(env.openWhere(dm.CustomerDS,
                          QStringLiteral("select * from Customer where CustNo='A0002'")));
    QVERIFY(dm.CustomerDS.edit());
    TField& vip = dm.CustomerDS.fieldByName(QStringLiteral("VIPNo"));
    // The customer's own number counts as taken, as does another customer's.
    for (const QString& taken :
         {QStringLiteral("8860000000017"), QStringLiteral(" 8860000000024")}) {
        messages.clear();
        QVERIFY(!vip.setEditText(taken));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("此VIP號碼已存在")});
        QCOMPARE(vip.asString(), QStringLiteral("8860000000017"));
    }
    messages.clear();
    QVERIFY(vip.setEditText(QStringLiteral(" 8861111111111 ")));
    QCOMPARE(vip.asString(), QStringLiteral("8861111111111"));
    QVERIFY(vip.setEditText(QStringLiteral("  ")));
    QVERIFY(vip.asString().isEmpty());
    QVERIFY(messages.messages().isEmpty());
}

// Rows treat the class character as a hex digit of flags: 1 insert, 2 edit, 4 delete, 8 renumber,
// where 8 also allows editing. For example, 'C' = 8 + 4 gives edit, delete and renumber but not
// insert; '0' and 'N' give nothing.
void TestMasterRules::classRights_data()
{
    QTest::addColumn<QChar>("right");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("number");
    QTest::newRow("none_0") << QChar('0') << false << false << false << false;
    QTest::newRow("no_access_N") << QChar('N') << false << false << false << false;
    QTest::newRow("insert_1") << QChar('1') << true << false << false << false;
    QTest::newRow("update_2") << QChar('2') << false << true << false << false;
    QTest::newRow("insert_update_3") << QChar('3') << true << true << false << false;
    QTest::newRow("delete_4") << QChar('4') << false << false << true << false;
    QTest::newRow("all_but_number_7") << QChar('7') << true << true << true << false;
    QTest::newRow("number_8_edits") << QChar('8') << false << true << false << true;
    QTest::newRow("number_insert_9") << QChar('9') << true << true << false << true;
    QTest::newRow("number_delete_C") << QChar('C') << false << true << true << true;
    QTest::newRow("everything_F") << QChar('F') << true << true << true << true;
}

void TestMasterRules::classRights()
{
    QFETCH(QChar, right);
    QFETCH(bool, insert);
    QFETCH(bool, edit);
    QFETCH(bool, remove);
    QFETCH(bool, number);
    // Position 5 of the privilege string holds the class rights, as the data rows show.
    Env env(Backend::Sqlite, privWith(5, right));
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    dm.ClasesDS.setReadOnly(false); // the rights under test, not the window's read-only switch
    QVERIFY(env.openWhere(dm.ClasesDS, QStringLiteral("select * from Clases where ClsNo='LIT'")));

    QCOMPARE(dm.ClasesDS.append(), insert);
    // Cancel runs whether or not append succeeded, so the following edit always starts from browse
    // on LIT.
    dm.ClasesDS.cancel();
    QCOMPARE(dm.ClasesDS.edit(), edit);
    if (edit) {
        QVERIFY(dm.ClasesDS.fieldByName(QStringLiteral("ClsNo")).setValue(QStringLiteral("LIT9")));
        // Queues a yes for the confirmation that a number change asks for; it is used only when
        // the renumber right lets the post reach that question.
        messages.answer({true});
        QCOMPARE(dm.ClasesDS.post(), number);
        if (number) {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("編號是否確定修改？")});
            QCOMPARE(env.lastRemark(), QStringLiteral("編號LIT修改為LIT9"));
        } else {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("無權修改科目編號")});
            QCOMPARE(dm.ClasesDS.state(), TDataSet::State::Browse);
            QCOMPARE(dm.ClasesDS.fieldByName(QStringLiteral("ClsNo")).asString(),
                     QStringLiteral("LIT"));
        }
    }
    messages.clear();
    messages.answer({true});
    // The count is taken before the delete, so a row count that is still the same proves that
    // nothing was removed when the right is missing.
    const int classes = env.scalar(QStringLiteral("SELECT COUNT(*) FROM Clases")).toInt();
    // The subject is still linked to books and customers: only whether the delete is tried matters.
    dm.ClasesDS.remove();
    // Whether the delete is attempted shows only as the confirmation question being asked, because
    // the linked class may still fail to delete after a yes.
    QCOMPARE(messages.texts().contains(QStringLiteral("確定刪除？")), remove);
    if (!remove)
        QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Clases")).toInt(), classes);
    QVERIFY(!dm.MainADOCon.inTransaction());
}

// Checks three save paths for classes: an unchanged edit that writes no log, a number change
// answered no that keeps the old number but saves the rest with one log, and a blank number
// refused with a warning.
void TestMasterRules::classSaveChecks()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    dm.ClasesDS.setReadOnly(false);
    QVERIFY(env.openWhere(dm.ClasesDS, QStringLiteral("select * from Clases where ClsNo='LIT'")));
    const int logs = env.logCount();

    // An unchanged row saves nothing and logs nothing.
    QVERIFY(dm.ClasesDS.edit());
    // The post result is not checked; the test only needs the dataset back in browse with no new
    // log record.
    dm.ClasesDS.post();
    QCOMPARE(dm.ClasesDS.state(), TDataSet::State::Browse);
    QCOMPARE(env.logCount(), logs);

    // No to the number question keeps the old number and saves the other changes.
    QVERIFY(dm.ClasesDS.edit());
    QVERIFY(dm.ClasesDS.fieldByName(QStringLiteral("ClsNo")).setValue(QStringLiteral("LIT2")));
    QVERIFY(dm.ClasesDS.fieldByName(QStringLiteral("ClsCNm")).setValue(QStringLiteral("文學類")));
    // Answering no keeps ClsNo at LIT, yet the post as a whole succeeds, as the next lines confirm
    // through SQL.
    messages.answer({false});
    QVERIFY2(dm.ClasesDS.post(), qPrintable(messages.texts().join('|')));
    QCOMPARE(env.scalar(QStringLiteral("SELECT ClsCNm FROM Clases WHERE ClsNo='LIT'")).toString(),
             QStringLiteral("文學類"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Clases WHERE ClsNo='LIT2'")).toInt(),
             0);
    QCOMPARE(env.logCount(), logs + 1);

    messages.clear();
    QVERIFY(dm.ClasesDS.append());
    // A number of three spaces counts as empty; the refusal is a warning, not an error.
    QVERIFY(dm.ClasesDS.fieldByName(QStringLiteral("ClsNo")).setValue(QStringLiteral("   ")));
    QVERIFY(!dm.ClasesDS.post());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("請輸入科目編號")});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Warning);
    dm.ClasesDS.cancel();
    QVERIFY(!dm.MainADOCon.inTransaction());
}

// Same flag digits as the class rights for 1, 2 and 4, but any character above '7' grants nothing,
// unlike the class rights, where 8 means renumbering.
void TestMasterRules::rateRights_data()
{
    QTest::addColumn<QChar>("right");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("remove");
    QTest::newRow("none_0") << QChar('0') << false << false << false;
    QTest::newRow("insert_1") << QChar('1') << true << false << false;
    QTest::newRow("update_2") << QChar('2') << false << true << false;
    QTest::newRow("insert_update_3") << QChar('3') << true << true << false;
    QTest::newRow("delete_4") << QChar('4') << false << false << true;
    QTest::newRow("update_delete_6") << QChar('6') << false << true << true;
    QTest::newRow("all_7") << QChar('7') << true << true << true;
    QTest::newRow("above_7_nothing_8") << QChar('8') << false << false << false;
    QTest::newRow("above_7_nothing_F") << QChar('F') << false << false << false;
}

void TestMasterRules::rateRights()
{
    QFETCH(QChar, right);
    QFETCH(bool, insert);
    QFETCH(bool, edit);
    QFETCH(bool, remove);
    // Position 15 of the privilege string holds the exchange-rate rights.
    Env env(Backend::Sqlite, privWith(15, right));
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    dm.RateDS.setReadOnly(false); // as the exchange-rate window opens it
    QVERIFY(dm.RateDS.open());
    // The cursor is placed on the DM rate so that the edit and remove below act on that row.
    QVERIFY(dm.RateDS.locate({QStringLiteral("ORI_CR")}, {QStringLiteral("DM")}));
    const int rates = env.scalar(QStringLiteral("SELECT COUNT(*) FROM ExRate")).toInt();

    QCOMPARE(dm.RateDS.append(), insert);
    if (insert) {
        QCOMPARE(dm.RateDS.fieldByName(QStringLiteral("rate")).asFloat(), 1.0);
        // A currency of one space is treated as missing and refused before the lowercase code is
        // tried.
        QVERIFY(dm.RateDS.fieldByName(QStringLiteral("ORI_CR")).setValue(QStringLiteral(" ")));
        QVERIFY(!dm.RateDS.post());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("請輸入幣別")});
        QVERIFY(dm.RateDS.fieldByName(QStringLiteral("ORI_CR")).setValue(QStringLiteral("sgd")));
        QVERIFY(dm.RateDS.post());
        // The rate was entered as "sgd" but is found under 'SGD', so the currency code is stored
        // in upper case; the new row's default rate of 1.0 is saved unchanged.
        QCOMPARE(
            env.scalar(QStringLiteral("SELECT rate FROM ExRate WHERE ORI_CR='SGD'")).toDouble(),
            1.0);
        // The post leaves the cursor on the new SGD row, so DM is located again before the edit
        // and remove.
        QVERIFY(dm.RateDS.locate({QStringLiteral("ORI_CR")}, {QStringLiteral("DM")}));
    }
    QCOMPARE(dm.RateDS.edit(), edit);
    dm.RateDS.cancel();
    const int logs = env.logCount();
    messages.clear();
    messages.answer({true});
    QCOMPARE(dm.RateDS.remove(), remove);
    // Worked count: with '7' one rate is added and one removed, so the total ends at rates; with
    // '4' it ends at rates - 1.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM ExRate")).toInt(),
             rates + (insert ? 1 : 0) - (remove ? 1 : 0));
    QCOMPARE(env.logCount(), logs + (remove ? 1 : 0)); // a deleted rate is logged like every change
    QVERIFY(!dm.MainADOCon.inTransaction());
}

// Posts an adjustment of -5 on HY0002, whose stock was set to 12, so the stock becomes 7 and one
// log remark is written. A later edit may change only the reason. Removing the adjustment is
// refused, and a save whose book vanished after entry fails cleanly.
void TestMasterRules::stockAdjustment()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    env.exec(QStringLiteral("UPDATE Book SET StockC0=12 WHERE BookNo='HY0002'"));
    const auto stock = [&] {
        return env.scalar(QStringLiteral("SELECT StockC0 FROM Book WHERE BookNo='HY0002'")).toInt();
    };
    QVERIFY(dm.BRStockDS.open());
    QVERIFY(dm.BRStockDS.append());
    TField& book = dm.BRStockDS.fieldByName(QStringLiteral("BookNo"));
    TField& qty = dm.BRStockDS.fieldByName(QStringLiteral("Qty"));
    // A blank book number is refused without any message, while an unknown number is refused with
    // one.
    QVERIFY(!book.setEditText(QStringLiteral("  ")));
    QVERIFY(messages.messages().isEmpty());
    QVERIFY(!book.setEditText(QStringLiteral("NOSUCH")));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("查無此書籍資料")});
    QVERIFY(book.setEditText(QStringLiteral(" HY0002 ")));
    QCOMPARE(book.asString(), QStringLiteral("HY0002"));
    QVERIFY(qty.setEditText(QStringLiteral("-5")));
    QVERIFY2(dm.BRStockDS.post(), qPrintable(messages.texts().join('|')));
    QCOMPARE(stock(), 7);
    const QString adjustment = dm.BRStockDS.fieldByName(QStringLiteral("PNo")).asString();
    // The remark joins the adjustment number, the book, the quantity and a fixed text with
    // slashes.
    QCOMPARE(env.lastRemark(), adjustment + QStringLiteral("/HY0002/-5/調整庫存"));

    // Later the reason may change; the book and the quantity stay, and so does the stock.
    QVERIFY(dm.BRStockDS.edit());
    // On edit, both the quantity and the book are refused, so the stock cannot move a second time
    // through this row.
    QVERIFY(!qty.setValue(-50));
    QVERIFY(!book.setEditText(QStringLiteral("HY0001")));
    QVERIFY(
        dm.BRStockDS.fieldByName(QStringLiteral("BRReason")).setValue(QStringLiteral("盤點修正")));
    QVERIFY(dm.BRStockDS.post());
    QCOMPARE(stock(), 7);
    // The remark for the edit has no trailing text, and the quantity stored in BRStock stays -5.
    QCOMPARE(env.lastRemark(), adjustment + QStringLiteral("/HY0002/-5"));
    QCOMPARE(env.scalar(QStringLiteral("SELECT Qty FROM BRStock WHERE PNo=?"),
                        {dm.BRStockDS.fieldByName(QStringLiteral("PNo")).value()})
                 .toInt(),
             -5);

    messages.clear();
    QVERIFY(!dm.BRStockDS.remove());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("已修改庫存資料不可刪除")});

    // A book removed between entry and save: the save fails, nothing moves, no transaction stays.
    env.exec(
        QStringLiteral("INSERT INTO Book (BookNo, BookName, StockC0) VALUES ('GONE01', 'x', 3)"));
    QVERIFY(dm.BRStockDS.append());
    QVERIFY(book.setEditText(QStringLiteral("GONE01")));
    QVERIFY(qty.setEditText(QStringLiteral("2")));
    // The book passed the lookup when it was entered and is deleted only afterwards, so the
    // failure has to come from the save itself.
    env.exec(QStringLiteral("DELETE FROM Book WHERE BookNo='GONE01'"));
    const int logs = env.logCount();
    messages.clear();
    // One error message; no log record and no BRStock row are written.
    QVERIFY(!dm.BRStockDS.post());
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(env.logCount(), logs);
    QCOMPARE(
        env.scalar(QStringLiteral("SELECT COUNT(*) FROM BRStock WHERE BookNo='GONE01'")).toInt(),
        0);
    QVERIFY(!dm.MainADOCon.inTransaction());
    dm.BRStockDS.cancel();
}

// Deleting a customer removes its CustClsNo links with it. A customer that has documents is
// refused with an error after the confirmation and keeps its links, and answering no keeps
// everything.
void TestMasterRules::customerDelete()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    env.exec(QStringLiteral("INSERT INTO Customer (CustNo, CustName) VALUES ('Z0001', '新客戶')"));
    env.exec(QStringLiteral("INSERT INTO CustClsNo (CustNo, ClsNo) VALUES ('Z0001', 'LIT')"));
    env.exec(QStringLiteral("INSERT INTO CustClsNo (CustNo, ClsNo) VALUES ('Z0001', 'CHI')"));
    // Counts the class links of one customer through a bound parameter.
    const auto links = [&](const char* cust) {
        return env
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CustClsNo WHERE CustNo=?"),
                    {QLatin1String(cust)})
            .toInt();
    };
    QVERIFY(env.openWhere(
        dm.CustomerDS,
        QStringLiteral(
            "select * from Customer where CustNo in ('Z0001','A0002') order by CustNo")));

    // A customer with documents cannot go: its links stay with it.
    QVERIFY(dm.CustomerDS.locate({QStringLiteral("CustNo")}, {QStringLiteral("A0002")}));
    QCOMPARE(links("A0002"), 2);
    int logs = env.logCount();
    messages.answer({true});
    // The confirmation is asked first and answered yes; the refusal comes afterwards as an error,
    // leaving the customer, its two links and the log count unchanged.
    QVERIFY(!dm.CustomerDS.remove());
    QCOMPARE(messages.texts().first(), QStringLiteral("確定刪除？"));
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(links("A0002"), 2);
    QCOMPARE(
        env.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE CustNo='A0002'")).toInt(),
        1);
    QCOMPARE(env.logCount(), logs);
    QVERIFY(!dm.MainADOCon.inTransaction());

    // No keeps everything.
    QVERIFY(dm.CustomerDS.locate({QStringLiteral("CustNo")}, {QStringLiteral("Z0001")}));
    messages.clear();
    messages.answer({false});
    QVERIFY(!dm.CustomerDS.remove());
    QCOMPARE(links("Z0001"), 2);

    messages.answer({true});
    QVERIFY(dm.CustomerDS.remove());
    // On yes, both links of Z0001 go along with the customer, and one log record is written with
    // the remark customer number/name.
    QCOMPARE(links("Z0001"), 0);
    QCOMPARE(
        env.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE CustNo='Z0001'")).toInt(),
        0);
    QCOMPARE(env.logCount(), logs + 1);
    QCOMPARE(env.lastRemark(), QStringLiteral("Z0001/新客戶"));
    QVERIFY(!dm.MainADOCon.inTransaction());
}

// Builds the cross product of backends and cases; SQLite is always present, PostgreSQL only when
// available. Rows are named backend_case, e.g. "sqlite_book_class_missing".
void TestMasterRules::refusedSaveNamesFieldAndValue_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QStringList>("values"); ///< field=value as a program sets it; a value the field refuses stays empty
    QTest::addColumn<QString>("message");
    const QList<std::tuple<const char*, const char*, QStringList, const char*>> cases = {
        // The class a new book number implies is not a subject class yet.
        {"book_class_missing", "BookDS", {"BookNo=TS0001", "BookName=測試之書", "ClsNo=TS"},
         "科目編號 TS 不存在科目資料中"},
        {"book_supplier_missing", "BookDS", {"BookNo=TS0002", "ClsNo=LIT", "VNo=V999"},
         "供應商編號 V999 不存在供應商資料中"},
        // Refused by the database itself: a quotation given a customer that does not exist.
        {"quote_partner_missing", "QuoteDS", {"CustNo=NOPE"},
         "客戶編號 NOPE 不存在客戶資料中"},
        // A key too long for its column is refused as typed and leaves the key empty.
        {"customer_key_too_long", "CustomerDS", {"CustNo=A000012345678", "CustName=新客戶"},
         "客戶編號不可空白，請重新輸入"},
        {"supplier_key_empty", "VendorDS", {"VName=新供應商"}, "供應商編號不可空白，請重新輸入"},
    };
    // Structured bindings and the row-name format both rely on these pairs of a name and a
    // backend.
    QList<std::pair<const char*, Backend>> backends{{"sqlite", Backend::Sqlite}};
    if (TestDb::postgresAvailable())
        backends.append({"postgres", Backend::Postgres});
    for (const auto& [name, backend] : backends) {
        for (const auto& [row, dataSet, values, message] : cases)
            QTest::addRow("%s_%s", name, row) << backend << QString::fromLatin1(dataSet) << values
                                              << QString::fromUtf8(message);
    }
}

// Appends a row with the given values and expects the post to fail with exactly the expected error
// message. The dataset stays in Insert so the entry can be corrected, and no table row, log record
// or open transaction remains.
void TestMasterRules::refusedSaveNamesFieldAndValue()
{
    QFETCH(Backend, backend);
    QFETCH(QString, dataSet);
    QFETCH(QStringList, values);
    QFETCH(QString, message);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    // The dataset name from the data row must exist, because the returned pointer is dereferenced
    // without a check.
    TDataSet& ds = *dm.DataSetByName(dataSet);
    const QString table = ds.table();
    const int rows = env.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    const int logs = env.logCount();
    // Opens the dataset only if it is not already active.
    QVERIFY(ds.isActive() || ds.open());
    QVERIFY(ds.append());
    for (const QString& pair : values) {
        // section splits at the first '=': the field is the part before it, and the value is
        // everything after it, including any further '='.
        const QString field = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        // The setValue result is ignored, because some cases set a value that the field is
        // expected to refuse.
        ds.fieldByName(field).setValue(value);
    }
    messages.clear(); // the refusal of a value too long, as it was typed
    QVERIFY(!ds.post());
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.lastKind(), TDialogs::Kind::Error);
    QCOMPARE(ds.state(), TDataSet::State::Insert);
    QVERIFY(!dm.MainADOCon.inTransaction());
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), rows);
    QCOMPARE(env.logCount(), logs);
    ds.cancel();
}

// A log user name longer than the log column makes the log write fail, and the customer's save
// fails with it. The message states the cause in words and puts the database error code on the
// second line.
void TestMasterRules::failedLogWriteShowsItsCode()
{
    QFETCH(Backend, backend);
    Env env(backend);
    MessageRecorder messages;
    TMainDM& dm = *env.dm;
    // A user name longer than the log's column: the log record is refused, and the save with it.
    UserAccount user;
    user.code = QStringLiteral("TESTER");
    // Thirteen copies of one character, enough to exceed the column that stores the log user name.
    user.name = QString(13, u'名');
    user.area = QStringLiteral("C0");
    user.priv = DemoEnv::AdminPriv;
    dm.SetLogin(user);
    const int logs = env.logCount();
    QVERIFY(env.openWhere(dm.CustomerDS, QStringLiteral("select * from Customer where CustNo='A0002'")));
    QVERIFY(dm.CustomerDS.edit());
    QVERIFY(dm.CustomerDS.fieldByName(QStringLiteral("Contact")).setValue(QStringLiteral("周店長")));
    QVERIFY(!dm.CustomerDS.post());
    // SQLite's length check, PostgreSQL's "value too long": told in words, the code below them.
    const QString code = backend == Backend::Sqlite ? QStringLiteral("275") : QStringLiteral("22001");
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(messages.last().section('\n', 0, 0), QStringLiteral("文字超過欄位的長度，無法存檔"));
    QVERIFY2(messages.last().section('\n', 1).startsWith(QStringLiteral("（錯誤代碼 ") + code),
             qPrintable(messages.last()));
    // The edit is kept so the user can retry; the stored Contact still has its old value.
    QCOMPARE(dm.CustomerDS.state(), TDataSet::State::Edit);
    QVERIFY(!dm.MainADOCon.inTransaction());
    QCOMPARE(env.scalar(QStringLiteral("SELECT Contact FROM Customer WHERE CustNo='A0002'")).toString(),
             QStringLiteral("周老闆"));
    QCOMPARE(env.logCount(), logs);
    dm.CustomerDS.cancel();
}

QTEST_GUILESS_MAIN(TestMasterRules)
#include "tst_masterrules.moc"
