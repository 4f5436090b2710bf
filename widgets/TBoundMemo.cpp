/*
 * Binds a plain text edit to a field. Text changes mark the link modified, and leaving the control
 * commits them. A refused commit takes the focus back with all the text selected. load() refills
 * the edit from the field's edit text unless an edit holds typed changes.
 */
#include "widgets/TBoundMemo.h"

#include "data/dataset/TField.h"

TBoundMemo::TBoundMemo(TDataSource* source, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent)
{
    // Tab moves the focus rather than inserting a tab, so the memo can be left, and its commit
    // reached, from the keyboard.
    setTabChangesFocus(true);
    m_link.updateData = [this] {
        TField* f = m_link.field();
        return f && f->setEditText(toPlainText());
    };
    connect(&m_link, &TFieldDataLink::dataChanged, this, &TBoundMemo::load);
    connect(&m_link, &TFieldDataLink::editingChanged, this,
            [this](bool editing) { setReadOnly(!editing); });
    connect(&m_link, &TFieldDataLink::refused, this, [this] {
        setFocus();
        selectAll();
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_link.setModified();
    });
    m_link.bind(source, field);
    setReadOnly(!m_link.isEditing());
}

void TBoundMemo::focusOutEvent(QFocusEvent* event)
{
    m_link.commit();
    QPlainTextEdit::focusOutEvent(event);
}

void TBoundMemo::load()
{
    if (m_link.isModified() && m_link.isEditing())
        return;
    // The flag keeps the textChanged raised by setPlainText from marking the link modified.
    m_loading = true;
    TField* f = m_link.field();
    setPlainText(f ? f->editText() : QString());
    m_loading = false;
    m_link.setModified(false);
}
