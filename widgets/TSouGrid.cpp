/*
 * Binds a table view to one dataset through its own model and keeps the two in step. Picking a row
 * moves the dataset's current record, and a record move or re-read moves the cursor, with
 * m_following stopping each side from echoing the other. Column widths come from two sources:
 * m_needed, which is measured on a model reset and grown as rows arrive or change, and the user's
 * dragged widths. Dragged widths are stored in QSettings per window class and grid name once the
 * grid is first shown. applyWidths merges both and hands leftover room to the stretch columns.
 */
#include "widgets/TSouGrid.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>

#include "widgets/TGridDelegate.h"

namespace {

// Every read and write of dragged widths opens settings under the same two names, so showEvent,
// keepUserWidth and resetColumnWidths share one store.
QSettings userSettings()
{
    return QSettings(QStringLiteral("heyu-stock"), QStringLiteral("heyu-stock"));
}

} // namespace

TSouGrid::TSouGrid(TDataSet* dataSet, const QString& objectName, QWidget* parent)
    : QTableView(parent), m_model(dataSet)
{
    setObjectName(objectName);
    setModel(&m_model);
    // Set through setCellDelegate so the grid owns the delegate and commitCell can reach it.
    setCellDelegate(new TGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    // A click only emits titleClicked; sorting happens in titleClick, which is left for a receiver
    // to call.
    connect(header, &QHeaderView::sectionClicked, this, &TSouGrid::titleClicked);

    connect(&m_model, &QAbstractItemModel::modelReset, this, &TSouGrid::fitColumns);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitRows(first, last); });
    connect(
        &m_model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& from, const QModelIndex& to) { fitRows(from.row(), to.row()); });
    // Widths set by applyWidths run under m_sizing and are skipped, so only resizes from
    // elsewhere, such as a drag, are kept.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_sizing)
            keepUserWidth(column, width);
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("還原欄寬"), this, &TSouGrid::resetColumnWidths);
        menu.exec(horizontalHeader()->mapToGlobal(at));
    });

    // The row the user picks becomes the current record; a move of the record moves the cursor.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // While followDataSet moves the cursor, m_following is set, so that move is not
                // sent back to the dataset. If the dataset is editing or refuses the move,
                // followDataSet puts the cursor back on the dataset's row.
                if (m_following || !current.isValid() || !this->dataSet())
                    return;
                if (current.row() == this->dataSet()->recNo())
                    return;
                // A record being edited is saved or cancelled by its buttons, never by a move
                // that would save it without the window's checks.
                if (this->dataSet()->isEditing() || !this->dataSet()->moveTo(current.row()))
                    followDataSet();
            });
    connect(dataSet, &TDataSet::currentChanged, this, &TSouGrid::followDataSet);
    connect(dataSet, &TDataSet::rowsReset, this, &TSouGrid::followDataSet);
}

void TSouGrid::setColumns(const QStringList& fields, const QStringList& titles)
{
    m_model.setColumns(fields, titles);
    // The model's columns have changed, so the cursor is placed on the dataset's record again.
    followDataSet();
}

void TSouGrid::setCellDelegate(TGridDelegate* delegate)
{
    setItemDelegate(delegate);
    // The old delegate is deleted only after the view holds the new one, so the view never points
    // at a freed delegate.
    delete m_delegate;
    m_delegate = delegate;
}

void TSouGrid::setTypable(bool typable)
{
    m_model.setEditable(typable);
    setEditTriggers(typable ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                  QAbstractItemView::EditKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

bool TSouGrid::commitCell()
{
    // Only an editor on the current cell is looked for; with none there, there is nothing to
    // commit.
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    if (!m_delegate->commit(editor))
        return false;
    // Emitting closeEditor with NoHint closes the editor as leaving the cell would, without moving
    // to another cell.
    emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

int TSouGrid::columnOf(const QString& field) const
{
    // The first match is returned, so a field shown twice answers with its leftmost column.
    for (int c = 0; c < m_model.columnCount(); ++c) {
        if (fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// --- column widths -----------------------------------------------------------------------------

void TSouGrid::fitColumns()
{
    // Each column needs the wider of its title's hint and its content hint. m_needed is rebuilt at
    // the model's column count, which fitRows and applyWidths check before using it.
    const int columns = m_model.columnCount();
    m_needed.resize(columns);
    for (int c = 0; c < columns; ++c)
        m_needed[c] = qMax(horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c));
    applyWidths();
}

void TSouGrid::fitRows(int first, int last)
{
    // Rows arriving or changing only widen their columns: the grid does not jump while typing.
    const int columns = m_model.columnCount();
    // A column count that changed without a reset gets a full refit instead.
    if (m_needed.size() != columns)
        return fitColumns();
    // A page of a long list is measured by its first rows, as the view itself does.
    constexpr int MeasuredRows = 100;
    // For rows 250 to 900 the last measured row is 250 + 99 = 349; for first = -1 it is 99.
    last = qMin(last, qMax(first, 0) + MeasuredRows - 1);
    bool wider = false;
    for (int c = 0; c < columns; ++c) {
        for (int r = qMax(first, 0); r <= last && r < m_model.rowCount(); ++r) {
            const int width = sizeHintForIndex(m_model.index(r, c)).width();
            if (width > m_needed[c]) {
                m_needed[c] = width;
                wider = true;
            }
        }
    }
    // Only a widening reapplies widths; narrower content leaves the columns as they are.
    if (wider)
        applyWidths();
}

// The field check ignores case, so a field named CustName stretches.
bool TSouGrid::stretches(int column) const
{
    // Titles and names: a field called ...Name, or a title with 名 in it (書名, 客戶名稱, 姓名).
    return fieldName(column).endsWith(QLatin1String("name"), Qt::CaseInsensitive) ||
           m_model.headerData(column, Qt::Horizontal).toString().contains(u'名');
}

void TSouGrid::applyWidths()
{
    const int columns = m_model.columnCount();
    if (m_needed.size() != columns)
        return;
    QList<int> widths(columns);
    QList<int> stretched;
    int total = 0;
    // A dragged width replaces the measured one and keeps that column from stretching. Hidden
    // columns are sized but add nothing to the total.
    for (int c = 0; c < columns; ++c) {
        const auto user = m_userWidths.constFind(fieldName(c));
        widths[c] = user != m_userWidths.cend() ? *user : m_needed.at(c);
        if (user == m_userWidths.cend() && !isColumnHidden(c) && stretches(c))
            stretched << c;
        if (!isColumnHidden(c))
            total += widths[c];
    }
    // Without a title or name column the last one takes the room, so no empty space shows.
    if (stretched.isEmpty() && columns > 0 && !m_userWidths.contains(fieldName(columns - 1)))
        stretched << columns - 1;
    // Each remaining stretch column takes room divided by how many are left. With 100 spare pixels
    // and three columns they get 33, 33 and 34. With no spare room nothing is added.
    int room = viewport()->width() - total;
    for (int i = 0; room > 0 && i < stretched.size(); ++i) {
        const int share = room / int(stretched.size() - i);
        widths[stretched.at(i)] += share;
        room -= share;
    }
    m_sizing = true;
    for (int c = 0; c < columns; ++c)
        setColumnWidth(c, widths.at(c));
    m_sizing = false;
}

void TSouGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The spare room is shared out again at each resize of the view.
    applyWidths();
}

QString TSouGrid::settingsGroup() const
{
    // The window is the outermost widget below a sub-window or top-level frame; its class names
    // it, as one grid of one kind of window is the same grid wherever it opens.
    const QWidget* window = this;
    // Climbs until a top-level widget, or one whose parent is an MDI sub-window; the group becomes
    // ColumnWidths/<that widget's class>/<grid object name>.
    while (window->parentWidget() && !window->isWindow() &&
           !qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        window = window->parentWidget();
    return QStringLiteral("ColumnWidths/%1/%2")
        .arg(QLatin1String(window->metaObject()->className()), objectName());
}

void TSouGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // The stored widths are read on the first show only, when the grid sits in its window so
    // settingsGroup finds the right ancestor; a non-empty group marks this done.
    if (!m_settingsGroup.isEmpty())
        return;
    m_settingsGroup = settingsGroup();
    QSettings settings = userSettings();
    settings.beginGroup(m_settingsGroup);
    for (const QString& field : settings.childKeys())
        m_userWidths.insert(field, settings.value(field).toInt());
    applyWidths();
}

void TSouGrid::keepUserWidth(int column, int width)
{
    const QString field = fieldName(column);
    // Drags before the first show, or on a column with no field, are not stored.
    if (field.isEmpty() || m_settingsGroup.isEmpty())
        return;
    m_userWidths.insert(field, width);
    QSettings settings = userSettings();
    // Stored as group/field, the same key showEvent reads back through beginGroup and childKeys.
    settings.setValue(m_settingsGroup + u'/' + field, width);
}

void TSouGrid::resetColumnWidths()
{
    m_userWidths.clear();
    if (!m_settingsGroup.isEmpty()) {
        QSettings settings = userSettings();
        // Removing the group drops every stored width of this grid; fitColumns then measures
        // afresh.
        settings.remove(m_settingsGroup);
    }
    fitColumns();
}

// --- sorting and the current row ---------------------------------------------------------------

QString TSouGrid::fieldName(int column) const
{
    const TField* f = m_model.fieldAt(column);
    return f ? f->name() : QString();
}

void TSouGrid::titleClick(int column)
{
    const QString name = fieldName(column);
    // A click on a column without a field, or on an inactive dataset, changes nothing and leaves
    // the direction flag as it was.
    if (name.isEmpty() || !dataSet() || !dataSet()->isActive())
        return;
    // With prefix "SArea,PNo," and field Title, the first click sorts by "SArea,PNo,Title ASC" and
    // the next by "SArea,PNo,Title DESC".
    dataSet()->setSort(m_sortPrefix + name
                       + (m_sortFlag ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    m_sortFlag = !m_sortFlag;
}

void TSouGrid::followDataSet()
{
    TDataSet* ds = dataSet();
    if (!ds || m_following)
        return;
    const int row = ds->recNo();
    // A record outside the model's rows, such as none or one not yet shown, leaves the cursor
    // where it is.
    if (row < 0 || row >= m_model.rowCount())
        return;
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && cur.row() == row)
        return;
    m_following = true;
    // The cursor keeps its column when it changes rows, or starts in the first column.
    const QModelIndex target = m_model.index(row, cur.isValid() ? cur.column() : 0);
    // Where several rows may be chosen, the choice is the user's: the record moving does not
    // select its row.
    if (selectionMode() == QAbstractItemView::ExtendedSelection ||
        selectionMode() == QAbstractItemView::MultiSelection)
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else
        setCurrentIndex(target);
    m_following = false;
}
