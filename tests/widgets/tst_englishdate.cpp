/*
 * Drives the TEnglishDate year/month/day edit through key presses, clicks on its spin buttons and
 * direct calls, then checks its text, parsed date and caret. Each test builds a fresh Window,
 * whose second edit lets focus leave and come back, and most seed the control through
 * Window::start. The rows expect typed digits to overwrite the digit at the caret, the caret to
 * skip slashes, and out-of-range fields to be clamped to a real date from 1000/01/01 to
 * 3000/12/31. Spin buttons step the field under the caret, and other tests cover clearing, Escape,
 * read-only mode, Enter and sizing.
 */
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/TEnglishDate.h"
#include "widgets/TSpinButtons.h"

namespace {

/// A window with the date control and a second edit to take the focus away.
struct Window
{
    // Key clicks and focus checks depend on an active window, so the constructor waits for
    // activation; on timeout it only warns and the test goes on.
    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        date = new TEnglishDate(&window);
        other = new QLineEdit(&window);
        layout->addWidget(date);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        date->setFocus();
    }

    // QLineEdit::setText moves the caret to the end, so the caret is placed last, after the text
    // and focus are set.
    void start(const QString& text, int cursor)
    {
        date->setText(text);
        date->setFocus();
        date->setCursorPosition(cursor);
    }

    QWidget window;
    TEnglishDate* date;
    QLineEdit* other;
};

// Formats through the control's own formatDate so the expected string has its layout; yearOffset 1
// gives the date one year from today.
QString today(int yearOffset = 0)
{
    return TEnglishDate::formatDate(QDate::currentDate().addYears(yearOffset));
}

} // namespace

class TstEnglishDate : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void firstDigitOfEmptyControl_data();
    void firstDigitOfEmptyControl();
    void keysThatNeverEnterADate();
    void spinButtons_data();
    void spinButtons();
    void spinOfEmptyControlStartsToday();
    void spinButtonTakesFocusAndRepeats();
    void arrowKeysDoNotSpin();
    void clearing_data();
    void clearing();
    void escapeRestoresTextOfFocusIn();
    void readOnlyRefusesTypingAndSpin();
    void windowSetsTextAndReadsIt();
    void enterReachesTheWindow();
    void layoutKeepsMinimumHeightAndButtonsAtRightEdge();
};

// Each row puts the caret at cursor in start, types keys and expects the text and caret, where 0-3
// is the year, 4 and 7 the slashes, 5-6 the month and 8-9 the day. For example, caret 5 over
// 2024/05/20 and typing 1 gives month 15, which is clamped to 12, and the caret moves to 6.
void TstEnglishDate::typing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("month_15_becomes_12") << "2024/05/20" << 5 << "1"
                                         << "2024/12/20" << 6;
    QTest::newRow("month_00_becomes_01") << "2024/10/20" << 5 << "0"
                                         << "2024/01/20" << 6;
    // Day 30 in February is cut to the month's last day by the Gregorian leap rule: 2024 and 2000
    // give 29, while 2023 and 2100 give 28.
    QTest::newRow("feb_30_in_2023") << "2023/02/10" << 8 << "3"
                                    << "2023/02/28" << 9;
    QTest::newRow("feb_30_in_2024") << "2024/02/10" << 8 << "3"
                                    << "2024/02/29" << 9;
    QTest::newRow("feb_30_in_2100") << "2100/02/10" << 8 << "3"
                                    << "2100/02/28" << 9;
    QTest::newRow("feb_30_in_2000") << "2000/02/10" << 8 << "3"
                                    << "2000/02/29" << 9;
    QTest::newRow("april_31") << "2024/04/21" << 8 << "3"
                              << "2024/04/30" << 9;
    QTest::newRow("day_00_becomes_01") << "2024/05/10" << 8 << "0"
                                       << "2024/05/01" << 9;
    // Changing the year rechecks the day: caret 3 turns 2024 into 2023, where 02/29 does not
    // exist, so the day drops to 28 and the caret jumps past the slash to 5.
    QTest::newRow("year_change_shortens_feb_29") << "2024/02/29" << 3 << "3"
                                                 << "2023/02/28" << 5;
    // Caret 6 on month 11 with 9 makes 19, which is clamped to 12; the caret then skips the slash
    // at 7 and lands on 8.
    QTest::newRow("corrected_month_skips_slash") << "2024/11/20" << 6 << "9"
                                                 << "2024/12/20" << 8;
    QTest::newRow("corrected_day_ends_after_text") << "2023/02/20" << 9 << "9"
                                                   << "2023/02/28" << 10;
    // Typing 9 at 0 makes year 9024, above the range, so the whole date becomes 3000/12/31; a
    // leading 0 (year 0024) likewise gives 1000/01/01.
    QTest::newRow("year_above_maximum") << "2024/05/20" << 0 << "9"
                                        << "3000/12/31" << 1;
    QTest::newRow("year_with_leading_zero_is_below_minimum") << "2024/05/20" << 0 << "0"
                                                             << "1000/01/01" << 1;
    QTest::newRow("plain_digit_skips_slash") << "2024/05/20" << 3 << "5"
                                             << "2025/05/20" << 5;
    // With the caret just before a slash the digit goes into the next field: at 4 the 1 overwrites
    // the month's first digit, turning 02 into 12.
    QTest::newRow("caret_before_first_slash") << "2024/02/20" << 4 << "1"
                                              << "2024/12/20" << 6;
    QTest::newRow("caret_before_second_slash") << "2024/05/20" << 7 << "1"
                                               << "2024/05/10" << 9;
    QTest::newRow("two_digits_of_the_day") << "2024/05/20" << 8 << "15"
                                           << "2024/05/15" << 10;
    // Eight digits typed from 0 overwrite every digit in turn, step over both slashes and leave
    // the caret at 10.
    QTest::newRow("whole_date_typed_over") << "2024/05/20" << 0 << "19990315"
                                           << "1999/03/15" << 10;
    QTest::newRow("after_the_text_nothing_changes") << "2024/05/20" << 10 << "1"
                                                    << "2024/05/20" << 10;
}

// date() must equal the parse of the expected text, so the stored date and the shown text cannot
// drift apart.
void TstEnglishDate::typing()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    Window w;
    w.start(start, cursor);
    QTest::keyClicks(w.date, keys);
    QCOMPARE(w.date->text(), expected);
    QCOMPARE(w.date->date(), TEnglishDate::parseDate(expected));
    QCOMPARE(w.date->cursorPosition(), caret);
}

// The expected texts are built from the current date so the rows hold on any day; the second row
// puts 9 in place of the year's third digit, index 2.
void TstEnglishDate::firstDigitOfEmptyControl_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("expected");

    const QDate now = QDate::currentDate();
    QTest::newRow("same_digit_keeps_today")
        << 0 << QString::number(now.year()).left(1) << TEnglishDate::formatDate(now);
    QString year = today();
    year[2] = u'9';
    QTest::newRow("digit_lands_at_caret") << 2 << "9" << year;
}

// A fresh control shows blankText() with no valid date. The first digit fills in today's date and
// then overwrites the digit at the caret, so typing the year's own first digit at 0 leaves today
// unchanged.
void TstEnglishDate::firstDigitOfEmptyControl()
{
    QFETCH(int, cursor);
    QFETCH(QString, digit);
    QFETCH(QString, expected);

    Window w;
    QCOMPARE(w.date->text(), TEnglishDate::blankText());
    QVERIFY(!w.date->date().isValid());
    w.start(QString(), cursor);
    QTest::keyClicks(w.date, digit);
    QCOMPARE(w.date->text(), expected);
    QCOMPARE(w.date->cursorPosition(), cursor + 1);
}

// Signs, letters, a space, separators, both paste shortcuts with a date on the clipboard, and CJK
// characters sent both as a key press and as an input-method commit must all leave text and date
// untouched.
void TstEnglishDate::keysThatNeverEnterADate()
{
    Window w;
    w.start(QStringLiteral("2024/05/20"), 5);
    QApplication::clipboard()->setText(QStringLiteral("2020/01/01"));
    QTest::keyClicks(w.date, QStringLiteral("-+a ./"));
    QTest::keyClick(w.date, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w.date, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::sendKeyEvent(QTest::Press, w.date, Qt::Key_unknown, QStringLiteral("二"),
                        Qt::NoModifier);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("二〇二〇"));
    QApplication::sendEvent(w.date, &composed);
    QCOMPARE(w.date->text(), QStringLiteral("2024/05/20"));
    QCOMPARE(w.date->date(), QDate(2024, 5, 20));
}

// Each row clicks one spin button with the caret at cursor; the field under the caret is stepped
// and the result is kept a real date inside the range.
void TstEnglishDate::spinButtons_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    // One month down from 1000/01/15 would fall below 1000/01/01, so the date is held at the
    // minimum. One month up from 2024/01/31 lands on 2024/02/29, and one year up from 2024/02/29
    // gives 2025/02/28.
    QTest::newRow("month_down_held_at_minimum") << "1000/01/15" << 5 << false << "1000/01/01" << 5;
    QTest::newRow("month_up_to_short_february") << "2024/01/31" << 5 << true << "2024/02/29" << 5;
    QTest::newRow("year_up_from_feb_29") << "2024/02/29" << 2 << true << "2025/02/28" << 2;
    QTest::newRow("day_down_over_new_year") << "2024/01/01" << 9 << false << "2023/12/31" << 9;
    QTest::newRow("day_up_held_at_maximum") << "3000/12/31" << 8 << true << "3000/12/31" << 8;
    // Caret 4 steps the month and moves onto it at 5, caret 7 steps the day and moves to 8, and
    // caret 10, after the text, steps nothing.
    QTest::newRow("caret_before_slash_moves_month")
        << "2024/05/20" << 4 << true << "2024/06/20" << 5;
    QTest::newRow("caret_before_second_slash_moves_day")
        << "2024/05/20" << 7 << false << "2024/05/19" << 8;
    QTest::newRow("caret_after_text_does_not_move")
        << "2024/05/20" << 10 << true << "2024/05/20" << 10;
}

void TstEnglishDate::spinButtons()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(bool, up);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    Window w;
    w.start(start, cursor);
    QToolButton* button =
        up ? w.date->spinButtons()->upButton() : w.date->spinButtons()->downButton();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(w.date->text(), expected);
    QCOMPARE(w.date->cursorPosition(), caret);
}

// A blank control spins from today: caret 1 is in the year, so one up click gives today one year
// ahead.
void TstEnglishDate::spinOfEmptyControlStartsToday()
{
    Window w;
    w.start(QString(), 1);
    QTest::mouseClick(w.date->spinButtons()->upButton(), Qt::LeftButton);
    QCOMPARE(w.date->text(), today(1));
}

// Focus is moved to the other edit first, to show that pressing a spin button brings it back. The
// press steps the day once at once (20 to 21), holding must reach at least 24 within five seconds,
// and after release the date must stay put for 300 ms.
void TstEnglishDate::spinButtonTakesFocusAndRepeats()
{
    Window w;
    w.start(QStringLiteral("2024/05/20"), 8);
    w.other->setFocus();
    QVERIFY(!w.date->hasFocus());

    QToolButton* up = w.date->spinButtons()->upButton();
    QTest::mousePress(up, Qt::LeftButton);
    QVERIFY(w.date->hasFocus());
    QCOMPARE(w.date->text(), QStringLiteral("2024/05/21"));
    // Held down, the button repeats.
    QTRY_VERIFY_WITH_TIMEOUT(w.date->date() >= QDate(2024, 5, 24), 5000);
    QTest::mouseRelease(up, Qt::LeftButton);
    const QDate released = w.date->date();
    QTest::qWait(300);
    QCOMPARE(w.date->date(), released);
}

void TstEnglishDate::arrowKeysDoNotSpin()
{
    Window w;
    w.start(QStringLiteral("2024/05/20"), 5);
    QTest::keyClick(w.date, Qt::Key_Up);
    QTest::keyClick(w.date, Qt::Key_Down);
    QCOMPARE(w.date->text(), QStringLiteral("2024/05/20"));
}

// In these rows a deleting key blanks the control when the selection spans the whole text or all
// but its last digit (0-9). A partial selection, or none, leaves the text and the valid date as
// they were.
void TstEnglishDate::clearing_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("delete_whole_text") << 0 << 10 << int(Qt::Key_Delete) << true;
    QTest::newRow("backspace_whole_text") << 0 << 10 << int(Qt::Key_Backspace) << true;
    QTest::newRow("delete_all_but_last_digit") << 0 << 9 << int(Qt::Key_Delete) << true;
    QTest::newRow("delete_part") << 0 << 4 << int(Qt::Key_Delete) << false;
    QTest::newRow("delete_tail") << 1 << 9 << int(Qt::Key_Delete) << false;
    QTest::newRow("backspace_without_selection") << 10 << 0 << int(Qt::Key_Backspace) << false;
    QTest::newRow("delete_without_selection") << 0 << 0 << int(Qt::Key_Delete) << false;
}

void TstEnglishDate::clearing()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(bool, cleared);

    Window w;
    w.start(QStringLiteral("2024/05/20"), selStart);
    if (selLength > 0)
        w.date->setSelection(selStart, selLength);
    QTest::keyClick(w.date, Qt::Key(key));
    QCOMPARE(w.date->text(), cleared ? TEnglishDate::blankText() : QStringLiteral("2024/05/20"));
    QCOMPARE(w.date->date().isValid(), !cleared);
}

// Focus moves away and back after setText, so 2024/05/20 is the text at focus-in. Typing 1 at 5
// makes 2024/12/20, and Escape restores 2024/05/20; the spin at caret 0 that follows must start
// from that restored year.
void TstEnglishDate::escapeRestoresTextOfFocusIn()
{
    Window w;
    w.date->setText(QStringLiteral("2024/05/20"));
    w.other->setFocus();
    w.date->setFocus();
    w.date->setCursorPosition(5);
    QTest::keyClicks(w.date, QStringLiteral("1"));
    QCOMPARE(w.date->text(), QStringLiteral("2024/12/20"));
    QTest::keyClick(w.date, Qt::Key_Escape);
    QCOMPARE(w.date->text(), QStringLiteral("2024/05/20"));
    // Spinning goes on from the date shown.
    w.date->setCursorPosition(0);
    QTest::mouseClick(w.date->spinButtons()->upButton(), Qt::LeftButton);
    QCOMPARE(w.date->text(), QStringLiteral("2025/05/20"));
}

// With setReadOnly(true), typing, an up click and Delete over a full selection must all leave the
// text as it was.
void TstEnglishDate::readOnlyRefusesTypingAndSpin()
{
    Window w;
    w.start(QStringLiteral("2024/05/20"), 5);
    w.date->setReadOnly(true);
    QTest::keyClicks(w.date, QStringLiteral("1"));
    QTest::mouseClick(w.date->spinButtons()->upButton(), Qt::LeftButton);
    w.date->selectAll();
    QTest::keyClick(w.date, Qt::Key_Delete);
    QCOMPARE(w.date->text(), QStringLiteral("2024/05/20"));
}

// setText takes a valid date. An empty string shows blankText(), which starts with a space and has
// no valid date, and an impossible date such as 2024/02/31 shows the same blank instead of being
// corrected.
void TstEnglishDate::windowSetsTextAndReadsIt()
{
    Window w;
    w.date->setText(QStringLiteral("2024/05/20"));
    QCOMPARE(w.date->date(), QDate(2024, 5, 20));
    w.date->setText(QString());
    QCOMPARE(w.date->text(), TEnglishDate::blankText());
    QVERIFY(w.date->text().startsWith(u' '));
    QVERIFY(!w.date->date().isValid());
    w.date->setText(QStringLiteral("2024/02/31"));
    QCOMPARE(w.date->text(), TEnglishDate::blankText());
}

// returnPressed must fire for a filled and a blank control alike, so Enter reaches the window
// whether or not there is a date.
void TstEnglishDate::enterReachesTheWindow()
{
    Window w;
    w.start(QStringLiteral("2024/05/20"), 0);
    QSignalSpy enter(w.date, &QLineEdit::returnPressed);
    QTest::keyClick(w.date, Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
    w.start(QString(), 0);
    QTest::keyClick(w.date, Qt::Key_Return);
    QCOMPARE(enter.count(), 2);
}

// minimumEditHeight must exceed the font's line height, and a resize to 4 px is held at that
// minimum. Tripling the point size raises it, and minimumHeight follows. At 200x40 the spin
// buttons are 15 px wide, with their right edge inside the last 4 px.
void TstEnglishDate::layoutKeepsMinimumHeightAndButtonsAtRightEdge()
{
    Window w;
    const int minimum = TSpinButtons::minimumEditHeight(w.date);
    QVERIFY(minimum > QFontMetrics(w.date->font()).height());
    w.date->resize(120, 4);
    QCOMPARE(w.date->height(), minimum);

    QFont big = w.date->font();
    big.setPointSize(big.pointSize() * 3);
    w.date->setFont(big);
    QVERIFY(TSpinButtons::minimumEditHeight(w.date) > minimum);
    QCOMPARE(w.date->minimumHeight(), TSpinButtons::minimumEditHeight(w.date));

    w.date->resize(200, 40);
    const QRect buttons = w.date->spinButtons()->geometry();
    QCOMPARE(buttons.width(), 15);
    QVERIFY(buttons.right() < w.date->width());
    QVERIFY(buttons.right() >= w.date->width() - 4);
}

QTEST_MAIN(TstEnglishDate)
#include "tst_englishdate.moc"
