#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "data/Connection.h"

class TDataSet;
class TMainDM;

/**
 * @brief The counter's data side, without a window: finding the day's document, the totals of
 * the entry buffer and posting the buffer into the day's document.
 *
 * A branch keeps one counter document (CounterM) a day. Its day is compared as a whole day, so a
 * document stored with a time of day, or by another program in another of the date-time texts
 * SQLite reads, is still that day's. Posting is one transaction: a CountDetail line per buffer
 * line and, for each, the branch's stock column of its book lowered by an atomic
 * `Stock=Stock-?`, so two clerks selling the same book both count. The buffer is emptied only
 * after the commit; a failure takes every line back and keeps the buffer for another try.
 *
 * @code
 * CounterSales::OpenDay(dm.CounterMDS, dm.LoginArea(), QDate::currentDate());
 * ... lines typed into dm.CTempDS ...
 * const CounterSales::Totals t = CounterSales::Sum(dm.CTempDS);   // 數量合計, 金額合計
 * if (CounterSales::Post(dm, customerEdit->text())) ...           // 存檔
 * @endcode
 */
namespace CounterSales {

/// The customer the counter serves when none is named.
inline const QString Guest = QStringLiteral("Guest");

/// Opens `header` (CounterMDS) on the branch's document of `day`; true when the read worked,
/// whether or not the day has a document.
bool OpenDay(TDataSet& header, const QString& sArea, const QDate& day);

/// 查詢: sets `header` (left closed) to the branch's document numbered `number`, or without a
/// number to the one of `day`. A number field holding no number finds nothing. False, leaving the
/// header as it was, when neither is given.
bool Apply(TDataSet& header, const QString& sArea, const QString& number, const QDate& day);

/// 數量合計 and 金額合計 of lines: the quantities, and each UnSum x rate rounded to whole NT$.
struct Totals
{
    qint64 qty = 0;
    double amount = 0;
};
Totals Sum(const TDataSet& lines);
/// A total as the counter shows it: a plain number.
QString Text(double value);

/// The customer numbered `typed` (trimmed, letter case ignored, an exact match first) as the
/// customer table stores it; empty when there is none or the read failed.
QString StoredCustomer(Connection& con, const QString& typed);

/// The customer number the posted lines carry: "Guest" for an empty field, else the number as
/// the customer table stores it when `custDS` holds that customer, else the field trimmed.
QString CustomerNumber(const TDataSet& custDS, const QString& typed);

/// One buffer line as it is posted.
struct Line
{
    QVariant bookNo, price, qty, disc, oriCr, rate, unSum, eTime, remark;
};
QList<Line> LinesOf(const TDataSet& buffer);

/// Inserts the lines into document `pno` of branch `sArea` for customer `custNo` and lowers the
/// branch's stock of each book by its quantity, in the caller's transaction. A book whose stock
/// cannot be lowered (gone, or a branch without its column) fails the post. False with the
/// reason in `error` at the first failure.
bool PostLines(Connection& con, const QString& sArea, int pno, const QString& custNo,
               const QList<Line>& lines, DbError* error = nullptr);

/// 存檔: posts CTempDS into the current CounterMDS document in one transaction, then empties
/// the buffer and re-reads the day's lines and totals. A header without a number is refused with
/// "請新增櫃台單號或查詢欲修改資料的櫃台單號"; any failure shows "無法轉入櫃台檔或無法修正書籍庫存",
/// rolls back, re-reads the day's lines and keeps the buffer. True when the buffer was posted
/// (an empty buffer posts nothing and is true).
bool Post(TMainDM& dm, const QString& customerField);

/// Discards every buffer line without asking (取消, and after a post).
void ClearBuffer(TDataSet& buffer);

} // namespace CounterSales
