// The deadline that keeps a scripted dialog from hanging a test: a window left open or never
// shown fails the test and is closed; a script that never ran does not act on a later window.

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QtTest>

#include "tests/support/ModalScript.h"

using namespace std::chrono_literals;

namespace {

// Deadline for the scripts that are expected to time out; windowNeverShownFails waits twice this,
// 400 ms, so that the deadline passes while nothing is shown.
constexpr auto Short = 200ms;

/// A dialog with a text box that takes the focus when the dialog is activated.
struct EditDialog : QDialog
{
    // The edit is a child of the dialog, so the dialog deletes it; the layout only places it.
    EditDialog() : edit(new QLineEdit(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
    }
    QLineEdit* edit;
};

} // namespace

class TestModalScript : public QObject
{
    Q_OBJECT
private slots:
    void scriptActsOnTheActiveWindow();
    void stuckWindowFailsAndIsClosed_data();
    void stuckWindowFailsAndIsClosed();
    void windowNeverShownFails();
    void unusedScriptDoesNotActLater();
};

void TestModalScript::scriptActsOnTheActiveWindow()
{
    EditDialog dialog;
    bool active = false;
    bool focused = false;
    // The script reads the active state and the edit's focus from inside the callback, so the test
    // shows the script runs only once the dialog is active and its focus has settled, not merely
    // once it is shown.
    auto script = ModalScript::when<QDialog>([&](QDialog* d) {
        active = d->isActiveWindow();
        focused = dialog.edit->hasFocus();
        d->accept();
    });
    // exec() returns only after the script's accept(), so the checks below see values the script
    // already set.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(active);
    QVERIFY(focused);
}

void TestModalScript::stuckWindowFailsAndIsClosed_data()
{
    // With false, the script does nothing and leaves the dialog open; with true, it opens a
    // message box over the dialog that nobody answers.
    QTest::addColumn<bool>("boxAbove");
    QTest::newRow("left_open") << false;
    QTest::newRow("message_box_above_it") << true;
}

void TestModalScript::stuckWindowFailsAndIsClosed()
{
    QFETCH(bool, boxAbove);
    EditDialog dialog;
    bool boxReturned = false;
    // Marks the failure the script reports at its deadline as expected; Continue lets the checks
    // below still run.
    QEXPECT_FAIL("", "the script leaves the dialog open", Continue);
    {
        auto script = ModalScript::when<QDialog>(
            [&](QDialog* d) {
                if (boxAbove) {
                    // This message box blocks inside the script, so the deadline has to close it
                    // as well before boxReturned can become true.
                    QMessageBox::warning(d, QStringLiteral("stuck"),
                                         QStringLiteral("nobody answers"));
                    boxReturned = true;
                }
            },
            Short);
        // The deadline closes the dialog without accepting it, so exec() reports Rejected.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(boxReturned, boxAbove);
    // No modal window, neither the dialog nor the message box, survives the deadline.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestModalScript::windowNeverShownFails()
{
    bool ran = false;
    QEXPECT_FAIL("", "no dialog is shown", Continue);
    {
        auto script = ModalScript::when<QDialog>([&](QDialog*) { ran = true; }, Short);
        // Twice the deadline, so the script's timer fires while no dialog exists.
        QTest::qWait(static_cast<int>(2 * Short.count()));
    }
    QVERIFY(!ran);
}

void TestModalScript::unusedScriptDoesNotActLater()
{
    int staleRuns = 0;
    QEXPECT_FAIL("", "the first script's dialog is never shown", Continue);
    {
        // This script is destroyed at the end of the block before any dialog appears; its expected
        // failure is the "never shown" one.
        auto stale = ModalScript::when<QDialog>([&](QDialog* d) {
            ++staleRuns;
            d->reject();
        });
    }
    EditDialog dialog;
    // A fresh script handles the dialog; the stale one must not compete for it.
    auto script = ModalScript::when<QDialog>([](QDialog* d) { d->accept(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The stale callback never ran, so it neither counted this dialog nor rejected it.
    QCOMPARE(staleRuns, 0);
}

QTEST_MAIN(TestModalScript)
#include "tst_modalscript.moc"
