/*
 * Equips a TSouGrid for book-line entry with a delegate, an Enter filter and a row-colour
 * function. The delegate blocks editing of information columns and offers a currency combo for
 * ORI_CR. It also colours cells and turns Enter inside an editor into Tab. The grid-level filter
 * does the same for Enter pressed outside an editor, and tab-key navigation lets that Tab move
 * between cells.
 */
#include "widgets/LineGrid.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "widgets/TSouGrid.h"

namespace LineGrid {

namespace {

// Return on the main keyboard and Enter on the keypad are treated alike.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

class LineDelegate : public QStyledItemDelegate
{
public:
    LineDelegate(TSouGrid* grid, const QStringList& infoColumns)
        : QStyledItemDelegate(grid), m_grid(grid), m_infoColumns(infoColumns)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const QString field = m_grid->fieldName(index.column());
        // No editor means the cell cannot be typed into. The match ignores case.
        if (m_infoColumns.contains(field, Qt::CaseInsensitive))
            return nullptr;
        if (field.compare(QLatin1String("ORI_CR"), Qt::CaseInsensitive) == 0) {
            auto* box = new QComboBox(parent);
            // Editable, so a currency outside the list can still be typed.
            box->setEditable(true);
            box->addItems(currencies());
            return box;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Trimmed so a padded stored value still matches a list entry.
            box->setCurrentText(index.data(Qt::EditRole).toString().trimmed());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Stored trimmed and upper-cased, so " us" is saved as "US".
            model->setData(index, box->currentText().trimmed().toUpper(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString field = m_grid->fieldName(index.column());
        // The BookNo cell gets a yellow background whatever the row's colour.
        if (field.compare(QLatin1String("BookNo"), Qt::CaseInsensitive) == 0)
            option->backgroundBrush = QColor(Qt::yellow);
        // A red row (under its safety stock) stays red in every column.
        if (!index.data(Qt::ForegroundRole).isValid() &&
            m_infoColumns.contains(field, Qt::CaseInsensitive))
            option->palette.setColor(QPalette::Text, Qt::gray);
    }

    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (isEnter(event)) {
            // The base filter handles Tab by committing the editor and moving to the next cell, so
            // Enter is replaced by Tab before it reaches that filter.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            return QStyledItemDelegate::eventFilter(editor, &tab);
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TSouGrid* m_grid;
    QStringList m_infoColumns;
};

/// Enter on a cell that is not being typed moves on as Tab does.
class EnterAsTab : public QObject
{
public:
    explicit EnterAsTab(TSouGrid* grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The synthetic Tab moves between cells only because setUp turns on tab-key navigation.
        if (watched == m_grid && isEnter(event)) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(m_grid, &tab);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TSouGrid* m_grid;
};

} // namespace

const QStringList& currencies()
{
    // Built on the first call and shared afterwards. This order is the order the combo shows.
    static const QStringList list = {
        QStringLiteral("NT"), QStringLiteral("RMB"), QStringLiteral("US"), QStringLiteral("GBP"),
        QStringLiteral("DM"), QStringLiteral("CHF"), QStringLiteral("HK"), QStringLiteral("EUR"),
    };
    return list;
}

void setUp(TSouGrid* grid, const QStringList& infoColumns)
{
    // The delegate and the filter are parented to the grid, which deletes them.
    grid->setItemDelegate(new LineDelegate(grid, infoColumns));
    grid->setTabKeyNavigation(true);
    grid->installEventFilter(new EnterAsTab(grid));
    // Replaces any earlier rowData of the model. It returns no value for roles other than the
    // foreground role.
    grid->dataModel()->rowData = [](const TDataSet& ds, int row, int role) -> QVariant {
        // A book under its safety stock in this branch shows red.
        if (role == Qt::ForegroundRole &&
            ds.value(row, QStringLiteral("Stocks")).toInt() <
                ds.value(row, QStringLiteral("SafeStock")).toInt())
            return QColor(Qt::red);
        // For example, Stocks 3 against SafeStock 5 shows red, while equal values do not.
        return {};
    };
}

} // namespace LineGrid
