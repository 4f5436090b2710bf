#pragma once

#include <QList>

class TDataSet;
class TMainDM;

/**
 * @brief The ways a document is carried forward into another one, each one data operation: the
 * window picks the rows and shows the outcome, everything else happens here in one transaction
 * with its change-log record (logged under the item of the source document's kind).
 *
 * Operations that complete their source (轉出貨單, 轉進貨單, 單據傳出) make the new document,
 * complete the source (posting its stock when its kind moves stock) and log it together; on a
 * source completed before they ask first and only log the repetition. Either everything is
 * written or nothing, and the header row then shows the source as stored, in its place.
 */
namespace Conversions {

/// 轉採購單: the selected lines (row numbers of `lines`, the current header's lines) are handed
/// to purchase orders. Asks and informs through TDialogs; true when handed over.
/// All the lines and the log record are written together, or none of them.
bool ToPurchase(TMainDM& dm, TDataSet& header, TDataSet& lines, const QList<int>& selectedRows);

/// 轉出貨單 of a quotation or customer order: the whole document becomes a new shipment; returns
/// its number, 0 when none was made.
int ToShipment(TMainDM& dm, TDataSet& header);

/// 轉進貨單 of a purchase order: it becomes a new goods receipt; returns its number, 0 when none
/// was made.
int ToReceipt(TMainDM& dm, TDataSet& header);

/// 單據傳出: a branch's purchase order becomes the head office's customer order, the head
/// office's shipment the receiving branch's goods receipt, a branch's purchase return the head
/// office's sales return. True when transmitted; false on the other side's documents.
bool Transmit(TMainDM& dm, TDataSet& header);

/// 轉退出單 / 轉退回單: the selected lines of a goods receipt or a shipment go to the open return
/// of that document. The source is not changed. True when handed over; on failure none of the
/// lines is.
bool ToReturn(TMainDM& dm, TDataSet& header, TDataSet& lines, const QList<int>& selectedRows);

} // namespace Conversions
