// The copy of a customer into the supplier table as a rule without a window, on both backends.

#include <QtTest>

#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "data/LogItems.h"
#include "data/PartnerRules.h"
#include "data/SqlDialect.h"

// Runs PartnerRules::findTarget and PartnerRules::copy on the customer side without a window, once
// for each backend row that TestDb::addBackendCases adds.
class TestPartnerRules : public QObject
{
    Q_OBJECT

private slots:
    void customerToSupplier_data();
    void customerToSupplier();
};

void TestPartnerRules::customerToSupplier_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("existing");  ///< the supplier's name before the copy, empty: none
    QTest::addColumn<QString>("custName");  ///< the customer's name as stored
    QTest::addColumn<bool>("copied");
    // At 45 characters this name overflows, so both cases that use it expect no copy, whether or
    // not a supplier already exists.
    const QString tooLong(45, QChar(u'書')); // a supplier's name holds 40
    TestDb::addBackendCases([&](const TestDb::CaseRow& row) {
        row("new_supplier") << QString() << "陳大文" << true;
        row("existing_supplier") << "舊名稱" << "陳大文" << true;
        row("name_too_long_for_new") << QString() << tooLong << false;
        row("name_too_long_for_existing") << "舊名稱" << tooLong << false;
    });
}

void TestPartnerRules::customerToSupplier()
{
    QFETCH(Backend, backend);
    QFETCH(QString, existing);
    QFETCH(QString, custName);
    QFETCH(bool, copied);
    DemoEnv env(backend);
    MessageRecorder messages;
    // The fax and remark are set here so the copied values can be traced; the expected phone
    // number is already on customer A0004.
    env.exec("update Customer set CustName=?,CFax='02-1234',Remark='老客戶' where CustNo='A0004'",
             {custName});
    // The existing supplier carries MKind 1 and DiscA 0.5, values the customer lacks, so a copy
    // must leave them alone.
    if (!existing.isEmpty())
        env.exec("insert into Vendor (VNo,VName,Contact,MKind,Alliance,DiscA) values "
                 "('A0004',?,'舊聯絡人',1,0,0.5)",
                 {existing});
    // findTarget is checked before the copy: it must succeed, report whether the supplier exists,
    // and give its name, which is empty when there is none.
    const PartnerRules::Match m =
        PartnerRules::findTarget(*env.dm, PartnerRules::Side::Supplier, "A0004");
    QVERIFY(m.ok);
    QCOMPARE(m.found, !existing.isEmpty());
    QCOMPARE(m.name, existing);

    const int logs = env.logCount();
    const auto outcome =
        PartnerRules::copy(*env.dm, PartnerRules::Side::Customer, "A0004", LogItems::Customers);
    QCOMPARE(outcome == PartnerRules::CopyOutcome::Copied, copied);
    // Both a copy and a refusal must leave no transaction open.
    QVERIFY(!env.dm->MainADOCon.inTransaction());
    QVERIFY(messages.texts().isEmpty()); // the window tells the user, not the rule
    // Exactly one log row per successful copy, and none when the copy is refused.
    QCOMPARE(env.logCount(), logs + (copied ? 1 : 0));
    const auto supplier = [&](const QString& column) {
        return env.scalar("select " + column + " from Vendor where VNo='A0004'");
    };
    // When the copy is refused, Vendor is untouched: no row appears for a new supplier, and an
    // existing one keeps its old name.
    if (!copied) {
        QCOMPARE(supplier("count(*)").toInt(), existing.isEmpty() ? 0 : 1);
        if (!existing.isEmpty())
            QCOMPARE(supplier("VName").toString(), existing);
        return;
    }
    QCOMPARE(supplier("VName").toString(), custName);
    QCOMPARE(supplier("VTel").toString(), QStringLiteral("0912-345678"));
    QCOMPARE(supplier("VFax").toString(), QStringLiteral("02-1234"));
    QCOMPARE(supplier("Remark").toString(), QStringLiteral("老客戶"));
    QCOMPARE(SqlDialect::toDate(supplier("WDate")), QDate::currentDate());
    // A new supplier starts as one typed in; an existing one keeps what the customer lacks.
    QCOMPARE(supplier("MKind").toInt(), existing.isEmpty() ? 0 : 1);
    QCOMPARE(supplier("DiscA").toDouble(), existing.isEmpty() ? 1.0 : 0.5);
    // DiscF is 1.0 in both cases, because the inserted existing supplier never set it.
    QCOMPARE(supplier("DiscF").toDouble(), 1.0);
    QCOMPARE(supplier("Alliance").toInt(), 0);
    QCOMPARE(env.scalar("select OPRemark from LogRec order by LogNo desc").toString(),
             QStringLiteral("A0004/轉入供應商檔"));
    QCOMPARE(env.scalar("select OPKind from LogRec order by LogNo desc").toString(),
             QStringLiteral("轉檔"));
}

QTEST_GUILESS_MAIN(TestPartnerRules)
#include "tst_partnerrules.moc"
