// Every logged save of a window describes the record it saved, whatever another window logged
// before it: the windows are driven through their widgets and the log rows read back.

#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "admin/TAccMrgFrm.h"
#include "data/TMainDM.h"
#include "master/TBookFrm.h"
#include "master/TCustomerFrm.h"
#include "master/TRateFrm.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TWindowContext.h"

namespace {

/// Types as a user does: ASCII through key clicks, other characters one key event each.
void typeInto(QWidget* edit, const QString& text)
{
    // The old text goes first, as a user's select-all and backspace.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClicks(edit, QString(ch));
        } else {
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Leaving a bound control hands its text to the field.
    if (auto* bound = qobject_cast<TDBEditNew*>(edit))
        bound->commit();
}

template <typename T = QWidget> T* child(const QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no child %s", qPrintable(name));
    return c;
}

void click(const QWidget& w, const QString& name)
{
    child<QPushButton>(w, name)->click();
}

/// One record saved through a master window: a new one, then a change of it.
struct MasterEntry
{
    QString key;
    QString name;
    QString changedKey;  ///< the key the change gives it, empty to keep it
    QString changedName; ///< the name the change gives it, empty to keep it
    QStringList extra;   ///< further fields a new record needs, "objectName=text"
};

/// Saves `entry` as a new record in a master window, then changes it; the user confirms a new key.
void enterMaster(QWidget& w, MessageRecorder& messages, const QString& nameEdit, const MasterEntry& entry)
{
    click(w, QStringLiteral("InsertBitBtn"));
    typeInto(child(w, QStringLiteral("DBEditNew1")), entry.key);
    typeInto(child(w, nameEdit), entry.name);
    for (const QString& pair : entry.extra)
        typeInto(child(w, pair.section(u'=', 0, 0)), pair.section(u'=', 1));
    click(w, QStringLiteral("PostBitBtn"));
    click(w, QStringLiteral("EditBitBtn"));
    if (!entry.changedKey.isEmpty())
        typeInto(child(w, QStringLiteral("DBEditNew1")), entry.changedKey);
    if (!entry.changedName.isEmpty())
        typeInto(child(w, nameEdit), entry.changedName);
    messages.answer({true});
    click(w, QStringLiteral("PostBitBtn"));
}

struct Env : DemoEnv
{
    explicit Env(Backend backend) : DemoEnv(backend) {}

    /// The last `n` log records, oldest first, as item/kind/remark.
    QStringList lastLogs(int n)
    {
        QStringList rows;
        auto q = TestDb::exec(*check, QStringLiteral("SELECT OPItem, OPKind, OPRemark FROM LogRec ORDER BY LogNo DESC"));
        while (rows.size() < n && q.next())
            rows.prepend(QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join(u'/'));
        return rows;
    }
    TWindowContext context() { return TWindowContext{*dm, nullptr, {}}; }

    void books(MessageRecorder& messages, const MasterEntry& entry)
    {
        TBookFrm w(context());
        w.start();
        w.show();
        enterMaster(w, messages, QStringLiteral("BookNameEdit"), entry);
    }
    void customers(MessageRecorder& messages, const MasterEntry& entry)
    {
        TCustomerFrm w(context());
        w.start();
        enterMaster(w, messages, QStringLiteral("CustNameEdit"), entry);
        w.FormClose();
    }
    void rates()
    {
        TRateFrm w(*dm);
        w.show();
        auto* grid = child<QTableView>(w, QStringLiteral("RateGrid"));
        // Typing into a cell of the current row, as the grid does.
        const auto type = [this, grid](int column, const QVariant& value) {
            grid->model()->setData(grid->model()->index(dm->RateDS.recNo(), column), value);
        };
        click(w, QStringLiteral("InsertBtn"));
        type(0, QStringLiteral("jpy"));
        type(1, 0.22);
        click(w, QStringLiteral("SaveBtn"));
        click(w, QStringLiteral("EditBtn"));
        type(1, 0.25);
        click(w, QStringLiteral("SaveBtn"));
    }
    void accounts()
    {
        TAccMrgFrm w(*dm);
        w.show();
        child<QTabWidget>(w, QStringLiteral("Pages"))->setCurrentWidget(child(w, QStringLiteral("AccountPage")));
        click(w, QStringLiteral("InsertBtn"));
        typeInto(child(w, QStringLiteral("UsCodeEdit")), QStringLiteral("NEW1"));
        typeInto(child(w, QStringLiteral("UsNameEdit")), QStringLiteral("李四"));
        click(w, QStringLiteral("SaveBtn"));
        click(w, QStringLiteral("EditBtn"));
        typeInto(child(w, QStringLiteral("UsNameEdit")), QStringLiteral("李五"));
        click(w, QStringLiteral("SaveBtn"));
    }

};

} // namespace

class TestLogRemarks : public QObject
{
    Q_OBJECT
private slots:
    void eachSaveLogsItsOwnRecord_data();
    void eachSaveLogsItsOwnRecord();
};

void TestLogRemarks::eachSaveLogsItsOwnRecord_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("logged");
    const QList<std::pair<const char*, QStringList>> windows = {
        {"customers",
         {QStringLiteral("客戶檔管理作業/新增/Z0009/新書店"), QStringLiteral("客戶檔管理作業/更新/編號Z0009修改為Z0010")}},
        {"books", {QStringLiteral("書籍檔管理作業/新增/LIT-901/海之詩"), QStringLiteral("書籍檔管理作業/更新/LIT-901/海之歌")}},
        {"rates", {QStringLiteral("匯率管理作業/新增/JPY/0.22"), QStringLiteral("匯率管理作業/更新/JPY/0.25")}},
        {"accounts", {QStringLiteral("帳號管理作業/新增/NEW1/李四"), QStringLiteral("帳號管理作業/更新/NEW1/李五")}},
    };
    QList<std::pair<const char*, Backend>> backends{{"sqlite", Backend::Sqlite}};
    if (TestDb::postgresAvailable())
        backends.append({"postgres", Backend::Postgres});
    for (const auto& [backendName, backend] : backends) {
        for (const auto& [window, logged] : windows)
            QTest::addRow("%s_%s", backendName, window) << backend << QString::fromLatin1(window) << logged;
    }
}

void TestLogRemarks::eachSaveLogsItsOwnRecord()
{
    QFETCH(Backend, backend);
    QFETCH(QString, window);
    QFETCH(QStringList, logged);
    Env env(backend);
    MessageRecorder messages;

    // Another window saves first and leaves its record's description behind: a new book whose
    // subject class was just added, or, before the book window, a new customer.
    if (window == QLatin1String("books")) {
        env.customers(messages, {QStringLiteral("Z0001"), QStringLiteral("測試書店"), {}, QStringLiteral("測試書局"), {}});
        QCOMPARE(env.lastLogs(1), QStringList{QStringLiteral("客戶檔管理作業/更新/Z0001/測試書局")});
    } else {
        env.exec(QStringLiteral("INSERT INTO Clases (ClsNo, ClsCNm) VALUES ('TS0001', '測試')"));
        env.books(messages, {QStringLiteral("TS0001"), QStringLiteral("測試之書"), {}, QStringLiteral("測試之書二"),
                             {QStringLiteral("VNoEdit=V001")}});
        QCOMPARE(env.lastLogs(1), QStringList{QStringLiteral("書籍檔管理作業/更新/TS0001/測試之書二")});
    }
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(u'|')));
    const int before = env.logCount();

    if (window == QLatin1String("customers"))
        env.customers(messages, {QStringLiteral("Z0009"), QStringLiteral("新書店"), QStringLiteral("Z0010"), {}, {}});
    else if (window == QLatin1String("books"))
        env.books(messages, {QStringLiteral("LIT-901"), QStringLiteral("海之詩"), {}, QStringLiteral("海之歌"),
                             {QStringLiteral("VNoEdit=V001")}});
    else if (window == QLatin1String("rates"))
        env.rates();
    else
        env.accounts();

    // Only the key change asks a question.
    QStringList problems = messages.texts();
    problems.removeAll(QStringLiteral("編號是否確定修改？"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'|')));
    QCOMPARE(env.logCount(), before + 2);
    QCOMPARE(env.lastLogs(2), logged);
    QVERIFY(!env.dm->MainADOCon.inTransaction());
}

QTEST_MAIN(TestLogRemarks)
#include "tst_logremarks.moc"
