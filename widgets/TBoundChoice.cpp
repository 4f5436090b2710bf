/*
 * Binds two exclusive radio buttons to a boolean field through a TFieldDataLink. Every data change
 * from the link redraws the buttons through load(). A click marks the link modified and commits,
 * and updateData writes the second button's checked state to the field. The control is enabled
 * only while the link is editing.
 */
#include "widgets/TBoundChoice.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

#include "data/dataset/TField.h"

TBoundChoice::TBoundChoice(TDataSource* source, const QString& field, const QString& offText,
                           const QString& onText, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_off = new QRadioButton(offText, this);
    m_on = new QRadioButton(onText, this);
    m_group->addButton(m_off, 0);
    m_group->addButton(m_on, 1);
    row->addWidget(m_off);
    row->addWidget(m_on);
    row->addStretch(1);
    m_link.updateData = [this] {
        TField* f = m_link.field();
        // Writes true only when the second button is checked; without a bound field updateData
        // reports false.
        return f && f->setValue(m_on->isChecked());
    };
    connect(&m_link, &TFieldDataLink::dataChanged, this, &TBoundChoice::load);
    connect(&m_link, &TFieldDataLink::editingChanged, this,
            [this](bool editing) { setEnabled(editing); });
    connect(m_group, &QButtonGroup::idClicked, this, [this] {
        m_link.setModified();
        // A commit the record refuses redraws the buttons from the field, so they never show a
        // value it did not take.
        if (!m_link.commit())
            load();
    });
    m_link.bind(source, field);
    setEnabled(m_link.isEditing());
}

void TBoundChoice::load()
{
    TField* f = m_link.field();
    const bool on = f && f->asBoolean();
    // Exclusivity is lifted for the moment so both buttons can be unchecked when no field is
    // bound, since an exclusive group ignores unchecking its checked button.
    m_group->setExclusive(false);
    m_off->setChecked(f && !on);
    m_on->setChecked(on);
    m_group->setExclusive(true);
    // The redrawn value is the field's own, so it is not a pending change.
    m_link.setModified(false);
}
