/*
 * Adapts a TDataSet to Qt's table model so views can show and edit its rows. The constructor
 * relays the dataset's row signals into the matching begin/end insert, remove, reset and
 * dataChanged calls. It keeps its own row and column counts, which change only inside those
 * begin/end pairs. A paged read starts with just the rows known so far; rowsCounted adds the rest
 * once the dataset has counted them, and fetchMore triggers that count. Columns are either every
 * dataset field in order or a chosen list of field names, both resolved through fieldAt. Edits
 * move the dataset to the row and put it in edit state before the value is written.
 */
#include "data/dataset/TDataSetModel.h"

#include "data/dataset/NumberText.h"

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    connect(dataSet, &TDataSet::rowsReset, this, &TDataSetModel::reset);
    // Only the begin call happens here; the count is re-read from the dataset after the insert, so
    // m_rowCount changes only between the begin and end calls.
    connect(dataSet, &TDataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataSet, &TDataSet::rowInserted, this, [this] {
        m_rowCount = m_dataSet->recordCount();
        endInsertRows();
    });
    connect(dataSet, &TDataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataSet, &TDataSet::rowRemoved, this, [this] {
        m_rowCount = m_dataSet->recordCount();
        endRemoveRows();
    });
    connect(dataSet, &TDataSet::rowsCounted, this, &TDataSetModel::rowsCounted);
    connect(dataSet, &TDataSet::rowChanged, this, [this](int row) {
        // The dataset may report a row beyond those shown, or a change when there are no columns;
        // such signals are ignored rather than sent with an invalid index.
        if (row >= 0 && row < m_rowCount && m_columnCount > 0)
            emit dataChanged(index(row, 0), index(row, m_columnCount - 1));
    });
    reset();
}

void TDataSetModel::reset()
{
    beginResetModel();
    // A paged read's first page is shown without listing the rest of its rows.
    m_rowCount = m_dataSet && m_dataSet->isActive() ? m_dataSet->knownRowCount() : 0;
    // An empty chosen list means every dataset field is a column.
    m_columnCount = m_columns.isEmpty() ? (m_dataSet ? m_dataSet->fieldCount() : 0) : int(m_columns.size());
    endResetModel();
}

void TDataSetModel::rowsCounted()
{
    const int total = m_dataSet->recordCount();
    // For example, with 50 rows shown and a total of 120, rows 50 to 119 are inserted. A total
    // that is not larger adds nothing and avoids an empty or reversed range.
    if (total <= m_rowCount)
        return;
    beginInsertRows({}, m_rowCount, total - 1);
    m_rowCount = total;
    endInsertRows();
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const
{
    // Only the top level has rows, and once the row count is known there is nothing left to fetch.
    return !parent.isValid() && m_dataSet && m_dataSet->isActive() && !m_dataSet->isRowCountKnown();
}

void TDataSetModel::fetchMore(const QModelIndex& parent)
{
    // Listing the rows announces them through rowsCounted.
    if (canFetchMore(parent))
        m_dataSet->recordCount();
}

void TDataSetModel::setColumns(const QStringList& fields, const QStringList& titles)
{
    m_columns = fields;
    m_titles = titles;
    reset();
}

TField* TDataSetModel::fieldAt(int column) const
{
    if (!m_dataSet || column < 0)
        return nullptr;
    if (m_columns.isEmpty())
        return column < m_dataSet->fieldCount() ? &m_dataSet->field(column) : nullptr;
    if (column >= m_columns.size())
        return nullptr;
    TField* f = m_dataSet->findField(m_columns.at(column));
    // A chosen name that is missing or not attached gives null, so that column shows empty and
    // cannot be edited.
    return f && f->isAttached() ? f : nullptr;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    // The bound is the dataset's known rows, not the model's cached count.
    if (!index.isValid() || !m_dataSet || index.row() >= m_dataSet->knownRowCount())
        return {};
    // The rowData hook answers first for any role, and an invalid result falls back to the field.
    if (rowData) {
        const QVariant v = rowData(*m_dataSet, index.row(), role);
        if (v.isValid())
            return v;
    }
    const TField* f = fieldAt(index.column());
    if (!f)
        return {};
    const QVariant v = m_dataSet->value(index.row(), f->index());
    switch (role) {
    case Qt::DisplayRole:
        // displayText works from the field rather than a row, so the onGetText hook is used only
        // on the current record; other rows are formatted directly.
        if (f->onGetText && index.row() == m_dataSet->recNo())
            return f->displayText();
        // A flag reads as a word, as its check box does in a record's page.
        if (f->type() == ColType::Boolean && !v.isNull())
            return f->textOf(v, true) == QLatin1String("1") ? QStringLiteral("是")
                                                            : QStringLiteral("否");
        return f->textOf(v, true);
    case Qt::EditRole:
        // The edit text gives a decimal up to 15 significant digits instead of rounding it to the
        // field's scale.
        return f->textOf(v, false);
    case Qt::UserRole:
        return v;
    case Qt::TextAlignmentRole:
        return NumberText::isNumberType(f->type())
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    default:
        return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Titles are matched by position, and an empty title falls back to the field name.
    if (section < m_titles.size() && !m_titles.at(section).isEmpty())
        return m_titles.at(section);
    const TField* f = fieldAt(section);
    if (f)
        return f->name();
    // Before the first query the chosen columns are titled by their names.
    return section < m_columns.size() ? QVariant(m_columns.at(section)) : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const TField* f = fieldAt(index.column());
    // A dataset held only in memory (no table) counts as read-only for saving, yet its rows are
    // typed into; the dataset itself refuses a value when it was set read-only.
    if (m_editable && f && m_dataSet && !f->isReadOnly()
        && (m_dataSet->table().isEmpty() || (!m_dataSet->isReadOnly() && f->isWritable())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_dataSet)
        return false;
    TField* f = fieldAt(index.column());
    if (!f)
        return false;
    // The dataset moves to the row before editing, and any failed step returns false with nothing
    // written.
    if (index.row() != m_dataSet->recNo() && !m_dataSet->moveTo(index.row()))
        return false;
    if (!m_dataSet->edit())
        return false;
    // Text is parsed by the field's type through setEditText; any other value is assigned as it
    // is.
    return value.typeId() == QMetaType::QString ? f->setEditText(value.toString()) : f->setValue(value);
}

void TDataSetModel::sort(int column, Qt::SortOrder order)
{
    const TField* f = fieldAt(column);
    if (!f || !m_dataSet)
        return;
    // The sort text is the field name followed by ASC or DESC, for example "Price DESC".
    m_dataSet->setSort(f->name() + (order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
}
