#pragma once

#include <functional>

#include <QStringList>

#include "widgets/TSouGrid.h"

/**
 * @brief The book-line grid of the document windows and the counter: what a clerk types lines
 * into, at any speed.
 *
 * The book number sits on yellow; information columns are grey and closed to typing; the
 * currency is picked from the line currencies; a row whose stock is below its safety stock shows
 * red. Tab and Shift+Tab move cell by cell. Enter follows the clerk's path through a line: from
 * the book number (or bar code) to the quantity, from the quantity to the book number of the next
 * line, a new one after the last; elsewhere it moves on as Tab does. Down on the last line starts
 * a new one too. A cell whose text was refused keeps the caret.
 *
 * @code
 * auto* grid = new TLineGrid(&lines(), "DBGrid1", {"UnSum", "BookName", "Stocks"}, page);
 * grid->mayAddLine = [this] { return header().state() == TDataSet::State::Edit; };
 * @endcode
 */
class TLineGrid : public TSouGrid
{
    Q_OBJECT
public:
    TLineGrid(TDataSet* lines, const QString& objectName, const QStringList& infoColumns,
              QWidget* parent = nullptr);

    /// The currencies a line may be in, as the grid offers them.
    static const QStringList& currencies();
    const QStringList& infoColumns() const { return m_infoColumns; }

    /// Whether a new line may be started now; unset, always.
    std::function<bool()> mayAddLine;

    /// Lines being typed: cells open to typing, one cell chosen at a time. Otherwise whole rows
    /// are chosen, several at once.
    void setEditing(bool editing);
    /// Settles the current line and starts a new one with the caret in its book number; a new
    /// line without a book yet is kept for the next one. False when no line may be started or the
    /// current one was refused.
    bool addLine();
    /// Puts the caret in the book-number cell of the current line.
    void toBookCell();
    /// The grid was just entered with a new line: the click that entered it leaves the caret in
    /// the book number.
    void keepCaretOnClick() { m_keepCaretOnClick = true; }
    /// Enter on the current cell, once its text is in the line.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void nextLine();
    /// The user leaves for another line: a new line nobody typed a book into was no line.
    void dropBlankLineFor(int row);

    QStringList m_infoColumns;
    bool m_keepCaretOnClick = false;
};
