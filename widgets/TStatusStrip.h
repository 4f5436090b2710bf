#pragma once

#include <functional>
#include <memory>

#include <QStatusBar>

class QLabel;
class QProgressBar;
class ReportProgress;

/**
 * @brief The strip under a window: a status text (StatusPanel) and a progress bar (ProgressBar1)
 * that is shown only while a job runs, so an idle window shows no empty box a user could take for
 * an input.
 *
 * @code
 * strip->run([&](ReportProgress* progress) { reports.PrintMasterList(ds, progress, 0); });
 * @endcode
 */
class TStatusStrip : public QStatusBar
{
    Q_OBJECT
public:
    explicit TStatusStrip(QWidget* parent = nullptr);
    ~TStatusStrip() override;

    void showStatus(const QString& text);
    QString status() const;
    /// The bar as a report sees it; it moves the bar but does not show it.
    ReportProgress* progress() const { return m_progress.get(); }
    /// Runs a job with the bar shown from its start to its end (also when the job throws).
    void run(const std::function<void(ReportProgress*)>& job);

private:
    QLabel* m_panel;
    QProgressBar* m_bar;
    std::unique_ptr<ReportProgress> m_progress;
};
