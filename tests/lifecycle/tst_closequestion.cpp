// Closing a window that holds typed, unsaved work asks first, in every family of document window
// and in the master windows: 是 saves once, 否 leaves nothing, 取消 keeps the window and the
// typing.

#include <QtTest>

#include "documents/TBRStockFrm.h"
#include "documents/TExportFrm.h"
#include "documents/TInquireFrm.h"
#include "settlement/TCounterFrm.h"
#include "settlement/TIWOffFrm.h"
#include "tests/masterdata/CustomerWindow.h"
#include "tests/support/WindowFixture.h"

namespace {

using Answer = TDialogs::Answer;
// The exact text that every close question must carry. checkClosing compares it with the first
// recorded message, and at the end with the whole list of texts, so any second dialog makes a case
// fail.
const QString Question = QStringLiteral("資料尚未存檔，是否存檔？");

/// Types `text` into the editor as a user does, leaving the focus there: the text is not handed
/// to its field yet.
void typeInto(QWidget* editor, const QString& text)
{
    editor->setFocus();
    // A line edit has its old text selected, and other editors are sent Ctrl+A. Either way the
    // typed keys replace the old content instead of being added to it, so "note" is the whole
    // value.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    else
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // The text is sent as key events rather than setText, so the editor changes through the same
    // event path a user's keystrokes take.
    QTest::keyClicks(editor, text);
}

/// Opens the window, lets `begin` start an edit and type "note" into the field `stored` reads,
/// closes the window answering `answer`, and checks what became of the typing.
template <typename Fixture>
void checkClosing(Fixture& w, const std::function<void()>& begin,
                  const std::function<QString()>& stored, Answer answer)
{
    w.show();
    // This is read before `begin` runs, so the No and Cancel branches can show that the stored
    // value did not move.
    const QString before = stored();
    begin();
    // The log count is taken after `begin`, so finding a document and entering edit mode are not
    // counted. A Yes must add exactly one record, and No or Cancel must add none.
    const int logs = w.env.logCount();
    // The recorder gets its single answer before close() raises the question. close() returns
    // false when the window stays open.
    w.messages.answer({answer});
    const bool closed = w.frm->close();

    QVERIFY(!w.messages.messages().isEmpty());
    QCOMPARE(w.messages.messages().first().kind, TDialogs::Kind::QuestionCancel);
    QCOMPARE(w.messages.messages().first().text, Question);
    switch (answer) {
    case Answer::Yes:
        QVERIFY2(closed, qPrintable(w.messages.texts().join('\n')));
        QCOMPARE(stored(), QStringLiteral("note"));
        QCOMPARE(w.env.logCount(), logs + 1);
        break;
    case Answer::No:
        QVERIFY(closed);
        QCOMPARE(stored(), before);
        QCOMPARE(w.env.logCount(), logs);
        break;
    // Cancel is the only other answer the data rows supply.
    default:
        QVERIFY(!closed);
        QVERIFY(w.frm->isVisible());
        QCOMPARE(stored(), before);
        QCOMPARE(w.env.logCount(), logs);
        // Asked again, the typing is still there to be saved.
        w.messages.clear();
        w.messages.answer({Answer::Yes});
        QVERIFY2(w.frm->close(), qPrintable(w.messages.texts().join('\n')));
        QCOMPARE(stored(), QStringLiteral("note"));
        break;
    }
    // In every branch the question is the only recorded text, so a save that succeeds must show no
    // further dialog.
    QCOMPARE(w.messages.texts(), QStringList{Question});
}

// Trims the first value of the query. A null result comes back as an empty string.
QString text(DemoEnv& env, const QString& sql)
{
    return env.scalar(sql).toString().trimmed();
}

} // namespace

class TestCloseQuestion : public QObject
{
    Q_OBJECT
private slots:
    void closing_data();
    void closing();
    void refusedSaveKeepsWindowOpen();
    void nothingUnsavedAsksNothing();
};

// Eighteen rows: each of the six families crossed with yes, no and cancel, named like "trade_yes".
void TestCloseQuestion::closing_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<Answer>("answer");
    // "master" matches no earlier test in closing() and falls to its last branch, which uses
    // CustomerWindow.
    for (const char* family : {"trade", "writeoff", "inquiry", "adjustment", "counter", "master"}) {
        for (const auto& [name, answer] :
             {std::pair{"yes", Answer::Yes}, std::pair{"no", Answer::No},
              std::pair{"cancel", Answer::Cancel}})
            QTest::newRow(
                qPrintable(QStringLiteral("%1_%2").arg(QLatin1String(family), QLatin1String(name))))
                << QString::fromLatin1(family) << answer;
    }
}

void TestCloseQuestion::closing()
{
    QFETCH(QString, family);
    QFETCH(Answer, answer);
    if (family == "trade") {
        WindowFixture<TExportFrm> w;
        checkClosing(
            w,
            [&] {
                // Document 3 is looked up through Edit1 and Find before editing, so the remark
                // read back comes from that document's row.
                w.child<QLineEdit>("Edit1")->setText("3");
                w.click("FindBitBtn");
                w.click("EditBitBtn");
                typeInto(w.child<QWidget>("Remark"), "note");
            },
            [&] { return text(w.env, "select Remark from ExportM where SArea='C0' and PNo=3"); },
            answer);
    } else if (family == "writeoff") {
        WindowFixture<TIWOffFrm> w;
        checkClosing(
            w,
            [&] {
                w.click("EditBitBtn");
                typeInto(w.child<QWidget>("Remark"), "note");
            },
            [&] { return text(w.env, "select Remark from ImpWOff where SArea='C0' and PNo=1"); },
            answer);
    } else if (family == "inquiry") {
        // The inquiry window is opened for branch C1 on SQLite, matching the SubInquireM row the
        // check reads.
        WindowFixture<TInquireFrm> w(Backend::Sqlite, "C1");
        checkClosing(
            w,
            [&] {
                w.click("EditBitBtn");
                typeInto(w.child<QWidget>("RemarkS"), "note");
            },
            [&] {
                return text(w.env, "select RemarkS from SubInquireM where SArea='C1' and PNo=1");
            },
            answer);
    } else if (family == "adjustment") {
        WindowFixture<TBRStockFrm> w;
        checkClosing(
            w,
            [&] {
                // The adjustment is found by its book number, and the check then reads PNo 1 of
                // branch C0.
                w.child<QLineEdit>("Edit1")->setText("HY0002");
                w.click("FindBitBtn");
                w.click("EditBitBtn");
                typeInto(w.child<QWidget>("BRReason"), "note");
            },
            [&] { return text(w.env, "select BRReason from BRStock where SArea='C0' and PNo=1"); },
            answer);
    } else if (family == "counter") {
        WindowFixture<TCounterFrm> w;
        checkClosing(
            w,
            [&] {
                // The counter starts a new document instead of editing one. max() over rows whose
                // remark is 'note' returns a single value whether none or several exist.
                w.click("InsertBitBtn");
                typeInto(w.child<QWidget>("Remark"), "note");
            },
            [&] { return text(w.env, "select max(Remark) from CounterM where Remark='note'"); },
            answer);
    } else {
        CustomerWindow w;
        checkClosing(
            w,
            [&] {
                // A failing QVERIFY here returns only from the lambda, not from closing(), but the
                // case is still marked failed.
                QVERIFY(w.find("A0001"));
                w.click("EditBitBtn");
                typeInto(w.child<QWidget>("CustNameEdit"), "note");
            },
            [&] { return text(w.env, "select CustName from Customer where CustNo='A0001'"); },
            answer);
    }
}

void TestCloseQuestion::refusedSaveKeepsWindowOpen()
{
    WindowFixture<TExportFrm> w;
    w.show();
    // Header rows are counted before and after, to show that the refused save wrote nothing.
    const int headers = w.env.scalar("select count(*) from ExportM").toInt();
    w.click("InsertBitBtn");
    // This is a new document with only a remark typed. Answering Yes tries to save it, and that
    // save is refused.
    typeInto(w.child<QWidget>("Remark"), "note");
    w.messages.answer({Answer::Yes});
    QVERIFY(!w.frm->close());
    // The order is checked: first the close question, then the refusal's message.
    QCOMPARE(w.messages.texts(), (QStringList{Question, "請輸入編號"}));
    QVERIFY(w.frm->isVisible());
    // The header stays in Insert with the typed remark, so nothing the user entered is lost.
    QCOMPARE(w.frm->header().state(), TDataSet::State::Insert);
    QCOMPARE(w.frm->header().fieldByName("Remark").asString(), QStringLiteral("note"));
    QCOMPARE(w.env.scalar("select count(*) from ExportM").toInt(), headers);
}

void TestCloseQuestion::nothingUnsavedAsksNothing()
{
    WindowFixture<TExportFrm> w;
    w.show();
    w.child<QLineEdit>("Edit1")->setText("3");
    w.click("FindBitBtn");
    w.click("EditBitBtn");
    // Entering edit mode without typing leaves nothing unsaved, so close() succeeds and shows no
    // dialog at all.
    QVERIFY(w.frm->close());
    QVERIFY(w.messages.texts().isEmpty());
}

QTEST_MAIN(TestCloseQuestion)
#include "tst_closequestion.moc"
