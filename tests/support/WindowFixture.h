#pragma once

#include <functional>
#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "DemoEnv.h"
#include "MessageRecorder.h"
#include "ReportFakes.h"
#include "reports/TReportDM.h"
#include "widgets/TWindowContext.h"

/// A desktop that launches nothing and lets a test look at the window while a document opens,
/// that is while the job that made it still runs.
class WatchedDesktop : public FakeDesktop
{
public:
    bool open(const QString& filePath) override
    {
        if (onOpen)
            onOpen(filePath);
        return FakeDesktop::open(filePath);
    }
    std::function<void(const QString&)> onOpen;
};

/// Presses a button: with the mouse when it is shown (the focus leaves the editor as a user's
/// click makes it), else by its click().
inline void press(QPushButton* button)
{
    if (button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click();
}

/**
 * @brief One window of type T on the demo company: logged in with a chosen branch and privilege
 * string, a report module saving into a folder of its own through a fake desktop, the dialog
 * recorder, and the menu commands the window ran (opened).
 *
 * The window is built with (context) and started as the registry starts it. show() shows it, so
 * that focus moves as a user's; click() then presses a button with the mouse.
 */
template <typename T> struct WindowFixture
{
    explicit WindowFixture(Backend backend = Backend::Sqlite,
                           const QString& area = QStringLiteral("C0"),
                           const QString& priv = DemoEnv::AdminPriv)
        : env(backend, area, priv), m_previousDataDir(qgetenv("HEYU_DATA_DIR"))
    {
        // Text sheets and other files of the data folder stay inside the test.
        qputenv("HEYU_DATA_DIR", output.path().toUtf8());
        reports = std::make_unique<TReportDM>(*env.dm, desktop);
        reports->SetOutputFolder(output.path());
        TWindowContext context{*env.dm, reports.get(),
                               [this](const QString& item) { opened << item; }};
        frm = std::make_unique<T>(context);
        if constexpr (requires { frm->start(); })
            frm->start();
    }
    virtual ~WindowFixture()
    {
        if constexpr (requires { frm->FormClose(); })
            frm->FormClose();
        frm.reset();
        reports.reset();
        if (m_previousDataDir.isNull())
            qunsetenv("HEYU_DATA_DIR");
        else
            qputenv("HEYU_DATA_DIR", m_previousDataDir);
    }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    /// The admin string with one position replaced.
    static QString priv(int position, QChar c)
    {
        QString p = DemoEnv::AdminPriv;
        p[position] = c;
        return p;
    }

    /// Shows the window and waits until it is active.
    void show()
    {
        frm->resize(1000, 700);
        frm->show();
        frm->activateWindow();
        if (!QTest::qWaitForWindowActive(frm.get()))
            qWarning("window not active");
    }

    template <typename W = QWidget> W* child(const QString& name) const
    {
        W* w = frm->template findChild<W*>(name);
        if (!w)
            qFatal("no child %s", qPrintable(name));
        return w;
    }
    void click(const QString& button) const { press(child<QPushButton>(button)); }
    QString status() const { return child<QLabel>(QStringLiteral("StatusPanel"))->text(); }

    DemoEnv env;
    QTemporaryDir output;
    WatchedDesktop desktop;
    std::unique_ptr<TReportDM> reports;
    MessageRecorder messages;
    QStringList opened;
    std::unique_ptr<T> frm;

private:
    QByteArray m_previousDataDir;
};
