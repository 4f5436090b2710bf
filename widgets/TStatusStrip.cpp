/*
 * Builds a status bar of a stretching text label and a hidden progress bar, and adapts that bar to
 * the ReportProgress interface that reports use. run shows the bar at its minimum for the length
 * of a job. A guard object's destructor then hides and resets the bar, whether the job returns or
 * throws.
 */
#include "widgets/TStatusStrip.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "data/ReportProgress.h"

namespace {

class BarProgress : public ReportProgress
{
public:
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    void setMinimum(int value) override
    {
        if (m_bar)
            m_bar->setMinimum(value);
    }
    void setMaximum(int value) override
    {
        if (m_bar)
            m_bar->setMaximum(value);
    }
    void setPosition(int value) override
    {
        if (m_bar)
            m_bar->setValue(value);
    }
    int position() const override { return m_bar ? m_bar->value() : 0; }

private:
    // A QPointer, so once the bar is destroyed the setters do nothing and position reads 0.
    QPointer<QProgressBar> m_bar;
};

} // namespace

TStatusStrip::TStatusStrip(QWidget* parent)
    : QStatusBar(parent), m_panel(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    m_panel->setObjectName(QStringLiteral("StatusPanel"));
    addWidget(m_panel, 1);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setTextVisible(false);
    m_bar->setValue(0);
    addPermanentWidget(m_bar);
    m_bar->hide();
    // The adapter is made once and handed out by both progress and run, so a report moves the same
    // bar either way.
    m_progress = std::make_unique<BarProgress>(m_bar);
}

TStatusStrip::~TStatusStrip() = default;

void TStatusStrip::showStatus(const QString& text)
{
    m_panel->setText(text);
}

QString TStatusStrip::status() const
{
    return m_panel->text();
}

void TStatusStrip::run(const std::function<void(ReportProgress*)>& job)
{
    struct Shown
    {
        QProgressBar* bar;
        explicit Shown(QProgressBar* b) : bar(b)
        {
            bar->setValue(bar->minimum());
            bar->show();
        }
        ~Shown()
        {
            bar->hide();
            bar->reset();
        }
    } shown(m_bar);
    job(m_progress.get());
}
