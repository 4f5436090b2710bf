// Each save, delete and conversion logs under its own item, whichever document window was
// activated last: the data operations are run without a window and the log rows read back.

#include <QtTest>

#include "../outstanding/OutstandingData.h"
#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "data/AccountRules.h"
#include "data/Outstanding.h"
#include "data/TMainDM.h"
#include "data/WriteOffs.h"

namespace {

struct Env : DemoEnv
{
    using DemoEnv::DemoEnv;

    /// The last `n` log records, oldest first, as item/kind/remark.
    QStringList lastLogs(int n)
    {
        QStringList rows;
        auto q = TestDb::exec(
            *check,
            QStringLiteral("SELECT OPItem, OPKind, OPRemark FROM LogRec ORDER BY LogNo DESC"));
        while (rows.size() < n && q.next())
            rows.prepend(
                QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                    .join(u'/'));
        return rows;
    }

    /// A new header saved through its dataset; returns its number, 0 when the save failed.
    int newHeader(TDataSet& ds, const QString& partnerField, const QString& partner)
    {
        if ((!ds.isActive() && !ds.open()) || !ds.append() ||
            !ds.fieldByName(partnerField).setValue(partner) || !ds.post())
            return 0;
        return int(ds.fieldByName(QStringLiteral("PNo")).asInteger());
    }
};

/// Runs the operation of a row; returns the number its records name (%1), 0 when none.
int run(Env& env, MessageRecorder& messages, const QString& operation)
{
    TMainDM& dm = *env.dm;
    if (operation == QLatin1String("shipment"))
        return env.newHeader(dm.ExportDS, QStringLiteral("CustNo"), QStringLiteral("A0001"));
    if (operation == QLatin1String("purchase_delete")) {
        const int pno = env.newHeader(dm.BuyDS, QStringLiteral("VNO"), QStringLiteral("V001"));
        messages.answer({true});
        dm.BuyDS.remove(); // always abandoned: the procedure deletes and the list is re-read
        return pno;
    }
    if (operation == QLatin1String("customer")) {
        const bool saved =
            dm.CustomerDS.open() && dm.CustomerDS.append() &&
            dm.CustomerDS.fieldByName(QStringLiteral("CustNo")).setValue(QStringLiteral("Z0100")) &&
            dm.CustomerDS.fieldByName(QStringLiteral("CustName"))
                .setValue(QStringLiteral("新書店")) &&
            dm.CustomerDS.post();
        return saved ? 1 : 0;
    }
    if (operation == QLatin1String("writeoff_conversion"))
        return WriteOffs::Convert(dm, WriteOffs::Side::Payables, QString(), QDate(2026, 9, 1),
                                  QDate(2026, 9, 30));
    if (operation == QLatin1String("outstanding_conversion")) {
        const QDate day(2004, 1, 10);
        OutstandingData::write(env, env.db->settings().backend, 2, 901, QStringLiteral("V003"),
                               {{QStringLiteral("BC0301"), 560, 10, 0.6}}, {}, QStringLiteral("C0"),
                               day);
        TDataSet list(dm.MainADOCon, QStringLiteral("YetImpList"));
        Outstanding::Criteria c;
        c.from = day;
        c.to = day;
        const bool moved =
            Outstanding::Apply(list, Outstanding::List::Purchases, dm.LoginArea(), c) &&
            list.open() && list.recordCount() == 1 &&
            Outstanding::Transfer(dm, Outstanding::List::Purchases, list, {0});
        return moved ? 1 : 0;
    }
    if (operation == QLatin1String("password_then_account")) {
        env.exec(QStringLiteral("INSERT INTO UserPass (UsCode, UsName, UsPass, SArea, UsPriv) "
                                "VALUES ('TESTER', '測試員', 'old', 'C0', ?)"),
                 {DemoEnv::AdminPriv});
        QString password = QStringLiteral("new1");
        QString confirm = password;
        if (AccountRules::ChangePassword(dm, password, confirm) !=
            AccountRules::PasswordOutcome::Changed)
            return 0;
        // The account list of the same window saves an account afterwards.
        dm.UserDS.setSql(QStringLiteral("select * from UserPass where UsCode='TESTER'"));
        const bool saved =
            dm.UserDS.open() && dm.UserDS.edit() &&
            dm.UserDS.fieldByName(QStringLiteral("UsName")).setValue(QStringLiteral("測試員二")) &&
            dm.UserDS.post();
        return saved ? 1 : 0;
    }
    qFatal("no operation %s", qPrintable(operation));
}

} // namespace

class TestSaveLog : public QObject
{
    Q_OBJECT
private slots:
    void eachSaveLogsUnderItsOwnItem_data();
    void eachSaveLogsUnderItsOwnItem();
};

void TestSaveLog::eachSaveLogsUnderItsOwnItem_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("activated"); // DocKind of the window activated last
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("asked");      // the question the operation asks, if any
    QTest::addColumn<QStringList>("logged"); // item/kind/remark, %1 the number run() returned
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("shipment_saved_after_quote_activated")
            << 1 << "shipment" << QString()
            << QStringList{QStringLiteral("出貨作業/新增/C0/%1/A0001/修改庫存")};
        row("purchase_deleted_after_shipment_activated")
            << 3 << "purchase_delete" << QStringLiteral("確定刪除採購作業及相關資料？")
            << QStringList{QStringLiteral("採購作業/新增/C0/%1/V001"),
                           QStringLiteral("採購作業/刪除/C0/%1")};
        row("customer_saved_after_counter_activated")
            << 12 << "customer" << QString()
            << QStringList{QStringLiteral("客戶檔管理作業/新增/Z0100/新書店")};
        // The head office's completed purchase return of September, of V001.
        row("writeoff_conversion_after_quote_activated")
            << 1 << "writeoff_conversion" << QString()
            << QStringList{
                   QStringLiteral("進貨沖銷帳作業/轉檔/%=>2026/09/01至2026/09/30轉入沖銷檔")};
        row("outstanding_conversion_after_shipment_activated")
            << 3 << "outstanding_conversion" << QString()
            << QStringList{QStringLiteral("已購未進作業/轉檔//901/BC0301")};
        // A password change and then an account saved in the same window: each its own item.
        row("account_saved_after_password_change")
            << 0 << "password_then_account" << QString()
            << QStringList{QStringLiteral("修改密碼//"),
                           QStringLiteral("帳號管理作業/更新/TESTER/測試員二")};
    });
}

void TestSaveLog::eachSaveLogsUnderItsOwnItem()
{
    QFETCH(Backend, backend);
    QFETCH(int, activated);
    QFETCH(QString, operation);
    QFETCH(QString, asked);
    QFETCH(QStringList, logged);
    Env env(backend);
    MessageRecorder messages;
    env.dm->DocKind = activated;
    const int logs = env.logCount();

    const int number = run(env, messages, operation);

    QVERIFY2(number > 0, qPrintable(messages.texts().join(u'|')));
    QStringList expected;
    for (const QString& record : std::as_const(logged))
        expected << (record.contains(QLatin1String("%1")) ? record.arg(number) : record);
    QCOMPARE(env.logCount(), logs + int(expected.size()));
    QCOMPARE(env.lastLogs(int(expected.size())), expected);
    QStringList questions;
    for (const auto& m : messages.messages()) {
        if (m.kind == TDialogs::Kind::Question)
            questions << m.text;
    }
    QCOMPARE(questions, asked.isEmpty() ? QStringList() : QStringList{asked});
    QVERIFY(!env.dm->MainADOCon.inTransaction());
}

QTEST_GUILESS_MAIN(TestSaveLog)
#include "tst_savelog.moc"
