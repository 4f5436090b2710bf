/*
 * An item delegate for TSouGrid that checks each typed character against the field of its column
 * and refuses a commit by putting the field's value back in the editor. createEditor tags each
 * editor with its column. eventFilter uses that tag to look up the field, and sends Tab, Backtab,
 * Return and Enter through commit. commit learns from setModelData, through m_refused, whether the
 * model took the value; only then does leave close the editor.
 */
#include "widgets/TGridDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>

#include "data/dataset/NumberText.h"
#include "data/dataset/TField.h"
#include "widgets/TSouGrid.h"

namespace {

const char* const ColumnProperty = "gridColumn";

} // namespace

TGridDelegate::TGridDelegate(TSouGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor)
        editor->setProperty(ColumnProperty, index.column());
    return editor;
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const
{
    // The result of setData is the only sign of refusal; commit reads it right after emitting
    // commitData. The flag is mutable because this override is const.
    m_refused = !model->setData(index, editorValue(editor), Qt::EditRole);
}

QVariant TGridDelegate::editorValue(QWidget* editor) const
{
    // The editor's user property, e.g. "text" for a QLineEdit.
    return editor->property(editor->metaObject()->userProperty().name());
}

bool TGridDelegate::commit(QWidget* editor)
{
    m_refused = false;
    emit commitData(editor);
    if (!m_refused)
        return true;
    // The typed text goes; the field's value comes back, ready to be typed over.
    setEditorData(editor, m_grid->currentIndex());
    auto* line = qobject_cast<QLineEdit*>(editor);
    // An editor such as an editable combo box keeps its line edit as a child.
    if (!line)
        line = editor->findChild<QLineEdit*>();
    if (line)
        line->selectAll();
    editor->setFocus();
    return false;
}

void TGridDelegate::leave(QWidget* editor, int key)
{
    emit closeEditor(editor, key == Qt::Key_Tab       ? EditNextItem
                             : key == Qt::Key_Backtab ? EditPreviousItem
                                                      : SubmitModelCache);
}

bool TGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    const bool control =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Keys held with Ctrl, Alt or Meta, and control characters, skip the check.
    if (!control && !typed.isEmpty() && typed.at(0).unicode() >= 32) {
        const TField* field =
            m_grid->dataModel()->fieldAt(editor->property(ColumnProperty).toInt());
        // A column without a field lets any character through.
        if (field && !NumberText::acceptsChar(field->type(), typed.at(0))) {
            QApplication::beep();
            return true;
        }
    }
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A refused commit still returns true, so the key never reaches the view and the editor
        // stays open.
        if (commit(editor))
            leave(editor, key->key());
        return true;
    default:
        return QStyledItemDelegate::eventFilter(object, event);
    }
}
