#pragma once

#include <QStyledItemDelegate>

class TSouGrid;

/**
 * @brief The cells of a grid typed into.
 *
 * A number field takes only what a number is made of: any other typed character beeps and goes.
 * A cell whose text the field refuses stays open, with the field's value back in it, whichever
 * key (Enter, Tab, Shift+Tab) was to leave it: what the clerk types next lands in the same cell.
 * A subclass decides where the accepted keys lead (leave()).
 */
class TGridDelegate : public QStyledItemDelegate
{
public:
    explicit TGridDelegate(TSouGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    /// Hands the editor's text to its field; false when the field refused it (the editor then
    /// shows the field's value again, all selected).
    bool commit(QWidget* editor);

protected:
    /// What the editor hands to its field: its user property (the text of a line edit).
    virtual QVariant editorValue(QWidget* editor) const;
    bool eventFilter(QObject* object, QEvent* event) override;
    /// The cell was committed by `key` (Tab, Backtab, Return or Enter): close it and move on.
    virtual void leave(QWidget* editor, int key);

    TSouGrid* grid() const { return m_grid; }

private:
    TSouGrid* m_grid;
    mutable bool m_refused = false;
};
