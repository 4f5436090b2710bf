/*
 * Sets up TLineGrid's cell delegate and its key and mouse handling for a grid of book lines.
 * LineDelegate gives information columns no editor and ORI_CR an editable currency combo, and it
 * sends Enter to TLineGrid::enterPressed instead of closing to the next item. enterPressed,
 * nextLine and addLine walk the caret from the book cell to the quantity and on to the next line's
 * book cell, posting the current record before moving and appending after the last one.
 * dropBlankLineFor and the Up key cancel a line that isBlankNewLine accepts once the user leaves
 * it.
 */
#include "widgets/TLineGrid.h"

#include <utility>

#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include "data/DocumentLifecycle.h"
#include "widgets/TGridDelegate.h"

namespace {

const QString BookNo = QStringLiteral("BookNo");
const QString Quantity = QStringLiteral("QTY");

// Field names are compared case-insensitively, so "qty" matches QTY.
bool isField(const QString& name, const QString& field)
{
    return name.compare(field, Qt::CaseInsensitive) == 0;
}

/// A cell that finds the book: the book number, or the bar code it was scanned as.
bool findsBook(const QString& field)
{
    return isField(field, BookNo) || isField(field, QStringLiteral("BarCode"));
}

class LineDelegate : public TGridDelegate
{
public:
    explicit LineDelegate(TLineGrid* grid) : TGridDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const QString field = m_grid->fieldName(index.column());
        // Without an editor, information columns cannot be typed into whatever their model flags
        // say.
        if (m_grid->infoColumns().contains(field, Qt::CaseInsensitive))
            return nullptr;
        if (isField(field, QStringLiteral("ORI_CR"))) {
            auto* box = new QComboBox(parent);
            // The box is editable, so a currency outside the list can still be typed.
            box->setEditable(true);
            box->addItems(TLineGrid::currencies());
            return box;
        }
        return TGridDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentText(index.data(Qt::EditRole).toString().trimmed());
            return;
        }
        TGridDelegate::setEditorData(editor, index);
    }

protected:
    QVariant editorValue(QWidget* editor) const override
    {
        // The typed currency is trimmed and upper-cased, e.g. " hk " becomes "HK".
        if (auto* box = qobject_cast<QComboBox*>(editor))
            return box->currentText().trimmed().toUpper();
        return TGridDelegate::editorValue(editor);
    }

    void leave(QWidget* editor, int key) override
    {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return TGridDelegate::leave(editor, key);
        // NoHint closes the editor without the view moving; enterPressed then chooses the next
        // cell.
        emit closeEditor(editor, NoHint);
        m_grid->enterPressed();
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        TGridDelegate::initStyleOption(option, index);
        const QString field = m_grid->fieldName(index.column());
        if (isField(field, BookNo))
            option->backgroundBrush = QColor(Qt::yellow);
        // A red row (under its safety stock) stays red in every column.
        if (!index.data(Qt::ForegroundRole).isValid() &&
            m_grid->infoColumns().contains(field, Qt::CaseInsensitive))
            option->palette.setColor(QPalette::Text, Qt::gray);
    }

private:
    TLineGrid* m_grid;
};

} // namespace

const QStringList& TLineGrid::currencies()
{
    // Built once on the first call and shared by every grid.
    static const QStringList list = {
        QStringLiteral("NT"), QStringLiteral("RMB"), QStringLiteral("US"), QStringLiteral("GBP"),
        QStringLiteral("DM"), QStringLiteral("CHF"), QStringLiteral("HK"), QStringLiteral("EUR"),
    };
    return list;
}

TLineGrid::TLineGrid(TDataSet* lines, const QString& objectName, const QStringList& infoColumns,
                     QWidget* parent)
    : TSouGrid(lines, objectName, parent), m_infoColumns(infoColumns)
{
    setCellDelegate(new LineDelegate(this));
    setTabKeyNavigation(true);
    // Only ForegroundRole is answered; every other role gets an invalid QVariant. A missing Stocks
    // or SafeStock reads as 0.
    dataModel()->rowData = [](const TDataSet& ds, int row, int role) -> QVariant {
        // A book under its safety stock in this branch shows red.
        if (role == Qt::ForegroundRole && ds.value(row, QStringLiteral("Stocks")).toInt() <
                                              ds.value(row, QStringLiteral("SafeStock")).toInt())
            return QColor(Qt::red);
        return {};
    };
}

void TLineGrid::setEditing(bool editing)
{
    setTypable(editing);
    setSelectionMode(editing ? QAbstractItemView::SingleSelection
                             : QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(editing ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TLineGrid::toBookCell()
{
    const int column = columnOf(BookNo);
    const int row = dataSet()->recNo();
    // Does nothing when there is no BookNo column or the current record is outside the model's
    // rows.
    if (column < 0 || row < 0 || row >= dataModel()->rowCount())
        return;
    const QModelIndex cell = dataModel()->index(row, column);
    setCurrentIndex(cell);
    scrollTo(cell);
}

bool TLineGrid::addLine()
{
    // A cell still open belongs to the line it was opened on.
    if (!commitCell())
        return false;
    if (mayAddLine && !mayAddLine())
        return false;
    TDataSet& lines = *dataSet();
    // An existing blank new line is reused instead of appending another. Otherwise a line being
    // edited must post first, and a failed post or append returns false.
    if (!isBlankNewLine(lines) && ((lines.isEditing() && !lines.post()) || !lines.append()))
        return false;
    toBookCell();
    return true;
}

void TLineGrid::dropBlankLineFor(int row)
{
    // A row below -1 is impossible here; a click on empty space gives -1 and keeps the line, as
    // does staying on the same row.
    if (row >= 0 && row != dataSet()->recNo() && isBlankNewLine(*dataSet()))
        dataSet()->cancel();
}

void TLineGrid::nextLine()
{
    TDataSet& lines = *dataSet();
    // On the last line a new one is added, e.g. with 3 records and recNo 2. Otherwise the current
    // line must post before the move.
    if (lines.recNo() >= lines.recordCount() - 1) {
        addLine();
        return;
    }
    if (lines.isEditing() && !lines.post())
        return;
    lines.moveTo(lines.recNo() + 1);
    toBookCell();
}

void TLineGrid::enterPressed()
{
    const QModelIndex cell = currentIndex();
    if (!cell.isValid())
        return;
    const QString field = fieldName(cell.column());
    const int quantity = columnOf(Quantity);
    // From the book number or bar code, Enter goes to the quantity of the same line, when the grid
    // has one.
    if (findsBook(field) && quantity >= 0) {
        setCurrentIndex(dataModel()->index(cell.row(), quantity));
        return;
    }
    if (isField(field, Quantity)) {
        nextLine();
        return;
    }
    // Elsewhere Enter moves on as Tab does, into the next cell's editor.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    if (next.flags() & Qt::ItemIsEditable)
        edit(next);
}

void TLineGrid::keyPressEvent(QKeyEvent* event)
{
    // Any key cancels a pending keepCaretOnClick.
    m_keepCaretOnClick = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterPressed();
        return;
    case Qt::Key_Down:
        // Down on the last line starts a new one only when the model is editable, and the view
        // does not handle the key.
        if (dataModel()->isEditable() && dataSet()->recNo() == dataSet()->recordCount() - 1) {
            addLine();
            return;
        }
        break;
    case Qt::Key_Up:
        // Up from the new line waiting for a book lands on the line above it.
        if (isBlankNewLine(*dataSet()) && dataSet()->recNo() > 0) {
            dataSet()->cancel();
            return;
        }
        break;
    case Qt::Key_PageUp:
    // PageUp and Home lead toward row 0, so a blank new line elsewhere is dropped before the view
    // moves.
    case Qt::Key_Home:
        dropBlankLineFor(0);
        break;
    default:
        break;
    }
    TSouGrid::keyPressEvent(event);
}

void TLineGrid::mousePressEvent(QMouseEvent* event)
{
    // The flag is read and cleared in one step. After the view handles the click, the caret goes
    // back to the book cell.
    const bool keepCaret = std::exchange(m_keepCaretOnClick, false);
    dropBlankLineFor(indexAt(event->position().toPoint()).row());
    TSouGrid::mousePressEvent(event);
    if (keepCaret)
        toBookCell();
}
