/*
 * Tests CustomerClasses::removeAll and CustomerClasses::addFound against every backend on the demo
 * data. Each case checks four things: the customer's class rows afterwards, that other customers'
 * rows are unchanged, that no transaction is left open, and either one new log record or exactly
 * one error message. A refused log write is simulated by dropping LogRec before the call, so the
 * class change must be undone with it. The helper queries read through env.check's database, so
 * they see only what is on file.
 */
#include <QSqlQuery>
#include <QtTest>

#include "data/CustomerClasses.h"
#include "data/LogItems.h"
#include "data/SearchCondition.h"
#include "data/TMainDM.h"
#include "tests/support/DemoEnv.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDb.h"

class TestCustomerClasses : public QObject
{
    Q_OBJECT
private slots:
    void changeAll_data();
    void changeAll();
};

namespace {

// Returns the customer's class numbers sorted by ClsNo, so they compare in order with the expected
// lists. A failing query stops the whole run through qFatal rather than failing one case.
QStringList classesOf(DemoEnv& env, const QString& custNo)
{
    QSqlQuery q(env.check->database());
    q.prepare(QStringLiteral("SELECT ClsNo FROM CustClsNo WHERE CustNo = ? ORDER BY ClsNo"));
    q.addBindValue(custNo);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    QStringList classes;
    while (q.next())
        classes << q.value(0).toString();
    return classes;
}

// Returns item, kind and remark of the record with the highest LogNo. It returns an empty list
// when the query fails, as it does once LogRec is dropped, or when there is no record.
QStringList lastLog(DemoEnv& env)
{
    QSqlQuery q(env.check->database());
    if (!q.exec(
            QStringLiteral("SELECT OPItem, OPKind, OPRemark FROM LogRec ORDER BY LogNo DESC")) ||
        !q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

} // namespace

// Demo company: A0001 has no classes, A0002 and the other shops LIT and CHI.
void TestCustomerClasses::changeAll_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("custNo");
    QTest::addColumn<QString>("found"); ///< the class search for adding; empty to remove all
    QTest::addColumn<bool>("logRefused");
    QTest::addColumn<QStringList>("classesAfter");
    QTest::addColumn<QString>("remark");  ///< of the log record, when the change is saved
    QTest::addColumn<QString>("message"); ///< the error shown, when it is not
    // Each row streams values starting at custNo, so the backend column declared first is filled
    // by the row callable that addBackendCases passes in.
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("remove_all") << "A0002"
                          << "" << false << QStringList{}
                          << QStringLiteral("A0002/晨光書店/全部刪除科別") << QString();
        row("add_found") << "A0001"
                         << "C*" << false << QStringList{"CHI", "COM"}
                         << QStringLiteral("A0001/國立清水大學圖書館/全部轉入科別") << QString();
        // CHI is already there: COM is not added either.
        row("add_found_one_already_given")
            << "A0002"
            << "C*" << false << QStringList{"CHI", "LIT"} << QString()
            << QStringLiteral("無法選入科別資料，請檢查是否重複選擇");
        // The log record cannot be written: the change goes with it.
        row("remove_all_log_refused") << "A0002"
                                      << "" << true << QStringList{"CHI", "LIT"} << QString()
                                      << QStringLiteral("無法刪除科別資料");
        // A0001 starts with no classes, so an empty list here shows that the insert of CHI and COM
        // was rolled back together with the failed log write.
        row("add_found_log_refused") << "A0001"
                                     << "C*" << true << QStringList{} << QString()
                                     << QStringLiteral("無法選入科別資料，請檢查是否重複選擇");
    });
}

void TestCustomerClasses::changeAll()
{
    QFETCH(Backend, backend);
    QFETCH(QString, custNo);
    QFETCH(QString, found);
    QFETCH(bool, logRefused);
    QFETCH(QStringList, classesAfter);
    QFETCH(QString, remark);
    QFETCH(QString, message);

    DemoEnv env(backend);
    MessageRecorder messages;
    const QString custName =
        env.scalar(QStringLiteral("SELECT CustName FROM Customer WHERE CustNo = ?"), {custNo})
            .toString();
    // Counting the rows of every other customer catches a change that reaches beyond custNo, for
    // example a delete missing its customer filter.
    const QString othersSql = QStringLiteral("SELECT COUNT(*) FROM CustClsNo WHERE CustNo <> ?");
    const int othersBefore = env.scalar(othersSql, {custNo}).toInt();
    // With LogRec gone, logCount cannot be read, so logsBefore is left at 0 and is never compared
    // in that case.
    if (logRefused)
        env.exec(QStringLiteral("DROP TABLE LogRec"));
    const int logsBefore = logRefused ? 0 : env.logCount();

    bool saved = false;
    if (found.isEmpty()) {
        saved = CustomerClasses::removeAll(*env.dm, custNo, custName);
    } else {
        // The pattern is matched against ClsNo of the Clases table; "C*" finds the classes
        // starting with C.
        SearchCondition condition(backend, QStringLiteral("Clases"));
        QVERIFY(condition.addText(QStringLiteral("ClsNo"), found));
        saved = CustomerClasses::addFound(*env.dm, custNo, custName, condition);
    }

    // A case is expected to save exactly when it has no error message.
    QCOMPARE(saved, message.isEmpty());
    QCOMPARE(classesOf(env, custNo), classesAfter);
    QCOMPARE(env.scalar(othersSql, {custNo}).toInt(), othersBefore);
    // This holds on success and on refusal alike: the transaction has to be committed or rolled
    // back before the call returns.
    QVERIFY(!env.dm->MainADOCon.inTransaction());
    if (saved) {
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(env.logCount(), logsBefore + 1);
        QCOMPARE(lastLog(env), (QStringList{LogItems::Customers, QStringLiteral("修改"), remark}));
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        if (!logRefused)
            QCOMPARE(env.logCount(), logsBefore);
    }
    // Nothing was left open: the connection takes the next write.
    QVERIFY(env.dm->MainADOCon.beginWrite());
    // Rolls back the probe write so the check leaves the data as it found it.
    QVERIFY(env.dm->MainADOCon.rollback());
}

QTEST_GUILESS_MAIN(TestCustomerClasses)
#include "tst_customerclasses.moc"
