#pragma once

#include <QDate>

#include "data/Schema.h"
#include "data/procedures/Procedure.h"

namespace Procedures {

/// One document kind of the branch document query, by its number in the query (opf 1..10).
struct VoucherKind
{
    int opf;
    DocKindCode docKind;  ///< the row of Schema::docKind: tables and partner column
    QString numberColumn; ///< the result's first column: 估價單號 ... 櫃台單號
};

/// The kind of the query's number opf, or null for an unknown one.
const VoucherKind* voucherKind(int opf);

/**
 * The headers of document kind opf (1 quotation, 2 order, 3 purchase, 4 receipt, 5 purchase
 * return, 6 payables write-off, 7 shipment, 8 sales return, 9 receivables write-off, 10 counter)
 * of company selNo, or of every company for "%", dated bDate..eDate (whole days). selNo is
 * compared whole, never as a pattern.
 *
 * Columns: the kind's number column (VoucherKind::numberColumn), 公司編號, 日期 (a date-time),
 * then 客戶編號 and 客戶名稱 or 供應商號 and 供應商名稱 where the kind has a partner (counter sales
 * have none), 完成 (a flag) and 備註. Rows by company, date and number. An unknown kind or a
 * missing date is refused.
 */
RowsResult Voucher(Connection& con, int opf, const QDate& bDate, const QDate& eDate,
                   const QString& selNo);

/// The lines of the current header of kind opf, read by the header's columns as parameters
/// (:公司編號 and :<number column>), so that a dataset with the headers as its master follows
/// them. Goods documents: 書籍編號, 售價, 數量, 折扣, 小計, 幣別, 匯率, 書名, 作者 (counter sales
/// add 客戶編號, 客戶名稱); write-offs: 來源, 原編號, 日期, 交易金額, 累計付款金額, 未付款金額,
/// 付款金額. Empty for an unknown kind.
QString VoucherLinesSql(int opf);
/// The totals of the current header, columns SumQty and SumPrice (NT$, each line rounded), on
/// the same parameters; write-offs have none: one row of two nulls. Empty for an unknown kind.
QString VoucherTotalsSql(int opf);

} // namespace Procedures
