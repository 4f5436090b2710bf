/*
 * Gives a form field an event filter that turns Return or Enter into "commit, then move on". The
 * filter is parented to the field, so it is destroyed with the field. It takes every Enter, and
 * other keys pass on to the field unchanged.
 */
#include "widgets/EnterMovesOn.h"

#include <QApplication>
#include <QKeyEvent>

#include "widgets/TDBEditNew.h"
#include "widgets/TDBSpinEdit.h"

namespace Widgets {
namespace {

class EnterFilter : public QObject
{
public:
    EnterFilter(QWidget* field, QWidget* next) : QObject(field), m_field(field), m_next(next) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return QObject::eventFilter(watched, event);
        auto* line = qobject_cast<QLineEdit*>(m_field);
        bool taken = true;
        // A field of any other type counts as having taken its text, so Enter simply moves on.
        if (auto* edit = qobject_cast<TDBEditNew*>(m_field))
            taken = edit->commit();
        else if (auto* spin = qobject_cast<TDBSpinEdit*>(m_field))
            taken = spin->commit();
        if (!taken) {
            if (line)
                line->selectAll();
            // The Enter is swallowed even when refused, so focus stays in the field.
            return true;
        }
        if (m_next) {
            m_next->setFocus(Qt::TabFocusReason);
            if (auto* nextLine = qobject_cast<QLineEdit*>(m_next))
                nextLine->selectAll();
        } else {
            // With no `next`, a Tab is sent to the field itself. It passes this filter untouched,
            // and the widget's own Tab handling then moves focus along the tab order.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(m_field, &tab);
        }
        return true;
    }

private:
    QWidget* m_field;
    QWidget* m_next;
};

} // namespace

void enterMovesOn(QWidget* field, QWidget* next)
{
    field->installEventFilter(new EnterFilter(field, next));
}

} // namespace Widgets
