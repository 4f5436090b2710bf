#pragma once

#include <QList>

class TDataSet;
class TMainDM;

/**
 * @brief The two ways a quotation or customer order is carried forward, each one data operation:
 * the window picks the rows and shows the outcome, everything else happens here in one
 * transaction with its change-log record (logged under TMainDM::LogItem).
 */
namespace Conversions {

/// 轉採購單: the selected lines (row numbers of `lines`, the current header's lines) are handed
/// to purchase orders. Asks and informs through TDialogs; true when handed over.
/// All the lines and the log record are written together, or none of them.
bool ToPurchase(TMainDM& dm, TDataSet& header, TDataSet& lines, const QList<int>& selectedRows);

/// 轉出貨單: the whole document becomes a new shipment; returns its number, 0 when none was made.
/// The shipment, the completion of the source and the log record are written together, or none
/// of them; the header row then shows the source as stored, in its place.
int ToShipment(TMainDM& dm, TDataSet& header);

} // namespace Conversions
