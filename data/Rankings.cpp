#include "data/Rankings.h"

#include <cmath>

#include <QSqlQuery>

#include "data/Connection.h"
#include "data/Privileges.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"

using namespace Qt::StringLiterals;

namespace Rankings {

namespace {

const QString NoStart = u"請設定查詢起始日期"_s;
const QString NoEnd = u"請設定查詢迄止日期"_s;
const QString NoKind = u"請選擇查詢種類"_s;
const QString QueryFailed = u"無法查詢，請檢查網路"_s;

/// One document kind a ranking counts: its header and line tables, the column holding the
/// partner, the sign of its lines, and whether only completed documents count.
struct Source
{
    QString header;
    QString lines;
    QString partner; ///< qualified: h. for the header, d. for the line
    int sign;
    bool completedOnly;
};

const QList<Source>& purchases()
{
    static const QList<Source> s{{u"ImportM"_s, u"ImpDetail"_s, u"h.VNo"_s, 1, true},
                                 {u"ImpRet"_s, u"IRDetail"_s, u"h.VNo"_s, -1, true}};
    return s;
}

const QList<Source>& sales()
{
    // Counter sales count whether completed or not; their customer is on the line.
    static const QList<Source> s{{u"ExportM"_s, u"ExpDetail"_s, u"h.CustNo"_s, 1, true},
                                 {u"ExpRet"_s, u"ERDetail"_s, u"h.CustNo"_s, -1, true},
                                 {u"CounterM"_s, u"CountDetail"_s, u"d.CustNo"_s, 1, false}};
    return s;
}

/// A number column in code-point order on both backends, whatever the database's collation.
QString ordered(Backend backend, const QString& column)
{
    return backend == Backend::Postgres ? column + u" COLLATE \"C\""_s : column;
}

/// The values of the period and branch condition, in the order periodCondition() names them.
QVariantList periodValues(Backend backend, const Criteria& c, const QString& area)
{
    QVariantList values{SqlDialect::dateValue(c.from), SqlDialect::dateValue(c.to.addDays(1))};
    if (!area.isEmpty())
        values << area;
    return values;
}

/// Whole days from the start of the first to before the start of the day after the last, so that
/// a time of day never drops a document and the (SArea, EDate) index serves one branch's period.
QString periodCondition(bool oneArea)
{
    return oneArea ? u"h.EDate >= ? AND h.EDate < ? AND h.SArea = ?"_s
                   : u"h.EDate >= ? AND h.EDate < ?"_s;
}

/// The lines of one source as (Code, Qty, NTPrice), signed; without NTPrice when only the
/// copies count (the amount is rounded line by line, which is not free).
QString sourceSelect(const Source& s, const QString& code, bool oneArea, bool withAmount = true)
{
    const QString minus = s.sign < 0 ? u"-"_s : QString();
    const QString amount =
        withAmount ? u", %1Round(d.UnSum*d.rate,0) AS NTPrice"_s.arg(minus) : QString();
    return u"SELECT %1 AS Code, %2d.Qty AS Qty%3 FROM %4 h INNER JOIN %5 d ON h.SArea = d.SArea "
           "AND h.PNo = d.PNo WHERE %6%7"_s.arg(
               code, minus, amount, s.header, s.lines,
               s.completedOnly ? u"h.EComplete = 1 AND "_s : QString(), periodCondition(oneArea));
}

struct Statement
{
    QString sql;
    QVariantList values;
    QStringList columns;
};

Statement newBooks(Backend backend, const Criteria& c)
{
    // Books not received yet have no date and are always listed.
    return {u"SELECT BookNo, BookName, Author, ISBN FROM Book WHERE In_Date IS NULL OR "
            "(In_Date >= ? AND In_Date < ?) ORDER BY %1"_s.arg(ordered(backend, u"BookNo"_s)),
            {SqlDialect::dateValue(c.from), SqlDialect::dateValue(c.to.addDays(1))},
            {u"書號"_s, u"書籍名稱"_s, u"作者"_s, u"ISBN"_s}};
}

Statement ranking(Backend backend, const Criteria& c, const QString& area)
{
    const bool purchase = c.kind == PurchaseVolume || c.kind == PurchaseAmount;
    const bool byAmount = c.kind == PurchaseAmount || c.kind == SalesAmount;
    const bool books = c.rankBy == RankBy::Books;
    const QList<Source>& sources = purchase ? purchases() : sales();

    Statement s;
    QStringList selects;
    for (const Source& source : sources) {
        selects << sourceSelect(source, books ? u"d.BookNo"_s : source.partner, !area.isEmpty());
        s.values << periodValues(backend, c, area);
    }
    s.values << c.threshold << qBound(TopMin, c.top, TopMax);

    // Where the name of a row's number is looked up, and the grid's titles of the two.
    struct Names
    {
        QString table, key, name;
        QStringList titles;
    };
    const Names names =
        books ? Names{u"Book"_s, u"BookNo"_s, u"BookName"_s, {u"書號"_s, u"書籍名稱"_s}}
        : purchase
            ? Names{u"Vendor"_s, u"VNo"_s, u"VName"_s, {u"供應商號"_s, u"供應商名稱"_s}}
            : Names{u"Customer"_s, u"CustNo"_s, u"CustName"_s, {u"客戶編號"_s, u"客戶名稱"_s}};
    s.columns = names.titles;
    s.columns << u"冊數"_s << u"台幣金額"_s;

    // Totals first, the top rows cut by the measure and then by number; only those few rows look
    // up their names.
    const QString measure = byAmount ? u"NTPrice"_s : u"Qty"_s;
    s.sql =
        u"SELECT r.Code, n.%1, r.Qty, r.NTPrice FROM (SELECT a.Code AS Code, SUM(a.Qty) AS Qty, "
        "SUM(a.NTPrice) AS NTPrice FROM (%2) a GROUP BY a.Code HAVING SUM(a.%3) >= ? "
        "ORDER BY SUM(a.%3) DESC, %4 LIMIT ?) r LEFT JOIN %5 n ON n.%6 = r.Code "
        "ORDER BY r.%3 DESC, %7"_s.arg(names.name, selects.join(u" UNION ALL "_s), measure,
                                       ordered(backend, u"a.Code"_s), names.table, names.key,
                                       ordered(backend, u"r.Code"_s));
    return s;
}

Statement idleCustomers(Backend backend, const Criteria& c, const QString& area)
{
    // Completed shipments and counter sales of the period; a return does not undo having bought.
    const Source& shipments = sales().at(0);
    const Source& counter = sales().at(2);
    Statement s;
    s.sql = u"SELECT c.CustNo, c.CustName, COALESCE(SUM(a.Qty), 0) AS Qty, 0 AS NTPrice "
            "FROM Customer c LEFT JOIN (%1 UNION ALL %2) a ON a.Code = c.CustNo "
            "GROUP BY c.CustNo, c.CustName HAVING COALESCE(SUM(a.Qty), 0) = 0 ORDER BY %3"_s.arg(
                sourceSelect(shipments, shipments.partner, !area.isEmpty(), false),
                sourceSelect(counter, counter.partner, !area.isEmpty(), false),
                ordered(backend, u"c.CustNo"_s));
    s.values << periodValues(backend, c, area) << periodValues(backend, c, area);
    s.columns = {u"客戶編號"_s, u"客戶名稱"_s, u"冊數"_s, u"台幣金額"_s};
    return s;
}

/// The privilege a kind needs; false, told, when the login lacks it.
bool permitted(const TMainDM& dm, int kind)
{
    const auto lacks = [&dm](int position) { return dm.PrivAt(position) == u'N'; };
    const QString noReceipts = u"無進貨單作業的權限"_s;
    const QString noShipments = u"無出貨單作業的權限"_s;
    switch (kind) {
    case NewBooks:
        if (lacks(2)) {
            TDialogs::warning(u"無權查詢書籍資料"_s);
            return false;
        }
        return true;
    case PurchaseVolume:
    case PurchaseAmount:
        if (lacks(9)) {
            TDialogs::information(noReceipts);
            return false;
        }
        return true;
    case IdleCustomers:
        if (lacks(1)) {
            TDialogs::warning(u"無權查詢客戶資料"_s);
            return false;
        }
        break;
    default:
        break;
    }
    if (lacks(10)) {
        TDialogs::information(noShipments);
        return false;
    }
    return true;
}

/// A total as the grid shows it, a whole number on both backends (PostgreSQL hands a NUMERIC
/// over as text, SQLite a rounded amount as a double); none counts 0.
QVariant total(const QVariant& value)
{
    return value.isNull() ? qlonglong(0) : qlonglong(std::llround(value.toDouble()));
}

} // namespace

const QList<KindDef>& kinds()
{
    static const QList<KindDef> all{
        {u"新書（進貨）"_s, u"NewBook.htm"_s, u"BookTemplete.htm"_s},
        {u"進貨冊數排行榜"_s, u"ImpQty.htm"_s, u"ImpQtyTemplete.htm"_s},
        {u"進貨金額排行榜"_s, u"ImpPrice.htm"_s, u"ImpPriceTemplete.htm"_s},
        {u"出貨冊數排行榜"_s, u"ExpQty.htm"_s, u"ExpQtyTemplete.htm"_s},
        {u"出貨金額排行榜"_s, u"ExpPrice.htm"_s, u"ExpPriceTemplete.htm"_s},
        {u"未消費客戶"_s, {}, {}},
    };
    return all;
}

bool Table::hasPage() const
{
    return kind >= 0 && kind < kinds().size() && !kinds().at(kind).pageName.isEmpty();
}

bool companyChoice(const TMainDM& dm)
{
    return dm.LoginArea() == Privileges::HeadOffice && dm.PrivAt(Privileges::BranchQuery) == u'1';
}

Outcome Select(TMainDM& dm, const Criteria& criteria, Table* table)
{
    if (!criteria.from.isValid()) {
        TDialogs::warning(NoStart);
        return Outcome::NoStart;
    }
    if (!criteria.to.isValid()) {
        TDialogs::warning(NoEnd);
        return Outcome::NoEnd;
    }
    if (criteria.kind < 0 || criteria.kind >= kinds().size()) {
        TDialogs::error(NoKind);
        return Outcome::Refused;
    }
    if (!permitted(dm, criteria.kind))
        return Outcome::Refused;

    Connection& con = dm.MainADOCon;
    const Backend backend = con.backend();
    const QString area = companyChoice(dm) ? criteria.company.trimmed() : dm.LoginArea();
    const Statement s = criteria.kind == NewBooks        ? newBooks(backend, criteria)
                        : criteria.kind == IdleCustomers ? idleCustomers(backend, criteria, area)
                                                         : ranking(backend, criteria, area);
    QSqlError error;
    QSqlQuery* q = con.execPrepared(s.sql, s.values, &error);
    if (!q) {
        TDialogs::error(QueryFailed);
        return Outcome::Failed;
    }
    const bool numbers = criteria.kind != NewBooks;
    Table result;
    result.kind = criteria.kind;
    result.columns = s.columns;
    while (q->next()) {
        QVariantList row;
        row.reserve(4);
        for (int i = 0; i < 4; ++i)
            row << (numbers && i >= 2 ? total(q->value(i)) : q->value(i));
        result.rows.append(std::move(row));
    }
    q->finish();
    *table = std::move(result);
    return Outcome::Listed;
}

} // namespace Rankings
