#include <QHeaderView>
#include <QVBoxLayout>
#include <QtTest>

#include "data/Connection.h"
#include "data/dataset/TDataSet.h"
#include "widgets/TSouGrid.h"

namespace {

/// Lines as a history procedure hands them over: texts, decimals and whole numbers.
const QStringList HistoryColumns{"單據編號", "日期",     "客戶名稱", "售價",
                                 "數量",     "台幣價格", "公司編號"};

QList<QVariantList> historyRows()
{
    return {
        {"出貨12", "2024/05/20", "禾嶼圖書文化事業股份有限公司台北重慶南路門市部", 12.5,
         qlonglong(3), qlonglong(1200), "C0"},
        {"出貨9", "2024/05/21", "書店", 480.0, qlonglong(-20), qlonglong(900), "C1"},
        {"出貨15", "2024/05/22", "書店", QVariant(), qlonglong(1), qlonglong(15), "C1"},
    };
}

/// The width a column needs to show its title and every text whole.
int neededWidth(const QTableView& view, int column)
{
    int width = view.horizontalHeader()->sectionSizeHint(column);
    for (int r = 0; r < view.model()->rowCount(); ++r)
        width = qMax(width, view.sizeHintForIndex(view.model()->index(r, column)).width());
    return width;
}

/// A grid in a shown window wide enough for its columns.
struct GridWindow
{
    GridWindow() : ds(con, QStringLiteral("TranDetailDS"))
    {
        grid = new TSouGrid(&ds, QStringLiteral("DBGrid1"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(1200, 300);
        window.show();
    }
    QStringList headers() const
    {
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    }
    int column(const QString& title) const { return int(headers().indexOf(title)); }

    Connection con{QStringLiteral("grid-under-test")};
    TDataSet ds;
    QWidget window;
    TSouGrid* grid;
};

} // namespace

/// The grid every window shows its lists in: readable columns, numbers as numbers.
class TestSouGrid : public QObject
{
    Q_OBJECT
private slots:
    void titlesBeforeTheFirstQuery();
    void columnsFitTheirContentsAndTheWidth();
    void rowsArrivingWidenTheirColumns();
    void draggedWidthsAreKept();
    void procedureNumbersShowAsNumbers_data();
    void procedureNumbersShowAsNumbers();
};

void TestSouGrid::titlesBeforeTheFirstQuery()
{
    GridWindow w;
    QVERIFY(!w.ds.isActive());
    w.grid->setColumns({"CustNo", "CustName", "CEmail"}, {"編號", "名稱"});
    QCOMPARE(w.headers(), (QStringList{"編號", "名稱", "CEmail"}));
    // Columns named by their titles, as the subtotals of a history are.
    w.grid->setColumns({"公司編號", "公司名稱", "數量小計"});
    QCOMPARE(w.headers(), (QStringList{"公司編號", "公司名稱", "數量小計"}));
    QCOMPARE(w.grid->model()->rowCount(), 0);
}

void TestSouGrid::columnsFitTheirContentsAndTheWidth()
{
    GridWindow w;
    QVERIFY(w.ds.loadRows(HistoryColumns, historyRows()));
    QHeaderView* header = w.grid->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        QVERIFY2(w.grid->columnWidth(c) >= neededWidth(*w.grid, c),
                 qPrintable(QStringLiteral("%1 is cut").arg(w.headers().at(c))));
    }
    // The last column takes the room left: no empty space beside the grid.
    QVERIFY(header->length() >= w.grid->viewport()->width());

    // Rows read anew fit again: a longer text in a column that was narrow.
    QList<QVariantList> wider = historyRows();
    wider[1][0] = QStringLiteral("出貨1234567890123456789");
    const int numberColumn = w.column("單據編號");
    const int before = w.grid->columnWidth(numberColumn);
    QVERIFY(w.ds.loadRows(HistoryColumns, wider));
    QVERIFY(w.grid->columnWidth(numberColumn) > before);
    QVERIFY(w.grid->columnWidth(numberColumn) >= neededWidth(*w.grid, numberColumn));
}

void TestSouGrid::rowsArrivingWidenTheirColumns()
{
    GridWindow w;
    QVERIFY(w.ds.loadRows(HistoryColumns, {}));
    const int name = w.column("客戶名稱");
    const int price = w.column("售價");
    // Rows added one by one, as lines are typed: every text shows whole, never wrapped.
    QVERIFY(w.ds.append());
    QVERIFY(w.ds.fieldByName("客戶名稱")
                .setValue(QStringLiteral("禾嶼圖書文化事業股份有限公司台北重慶南路門市部")));
    QVERIFY(w.ds.fieldByName("售價").setValue(12345678.5));
    QVERIFY(w.ds.post());
    QVERIFY(!w.grid->wordWrap());
    for (int c : {name, price})
        QVERIFY2(w.grid->columnWidth(c) >= neededWidth(*w.grid, c), qPrintable(w.headers().at(c)));
    // The name takes the room left; the last column keeps its own width.
    const int last = int(w.headers().size()) - 1;
    QCOMPARE(w.grid->columnWidth(last), neededWidth(*w.grid, last));
    QVERIFY(w.grid->horizontalHeader()->length() >= w.grid->viewport()->width());
}

void TestSouGrid::draggedWidthsAreKept()
{
    const auto number = [](GridWindow& w) { return w.column("單據編號"); };
    {
        GridWindow w;
        QVERIFY(w.ds.loadRows(HistoryColumns, historyRows()));
        w.grid->resetColumnWidths();
        // The user drags the column wider.
        w.grid->horizontalHeader()->resizeSection(number(w), 333);
        QVERIFY(w.ds.loadRows(HistoryColumns, historyRows()));
        QCOMPARE(w.grid->columnWidth(number(w)), 333);
    }
    GridWindow again;
    QVERIFY(again.ds.loadRows(HistoryColumns, historyRows()));
    QCOMPARE(again.grid->columnWidth(number(again)), 333);
    again.grid->resetColumnWidths();
    QCOMPARE(again.grid->columnWidth(number(again)), neededWidth(*again.grid, number(again)));
    GridWindow reset;
    QVERIFY(reset.ds.loadRows(HistoryColumns, historyRows()));
    QCOMPARE(reset.grid->columnWidth(number(reset)), neededWidth(*reset.grid, number(reset)));
}

void TestSouGrid::procedureNumbersShowAsNumbers_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QStringList>("ascending"); // the column's texts after a title click
    QTest::newRow("price_decimal") << "售價" << true << QStringList{"", "12.5", "480"};
    QTest::newRow("quantity_signed") << "數量" << true << QStringList{"-20", "1", "3"};
    QTest::newRow("amount_by_value_not_text")
        << "台幣價格" << true << QStringList{"15", "900", "1200"};
    QTest::newRow("number_is_text")
        << "單據編號" << false << QStringList{"出貨12", "出貨15", "出貨9"};
}

void TestSouGrid::procedureNumbersShowAsNumbers()
{
    QFETCH(QString, column);
    QFETCH(bool, right);
    QFETCH(QStringList, ascending);
    GridWindow w;
    QVERIFY(w.ds.loadRows(HistoryColumns, historyRows()));
    const int c = w.column(column);
    QVERIFY(c >= 0);
    const QAbstractItemModel* model = w.grid->model();
    const int alignment = model->index(0, c).data(Qt::TextAlignmentRole).toInt();
    QCOMPARE(bool(alignment & Qt::AlignRight), right);

    w.grid->titleClick(c);
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data().toString();
    QCOMPARE(texts, ascending);
}

QTEST_MAIN(TestSouGrid)
#include "tst_sougrid.moc"
