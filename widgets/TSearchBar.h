#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class TEnglishDate;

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
    /// Empties every edit and date and unticks 未完成.
    void clear();
    /// Places a further search control (a note, a check box) after the edits, before 查詢.
    void addControl(QWidget* control);
    /// 日期起 and 迄 (EnglishDate1, EnglishDate2) after the controls placed so far; Enter in
    /// either searches.
    void addDateRange();
    /// 未完成 (CheckBox1) after the controls placed so far.
    void addOpenOnly();
    /// Null until added.
    TEnglishDate* fromDate() const { return m_fromDate; }
    TEnglishDate* toDate() const { return m_toDate; }
    QCheckBox* openOnly() const { return m_openOnly; }

signals:
    void searchRequested();
    void clearRequested();

private:
    QList<QLineEdit*> m_edits;
    TEnglishDate* m_fromDate = nullptr;
    TEnglishDate* m_toDate = nullptr;
    QCheckBox* m_openOnly = nullptr;
    QHBoxLayout* m_row;
};
