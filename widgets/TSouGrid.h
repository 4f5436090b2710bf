#pragma once

#include <QHash>
#include <QStringList>
#include <QTableView>

#include "data/dataset/TDataSetModel.h"

class TGridDelegate;

/**
 * @brief The grid of every window: one dataset, the row under the cursor kept as the dataset's
 * current row, columns sized to their contents, and sorting by a click on a column title.
 *
 * Read-only unless the window sets edit triggers and makes the model editable. While the dataset
 * is being edited the cursor stays on the edited row. The chosen columns show their titles
 * before the first query.
 *
 * Columns are as wide as their titles and texts, never wrapped: fitted anew when the rows are
 * read, and widened as rows arrive or change. Titles and names (the stretch columns) share the
 * room left over. A width the user drags is kept for that grid of that window across sessions;
 * the titles' menu offers "還原欄寬" to fit every column again.
 *
 * Each grid has one direction flag, not one per column: a title click sorts ascending when the
 * flag is off (and sets it), descending when it is on (and clears it). The rows already read are
 * sorted on the client; nothing is re-read.
 */
class TSouGrid : public QTableView
{
    Q_OBJECT
public:
    TSouGrid(TDataSet* dataSet, const QString& objectName, QWidget* parent = nullptr);

    TDataSet* dataSet() const { return m_model.dataSet(); }
    TDataSetModel* dataModel() { return &m_model; }
    /// Shows only these fields with these titles; empty shows every field in query order.
    void setColumns(const QStringList& fields, const QStringList& titles = {});
    /// The column of a field (any letter case), -1 when the grid does not show it.
    int columnOf(const QString& field) const;

    /// The title click: sorts on the column's field by the grid's flag, then flips it.
    void titleClick(int column);
    /// Fields the title click sorts by before the clicked one ("SArea,PNo,"), kept in ascending
    /// order whatever the direction.
    void setSortPrefix(const QString& prefix) { m_sortPrefix = prefix; }
    bool sortFlag() const { return m_sortFlag; }
    /// The field name of a column, empty when there is none.
    QString fieldName(int column) const;

    /// Cells open to typing (a key, F2 or a double click opens the cell), or read-only. A click
    /// into the chosen cell opens nothing: that would wait out a double click, and keys typed
    /// meanwhile would be lost.
    void setTypable(bool typable);

    /// Hands the text of a cell being typed to its field and closes the cell, as leaving it does;
    /// false when the field refused it (the cell stays open). True when no cell is open.
    bool commitCell();

    /// Forgets the widths the user dragged in this grid and fits every column again.
    void resetColumnWidths();

signals:
    /// A column title was clicked (the window decides what a click does).
    void titleClicked(int column);

protected:
    /// Replaces the cells' delegate (the grid owns it).
    void setCellDelegate(TGridDelegate* delegate);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followDataSet();
    void fitColumns();
    void fitRows(int first, int last);
    void applyWidths();
    bool stretches(int column) const;
    QString settingsGroup() const;
    void keepUserWidth(int column, int width);

    TDataSetModel m_model;
    TGridDelegate* m_delegate = nullptr;
    QString m_sortPrefix;
    bool m_sortFlag = false;
    bool m_following = false;
    /// Width each column's title and texts need.
    QList<int> m_needed;
    /// Widths the user dragged, by field name; read when the grid is first shown.
    QHash<QString, int> m_userWidths;
    QString m_settingsGroup;
    bool m_sizing = false;
};
