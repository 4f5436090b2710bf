#pragma once

class QWidget;

namespace Widgets {

/// Enter in a bound field of a form moves on, as a fast typist expects: the field takes its text
/// first, and a text it refuses keeps the caret there (selected), so what is typed next lands in
/// the same field. Otherwise the caret goes to `next`, or on in the tab order when there is none.
/// For TDBEditNew and TDBSpinEdit fields.
void enterMovesOn(QWidget* field, QWidget* next = nullptr);

} // namespace Widgets
