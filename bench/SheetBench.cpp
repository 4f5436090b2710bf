// Fills and saves the counter's day sheet of 1,000 lines with 100 open receivables below it
// through PrintCounterDay, as 單日清單列印 does, and a 1,000-line write-off through
// PrintWriteOff; prints the time per workbook (median of several runs).
// Usage: heyu-bench-sheets [lines] [folder to keep the workbooks in]
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/TMainDM.h"
#include "reports/RecordTable.h"
#include "reports/TReportDM.h"

namespace {

class NoDesktop : public ReportDesktop
{
public:
    bool canOpen(const QString&) const override { return true; }
    bool open(const QString&) override { return true; }
};

bool measure(const char* what, int lineCount, TReportDM& reports,
             const std::function<void()>& print)
{
    const int runs = 5;
    QList<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        print();
        times.append(timer.elapsed());
        if (reports.LastDocument().isEmpty()) {
            std::fprintf(stderr, "no workbook was saved\n");
            return false;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("%s, %d lines, fill and save: median %lld ms (min %lld, max %lld) over %d runs\n",
                what, lineCount, static_cast<long long>(times.at(runs / 2)),
                static_cast<long long>(times.first()), static_cast<long long>(times.last()), runs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lineCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;

    TMainDM mainDM;
    UserAccount clerk;
    clerk.name = QStringLiteral("王小明");
    clerk.area = QStringLiteral("C0");
    clerk.areaName = QStringLiteral("禾嶼圖書出版社");
    mainDM.SetLogin(clerk);
    NoDesktop desktop;
    QTemporaryDir out;
    TReportDM reports(mainDM, desktop);
    reports.SetTemplateFolders({QStringLiteral(HEYU_REPORT_TEMPLATES)});
    reports.SetOutputFolder(argc > 2 ? QString::fromLocal8Bit(argv[2]) : out.path());

    RecordTable header({"PNo", "EDate", "Remark"}, {{1, QDate(2026, 12, 13), "週末"}});
    RecordTable lines({"ETime", "BookNo", "BookName", "BPublisher", "PubYear", "Edition",
                       "NTPrice", "Qty", "KDiscount", "EKind", "UnSum", "Remark"},
                      {});
    static const char* const remarks[] = {"", "", "CC", "tax", "Pellix", ""};
    for (int i = 0; i < lineCount; ++i) {
        const QTime time = QTime(9, 0).addSecs(i * 30 % 36000);
        lines.append({time.toString("hh:mm:ss"), QStringLiteral("HY%1").arg(i, 5, 10, QLatin1Char('0')),
                      QStringLiteral("島嶼的風 第%1冊").arg(i), "禾嶼圖書", 2023, "2", 480.0,
                      1 + i % 3, QString(QChar('A' + i % 7)), i % 2 == 1, 360.0 * (1 + i % 3),
                      remarks[i % 6]});
    }
    RecordTable receivables({"SKind", "SNo", "CustName", "OffMoney", "YetMoney", "Remark"}, {});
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
    RecordTable totals({"SumSPay", "SumOff"}, {{lineCount * 1000.0, lineCount * 500.0}});
    RecordTable supplier({"VName", "Contact", "VAddress", "VTel", "VFax"},
                         {{"海風書局", "林先生", "高雄市", "07-1", "07-2"}});
    if (!measure("PrintWriteOff", lineCount, reports, [&] {
            reports.PrintWriteOff(WriteOffSide::Payables, writeOff, writeOffLines, totals,
                                  lineCount * 500.0, supplier, nullptr);
        }))
        return 1;
    return 0;
}
