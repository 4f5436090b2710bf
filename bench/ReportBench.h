#pragma once

// What the report benchmarks share: a signed-in head-office clerk, report output into a
// folder without opening anything, and a timed print repeated for its median.

#include <algorithm>
#include <cstdio>
#include <functional>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/TMainDM.h"
#include "reports/TReportDM.h"

class NoDesktop : public ReportDesktop
{
public:
    bool canOpen(const QString&) const override { return true; }
    bool open(const QString&) override { return true; }
};

struct ReportBenchSetup
{
    /// Output goes to `keepIn`, or to a temporary folder when it is empty.
    explicit ReportBenchSetup(const QString& keepIn) : reports(mainDM, desktop)
    {
        UserAccount clerk;
        clerk.name = QStringLiteral("王小明");
        clerk.area = QStringLiteral("C0");
        clerk.areaName = QStringLiteral("禾嶼圖書出版社");
        mainDM.SetLogin(clerk);
        reports.SetTemplateFolders({QStringLiteral(HEYU_REPORT_TEMPLATES)});
        reports.SetOutputFolder(keepIn.isEmpty() ? out.path() : keepIn);
    }

    TMainDM mainDM;
    NoDesktop desktop;
    QTemporaryDir out;
    TReportDM reports;
};

/// Runs `print` five times and prints the median fill-and-save time; false when a run saved
/// nothing.
inline bool measure(const char* what, int lineCount, TReportDM& reports,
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
            std::fprintf(stderr, "%s saved nothing\n", what);
            return false;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("%s, %d lines, fill and save: median %lld ms (min %lld, max %lld) over %d runs\n",
                what, lineCount, static_cast<long long>(times.at(runs / 2)),
                static_cast<long long>(times.first()), static_cast<long long>(times.last()), runs);
    return true;
}
