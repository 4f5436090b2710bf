#pragma once

#include <QWidget>

#include "widgets/TFieldDataLink.h"

class QButtonGroup;
class QRadioButton;
class TDataSource;

/// The two radio buttons of a flag: the first for false, the second for true; usable only while
/// the record is edited.
class TBoundChoice : public QWidget
{
    Q_OBJECT
public:
    TBoundChoice(TDataSource* source, const QString& field, const QString& offText,
                 const QString& onText, QWidget* parent = nullptr);
    QButtonGroup* group() const { return m_group; }
    TFieldDataLink* dataLink() { return &m_link; }

private:
    void load();

    TFieldDataLink m_link;
    QButtonGroup* m_group;
    QRadioButton* m_off = nullptr;
    QRadioButton* m_on = nullptr;
};
