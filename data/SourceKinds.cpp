/*
 * Describes each trading source as one static row, built on first use, and groups the rows into
 * payables and receivables. The members turn a row into SQL fragments, where `h` stands for the
 * header and `d` for the lines. Callers read the rows and never change them.
 */
#include "data/SourceKinds.h"

using namespace Qt::StringLiterals;

bool SourceKind::partnerOnLine() const
{
    // A partner expression starting with `d.` is a line column. Of the kinds defined here, only
    // counterSales has one.
    return partner.startsWith(u"d."_s);
}

QString SourceKind::ntAmount() const
{
    // Each line is rounded to whole dollars before summing. For a return (sign -1) this gives
    // "-SUM(Round(d.UnSum*d.rate,0))".
    return (sign < 0 ? u"-"_s : QString()) + u"SUM(Round(d.UnSum*d.rate,0))"_s;
}

QString SourceKind::countedCondition() const
{
    // "1 = 1" keeps the fragment valid when a caller joins it to other conditions with "and".
    return completedOnly ? u"h.EComplete = 1"_s : u"1 = 1"_s;
}

namespace SourceKinds {

const SourceKind& receipts()
{
    // Fields in order are label, head, lines, partner, supplier, completedOnly and sign.
    static const SourceKind k{u"進貨"_s, u"ImportM"_s, u"ImpDetail"_s, u"h.VNo"_s, true, true, 1};
    return k;
}

const SourceKind& purchaseReturns()
{
    static const SourceKind k{u"退出"_s, u"ImpRet"_s, u"IRDetail"_s, u"h.VNo"_s, true, true, -1};
    return k;
}

const SourceKind& purchases()
{
    // Orders count as they stand: what is committed to, not yet owed.
    static const SourceKind k{u"採購"_s, u"BuyM"_s, u"BuyDetail"_s, u"h.VNO"_s, true, false, 1};
    return k;
}

const SourceKind& shipments()
{
    static const SourceKind k{u"出貨"_s, u"ExportM"_s, u"ExpDetail"_s, u"h.CustNo"_s, false, true,
                              1};
    return k;
}

const SourceKind& salesReturns()
{
    static const SourceKind k{u"退回"_s, u"ExpRet"_s, u"ERDetail"_s, u"h.CustNo"_s, false,
                              true,      -1};
    return k;
}

const SourceKind& counterSales()
{
    // Sold and paid over the counter: counts as it stands; the customer is on each line.
    static const SourceKind k{
        u"櫃台"_s, u"CounterM"_s, u"CountDetail"_s, u"d.CustNo"_s, false, false, 1};
    return k;
}

QList<SourceKind> payables()
{
    return {receipts(), purchaseReturns()};
}

QList<SourceKind> receivables()
{
    return {shipments(), salesReturns(), counterSales()};
}

QString guest()
{
    return u"guest"_s;
}

} // namespace SourceKinds
