// A clerk typing lines at full speed, through the real windows and their own key handling: every
// book, quantity and price lands where it was typed, and every line can be read while typing.

#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QtTest>

#include "../documents/DocumentWindow.h"
#include "../support/Keyboard.h"
#include "../support/TestDb.h"
#include "data/TMainDM.h"
#include "settlement/TCounterFrm.h"
#include "widgets/TLineGrid.h"
#include "widgets/TMessageBoxSink.h"

namespace {

/// Messages recorded as the recorder does, the book's information shown in its real box as well:
/// that box waits for nothing, and the Enter that closes it must not reach the grid.
class RealNotices final : public TDialogs::Sink
{
public:
    explicit RealNotices(MessageRecorder& recorder)
        : m_recorder(recorder), m_previous(TDialogs::setSink(this))
    {
    }
    ~RealNotices() override { TDialogs::setSink(m_previous); }

    TDialogs::Answer show(TDialogs::Kind kind, const QString& text) override
    {
        if (kind == TDialogs::Kind::Notice)
            m_boxes.show(kind, text);
        return m_recorder.show(kind, text);
    }
    bool boxShown() const { return m_boxes.notice() && m_boxes.notice()->isVisible(); }

private:
    MessageRecorder& m_recorder;
    TMessageBoxSink m_boxes;
    TDialogs::Sink* m_previous;
};

struct Typed
{
    QString book;
    int copies;
};

const QList<Typed> ThreeLines = {{"HY0001", 2}, {"HY0002", 3}, {"HY0003", 1}};

/// How the clerk meets the information box after each book.
enum class Box {
    None,       ///< no box (the counter)
    EnterFirst, ///< closes it with Enter, then types the copies
    TypeOver,   ///< types the copies at once: the first digit closes it
};

/// The keys of `lines`: book number, Enter, the box, copies, Enter. `stray` is typed among the
/// copies, to be refused by the number cell.
QString keysFor(const QList<Typed>& lines, Box box, const QString& stray = {})
{
    QString keys;
    for (const Typed& t : lines) {
        keys += t.book + u'\r';
        if (box == Box::EnterFirst)
            keys += u'\r';
        const QString copies = QString::number(t.copies);
        keys += copies.left(1) + stray + copies.mid(1) + u'\r';
    }
    return keys;
}

/// The lines stored for a document, in the order they were typed.
QList<QVariantList> storedLines(DemoEnv& env, const QString& table, qlonglong pno)
{
    QSqlQuery q(env.check->database());
    q.prepare(QStringLiteral("SELECT BookNo, Qty, Price, Disc, UnSum FROM %1 "
                             "WHERE SArea='C0' AND PNo=? ORDER BY PDNo")
                  .arg(table));
    q.addBindValue(pno);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    QList<QVariantList> rows;
    while (q.next())
        rows << QVariantList{q.value(0).toString().trimmed(), q.value(1).toInt(),
                             q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()};
    return rows;
}

/// The lines as the prices of the books and the partner's class discount make them: the list
/// price in NT, the discount of the book's class, the amount rounded to whole dollars.
QList<QVariantList> expectedLines(DemoEnv& env, const QList<Typed>& lines,
                                  const QString& partnerTable, const QString& partnerKey,
                                  const QString& partner)
{
    QList<QVariantList> rows;
    for (const Typed& t : lines) {
        const double price =
            env.scalar(QStringLiteral("SELECT NTPrice FROM Book WHERE BookNo=?"), {t.book})
                .toDouble();
        const QString cls =
            env.scalar(QStringLiteral("SELECT KDiscount FROM Book WHERE BookNo=?"), {t.book})
                .toString()
                .trimmed()
                .toUpper();
        const QVariant disc = env.scalar(
            QStringLiteral("SELECT Disc%1 FROM %2 WHERE %3=?").arg(cls, partnerTable, partnerKey),
            {partner});
        const double d = disc.isNull() ? 1.0 : disc.toDouble();
        rows << QVariantList{t.book, t.copies, price, d,
                             TMainDM::RoundAmount(t.copies * price * d, 0)};
    }
    return rows;
}

/// The texts of the messages that are not the book's information.
QStringList problems(const MessageRecorder& messages)
{
    QStringList texts;
    for (const auto& m : messages.messages()) {
        if (m.kind != TDialogs::Kind::Notice)
            texts << m.text;
    }
    return texts;
}

/// A click into the grid where its rows would be, as a clerk's first click into an empty grid.
void clickInto(QTableView* grid)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(60, 8));
}

/// The field of the cell the caret is in, in capitals (the kinds spell QTY differently).
QString currentField(const TSouGrid* grid)
{
    return grid->fieldName(grid->currentIndex().column()).toUpper();
}

/// Every cell of the columns shows its whole text.
void verifyReadable(const TSouGrid* grid, const QStringList& fields)
{
    for (const QString& field : fields) {
        const int c = grid->columnOf(field);
        QVERIFY2(c >= 0, qPrintable(field));
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QModelIndex cell = grid->model()->index(r, c);
            const int needed = grid->sizeHintForIndex(cell).width();
            QVERIFY2(grid->columnWidth(c) >= needed,
                     qPrintable(QStringLiteral("%1 of line %2 is cut: \"%3\" needs %4, has %5")
                                    .arg(field)
                                    .arg(r + 1)
                                    .arg(cell.data().toString())
                                    .arg(needed)
                                    .arg(grid->columnWidth(c))));
        }
    }
}

/// A new document of the window's kind: 新增, the party typed, a click into the grid.
template <typename W> qlonglong startDocument(W& w)
{
    const DocKindDef& def = w.frm->kind();
    w.show();
    w.click("InsertBitBtn");
    typeKeys(def.party == PartySide::Supplier ? "v001" : "a0001");
    clickInto(w.grid());
    return w.header().fieldByName("PNo").asInteger();
}

} // namespace

class TestTyping : public QObject
{
    Q_OBJECT

private slots:
    void documentLines_data();
    void documentLines();
    void counterLines_data();
    void counterLines();
    void gridsReadableWhileTyping();
    void pastedTextIsRefused();
    void stockShownAsPosted_data() { TestDb::addBackendRows(); }
    void stockShownAsPosted();
};

void TestTyping::documentLines_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("stray");
    QTest::addColumn<bool>("paced");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        for (int kind = 1; kind <= 7; ++kind)
            row(qPrintable(QStringLiteral("kind%1").arg(kind)))
                << kind << int(Box::EnterFirst) << QString() << false;
        row("shipment_typed_over_the_box") << 3 << int(Box::TypeOver) << QString() << false;
        row("order_letter_among_copies")
            << 7 << int(Box::EnterFirst) << QStringLiteral("x") << false;
        row("purchase_slow_typist") << 2 << int(Box::EnterFirst) << QString() << true;
    });
}

void TestTyping::documentLines()
{
    QFETCH(Backend, backend);
    QFETCH(int, kind);
    QFETCH(int, box);
    QFETCH(QString, stray);
    QFETCH(bool, paced);
    onWindow(
        kind,
        [&](auto& w) {
            RealNotices notices(w.messages);
            const DocKindDef& def = *Schema::docKind(kind);
            const qlonglong pno = startDocument(w);
            QVERIFY(pno > 0);
            // The click lands the caret in the book number of the first line.
            QCOMPARE(currentField(w.grid()), QStringLiteral("BOOKNO"));

            typeKeys(keysFor(ThreeLines, Box(box), stray), paced);
            QVERIFY(!notices.boxShown());
            // The next line waits for its book.
            QCOMPARE(currentField(w.grid()), QStringLiteral("BOOKNO"));
            w.click("PostBitBtn");
            QCOMPARE(problems(w.messages).join(u'|'), QString());
            QCOMPARE(w.header().state(), TDataSet::State::Browse);

            const bool supplier = def.party == PartySide::Supplier;
            QCOMPARE(storedLines(w.env, def.detail, pno),
                     expectedLines(w.env, ThreeLines, supplier ? "Vendor" : "Customer",
                                   supplier ? "VNo" : "CustNo", supplier ? "V001" : "A0001"));
        },
        backend);
}

void TestTyping::counterLines_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("paced");
    TestDb::addBackendCases([](const TestDb::CaseRow& row) {
        row("at_once") << false;
        row("slow_typist") << true;
    });
}

void TestTyping::counterLines()
{
    QFETCH(Backend, backend);
    QFETCH(bool, paced);
    WindowFixture<TCounterFrm> w(backend);
    RealNotices notices(w.messages);
    auto* grid = w.child<TLineGrid>("DBGrid1");
    w.show();
    w.click("InsertBitBtn");
    clickInto(grid);
    const qlonglong pno = w.env.dm->CounterMDS.fieldByName("PNo").asInteger();
    QVERIFY(pno > 0);
    QCOMPARE(currentField(grid), QStringLiteral("BOOKNO"));

    typeKeys(keysFor(ThreeLines, Box::None), paced);
    QCOMPARE(currentField(grid), QStringLiteral("BOOKNO"));
    w.messages.answer({true});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(w.messages.texts().size(), 1);
    QVERIFY(w.messages.last().startsWith(QStringLiteral("數量：6\r")));
    QCOMPARE(storedLines(w.env, "CountDetail", pno),
             expectedLines(w.env, ThreeLines, "Customer", "CustNo", "Guest"));
}

void TestTyping::gridsReadableWhileTyping()
{
    DocumentWindow<TQuoteFrm> w;
    RealNotices notices(w.messages);
    const qlonglong pno = startDocument(w);
    typeKeys(keysFor(ThreeLines, Box::EnterFirst));
    const QStringList shown = {"BookName", "Author", "Price", "UnSum", "Stocks"};
    verifyReadable(w.grid(), shown);
    // Titles take the room left; the last column (安全存量) keeps its own width.
    QHeaderView* titles = w.grid()->horizontalHeader();
    const int last = titles->count() - 1;
    int needed = titles->sectionSizeHint(last);
    for (int r = 0; r < w.grid()->model()->rowCount(); ++r)
        needed =
            qMax(needed, w.grid()->sizeHintForIndex(w.grid()->model()->index(r, last)).width());
    QCOMPARE(w.grid()->columnWidth(last), needed);
    w.click("PostBitBtn");
    QCOMPARE(problems(w.messages), QStringList());

    // Opened again, the same.
    w.open(int(pno));
    QCOMPARE(w.lines().recordCount(), 3);
    verifyReadable(w.grid(), shown);
}

void TestTyping::pastedTextIsRefused()
{
    DocumentWindow<TOrderFrm> w;
    RealNotices notices(w.messages);
    const qlonglong pno = startDocument(w);
    typeKeys(QStringLiteral("HY0001\r\r"));
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    // The copies typed over, then replaced by the pasted text: Enter refuses it with a message,
    // and the caret stays in the cell with the line's copies back.
    typeKeys(QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(problems(w.messages), QStringList{QStringLiteral("「abc」不是有效的數值")});
    QCOMPARE(currentField(w.grid()), QStringLiteral("QTY"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("1"));
    QCOMPARE(editor->selectedText(), QStringLiteral("1"));
    typeKeys(QStringLiteral("4\r"));
    w.click("PostBitBtn");
    QCOMPARE(storedLines(w.env, "OrdDetail", pno).value(0).value(1), QVariant(4));
}

void TestTyping::stockShownAsPosted()
{
    QFETCH(Backend, backend);
    DocumentWindow<TExportFrm> w(backend);
    RealNotices notices(w.messages);
    startDocument(w);
    typeKeys(keysFor(ThreeLines, Box::EnterFirst));
    w.click("PostBitBtn");
    const auto stockColumn = [&] {
        QStringList shown, stored;
        const int c = w.grid()->columnOf("Stocks");
        for (int r = 0; r < w.lines().recordCount(); ++r) {
            shown << w.grid()->model()->index(r, c).data().toString();
            stored << QString::number(
                w.env.stock(w.lines().value(r, "BookNo").toString().trimmed()));
        }
        return std::pair{shown, stored};
    };
    const auto before = stockColumn();
    QCOMPARE(before.first, before.second);

    w.click("EditBitBtn");
    auto* complete = w.template child<QCheckBox>("EComplete");
    QTest::mouseClick(complete, Qt::LeftButton, {}, QPoint(6, complete->height() / 2));
    w.click("PostBitBtn");
    QCOMPARE(problems(w.messages), QStringList());
    QVERIFY(w.header().fieldByName("EComplete").asBoolean());
    const auto completed = stockColumn();
    QCOMPARE(completed.first, completed.second);
    QVERIFY(completed.second != before.second);

    w.messages.answer({true});
    w.click("CCBitBtn");
    QVERIFY(!w.header().fieldByName("EComplete").asBoolean());
    const auto undone = stockColumn();
    QCOMPARE(undone.first, undone.second);
    QCOMPARE(undone.second, before.second);
}

QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
