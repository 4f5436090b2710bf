#include "data/procedures/ToWOff.h"

#include "data/Schema.h"
#include "data/SearchCondition.h"
#include "data/SourceKinds.h"
#include "data/SqlDialect.h"

namespace Procedures {

namespace {

/// The first key of the advisory lock conversions take on PostgreSQL (the second: the side).
constexpr int conversionLock = 0x746f776f;

/**
 * One source kind's candidates: per document (per document and customer for counter sales) of
 * the branch and days whose partner matches, its NT total and what completed write-offs settled
 * on it, unless an open write-off of the branch holds it already. Placeholders: the source's
 * label for both look-ups, then branch, first day, day after the last, pattern (and the guest
 * number for counter sales).
 */
QString candidates(const SourceKind& k, const DocKindDef& wo, Backend backend, int order)
{
    // Counter sales are one source per customer: the write-off's partner tells them apart.
    const QString samePartner =
        k.partnerOnLine() ? QStringLiteral(" AND w.%1 = %2").arg(wo.partner, k.partner) : QString();
    const QString settled = QStringLiteral("SELECT 1 FROM %1 l JOIN %2 w ON w.SArea = l.SArea AND "
                                           "w.PNo = l.PNo WHERE l.SArea = h.SArea AND l.SKind = ? "
                                           "AND l.SNo = h.PNo%3 AND w.EComplete = %4")
                                .arg(wo.detail, wo.header, samePartner);
    QString sumPay = settled;
    sumPay.replace(QStringLiteral("SELECT 1"), QStringLiteral("SELECT SUM(l.OffMoney)"));
    const QString key = SqlDialect::searchKey(backend, k.partner);
    const QString where = QStringLiteral("h.SArea = ? AND h.EDate >= ? AND h.EDate < ? AND %1 AND "
                                         "%2 LIKE lower(?)%3")
                              .arg(k.countedCondition(), key, SearchCondition::LikeEscape);
    if (!k.partnerOnLine()) {
        // The branch's headers of the days come by their date index; each one's total and
        // settlement by its key, instead of grouping every line joined first.
        return QStringLiteral("SELECT %1 AS Party, h.PNo AS SNo, h.EDate AS EDate, "
                              "(SELECT %2 FROM %3 d WHERE d.SArea = h.SArea AND d.PNo = h.PNo) "
                              "AS SPay, COALESCE((%4), 0) AS SumPay, %5 AS KindOrder\n"
                              "FROM %6 h\nWHERE %7 AND NOT EXISTS (%8)")
            .arg(k.partner, k.ntAmount(), k.lines, sumPay.arg(1), QString::number(order), k.head,
                 where, settled.arg(0));
    }
    // Counter lines name any walk-in; only customers on file can carry a receivable.
    return QStringLiteral("SELECT %1 AS Party, h.PNo AS SNo, h.EDate AS EDate, %2 AS SPay, "
                          "COALESCE((%3), 0) AS SumPay, %4 AS KindOrder\n"
                          "FROM %5 h JOIN %6 d ON d.SArea = h.SArea AND d.PNo = h.PNo "
                          "JOIN Customer c ON c.CustNo = %1\n"
                          "WHERE %7 AND %8 <> ? AND NOT EXISTS (%9)\n"
                          "GROUP BY h.SArea, h.PNo, h.EDate, %1")
        .arg(k.partner, k.ntAmount(), sumPay.arg(1), QString::number(order), k.head, k.lines, where,
             key, settled.arg(0));
}

CountResult toWriteOffs(Connection& con, const char* procedure, DocKindCode writeOffKind,
                        const QList<SourceKind>& kinds, const QString& sArea,
                        const QString& pattern, const QDate& from, const QDate& to)
{
    CountResult result;
    if (!detail::requireTransaction(con, procedure, result))
        return result;
    if (!from.isValid() || !to.isValid()) {
        result.error = DbError::refused(
            QStringLiteral("%1: the period needs both days").arg(QLatin1String(procedure)));
        return result;
    }
    QSqlQuery* q = nullptr;
    const DocKindDef& wo = Schema::docKind(writeOffKind);
    const Backend backend = con.backend();
    // Two users converting at once would both find the same documents on no open write-off.
    // SQLite's write transaction already keeps the second out; on PostgreSQL conversions of a
    // side queue here until the first one's transaction ends.
    if (backend == Backend::Postgres) {
        q = detail::execPrepared(con, QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"),
                                 {conversionLock, kindNumber(writeOffKind)}, result);
        if (!q)
            return result;
        q->finish();
    }

    // Kind by kind, so a day's documents come in the order the views list the kinds.
    QStringList parts;
    QVariantList values;
    const QVariant first = SqlDialect::dateValue(from);
    const QVariant after = SqlDialect::dateValue(to.addDays(1));
    for (int i = 0; i < kinds.size(); ++i) {
        const SourceKind& k = kinds[i];
        parts << candidates(k, wo, backend, i);
        values << k.label << sArea << first << after << pattern;
        if (k.partnerOnLine())
            values << SourceKinds::guest();
        values << k.label;
    }
    const QString select =
        QStringLiteral("SELECT Party, KindOrder, SNo, EDate, SPay, SumPay FROM (\n%1\n"
                       ") s ORDER BY Party, EDate, KindOrder, SNo")
            .arg(parts.join(QStringLiteral("\nUNION ALL\n")));

    struct Source
    {
        QString party;
        int kind;
        QVariant sNo, eDate, sPay, sumPay;
    };
    QList<Source> sources;
    q = detail::execPrepared(con, select, values, result);
    if (!q)
        return result;
    // Fully settled sources are left out here, not in the statement: PostgreSQL would cost the
    // look-ups of a filter on every header of the days (and compile the plan for it), where in
    // the select list they run only for the headers that pass. Amounts have two decimals.
    while (q->next()) {
        const QVariant sPay = q->value(4);
        const QVariant sumPay = q->value(5);
        if (qRound64(sPay.toDouble() * 100) == qRound64(sumPay.toDouble() * 100))
            continue;
        sources.append(
            {q->value(0).toString(), q->value(1).toInt(), q->value(2), q->value(3), sPay, sumPay});
    }
    q->finish();

    const QString insertHead =
        QStringLiteral("INSERT INTO %1 (SArea, %2, BDate, EDate, POff, EComplete) "
                       "VALUES (?, ?, ?, ?, 0, 0) RETURNING PNo")
            .arg(wo.header, wo.partner);
    const QString insertLine =
        QStringLiteral("INSERT INTO %1 (SArea, PNo, SKind, SNo, EDate, SPay, SumPay, OffMoney) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 0)")
            .arg(wo.detail);
    QString party;
    int pno = 0;
    for (const Source& s : sources) {
        if (pno == 0 || s.party != party) {
            party = s.party;
            q = detail::execPrepared(con, insertHead,
                                     {sArea, party, first, SqlDialect::dateValue(to)}, result);
            if (!q)
                return result;
            pno = q->next() ? q->value(0).toInt() : 0;
            q->finish();
            if (pno == 0) {
                result.error =
                    DbError::refused(QStringLiteral("%1: no number for the write-off of %2")
                                         .arg(QLatin1String(procedure), party));
                return result;
            }
        }
        q = detail::execPrepared(
            con, insertLine, {sArea, pno, kinds[s.kind].label, s.sNo, s.eDate, s.sPay, s.sumPay},
            result);
        if (!q)
            return result;
        q->finish();
        ++result.count;
    }
    return result;
}

} // namespace

CountResult ImpToWOff(Connection& con, const QString& sArea, const QString& vendorPattern,
                      const QDate& from, const QDate& to)
{
    return toWriteOffs(con, "ImpToWOff", DocKindCode::PayablesWriteOff, SourceKinds::payables(),
                       sArea, vendorPattern, from, to);
}

CountResult ExpToWOff(Connection& con, const QString& sArea, const QString& customerPattern,
                      const QDate& from, const QDate& to)
{
    return toWriteOffs(con, "ExpToWOff", DocKindCode::ReceivablesWriteOff,
                       SourceKinds::receivables(), sArea, customerPattern, from, to);
}

} // namespace Procedures
