/*
 * Checks each document kind's definition in Schema against the tables, columns, party definitions
 * and TMainDM data sets it names. One data table of thirteen codes feeds both test functions.
 * rowsNameWhatExists checks lookups and schema names without a database. dataSetsResolve builds a
 * TMainDM for each row and resolves the kind's data set names.
 */
#include <QtTest>

#include "data/Schema.h"
#include "data/TMainDM.h"

// Registers DocKindCode so QTest can hold it in a data column and QFETCH can read it back.
Q_DECLARE_METATYPE(DocKindCode)

/// The kind table against the schema and the data module: a name in a row that nothing defines
/// fails here instead of in the window that first reads it.
class TestDocKinds : public QObject
{
    Q_OBJECT

private slots:
    void rowsNameWhatExists_data();
    void rowsNameWhatExists();
    // Reuses the same row table, so both checks cover the same thirteen codes.
    void dataSetsResolve_data() { rowsNameWhatExists_data(); }
    void dataSetsResolve();
};

void TestDocKinds::rowsNameWhatExists_data()
{
    QTest::addColumn<DocKindCode>("code");
    using K = DocKindCode;
    const std::pair<const char*, DocKindCode> codes[] = {
        {"stock_adjustment", K::StockAdjustment},
        {"quote", K::Quote},
        {"purchase", K::Purchase},
        {"shipment", K::Shipment},
        {"receipt", K::Receipt},
        {"sales_return", K::SalesReturn},
        {"purchase_return", K::PurchaseReturn},
        {"order", K::Order},
        {"payables_write_off", K::PayablesWriteOff},
        {"receivables_write_off", K::ReceivablesWriteOff},
        {"branch_inquiry", K::BranchInquiry},
        {"head_office_inquiry", K::HeadOfficeInquiry},
        {"counter", K::Counter},
    };
    // Compares only the count, so a kind added to Schema::docKinds without a row here fails at
    // once.
    QCOMPARE(Schema::docKinds().size(), qsizetype(std::size(codes)));
    for (const auto& [name, code] : codes)
        QTest::newRow(name) << code;
}

void TestDocKinds::rowsNameWhatExists()
{
    QFETCH(DocKindCode, code);
    const DocKindDef& kind = Schema::docKind(code);
    // The stored number must match kindNumber(code), and a lookup by that number must return the
    // very same DocKindDef. The address comparison proves both lookups reach one entry.
    QCOMPARE(kind.kind, kindNumber(code));
    QCOMPARE(Schema::docKind(kind.kind), &kind);

    const TableDef* header = Schema::table(kind.header);
    QVERIFY2(header, qPrintable(kind.header));
    // An empty detail name means the kind has no line table, so only a non-empty name must
    // resolve.
    QVERIFY(kind.detail.isEmpty() || Schema::table(kind.detail));
    QVERIFY2(kind.partner.isEmpty() || header->column(kind.partner), qPrintable(kind.partner));
    QVERIFY(!kind.logItem.isEmpty());
    QVERIFY(!kind.menuItem.isEmpty());

    // A network copy is recognised by its source column and refused with its own message.
    const QString& source = kind.network.sourceColumn;
    QVERIFY2(source.isEmpty() || header->column(source), qPrintable(source));
    // A refusal message must be present exactly when a source column is, and absent when it is
    // not.
    QCOMPARE(kind.network.refusal.isEmpty(), source.isEmpty());

    if (kind.partner.isEmpty())
        return;
    const PartyDef& party = Schema::party(kind.party);
    QCOMPARE(party.side, kind.party);
    const TableDef* partners = Schema::table(party.table);
    QVERIFY2(partners, qPrintable(party.table));
    // Each of the four party columns must exist in the party's table. On failure the message reads
    // table.column.
    for (const QString& column : {party.key, party.nameField, party.telField, party.addressField})
        QVERIFY2(partners->column(column), qPrintable(party.table + u'.' + column));
}

void TestDocKinds::dataSetsResolve()
{
    QFETCH(DocKindCode, code);
    const DocKindDef& kind = Schema::docKind(code);
    // A fresh data module for each row, so no row depends on state left by another.
    TMainDM dm;
    for (const QString& name : {kind.headerDataSet, kind.detailDataSet, kind.totalsDataSet}) {
        if (!name.isEmpty())
            QVERIFY2(dm.DataSetByName(name), qPrintable(name));
    }
    if (kind.party == PartySide::None)
        return;
    const QString partners = Schema::party(kind.party).dataSet;
    QVERIFY2(dm.DataSetByName(partners), qPrintable(partners));
    // PartyDS returns a reference, so comparing addresses proves it hands out the same data set
    // that the name lookup finds.
    QCOMPARE(&dm.PartyDS(kind.party), dm.DataSetByName(partners));
}

QTEST_GUILESS_MAIN(TestDocKinds)
#include "tst_dockinds.moc"
