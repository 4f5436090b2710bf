/*
 * Drives the ONIX import form end to end on a demo SQLite database. It adds and saves a
 * subject-to-class mapping in the map grid, fills in the file, supplier, prefix and currency,
 * previews, imports, and then imports a malformed file. MessageRecorder collects the messages the
 * form reports, so an empty list means no error was raised, and DemoEnv gives SQL counts to
 * compare with the form's effects. The helpers look widgets up by object name and stop the whole
 * run with qFatal when one is missing, because every later step depends on them.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "master/TOnixFrm.h"

namespace {

QString fixture(const char* name)
{
    // HEYU_ONIX_FIXTURES is a string literal macro, so it is joined to "/" at compile time.
    return QStringLiteral(HEYU_ONIX_FIXTURES "/") + QLatin1String(name);
}

template <typename T>
T* child(QWidget& w, const char* name)
{
    // Looks up by object name among all descendants, so the form's widgets must carry these names.
    T* found = w.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

QStringList column(QTableWidget* grid, int c)
{
    QStringList cells;
    // Every row needs an item in column c, since item() is dereferenced without a check.
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << grid->item(r, c)->text();
    return cells;
}

} // namespace

class TestOnixFrm : public QObject
{
    Q_OBJECT
private slots:
    void previewThenImport();
};

void TestOnixFrm::previewThenImport()
{
    DemoEnv env(Backend::Sqlite);
    MessageRecorder messages;
    TOnixFrm w(*env.dm);
    w.show();
    // Baselines taken before any action, so the checks below compare against growth rather than
    // against fixed totals.
    const int books = env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book")).toInt();
    const int logs = env.logCount();

    // Poetry headings go to class LIT.
    auto* map = child<QTableWidget>(w, "MapGrid");
    // MapAddBtn appends a row whose first column already has an item; the other two columns get
    // new items here.
    QTest::mouseClick(child<QPushButton>(w, "MapAddBtn"), Qt::LeftButton);
    map->item(map->rowCount() - 1, 0)->setText(QStringLiteral("bisac"));
    map->setItem(map->rowCount() - 1, 1, new QTableWidgetItem(QStringLiteral("POE")));
    map->setItem(map->rowCount() - 1, 2, new QTableWidgetItem(QStringLiteral("LIT")));
    QTest::mouseClick(child<QPushButton>(w, "MapSaveBtn"), Qt::LeftButton);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(u'\n')));
    // The scheme was typed as "bisac" but is stored as BISAC, so the save upper-cases it.
    QCOMPARE(env.scalar(QStringLiteral("SELECT ClsNo FROM SubjectCls WHERE Scheme = 'BISAC' AND "
                                       "Code = 'POE'"))
                 .toString(),
             QStringLiteral("LIT"));

    child<QLineEdit>(w, "FileEdit")->setText(fixture("catalogue.xml"));
    auto* supplier = child<QLineEdit>(w, "SupplierEdit");
    QTest::keyClicks(supplier, QStringLiteral("V001"));
    // Tab moves the focus out of the supplier field, so its edit is finished before the prefix is
    // typed.
    QTest::keyClick(supplier, Qt::Key_Tab);
    QTest::keyClicks(child<QLineEdit>(w, "PrefixEdit"), QStringLiteral("OX"));
    child<QComboBox>(w, "CurrencyCombo")->setCurrentText(QStringLiteral("US"));

    auto* preview = child<QTableWidget>(w, "PreviewGrid");
    QTest::mouseClick(child<QPushButton>(w, "PreviewBtn"), Qt::LeftButton);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(u'\n')));
    // One kind per product of the catalogue, in file order: five new books, two refusals and one
    // delete notice.
    const QStringList kinds = {"新增", "新增", "新增", "拒絕", "拒絕", "刪除通知", "新增", "新增"};
    QCOMPARE(column(preview, 0), kinds);
    // The first new book gets the next number for prefix OX, padded to nine digits.
    QCOMPARE(column(preview, 4).at(0), QStringLiteral("OX000000001"));
    // The refused row's column 6 names the field that caused the refusal.
    QVERIFY(column(preview, 6).at(4).contains(QStringLiteral("BookName")));
    // Preview wrote no book.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book")).toInt(), books);

    QTest::mouseClick(child<QPushButton>(w, "ImportBtn"), Qt::LeftButton);
    // A successful import reports exactly one message.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("匯入完成")});
    // The import leaves the preview rows as they were.
    QCOMPARE(column(preview, 0), kinds);
    QCOMPARE(child<QProgressBar>(w, "ProgressBar")->value(), 100);
    // The five new rows each become a book, while refusals and the delete notice write none: books
    // + 5.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book")).toInt(), books + 5);
    // The second new book takes class LIT from the POE mapping saved above.
    QCOMPARE(env.scalar(QStringLiteral("SELECT ClsNo FROM Book WHERE BookNo = 'OX000000002'"))
                 .toString(),
             QStringLiteral("LIT"));
    // One log record for the whole import.
    QCOMPARE(env.logCount(), logs + 1);

    // A broken file: its message, nothing written.
    messages.clear();
    child<QLineEdit>(w, "FileEdit")->setText(fixture("malformed37.xml"));
    QTest::mouseClick(child<QPushButton>(w, "ImportBtn"), Qt::LeftButton);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().startsWith(QStringLiteral("第 37 行")), qPrintable(messages.last()));
    // Still books + 5: the broken file added nothing.
    QCOMPARE(env.scalar(QStringLiteral("SELECT COUNT(*) FROM Book")).toInt(), books + 5);
}

QTEST_MAIN(TestOnixFrm)
#include "tst_onixfrm.moc"
