/*
 * Shows a boolean field in a check box and reloads it on every data change. A user click first
 * asks the link for edit state. It then commits the box's checked state through updateData.
 */
#include "widgets/TDBCheckBox.h"

#include "data/dataset/TField.h"

TDBCheckBox::TDBCheckBox(TDataSource* source, const QString& field, const QString& caption,
                         QWidget* parent)
    : QCheckBox(caption, parent)
{
    m_link.updateData = [this] {
        TField* f = m_link.field();
        return f && f->setValue(isChecked());
    };
    connect(&m_link, &TFieldDataLink::dataChanged, this, &TDBCheckBox::load);
    connect(this, &QCheckBox::clicked, this, &TDBCheckBox::userClicked);
    m_link.bind(source, field);
    // The box is filled from the bound field at once.
    load();
}

void TDBCheckBox::load()
{
    const TField* f = m_link.field();
    setChecked(f && f->asBoolean());
}

void TDBCheckBox::userClicked(bool)
{
    // Only a record in edit state takes the click; otherwise the box shows the field again.
    if (!m_link.canModify() || !m_link.edit()) {
        load();
        return;
    }
    m_link.setModified();
    // A commit the record refuses puts the box back to the field's value.
    if (!m_link.commit())
        load();
}
