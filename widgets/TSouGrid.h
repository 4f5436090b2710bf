#pragma once

#include <QStringList>
#include <QTableView>

#include "data/dataset/TDataSetModel.h"

/**
 * @brief The grid of every window: one dataset, the row under the cursor kept as the dataset's
 * current row, columns sized to their contents, and sorting by a click on a column title.
 *
 * Read-only unless the window sets edit triggers and makes the model editable. While the dataset
 * is being edited the cursor stays on the edited row. The chosen columns show their titles
 * before the first query.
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

    /// The title click: sorts on the column's field by the grid's flag, then flips it.
    void titleClick(int column);
    /// Fields the title click sorts by before the clicked one ("SArea,PNo,"), kept in ascending
    /// order whatever the direction.
    void setSortPrefix(const QString& prefix) { m_sortPrefix = prefix; }
    bool sortFlag() const { return m_sortFlag; }
    /// The field name of a column, empty when there is none.
    QString fieldName(int column) const;

signals:
    /// A column title was clicked (the window decides what a click does).
    void titleClicked(int column);

private:
    void followDataSet();
    void fitColumns();

    TDataSetModel m_model;
    QString m_sortPrefix;
    bool m_sortFlag = false;
    bool m_following = false;
};
