/*
 * Maps the query numbers 1..10 to document kinds and builds the branch document query from
 * Schema's definitions of those kinds. Voucher runs the header listing of one kind over whole days
 * and turns each row into typed values, while VoucherLinesSql and VoucherTotalsSql only return SQL
 * text whose named parameters a dataset fills from the current header row. All three go through
 * voucherKind, so an opf outside the table ends as a refusal or an empty string.
 */
#include "data/procedures/Voucher.h"

#include <QDateTime>

#include "data/Schema.h"
#include "data/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace Procedures {
namespace {

const QList<VoucherKind>& voucherKinds()
{
    using K = DocKindCode;
    // Built once on first use and never changed, so the pointers voucherKind hands out stay valid
    // for the rest of the program.
    static const QList<VoucherKind> kinds = {
        {1, K::Quote, u"估價單號"_s},
        {2, K::Order, u"訂貨單號"_s},
        {3, K::Purchase, u"採購單號"_s},
        {4, K::Receipt, u"進貨單號"_s},
        {5, K::PurchaseReturn, u"退出單號"_s},
        {6, K::PayablesWriteOff, u"進貨沖銷號"_s},
        {7, K::Shipment, u"出貨單號"_s},
        {8, K::SalesReturn, u"退回單號"_s},
        {9, K::ReceivablesWriteOff, u"出貨沖銷號"_s},
        {10, K::Counter, u"櫃台單號"_s},
    };
    return kinds;
}

const DocKindDef* docKindOf(const VoucherKind& k)
{
    // Schema::docKind returns a reference, so this pointer is never null; callers get null only
    // when the opf itself is unknown.
    return &Schema::docKind(k.docKind);
}

} // namespace

const VoucherKind* voucherKind(int opf)
{
    // A linear scan of ten entries; each opf appears once in the table, so the first match is the
    // only one.
    for (const VoucherKind& k : voucherKinds()) {
        if (k.opf == opf)
            return &k;
    }
    return nullptr;
}

RowsResult Voucher(Connection& con, int opf, const QDate& bDate, const QDate& eDate,
                   const QString& selNo)
{
    RowsResult r;
    const VoucherKind* kind = voucherKind(opf);
    const DocKindDef* doc = kind ? docKindOf(*kind) : nullptr;
    if (!doc) {
        r.error = DbError::refused(u"Voucher: no document kind %1"_s.arg(opf));
        return r;
    }
    if (!bDate.isValid() || !eDate.isValid()) {
        r.error = DbError::refused(u"Voucher: the period needs two dates"_s);
        return r;
    }
    // The server compared keys with trailing blanks ignored; anything else must match whole.
    QString area = selNo;
    // Only trailing spaces go and leading ones stay, so "A1  " matches "A1" but " A1" matches
    // nothing; "%  " also becomes "%" and lists every company.
    while (area.endsWith(u' '))
        area.chop(1);

    // A kind with an empty partner column gets neither the two partner columns nor the join, so
    // its rows have five values instead of seven.
    const bool partner = !doc->partner.isEmpty();
    QStringList columns{kind->numberColumn, u"公司編號"_s, u"日期"_s};
    QString partnerSql;
    QString partnerJoin;
    if (partner) {
        const PartyDef& party = Schema::party(doc->party);
        columns << party.numberCaption << party.nameCaption;
        partnerSql = u", h.%1, p.%2"_s.arg(doc->partner, party.nameField);
        // A left join keeps a header whose partner is not in the party table; its name then comes
        // out null.
        partnerJoin = u" LEFT JOIN %1 p ON p.%2 = h.%3"_s.arg(party.table, party.key, doc->partner);
    }
    columns << u"完成"_s << u"備註"_s;

    // Whole days: from the start of the first to before the start of the day after the last, so
    // the (SArea, EDate) index serves and a time of day never drops a row.
    QString sql = u"SELECT h.PNo, h.SArea, h.EDate%1, h.EComplete, h.Remark FROM %2 h%3 "
                  "WHERE h.EDate >= ? AND h.EDate < ?"_s.arg(partnerSql, doc->header, partnerJoin);
    // For bDate = eDate = one day, the range is that day's start up to the next day's start.
    QVariantList values{SqlDialect::dateValue(bDate), SqlDialect::dateValue(eDate.addDays(1))};
    // "%" is the only value treated as all companies; "A%" is compared as it stands.
    if (area != u"%"_s) {
        sql += u" AND h.SArea = ?"_s;
        values << area;
    }
    sql += u" ORDER BY h.SArea, h.EDate, h.PNo"_s;

    QSqlQuery* q = detail::execPrepared(con, sql, values, r);
    if (!q)
        return r;
    r.rows.columns = columns;
    // With a partner there are seven columns, so last = 6 and the loop copies values 3 and 4;
    // without one last = 4 and the loop copies nothing.
    const int last = int(columns.size()) - 1;
    while (q->next()) {
        QVariantList row;
        row.reserve(columns.size());
        row << q->value(0).toLongLong() << q->value(1).toString().trimmed()
            << SqlDialect::toDateTime(q->value(2));
        for (int i = 3; i < last - 1; ++i)
            row << (q->value(i).isNull() ? QVariant() : QVariant(q->value(i).toString()));
        const QVariant complete = q->value(last - 1);
        // A null EComplete stays an empty value instead of becoming false; any non-zero value
        // counts as complete.
        row << (complete.isNull() ? QVariant() : QVariant(complete.toInt() != 0))
            << (q->value(last).isNull() ? QVariant() : QVariant(q->value(last).toString()));
        r.rows.rows << row;
    }
    q->finish();
    return r;
}

QString VoucherLinesSql(int opf)
{
    const VoucherKind* kind = voucherKind(opf);
    const DocKindDef* doc = kind ? docKindOf(*kind) : nullptr;
    if (!doc)
        return {};
    const QString& d = doc->detail;
    // The parameters carry the header's own column names, so the number parameter differs per
    // kind, :進貨單號 for opf 4, for example.
    const QString where =
        u" WHERE %1.SArea = :公司編號 AND %1.PNo = :%2"_s.arg(d, kind->numberColumn);
    // The unpaid amount is derived per line: SPay 1000, SumPay 300 and OffMoney 200 give 500.
    if (doc->family == DocFamily::WriteOff) {
        return u"SELECT %1.SKind AS 來源, %1.SNo AS 原編號, %1.EDate AS 日期, %1.SPay AS 交易金額, "
               "%1.SumPay AS 累計付款金額, %1.SPay - %1.SumPay - %1.OffMoney AS 未付款金額, "
               "%1.OffMoney AS 付款金額 FROM %1"_s.arg(d) +
               where + u" ORDER BY %1.PDNo"_s.arg(d);
    }
    const bool counter = doc->family == DocFamily::Counter;
    QString sql = u"SELECT %1.BookNo AS 書籍編號, %1.Price AS 售價, %1.Qty AS 數量, "
                  "%1.Disc AS 折扣, %1.UnSum AS 小計, %1.ORI_CR AS 幣別, %1.rate AS 匯率, "
                  "Book.BookName AS 書名, Book.Author AS 作者"_s.arg(d);
    // Left joins keep a line whose book or customer is missing from its table, with null names.
    if (counter)
        sql += u", %1.CustNo AS 客戶編號, Customer.CustName AS 客戶名稱"_s.arg(d);
    sql += u" FROM %1 LEFT JOIN Book ON Book.BookNo = %1.BookNo"_s.arg(d);
    if (counter)
        sql += u" LEFT JOIN Customer ON Customer.CustNo = %1.CustNo"_s.arg(d);
    return sql + where + u" ORDER BY %1.PDNo"_s.arg(d);
}

QString VoucherTotalsSql(int opf)
{
    const VoucherKind* kind = voucherKind(opf);
    const DocKindDef* doc = kind ? docKindOf(*kind) : nullptr;
    if (!doc)
        return {};
    // Write-offs still get one row of the same two columns, so the totals dataset keeps its shape
    // across kinds.
    if (doc->family == DocFamily::WriteOff)
        return u"SELECT NULL AS SumQty, NULL AS SumPrice"_s;
    // The NT value of a line is Round(UnSum*rate,0); totals add these, as the document windows do.
    return u"SELECT SUM(Qty) AS SumQty, SUM(Round(UnSum*rate,0)) AS SumPrice FROM %1 "
           "WHERE SArea = :公司編號 AND PNo = :%2"_s.arg(doc->detail, kind->numberColumn);
}

} // namespace Procedures
