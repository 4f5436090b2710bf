// The write-off conversions on a database made by `heyu-db generate`, each run in a transaction
// that is rolled back, so the data stays as it is:
//   year   ExpToWOff of a year for the branch's largest customer (most documents that year);
//   month  ExpToWOff and ImpToWOff of a month for "%", every partner of the branch;
// beside the floor: the same selection and inserts by statements prepared once with QSqlQuery.
//
//   bench_towoff (--sqlite FILE | --config DBSet.INI) [runs, default 5]

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include "bench/common/BenchHarness.h"
#include "data/SourceKinds.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/procedures/ToWOff.h"

namespace {

// Times Procedures::ExpToWOff and ImpToWOff against a hand-written equivalent for branch Area.
// Each call runs inside a transaction that is always rolled back, so every round sees the same
// source documents. Floor, one per side, prepares a lock, a selection of unsettled documents, a
// head insert and a line insert. convert() then selects the documents, skips those fully written
// off, and inserts one head per partner and one line per remaining document. main chooses the year
// case's customer untimed, runs three cases by alternating the two sides, and requires equal line
// counts.
const QString Area = QStringLiteral("C0");

/// The conversion written by hand as one would without the procedure, for one side: the
/// statements, the partner check and the order of the procedure's, prepared once.
class Floor
{
public:
    // payables picks the supplier side and its source kinds, otherwise the customer side. The
    // order of the kinds fixes KindOrder and the order in which convert() binds values.
    Floor(Connection& con, QTextStream& out, bool payables)
        : m_con(con), m_out(out), m_payables(payables),
          m_kinds(payables ? SourceKinds::payables() : SourceKinds::receivables())
    {
    }

    bool prepare()
    {
        QSqlDatabase db = m_con.database();
        m_lock = QSqlQuery(db);
        m_select = QSqlQuery(db);
        m_head = QSqlQuery(db);
        m_line = QSqlQuery(db);
        m_select.setForwardOnly(true);
        const bool pg = m_con.isPostgres();
        // Both sides of LIKE are lowercased, so the partner pattern matches regardless of case.
        const QString key =
            pg ? QStringLiteral("lower(%1) COLLATE \"C\"") : QStringLiteral("lower(%1)");
        const QString head = m_payables ? QStringLiteral("ImpWOff") : QStringLiteral("ExpWOff");
        const QString lines =
            m_payables ? QStringLiteral("IWODetail") : QStringLiteral("EWODetail");
        const QString partner = m_payables ? QStringLiteral("VNo") : QStringLiteral("CustNo");
        // The first part is formatted at once with the line and head tables. The second part is
        // appended afterwards, so its %1 stays free for an optional same-partner condition and its
        // %2 for the EComplete value. The first placeholder is the source kind, matched against
        // l.SKind.
        const QString settled =
            QStringLiteral("SELECT 1 FROM %1 l JOIN %2 w ON w.SArea = l.SArea AND w.PNo = l.PNo "
                           "WHERE l.SArea = h.SArea AND l.SKind = ? AND l.SNo = h.PNo")
                .arg(lines, head) +
            QStringLiteral("%1 AND w.EComplete = %2");
        // Builds the amount already written off in completed write-offs as the sum of the matching
        // lines' OffMoney. This becomes SumPay, with COALESCE giving 0 when no line matches.
        const auto paid = [&](const QString& samePartner) {
            return QString(settled)
                .replace(QStringLiteral("SELECT 1"), QStringLiteral("SELECT SUM(l.OffMoney)"))
                .arg(samePartner, QStringLiteral("1"));
        };
        QStringList parts;
        for (int order = 0; order < m_kinds.size(); ++order) {
            const SourceKind& k = m_kinds[order];
            const QString sign = k.sign < 0 ? QStringLiteral("-") : QString();
            const QString counted =
                k.completedOnly ? QStringLiteral("h.EComplete = 1") : QStringLiteral("1 = 1");
            // With the partner on the header, each document gives one row, and its SPay comes from
            // a correlated subquery. The placeholders in text order are: kind, branch, first day,
            // day after, pattern, kind. The final NOT EXISTS drops documents already in an open
            // write-off (EComplete = 0).
            if (!k.partnerOnLine()) {
                parts << QStringLiteral(
                             "SELECT %1 AS Party, h.PNo AS SNo, h.EDate AS EDate, "
                             "(SELECT %2SUM(Round(d.UnSum*d.rate,0)) FROM %3 d WHERE d.SArea = "
                             "h.SArea AND d.PNo = h.PNo) AS SPay, COALESCE((%4), 0) AS SumPay, "
                             "%5 AS KindOrder FROM %6 h WHERE h.SArea = ? AND h.EDate >= ? AND "
                             "h.EDate < ? AND %7 AND %8 LIKE lower(?) ESCAPE '\\' AND NOT EXISTS (%9)")
                             .arg(k.partner, sign, k.lines, paid(QString()), QString::number(order),
                                  k.head, counted, key.arg(k.partner),
                                  settled.arg(QString(), QStringLiteral("0")));
                continue;
            }
            // With the partner on the lines, rows are grouped per document and line partner, so a
            // document with two partners yields two rows. The paid and open checks see only
            // write-offs of that same partner. The partner must exist in Customer, and one extra
            // placeholder excludes the guest code.
            const QString samePartner = QStringLiteral(" AND w.%1 = %2").arg(partner, k.partner);
            parts << QStringLiteral(
                         "SELECT %1 AS Party, h.PNo AS SNo, h.EDate AS EDate, "
                         "%2SUM(Round(d.UnSum*d.rate,0)) AS SPay, COALESCE((%3), 0) AS SumPay, "
                         "%4 AS KindOrder FROM %5 h JOIN %6 d ON d.SArea = h.SArea AND d.PNo = "
                         "h.PNo JOIN Customer c ON c.CustNo = %1 WHERE h.SArea = ? AND "
                         "h.EDate >= ? AND h.EDate < ? AND %7 AND %8 LIKE lower(?) ESCAPE '\\' AND %8 <> ? "
                         "AND NOT EXISTS (%9) GROUP BY h.SArea, h.PNo, h.EDate, %1")
                         .arg(k.partner, sign, paid(samePartner), QString::number(order), k.head,
                              k.lines, counted, key.arg(k.partner),
                              settled.arg(samePartner, QStringLiteral("0")));
        }
        // The ordering by partner first lets convert() start a new head only when the partner
        // changes.
        const QString select =
            QStringLiteral("SELECT Party, KindOrder, SNo, EDate, SPay, SumPay FROM (%1) s "
                           "ORDER BY Party, EDate, KindOrder, SNo")
                .arg(parts.join(QStringLiteral(" UNION ALL ")));
        return (!pg || check(m_lock, QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"))) &&
               check(m_select, select) &&
               check(m_head, QStringLiteral("INSERT INTO %1 (SArea, %2, BDate, EDate, POff, "
                                            "EComplete) VALUES (?, ?, ?, ?, 0, 0) RETURNING PNo")
                                 .arg(head, partner)) &&
               check(m_line,
                     QStringLiteral("INSERT INTO %1 (SArea, PNo, SKind, SNo, EDate, "
                                    "SPay, SumPay, OffMoney) VALUES (?, ?, ?, ?, ?, ?, ?, 0)")
                         .arg(lines));
    }

    /// The lines made, -1 on failure.
    int convert(const QString& pattern, const QDate& from, const QDate& to)
    {
        const Backend backend = m_con.backend();
        // On PostgreSQL, pg_advisory_xact_lock waits while another transaction holds the same key
        // pair, and then holds it until this transaction ends at main's rollback. The second key
        // is 8 for payables and 9 for receivables.
        if (m_con.isPostgres() && !run(m_lock, {0x746f776f, m_payables ? 8 : 9}))
            return -1;
        m_lock.finish();
        const QVariant first = SqlDialect::dateValue(from);
        const QVariant after = SqlDialect::dateValue(to.addDays(1));
        QVariantList values;
        // Values follow each union part's placeholder order: kind label, branch, first day, day
        // after, pattern, the guest code for line-partner kinds only, and the kind label again.
        for (const SourceKind& k : m_kinds) {
            values << k.label << Area << first << after << pattern;
            if (k.partnerOnLine())
                values << SourceKinds::guest();
            values << k.label;
        }
        if (!run(m_select, values))
            return -1;
        struct Row
        {
            QString party;
            int kind;
            QVariant sNo, eDate, sPay, sumPay;
        };
        QList<Row> rows;
        while (m_select.next()) {
            // Documents whose SPay equals SumPay to the cent are skipped. For example, 15800.00
            // against 15800.004 both round to 1580000, so no line is made.
            if (qRound64(m_select.value(4).toDouble() * 100) ==
                qRound64(m_select.value(5).toDouble() * 100))
                continue;
            rows.append({m_select.value(0).toString(), m_select.value(1).toInt(), m_select.value(2),
                         m_select.value(3), m_select.value(4), m_select.value(5)});
        }
        m_select.finish();
        // The head's EDate is `to` itself, not the exclusive day after that the selection uses.
        const QVariant last = SqlDialect::dateValue(to);
        QString party;
        int pno = 0;
        for (const Row& r : rows) {
            // A head is inserted for the first row and whenever the partner changes. Parties A, A,
            // B give two heads and three lines. A failed insert, or no returned PNo, gives -1.
            if (pno == 0 || r.party != party) {
                party = r.party;
                if (!run(m_head, {Area, party, first, last}) || !m_head.next())
                    return -1;
                pno = m_head.value(0).toInt();
                m_head.finish();
            }
            if (!run(m_line, {Area, pno, m_kinds[r.kind].label, r.sNo, r.eDate, r.sPay, r.sumPay}))
                return -1;
        }
        return int(rows.size());
    }

private:
    bool check(QSqlQuery& q, const QString& sql)
    {
        if (q.prepare(sql))
            return true;
        m_out << "prepare: " << q.lastError().text() << "\n  " << sql << Qt::endl;
        return false;
    }
    bool run(QSqlQuery& q, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (q.exec())
            return true;
        m_out << "exec: " << q.lastError().text() << Qt::endl;
        return false;
    }

    Connection& m_con;
    QTextStream& m_out;
    bool m_payables;
    QList<SourceKind> m_kinds;
    QSqlQuery m_lock, m_select, m_head, m_line;
};

/// The customer of the branch with the most receivable documents in the period (not timed).
QString largestCustomer(Connection& con, const QDate& from, const QDate& to)
{
    // Counts exports and export returns per customer of branch Area in the period. The most
    // frequent customer is returned, with ties going to the first code in ascending order. An
    // empty QString comes back when execution fails or no document matches.
    QSqlQuery q(con.database());
    q.prepare(QStringLiteral(
        "SELECT CustNo FROM (SELECT CustNo FROM ExportM WHERE SArea = ? AND EDate >= ? AND "
        "EDate < ? UNION ALL SELECT CustNo FROM ExpRet WHERE SArea = ? AND EDate >= ? AND EDate "
        "< ?) s GROUP BY CustNo ORDER BY COUNT(*) DESC, CustNo LIMIT 1"));
    const QVariant first = SqlDialect::dateValue(from);
    const QVariant after = SqlDialect::dateValue(to.addDays(1));
    for (const QVariant& v : {QVariant(Area), first, after, QVariant(Area), first, after})
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Bench::Target target;
    if (!Bench::readCommandLine(&target, out)) {
        out << "options: [runs]" << Qt::endl;
        return 2;
    }
    const int runs = target.rest.value(0).toInt() > 0 ? target.rest.value(0).toInt() : 5;
    Bench::Refusals messages;
    TDialogs::setSink(&messages);
    TMainDM dm;
    Bench::login(dm, target, Area);
    Connection& con = dm.MainADOCon;
    if (!con.isOpen() && !con.open()) {
        out << "connect: " << con.lastErrorText() << Qt::endl;
        return 1;
    }
    Floor receivables(con, out, false), payables(con, out, true);
    if (!receivables.prepare() || !payables.prepare())
        return 1;

    // The last whole year and month of the generated trade.
    const QDate yearFrom(2025, 12, 1), yearTo(2026, 11, 30);
    const QDate monthFrom(2026, 11, 1), monthTo(2026, 11, 30);
    // The chosen code becomes the LIKE pattern of the year case, whereas "%" in the month cases
    // matches every partner.
    const QString customer = largestCustomer(con, yearFrom, yearTo);
    struct Case
    {
        QString name;
        bool payables;
        QString pattern;
        QDate from, to;
    };
    const QList<Case> cases = {{QStringLiteral("ExpToWOff: a year of %1").arg(customer), false,
                                customer, yearFrom, yearTo},
                               {QStringLiteral("ExpToWOff: a month of \"%\""), false,
                                QStringLiteral("%"), monthFrom, monthTo},
                               {QStringLiteral("ImpToWOff: a month of \"%\""), true,
                                QStringLiteral("%"), monthFrom, monthTo}};

    Bench::printHeader(out);
    bool ok = true;
    for (const Case& c : cases) {
        int ours = -1, raw = -1;
        // Rolled back whatever happens, so every run finds the same documents.
        const auto inRollback = [&](const std::function<int()>& call, int* lines) {
            if (!con.beginWrite())
                return false;
            *lines = call();
            con.rollback();
            return *lines >= 0;
        };
        const auto oursCall = [&] {
            return inRollback(
                [&] {
                    // A failed CountResult prints its error text and yields -1. Otherwise its
                    // count of lines is compared with the floor's.
                    const Procedures::CountResult r =
                        c.payables ? Procedures::ImpToWOff(con, Area, c.pattern, c.from, c.to)
                                   : Procedures::ExpToWOff(con, Area, c.pattern, c.from, c.to);
                    if (!r)
                        out << c.name << ": " << r.error.text << Qt::endl;
                    return r ? r.count : -1;
                },
                &ours);
        };
        const auto floorCall = [&] {
            Floor& floor = c.payables ? payables : receivables;
            return inRollback([&] { return floor.convert(c.pattern, c.from, c.to); }, &raw);
        };
        // Taking turns, each going first equally often.
        QList<double> oursMs, floorMs;
        // Two warm-up rounds are discarded, and even rounds start with the procedure. The two
        // lambdas have different types, so each is wrapped in std::function to give the
        // conditional one type.
        for (int r = 0; r < runs + 2 && ok; ++r) {
            const bool oursFirst = r % 2 == 0;
            const QList<double> a = Bench::timeRuns(
                1, oursFirst ? std::function<bool()>(oursCall) : std::function<bool()>(floorCall),
                0);
            const QList<double> b = Bench::timeRuns(
                1, oursFirst ? std::function<bool()>(floorCall) : std::function<bool()>(oursCall),
                0);
            if (a.isEmpty() || b.isEmpty()) {
                ok = false;
                break;
            }
            if (r < 2) // warm-up
                continue;
            (oursFirst ? oursMs : floorMs) << a.first();
            (oursFirst ? floorMs : oursMs) << b.first();
        }
        // Compares the last round's counts once per case. Any failure skips the remaining cases
        // and exits with 1.
        if (!ok || ours != raw) {
            out << c.name << ": failed (lines " << ours << " against " << raw << ")" << Qt::endl;
            ok = false;
            break;
        }
        Bench::printRow(out, target.backendName, c.name, Bench::median(oursMs),
                        Bench::median(floorMs), QStringLiteral("%1 lines").arg(ours));
    }
    TDialogs::setSink(nullptr);
    return ok ? 0 : 1;
}
