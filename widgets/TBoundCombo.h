#pragma once

#include <QComboBox>
#include <QStringList>

#include "widgets/TFieldDataLink.h"

class TDataSource;

/// A choice of codes bound to a text field, typed in capitals or picked from the list; usable only
/// while the record is edited.
class TBoundCombo : public QComboBox
{
    Q_OBJECT
public:
    TBoundCombo(TDataSource* source, const QString& field, const QStringList& items,
                QWidget* parent = nullptr);
    TFieldDataLink* dataLink() { return &m_link; }
    /// Codes are capitals (the default); free words such as a shipping mode keep their case.
    void setUpperCase(bool upper) { m_upper = upper; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();

    TFieldDataLink m_link;
    bool m_upper = true;
};
