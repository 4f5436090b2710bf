// Fills and saves write-off statements of receipts (kind 5) for many suppliers, one document per
// supplier in one folder, as the reconciliation window's print button does, and prints the time
// for the whole set (median of several runs).
// Usage: bench_statements [partners, default 100] [documents per partner, default 12]
//        [folder to keep the statements in]
#include <QCoreApplication>
#include <QDate>

#include "bench/ReportBench.h"
#include "reports/RecordTable.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int partners = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    const int perPartner = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 12;
    if (partners < 1 || perPartner < 1) {
        std::fprintf(stderr, "partners and documents per partner must be positive\n");
        return 2;
    }

    ReportBenchSetup setup(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    TReportDM& reports = setup.reports;

    // As the selection orders them: by supplier, the documents open in an earlier write-off
    // (a third of them) before those of the period.
    RecordTable statement(
        {"UKind", "PNo", "EDate", "aNo", "aName", "aTel", "aAdd", "NTPrice", "EComplete"}, {});
    const QDate start(2026, 1, 1);
    int number = 1;
    for (int p = 0; p < partners; ++p) {
        const QString no = QStringLiteral("V%1").arg(p + 1, 4, 10, QLatin1Char('0'));
        const int earlier = perPartner / 3;
        for (int d = 0; d < perPartner; ++d, ++number) {
            const bool open = d < earlier;
            statement.append({d % 5 == 4 ? QStringLiteral("退出") : QStringLiteral("進貨"), number,
                              start.addDays((number * 7) % 365), no,
                              QStringLiteral("海風文庫 第%1分店").arg(p + 1),
                              QStringLiteral("07-%1").arg(5550000 + p),
                              QStringLiteral("高雄市苓雅區四維三路%1號").arg(p + 1),
                              d % 5 == 4 ? -1200.0 : 15800.0 + d,
                              open ? QVariant(false) : QVariant()});
        }
    }
    RecordTable none;

    const QString what = QStringLiteral("PrintReconciliation kind 5, %1 suppliers").arg(partners);
    if (!measure(qPrintable(what), statement.recordCount(), reports, [&] {
            reports.PrintReconciliation(statement, none, QStringLiteral("2026/01/01"),
                                        QStringLiteral("2026/12/31"), 5, nullptr);
        }))
        return 1;
    return 0;
}
