/*
 * A line edit that holds a date in the fixed picture yyyy/mm/dd and keeps it between a minimum and
 * a maximum date. The user changes it only by overtyping one digit at a time, by spinning the part
 * under the caret, or by clearing the whole text; every other key, paste, drop and menu path is
 * shut. typeDigit, spin, clearKey and escapePressed write m_date and call showDate, which renders
 * the text. Text set from outside reaches onTextChanged, which parses it back into m_date and
 * rewrites it when it does not fit the picture. m_showing tells the two sources apart, so
 * textWasChanged runs only for the final text.
 */
#include "widgets/TEnglishDate.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "widgets/TSpinButtons.h"

namespace {

constexpr int SpinWidth = 15;
constexpr int SpinHeight = 19;

// Positions of the picture "yyyy/mm/dd", counted from 0.
constexpr int FirstSlash = 4;
constexpr int SecondSlash = 7;

// Gregorian month lengths, with a leap year divisible by 4 but not by 100 unless also by 400:
// February 1900 has 28 days and February 2000 has 29. Any month not listed, 0 or 13 included, gets
// 31.
int daysInMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    default:
        return 31;
    }
}

// Reads one fixed-width part of the picture, e.g. readPart("2024/05/17", 5, 2) gives 5. A blank or
// non-numeric part reads as 0, and the caller's range checks then correct it.
int readPart(const QString& text, int from, int length)
{
    return text.mid(from, length).trimmed().toInt();
}

// Clipboard, undo and word or line deletions are all swallowed, so free text can never enter the
// picture through them.
bool isEditingSequence(QKeyEvent* event)
{
    return event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
           event->matches(QKeySequence::DeleteEndOfLine) ||
           event->matches(QKeySequence::DeleteStartOfWord) ||
           event->matches(QKeySequence::DeleteEndOfWord) ||
           event->matches(QKeySequence::DeleteCompleteLine);
}

} // namespace

// Both bounds go through parseDate, so they are read the same way as any typed date.
TEnglishDate::TEnglishDate(QWidget* parent)
    : QLineEdit(parent), m_minDate(parseDate(QStringLiteral("1000/01/01"))),
      m_maxDate(parseDate(QStringLiteral("3000/12/31"))),
      m_spin(new TSpinButtons(this, SpinWidth, SpinHeight))
{
    setMaxLength(TextLength);
    setAcceptDrops(false);
    // The first rendering runs before textChanged is connected, so building the widget never
    // reaches textWasChanged.
    showDate();
    connect(this, &QLineEdit::textChanged, this, &TEnglishDate::onTextChanged);
    connect(m_spin, &TSpinButtons::up, this, [this] { spin(1); });
    connect(m_spin, &TSpinButtons::down, this, [this] { spin(-1); });
    updateMinimumHeight();
}

// An invalid date shows blankText(). Other dates are zero-padded: 7 May 2024 gives "2024/05/07",
// and year 999 gives "0999".
QString TEnglishDate::formatDate(const QDate& date)
{
    if (!date.isValid())
        return blankText();
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Needs exactly three slash-separated integers, with spaces around each ignored: " 2024 / 5/7"
// gives 7 May 2024. Two or four parts, or a non-number, give an invalid QDate, and so does an
// impossible date such as 2023/02/30.
QDate TEnglishDate::parseDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return {};
    bool okYear = false, okMonth = false, okDay = false;
    const int year = parts[0].trimmed().toInt(&okYear);
    const int month = parts[1].trimmed().toInt(&okMonth);
    const int day = parts[2].trimmed().toInt(&okDay);
    if (!okYear || !okMonth || !okDay)
        return {};
    return QDate(year, month, day);
}

void TEnglishDate::setDate(const QDate& date)
{
    m_date = date.isValid() ? bounded(date) : QDate();
    showDate();
}

// Both bounds are inclusive; a date outside them is replaced by the nearer bound.
QDate TEnglishDate::bounded(const QDate& date) const
{
    if (date < m_minDate)
        return m_minDate;
    if (date > m_maxDate)
        return m_maxDate;
    return date;
}

void TEnglishDate::showDate()
{
    // The flag is restored rather than cleared, so a call made from onTextChanged leaves the
    // caller's state as it found it.
    const bool wasShowing = m_showing;
    m_showing = true;
    // Setting the same text again would move the caret to the end.
    const QString shown = formatDate(m_date);
    if (text() != shown)
        setText(shown);
    m_showing = wasShowing;
}

void TEnglishDate::onTextChanged()
{
    if (!m_showing) {
        // A window set the text: the value follows it, and the text keeps the picture.
        const QString current = text();
        // A text that starts with a space is taken as the blank picture and is not parsed.
        const QDate parsed = current.startsWith(u' ') ? QDate() : parseDate(current);
        m_date = parsed.isValid() ? bounded(parsed) : QDate();
        // For example "2024/5/7" parses but renders as "2024/05/07", and "3500/01/01" is clamped
        // to 3000/12/31; in both cases the text is rewritten. The return keeps the hook from also
        // seeing the uncorrected text.
        if (formatDate(m_date) != current) {
            showDate(); // runs the hook with the corrected text
            return;
        }
    }
    textWasChanged();
}

bool TEnglishDate::requestEdit()
{
    return !isReadOnly();
}

bool TEnglishDate::requestSpin()
{
    return !isReadOnly();
}

bool TEnglishDate::escapePressed()
{
    // When nothing was captured at focus-in or nothing changed, false lets keyPressEvent ignore
    // Escape so a parent can use it. The restored text passes through onTextChanged like outside
    // text, so m_date follows it.
    if (m_focusText.isNull() || text() == m_focusText)
        return false;
    setText(m_focusText);
    return true;
}

int TEnglishDate::workingPosition() const
{
    // A selection counts from its start. A caret on a slash moves to the digit after it, e.g.
    // position 4 becomes 5, the first month digit.
    int p = hasSelectedText() ? selectionStart() : cursorPosition();
    if (p == FirstSlash || p == SecondSlash)
        ++p;
    return p;
}

void TEnglishDate::typeDigit(QChar digit)
{
    if (!requestEdit())
        return;
    const int p = workingPosition();
    // A blank field first gets today's date, so there is a full picture to overtype.
    if (!m_date.isValid() || text() == blankText()) {
        m_date = QDate::currentDate();
        showDate();
    }
    if (p >= TextLength)
        return; // nothing left to type over

    // The digit replaces one character of a copy, and the whole picture is read again from that
    // copy.
    QString copy = text();
    copy[p] = digit;
    const int year = readPart(copy, 0, 4);
    int month = readPart(copy, 5, 2);
    int day = readPart(copy, 8, 2);

    // Example: with "2023/01/31", typing 2 at position 6 gives month 02, and day 31 drops to 28,
    // which is 2023/02/28. A month typed as 00 becomes 1.
    if (month < 1 || month > 12)
        month = month < 1 ? 1 : 12;
    const int lastDay = daysInMonth(year, month);
    if (day < 1 || day > lastDay)
        day = day < 1 ? 1 : lastDay;
    // A year below 1000 (one typed with a leading zero) counts as below the minimum.
    const QDate date = year < m_minDate.year() ? m_minDate : bounded(QDate(year, month, day));

    m_date = date;
    showDate();
    // On to the next digit, over a slash, whether or not the digit was corrected: the user
    // types the next digit without looking.
    int next = p + 1;
    // Typing at position 3 leaves the caret at 5, past the first slash.
    if (next == FirstSlash || next == SecondSlash)
        ++next;
    setCursorPosition(next);
}

void TEnglishDate::clearKey()
{
    if (!requestEdit())
        return;
    // Clears only when the selection starts at 0 and reaches at least TextLength - 1. Smaller
    // deletions do nothing, so no single character can be erased out of the picture.
    if (hasSelectedText() && selectionStart() == 0 && selectionEnd() >= TextLength - 1) {
        m_date = QDate();
        showDate();
        setCursorPosition(0);
    }
}

void TEnglishDate::spin(int direction)
{
    if (!requestSpin())
        return;
    const int p = workingPosition();
    if (!m_date.isValid())
        m_date = QDate::currentDate();
    QDate date = m_date;
    // The year part steps 12 months, the month part one month, the day part one day. addMonths
    // keeps the day inside the target month, so 2024/01/31 spun up once in the month part gives
    // 2024/02/29. The caret is put back so repeated spins stay on the same part.
    if (p < FirstSlash)
        date = date.addMonths(12 * direction);
    else if (p < SecondSlash)
        date = date.addMonths(direction);
    else if (p < TextLength)
        date = date.addDays(direction);
    else
        return;
    m_date = bounded(date);
    showDate();
    setCursorPosition(p);
}

void TEnglishDate::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The order of checks matters. Deletion keys come first, then Escape, then editing sequences,
    // then printable characters. Anything left, such as arrows, Home or Ctrl combinations like
    // copy and select-all, reaches QLineEdit.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || event->matches(QKeySequence::Delete) ||
        event->matches(QKeySequence::Backspace)) {
        clearKey();
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        if (escapePressed())
            event->accept();
        else
            event->ignore();
        return;
    }
    if (isEditingSequence(event)) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Codes below 32 and 127 (DEL) are control characters, not typed text, and fall through to
    // QLineEdit.
    if (!typed.isEmpty() && typed.at(0).unicode() >= 32 && typed.at(0).unicode() != 127) {
        const bool control = event->modifiers() & Qt::ControlModifier;
        if (typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9' && !control) {
            typeDigit(typed.at(0));
            event->accept();
            return;
        }
        if (!control) {
            event->accept(); // signs, letters and other characters never enter a date
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEnglishDate::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text is no date; ASCII digits from an input method count as typed.
    for (QChar c : event->commitString()) {
        if (c >= u'0' && c <= u'9')
            typeDigit(c);
    }
    event->accept();
}

QVariant TEnglishDate::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Reporting ImEnabled as false asks the platform not to open an input method for this field.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void TEnglishDate::focusInEvent(QFocusEvent* event)
{
    // This text is what Escape later brings back.
    m_focusText = text();
    QLineEdit::focusInEvent(event);
}

void TEnglishDate::contextMenuEvent(QContextMenuEvent* event)
{
    // Undo, redo, cut and paste are hidden, and Delete is rewired to clearKey so it obeys the
    // whole-selection rule. The menu deletes itself when closed.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo") ||
            name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste")) {
            action->setVisible(false);
        } else if (name == QLatin1String("edit-delete")) {
            // Removes the line edit's own connection from this action before attaching clearKey.
            disconnect(action, nullptr, this, nullptr);
            connect(action, &QAction::triggered, this, &TEnglishDate::clearKey);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEnglishDate::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept(); // no pasting of the selection clipboard
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEnglishDate::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The spin buttons are placed again after every resize.
    m_spin->place(0);
}

void TEnglishDate::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A new font or style changes the height the spin buttons need.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateMinimumHeight();
}

void TEnglishDate::updateMinimumHeight()
{
    setMinimumHeight(TSpinButtons::minimumEditHeight(this));
}
