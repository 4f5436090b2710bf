// The quotation window: its defaults and charges, and its print items.

#include <QComboBox>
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
    void printItems_data();
    void printItems();
    void nothingToPrint();
};

void TestQuoteFrm::defaultsAndBlankCharges()
{
    QFETCH(Backend, backend);
    QuoteWindow w(backend);
    w.show();
    // One second is taken off because ETime is kept to the second: a time written in the same
    // second as the click would otherwise compare as earlier.
    const QTime before = QTime::currentTime().addSecs(-1);
    w.click("InsertBitBtn");
    // A new quotation starts with both charges at 0.
    QCOMPARE(w.header().fieldByName("FCharge").asFloat(), 0.0);
    QCOMPARE(w.header().fieldByName("Sundries").asFloat(), 0.0);
    const QTime time = QTime::fromString(w.header().fieldByName("ETime").asString(), "HH:mm:ss");
    QVERIFY(time.isValid() && time >= before);

    // A charge cleared to blank is stored as none.
    w.typeParty("A0003");
    auto* freight = w.child<TDBEditNew>("FCharge");
    freight->setFocus();
    freight->selectAll();
    // Delete on the whole selection empties the editor and commit writes the blank into the field,
    // yet the saved row reads 0 for freight and sundries alike.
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

void TestQuoteFrm::printItems_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("suffix");
    // The row's int is the ComboBox1 index: 0 to 2 print Word documents, 0 with ExcelBtn gives a
    // workbook, and -1, no selection, must give a message and no document, which the empty suffix
    // marks.
    QTest::newRow("standard") << "PntBitBtn" << 0 << ".docx";
    QTest::newRow("variant_2") << "PntBitBtn" << 1 << ".docx";
    QTest::newRow("variant_3") << "PntBitBtn" << 2 << ".docx";
    QTest::newRow("excel") << "ExcelBtn" << 0 << ".xlsx";
    QTest::newRow("no_kind") << "PntBitBtn" << -1 << "";
}

void TestQuoteFrm::printItems()
{
    QFETCH(QString, button);
    QFETCH(int, item);
    QFETCH(QString, suffix);
    QuoteWindow w;
    w.open(1);
    w.child<QComboBox>("ComboBox1")->setCurrentIndex(item);
    w.click(button);
    if (suffix.isEmpty()) {
        QCOMPARE(w.messages.texts(), QStringList{"請選擇列印報表總類"});
        QVERIFY(w.reports->LastDocument().isEmpty());
        return;
    }
    QCOMPARE(w.messages.texts(), QStringList{});
    QVERIFY(w.reports->LastDocument().endsWith(suffix));
    QVERIFY(QFileInfo::exists(w.reports->LastDocument()));
}

void TestQuoteFrm::nothingToPrint()
{
    QuoteWindow w;
    // A search for number 999 leaves no quotation to print or convert.
    w.child<QLineEdit>("Edit1")->setText("999");
    w.click("FindBitBtn");
    // Cleared after the search, so only the two buttons' messages are compared, print first and
    // then Excel.
    w.messages.clear();
    w.click("PntBitBtn");
    w.click("ExcelBtn");
    QCOMPARE(w.messages.texts(), (QStringList{"請選擇列印估價單資料", "請選擇欲轉估價單資料"}));
    QVERIFY(w.reports->LastDocument().isEmpty());
}

QTEST_MAIN(TestQuoteFrm)
#include "tst_quotefrm.moc"
