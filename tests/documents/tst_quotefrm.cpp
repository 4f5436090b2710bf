// The quotation window: its defaults and charges, and its print items.

#include <QtTest>

#include "DocumentWindow.h"
#include "data/TMainDM.h"
#include "documents/TQuoteFrm.h"

using QuoteWindow = DocumentWindow<TQuoteFrm>;

class TestQuoteFrm : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndBlankCharges_data() { TestDb::addBackendRows(); }
    void defaultsAndBlankCharges();
};

void TestQuoteFrm::defaultsAndBlankCharges()
{
    QFETCH(Backend, backend);
    QuoteWindow w(backend);
    w.show();
    const QTime before = QTime::currentTime().addSecs(-1);
    w.click("InsertBitBtn");
    QCOMPARE(w.header().fieldByName("FCharge").asFloat(), 0.0);
    QCOMPARE(w.header().fieldByName("Sundries").asFloat(), 0.0);
    const QTime time = QTime::fromString(w.header().fieldByName("ETime").asString(), "HH:mm:ss");
    QVERIFY(time.isValid() && time >= before);

    // A charge cleared to blank is stored as none.
    w.typeParty("A0003");
    auto* freight = w.child<TDBEditNew>("FCharge");
    freight->setFocus();
    freight->selectAll();
    QTest::keyClick(freight, Qt::Key_Delete);
    freight->commit();
    QVERIFY(w.header().fieldByName("FCharge").asString().trimmed().isEmpty());
    w.click("PostBitBtn");
    QCOMPARE(w.messages.texts(), QStringList{});
    QCOMPARE(w.header().state(), TDataSet::State::Browse);
    const int pno = w.header().fieldByName("PNo").asInteger();
    QCOMPARE(w.env.scalar("select FCharge from Quote where SArea='C0' and PNo=?", {pno}).toDouble(), 0.0);
    QCOMPARE(w.env.scalar("select Sundries from Quote where SArea='C0' and PNo=?", {pno}).toDouble(), 0.0);
}

QTEST_MAIN(TestQuoteFrm)
#include "tst_quotefrm.moc"
