#include "data/Reconciliation.h"

#include "data/SearchCondition.h"
#include "data/SourceKinds.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

using namespace Qt::StringLiterals;

namespace Reconciliation {

namespace {

const QString NoKind = u"請選擇列印報表種類"_s;
const QString NoStart = u"請指定起始日期"_s;
const QString NoEnd = u"請指定結束日期"_s;
const QString QueryFailed = u"無法查詢，請檢查網路"_s;

struct SideDef
{
    QString view;         ///< one row per document (per document and customer at the counter)
    QString currencyView; ///< one row per document and currency
    QString writeOffs;    ///< the write-off headers and lines of the side
    QString writeOffLines;
};

const SideDef& sideDef(Side side)
{
    static const SideDef purchases{u"BuyComView"_s, u"BuyORIComView"_s, {}, {}};
    static const SideDef payables{u"ImpComView"_s, u"ImpORIComView"_s, u"ImpWOff"_s,
                                  u"IWODetail"_s};
    static const SideDef receivables{u"ExpComView"_s, u"ExpORIComView"_s, u"ExpWOff"_s,
                                     u"EWODetail"_s};
    switch (side) {
    case Side::Purchases:
        return purchases;
    case Side::Payables:
        return payables;
    case Side::Receivables:
        break;
    }
    return receivables;
}

/// A text column in code-point order, so both backends list the same way whatever the
/// database's collation.
QString ordered(Backend backend, const QString& column)
{
    return backend == Backend::Postgres ? column + u" COLLATE \"C\""_s : column;
}

/// The conditions every statement and its currencies share: branch, partner, area, and (unless
/// the write-off rule replaces it) the period. `a` is the qualifier of the view's columns.
SearchCondition conditions(Backend backend, const TMainDM& dm, const KindDef& kind,
                           const Criteria& criteria, const QString& a)
{
    SearchCondition c(backend);
    c.add(u"%1SArea = :loginArea"_s.arg(a), {{u"loginArea"_s, dm.LoginArea()}});
    c.addText(a + u"aNo"_s, criteria.partnerNo);
    c.addText(a + u"aName"_s, criteria.partnerName);
    if (kind.shape == Shape::WriteOff || kind.shape == Shape::WriteOffTotals) {
        // Open in a write-off whatever the date; in none and dated in the period. A document only
        // in completed write-offs is settled for this statement.
        c.add(u"(b.EComplete = 0 or (b.EComplete is null and a.EDate >= :dayFrom and "
              "a.EDate < :dayAfter))"_s,
              {{u"dayFrom"_s, SqlDialect::dateValue(criteria.from)},
               {u"dayAfter"_s, SqlDialect::dateValue(criteria.to.addDays(1))}});
        // A counter sale was paid at the counter: no customer owes it.
        if (kind.side == Side::Receivables)
            c.add(u"a.UKind <> :counter"_s, {{u"counter"_s, SourceKinds::counterSales().label}});
    } else {
        c.addDays(a + u"EDate"_s, criteria.from, criteria.to);
    }
    if (kind.side == Side::Purchases && criteria.area != Area::Any)
        c.add(u"%1CArea = :area"_s.arg(a), {{u"area"_s, criteria.area == Area::Domestic ? 0 : 1}});
    return c;
}

bool refused(const TMainDM& dm, const Criteria& criteria)
{
    if (criteria.kind < 0 || criteria.kind >= kinds().size()) {
        TDialogs::error(NoKind);
        return true;
    }
    const KindDef& kind = kinds().at(criteria.kind);
    if (dm.PrivAt(kind.privPosition) == QLatin1Char('N')) {
        TDialogs::information(kind.refusal);
        return true;
    }
    if (!criteria.from.isValid()) {
        TDialogs::information(NoStart);
        return true;
    }
    if (!criteria.to.isValid()) {
        TDialogs::information(NoEnd);
        return true;
    }
    return false;
}

/// The statement's SQL around its conditions.
std::pair<QString, QString> statementSql(Backend backend, const KindDef& kind)
{
    const SideDef& side = sideDef(kind.side);
    const auto o = [backend](const QString& column) { return ordered(backend, column); };
    switch (kind.shape) {
    case Shape::ByNumber: {
        // Receipts before returns; shipments, then counter sales (per customer), then returns.
        const QString order = kind.side == Side::Purchases ? u"PNo"_s
                              : kind.side == Side::Payables
                                  ? u"%1 DESC, PNo"_s.arg(o(u"UKind"_s))
                                  : u"%1, PNo, %2"_s.arg(o(u"UKind"_s), o(u"aNo"_s));
        return {u"SELECT * FROM %1 WHERE "_s.arg(side.view), u" ORDER BY "_s + order};
    }
    case Shape::PartnerTotals:
        return {u"SELECT aNo, aName, aTel, SUM(SumQty) AS SumQty, SUM(NTPrice) AS NTPrice "
                "FROM %1 WHERE "_s.arg(side.view),
                u" GROUP BY aNo, aName, aTel ORDER BY %1"_s.arg(o(u"aNo"_s))};
    case Shape::Invoice:
        // A document's currencies stay together: by partner, kind, number, then currency.
        return {u"SELECT * FROM ImpComView2 WHERE "_s,
                u" ORDER BY %1, %2, PNo, %3"_s.arg(o(u"aNo"_s), o(u"UKind"_s), o(u"ori_cr"_s))};
    case Shape::WriteOff:
    case Shape::WriteOffTotals:
        break;
    }
    const QString outstanding =
        u"CASE WHEN b.EComplete IS NULL THEN a.NTPrice ELSE c.SPay - c.SumPay - c.OffMoney END"_s;
    const QString from =
        u" FROM %1 a LEFT JOIN (%2 b INNER JOIN %3 c ON b.SArea = c.SArea AND b.PNo = c.PNo) "
        "ON a.SArea = b.SArea AND a.UKind = c.SKind AND a.PNo = c.SNo WHERE "_s.arg(
            side.view, side.writeOffs, side.writeOffLines);
    if (kind.shape == Shape::WriteOff)
        // Per partner the documents open in a write-off first; NULL sorts differently on the two
        // backends, so the order says it.
        return {u"SELECT a.UKind, a.PNo, a.EDate, a.aNo, %1 AS NTPrice, b.EComplete, a.aName, "
                "a.aTel, a.aAdd"_s.arg(outstanding) +
                    from,
                u" ORDER BY %1, CASE WHEN b.EComplete IS NULL THEN 1 ELSE 0 END, %2, a.PNo"_s.arg(
                    o(u"a.aNo"_s), o(u"a.UKind"_s))};
    return {u"SELECT a.aNo, SUM(%1) AS NTPrice, a.aName, a.aTel, a.aAdd"_s.arg(outstanding) + from,
            u" GROUP BY a.aNo, a.aName, a.aTel, a.aAdd ORDER BY %1"_s.arg(o(u"a.aNo"_s))};
}

/// The currencies of the whole selection at once, in the order the report reads them.
std::pair<QString, QString> currencySql(Backend backend, const KindDef& kind)
{
    const QString view = sideDef(kind.side).currencyView;
    const auto o = [backend](const QString& column) { return ordered(backend, column); };
    if (kind.shape == Shape::PartnerTotals)
        return {u"SELECT aNo, Ori_cr, SUM(sumprice) AS SumPrice FROM %1 WHERE "_s.arg(view),
                u" GROUP BY aNo, Ori_cr ORDER BY %1, %2"_s.arg(o(u"aNo"_s), o(u"Ori_cr"_s))};
    return {u"SELECT UKind, PNo, aNo, Ori_cr, sumprice FROM %1 WHERE "_s.arg(view),
            u" ORDER BY %1, PNo, %2, %3"_s.arg(o(u"UKind"_s), o(u"aNo"_s), o(u"Ori_cr"_s))};
}

bool fill(TDataSet& dataSet, const SearchCondition& c, const std::pair<QString, QString>& sql)
{
    dataSet.close();
    dataSet.clearParams();
    c.applyTo(dataSet, sql.first, sql.second);
    return dataSet.open();
}

} // namespace

const QList<KindDef>& kinds()
{
    const QString purchase = u"無採購單作業的權限"_s;
    const QString receipt = u"無進貨單作業的權限"_s;
    const QString shipment = u"無出貨單作業的權限"_s;
    static const QList<KindDef> all{
        {u"採購對帳（編號）"_s, 13, purchase, Side::Purchases, Shape::ByNumber},
        {u"採購對帳（供應商）"_s, 13, purchase, Side::Purchases, Shape::PartnerTotals},
        {u"進貨對帳（編號）"_s, 9, receipt, Side::Payables, Shape::ByNumber},
        {u"進貨對帳（發票）"_s, 9, receipt, Side::Payables, Shape::Invoice},
        {u"進貨對帳（供應商總項）"_s, 9, receipt, Side::Payables, Shape::PartnerTotals},
        {u"進貨對帳（供應商沖銷）"_s, 9, receipt, Side::Payables, Shape::WriteOff},
        {u"進貨對帳（供應商總項沖銷）"_s, 9, receipt, Side::Payables, Shape::WriteOffTotals},
        {u"出貨對帳（編號）"_s, 10, shipment, Side::Receivables, Shape::ByNumber},
        {u"出貨對帳（客戶總項）"_s, 10, shipment, Side::Receivables, Shape::PartnerTotals},
        {u"出貨對帳（客戶沖銷）"_s, 10, shipment, Side::Receivables, Shape::WriteOff},
        {u"出貨對帳（客戶總項沖銷）"_s, 10, shipment, Side::Receivables, Shape::WriteOffTotals},
    };
    return all;
}

int Select(const TMainDM& dm, TDataSet& statement, TDataSet& currencies, const Criteria& criteria)
{
    if (refused(dm, criteria))
        return -1;
    const KindDef& kind = kinds().at(criteria.kind);
    const Backend backend = statement.connection().backend();
    const bool writeOff = kind.shape == Shape::WriteOff || kind.shape == Shape::WriteOffTotals;
    const SearchCondition c =
        conditions(backend, dm, kind, criteria, writeOff ? u"a."_s : QString());
    bool ok = fill(statement, c, statementSql(backend, kind));
    if (kind.hasCurrencies())
        ok = ok && fill(currencies, c, currencySql(backend, kind));
    else
        currencies.close();
    if (!ok) {
        TDialogs::error(QueryFailed);
        return -1;
    }
    return statement.recordCount();
}

} // namespace Reconciliation
