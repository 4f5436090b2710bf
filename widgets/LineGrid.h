#pragma once

#include <QStringList>

class TSouGrid;

/**
 * @brief The cells of a book-line entry grid, shared by the document windows and the counter.
 *
 * The book number sits on yellow; information columns are grey and closed to typing; the
 * currency is picked from the line currencies; Enter moves to the next column as Tab does, in a
 * cell being typed and in the grid; a row whose stock is below its safety stock shows red.
 *
 * @code
 * LineGrid::setUp(grid, {"UnSum", "BookName", "Stocks"});
 * @endcode
 */
namespace LineGrid {

/// The currencies a line may be in, as the grid offers them.
const QStringList& currencies();

/// Gives `grid` the line cells; `infoColumns` are the fields shown but never typed into.
void setUp(TSouGrid* grid, const QStringList& infoColumns);

} // namespace LineGrid
