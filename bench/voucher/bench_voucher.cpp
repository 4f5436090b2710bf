// The branch document query on a database made by `heyu-db generate`: `Voucher` of shipments
// (kind 7) for a year over every company ("%"), beside the floor: the same statement (same join,
// same order) prepared once with QSqlQuery, bound, executed and read to the end, every value
// fetched. Read-only.
//
//   bench_voucher (--sqlite FILE | --config DBSet.INI) [runs, default 10]

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include "bench/common/BenchHarness.h"
#include "data/SqlDialect.h"
#include "data/TMainDM.h"
#include "data/procedures/Voucher.h"

namespace {

/// Shipments of the period over every company, written by hand as one would without the
/// procedure.
class Floor
{
public:
    Floor(Connection& con, QTextStream& out) : m_con(con), m_out(out) {}

    bool prepare()
    {
        m_select = QSqlQuery(m_con.database());
        m_select.setForwardOnly(true);
        if (m_select.prepare(QStringLiteral(
                "SELECT h.PNo, h.SArea, h.EDate, h.CustNo, p.CustName, h.EComplete, h.Remark "
                "FROM ExportM h LEFT JOIN Customer p ON p.CustNo = h.CustNo "
                "WHERE h.EDate >= ? AND h.EDate < ? ORDER BY h.SArea, h.EDate, h.PNo")))
            return true;
        m_out << "prepare: " << m_select.lastError().text() << Qt::endl;
        return false;
    }

    /// The rows read, -1 on failure.
    int run(const QDate& from, const QDate& to)
    {
        m_select.bindValue(0, SqlDialect::dateValue(from));
        m_select.bindValue(1, SqlDialect::dateValue(to.addDays(1)));
        if (!m_select.exec()) {
            m_out << "exec: " << m_select.lastError().text() << Qt::endl;
            return -1;
        }
        int rows = 0;
        while (m_select.next()) {
            for (int i = 0; i < 7; ++i)
                m_sink += m_select.value(i).isNull() ? 0 : 1;
            ++rows;
        }
        m_select.finish();
        return rows;
    }

private:
    Connection& m_con;
    QTextStream& m_out;
    QSqlQuery m_select;
    qint64 m_sink = 0;
};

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
    const int runs = target.rest.value(0).toInt() > 0 ? target.rest.value(0).toInt() : 10;
    Bench::Refusals messages;
    TDialogs::setSink(&messages);
    TMainDM dm;
    Bench::login(dm, target, QStringLiteral("C0"));
    Connection& con = dm.MainADOCon;
    if (!con.isOpen() && !con.open()) {
        out << "connect: " << con.lastErrorText() << Qt::endl;
        return 1;
    }
    Floor floor(con, out);
    if (!floor.prepare())
        return 1;

    // The last whole year of the generated trade.
    const QDate from(2025, 12, 1), to(2026, 11, 30);
    int ours = -1, raw = -1;
    const std::function<bool()> oursCall = [&] {
        const Procedures::RowsResult r = Procedures::Voucher(con, 7, from, to, QStringLiteral("%"));
        if (!r)
            out << "Voucher: " << r.error.text << Qt::endl;
        ours = r ? r.rows.size() : -1;
        return ours >= 0;
    };
    const std::function<bool()> floorCall = [&] {
        raw = floor.run(from, to);
        return raw >= 0;
    };

    Bench::printHeader(out);
    // Taking turns, each going first equally often, after two warm-up rounds.
    QList<double> oursMs, floorMs;
    for (int r = 0; r < runs + 2; ++r) {
        const bool oursFirst = r % 2 == 0;
        const QList<double> a = Bench::timeRuns(1, oursFirst ? oursCall : floorCall, 0);
        const QList<double> b = Bench::timeRuns(1, oursFirst ? floorCall : oursCall, 0);
        if (a.isEmpty() || b.isEmpty() || ours != raw) {
            out << "failed (rows " << ours << " against " << raw << ")" << Qt::endl;
            return 1;
        }
        if (r < 2)
            continue;
        (oursFirst ? oursMs : floorMs) << a.first();
        (oursFirst ? floorMs : oursMs) << b.first();
    }
    Bench::printRow(out, target.backendName, QStringLiteral("Voucher: shipments of a year, \"%\""),
                    Bench::median(oursMs), Bench::median(floorMs),
                    QStringLiteral("%1 headers").arg(ours));
    TDialogs::setSink(nullptr);
    return 0;
}
