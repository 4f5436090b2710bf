// Fills and saves the counter's day sheet of 1,000 lines with 100 open receivables below it
// through PrintCounterDay, as 單日清單列印 does, and a 1,000-line write-off through
// PrintWriteOff; prints the time per workbook (median of several runs).
// Usage: heyu-bench-sheets [lines] [folder to keep the workbooks in]
#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include "bench/ReportBench.h"
#include "reports/RecordTable.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A first argument that is not a number gives zero lines, and so empty line tables and
    // write-off totals of zero.
    const int lineCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;

    ReportBenchSetup setup(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    TReportDM& reports = setup.reports;

    RecordTable header({"PNo", "EDate", "Remark"}, {{1, QDate(2026, 12, 13), "週末"}});
    RecordTable lines({"ETime", "BookNo", "BookName", "BPublisher", "PubYear", "Edition",
                       "NTPrice", "Qty", "KDiscount", "EKind", "UnSum", "Remark"},
                      {});
    // Picked by i % 6, so three lines in every six carry an empty remark.
    static const char* const remarks[] = {"", "", "CC", "tax", "Pellix", ""};
    for (int i = 0; i < lineCount; ++i) {
        const QTime time = QTime(9, 0).addSecs(i * 30 % 36000);
        lines.append({time.toString("hh:mm:ss"), QStringLiteral("HY%1").arg(i, 5, 10, QLatin1Char('0')),
                      QStringLiteral("島嶼的風 第%1冊").arg(i), "禾嶼圖書", 2023, "2", 480.0,
                      1 + i % 3, QString(QChar('A' + i % 7)), i % 2 == 1, 360.0 * (1 + i % 3),
                      remarks[i % 6]});
    }
    RecordTable receivables({"SKind", "SNo", "CustName", "OffMoney", "YetMoney", "Remark"}, {});
    // Every fourth receivable, starting with the first, carries the remark 支票.
    for (int i = 0; i < 100; ++i)
        receivables.append({"出貨", 1000 + i, "晨光書店", 500.0, 100.0, i % 4 ? "" : "支票"});
    if (!measure("PrintCounterDay", lineCount, reports,
                 [&] { reports.PrintCounterDay(header, lines, receivables, nullptr); }))
        return 1;

    RecordTable writeOff({"PNo", "VNo", "BDate", "EDate", "POff", "Remark"},
                         {{7, "V101", QDate(2026, 1, 1), QDate(2026, 12, 31), 0.0, "全年"}});
    RecordTable writeOffLines(
        {"SKind", "SNo", "EDate", "SPay", "SumPay", "OffPay", "OffMoney", "Remark"}, {});
    for (int i = 0; i < lineCount; ++i)
        writeOffLines.append({i % 5 ? "進貨" : "退出", i + 1, QDate(2026, 1, 1).addDays(i % 365),
                              1000.0, 0.0, 500.0, 500.0, ""});
    // The totals agree with the lines: each line has SPay 1000 and OffMoney 500, so 1,000 lines
    // give 1,000,000 and 500,000. The amount passed to PrintWriteOff below is the same OffMoney
    // sum.
    RecordTable totals({"SumSPay", "SumOff"}, {{lineCount * 1000.0, lineCount * 500.0}});
    RecordTable supplier({"VName", "Contact", "VAddress", "VTel", "VFax"},
                         {{"海風書局", "林先生", "高雄市", "07-1", "07-2"}});
    if (!measure("PrintWriteOff", lineCount, reports, [&] {
            reports.PrintWriteOff(WriteOffs::Side::Payables, writeOff, writeOffLines, totals,
                                  lineCount * 500.0, supplier, nullptr);
        }))
        return 1;
    return 0;
}
