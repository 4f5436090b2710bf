/*
 * Binds an editable combo box to a text field. Typing marks the link modified, and picking an item
 * from the list commits at once. Leaving the control commits what was typed. Every data change
 * reloads the text through load(), except while a typed value waits during an edit.
 */
#include "widgets/TBoundCombo.h"

#include <QLineEdit>

#include "data/dataset/TField.h"

TBoundCombo::TBoundCombo(TDataSource* source, const QString& field, const QStringList& items,
                         QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Typed codes are never added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    addItems(items);
    m_link.updateData = [this] {
        TField* f = m_link.field();
        const QString text = currentText().trimmed();
        // The text is trimmed and, unless upper case is turned off, capitalised, so " ab " is
        // stored as "AB".
        return f && f->setEditText(m_upper ? text.toUpper() : text);
    };
    connect(&m_link, &TFieldDataLink::dataChanged, this, &TBoundCombo::load);
    connect(&m_link, &TFieldDataLink::editingChanged, this,
            [this](bool editing) { setEnabled(editing); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_link.setModified();
        if (m_upper && text != text.toUpper()) {
            // setText moves the caret to the end, so its place is kept and put back.
            const int caret = lineEdit()->cursorPosition();
            lineEdit()->setText(text.toUpper());
            lineEdit()->setCursorPosition(caret);
        }
    });
    connect(this, &QComboBox::activated, this, [this] {
        m_link.setModified();
        m_link.commit();
    });
    m_link.bind(source, field);
    setEnabled(m_link.isEditing());
}

void TBoundCombo::focusOutEvent(QFocusEvent* event)
{
    m_link.commit();
    QComboBox::focusOutEvent(event);
}

void TBoundCombo::load()
{
    // A value typed during an edit is not overwritten by a data change; it stays until committed.
    if (m_link.isModified() && m_link.isEditing())
        return;
    TField* f = m_link.field();
    setEditText(f ? f->editText() : QString());
    m_link.setModified(false);
}
