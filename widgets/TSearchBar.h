#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;

/**
 * @brief The search header of a window: caption and edit pairs, then 查詢 (FindBitBtn) and 清除
 * (ClearBitBtn). Enter in any edit searches as 查詢 does.
 */
class TSearchBar : public QWidget
{
    Q_OBJECT
public:
    struct Field
    {
        QString caption;
        QString objectName;
    };

    explicit TSearchBar(const QList<Field>& fields, QWidget* parent = nullptr);

    QLineEdit* edit(int index) const { return m_edits.value(index); }
    int count() const { return int(m_edits.size()); }
    /// The typed texts, in the order of the fields.
    QStringList texts() const;
    /// Empties every edit.
    void clear();
    /// Places a further search control (a date, a check box) after the edits, before 查詢.
    void addControl(QWidget* control);

signals:
    void searchRequested();
    void clearRequested();

private:
    QList<QLineEdit*> m_edits;
    QHBoxLayout* m_row;
};
