/*
 * Runs two worklists: purchases bought but not yet received, and orders taken but not yet shipped.
 * Apply builds the search from the user's criteria, limits it to the login area and loads the rows
 * with book and stock columns. Transfer takes selected rows, moves each through the matching
 * procedure inside one transaction and logs the batch. listDef supplies the per-list view, header
 * table, party column and messages both of them use.
 */
#include "data/Outstanding.h"

#include <algorithm>

#include "data/SearchCondition.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "data/procedures/InsYet.h"

namespace Outstanding {

namespace {

// The kind recorded in the change log for every transfer.
const QString TransferKind = QStringLiteral("轉檔");
// The view used instead of the purchase view when a customer number is given.
const QString CustomerView = QStringLiteral("BuyYetImpCust");

} // namespace

const ListDef& listDef(List list)
{
    // Built once on first use and returned by reference; orders is returned for anything that is
    // not Purchases.
    static const ListDef purchases{List::Purchases,
                                   QStringLiteral("BuyYetImp"),
                                   QStringLiteral("BuyM"),
                                   QStringLiteral("VName"),
                                   QStringLiteral("已購未進作業"),
                                   QStringLiteral("無法轉入進貨檔"),
                                   1};
    static const ListDef orders{List::Orders,
                                QStringLiteral("OrdYetExp"),
                                QStringLiteral("OrderM"),
                                QStringLiteral("CustName"),
                                QStringLiteral("已訂未出作業"),
                                QStringLiteral("無法轉入出貨檔"),
                                2};
    return list == List::Purchases ? purchases : orders;
}

bool Apply(TDataSet& list, List kind, const QString& loginArea, const Criteria& criteria)
{
    const ListDef& def = listDef(kind);
    const Backend backend = list.connection().backend();
    // Only the purchase list can filter by customer; for orders the customer number is ignored.
    const QString custNo = kind == List::Purchases ? criteria.custNo.trimmed() : QString();
    const QString view = custNo.isEmpty() ? def.view : CustomerView;
    // The view's columns take their types from the documents it lists (PNo is a number).
    SearchCondition c(backend, def.sourceHeader, {{view, def.sourceHeader}});
    if (!custNo.isEmpty())
        c.add(QStringLiteral("%1 = lower(:custNo)")
                  .arg(SqlDialect::searchKey(backend, view + QStringLiteral(".CustNo"))),
              {{QStringLiteral("custNo"), custNo}});
    c.addText(view + QStringLiteral(".PNo"), criteria.number);
    c.addText(view + QLatin1Char('.') + def.partyColumn, criteria.partyName);
    c.addDays(view + QStringLiteral(".EDate"), criteria.from, criteria.to);
    // With no number, party or date given, nothing is loaded; the area condition alone never opens
    // the list.
    if (c.isEmpty())
        return false;
    // Added after the emptiness check so it does not count as a user criterion.
    c.add(QStringLiteral("%1.SArea = :loginArea").arg(view),
          {{QStringLiteral("loginArea"), loginArea}});

    const QString stocks = TMainDM::StockColsFor(loginArea);
    const QString bookCols = kind == List::Purchases
                                 ? QStringLiteral("Book.BookName,Book.Author,Book.ISBN,")
                                 : QStringLiteral("Book.BookName,Book.Author,");
    // Parameters from the previous search are cleared first, so stale values are not left bound to
    // the new query.
    list.clearParams();
    c.applyTo(
        list,
        QStringLiteral("Select %1.*,%2%3 from %1 Left outer join Book on (%1.BookNo=Book.BookNo) "
                       "where ")
            .arg(view, bookCols, stocks),
        QStringLiteral(" order by %1.PNo").arg(view));
    return true;
}

bool isDue(const QVariant& preDate, const QDate& today)
{
    // A date as either backend hands it over (SQLite keeps it as text).
    const QDate expected = SqlDialect::toDateTime(preDate).date();
    // A date with no valid value is never due. Otherwise the row is due from 14 days before the
    // expected date onward: 15 days ahead is not yet due, 14 days ahead is.
    return expected.isValid() && today > expected.addDays(-15);
}

QString fitRemark(const QString& remark)
{
    // The result never exceeds RemarkLength characters. A longer remark keeps RemarkLength − 1
    // characters and ends with an ellipsis.
    if (remark.size() <= RemarkLength)
        return remark;
    return remark.left(RemarkLength - 1) + QStringLiteral("…");
}

bool Transfer(TMainDM& dm, List kind, TDataSet& list, const QList<int>& selectedRows)
{
    QList<int> rows;
    for (int row : selectedRows) {
        // Drops rows outside the loaded data and repeats, and drops everything when the list is
        // not open.
        if (list.isActive() && row >= 0 && row < list.recordCount() && !rows.contains(row))
            rows << row;
    }
    if (rows.isEmpty()) {
        TDialogs::information(QStringLiteral("未選擇要轉檔的資料"));
        return false;
    }
    // Rows are moved in list order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());

    const ListDef& def = listDef(kind);
    // Purchases go through InsYetImp, orders through InsYetExp.
    const auto move = kind == List::Purchases ? &Procedures::InsYetImp : &Procedures::InsYetExp;
    bool ok = false;
    {
        // Scoped so the transaction is finished with before any dialog is shown.
        TransactionGuard tx(dm.MainADOCon);
        ok = tx.begin();
        QString remark;
        for (int row : rows) {
            if (!ok)
                break;
            ok = move(dm.MainADOCon, dm.LoginArea(), list.value(row, QStringLiteral("PNo")).toInt(),
                      list.value(row, QStringLiteral("BookNo")).toString(),
                      list.value(row, QStringLiteral("SurQty")).toInt())
                     .ok();
            // Each row adds "/" plus its first column and "/" plus its sixth column to the remark.
            remark += QLatin1Char('/') + list.value(row, 0).toString() + QLatin1Char('/') +
                      list.value(row, 5).toString();
        }
        // The log is written only if every move succeeded, and the commit only if the log did.
        ok = ok && dm.WriteLog(def.logItem, TransferKind, fitRemark(remark));
        ok = ok && tx.commit();
    }
    if (!ok) {
        TDialogs::error(def.failed);
        return false;
    }
    TDialogs::information(QStringLiteral("轉檔完成"));
    return true;
}

} // namespace Outstanding
