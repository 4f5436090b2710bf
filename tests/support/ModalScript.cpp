#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtTest>

namespace {

/// More modal windows than any test stacks: the bound keeps a window that refuses to close from
/// looping forever.
constexpr int MaxStacked = 16;

QString describe(const QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(w->objectName());
    if (!w->windowTitle().isEmpty())
        text += QStringLiteral(" titled \"%1\"").arg(w->windowTitle());
    // A box Qt shows by itself says what went wrong only in its text.
    if (const auto* box = qobject_cast<const QMessageBox*>(w))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    return text;
}

void dismiss(QWidget* w)
{
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
    // A window may refuse; hiding still ends the exec() that waits for it.
    if (w->isVisible())
        w->hide();
}

/// Closes the modal windows from the top down to @p target (all of them when null), so every
/// exec() waiting for them returns. Says which ones were closed.
QStringList closeModalWindows(const QPointer<QWidget>& target)
{
    QStringList closed;
    for (int i = 0; i < MaxStacked; ++i) {
        if (target && !target->isVisible())
            break;
        QWidget* top = QApplication::activeModalWidget();
        if (!top)
            break;
        closed << describe(top);
        dismiss(top);
        if (top->isVisible())
            break;
    }
    if (target && target->isVisible())
        dismiss(target);
    return closed;
}

} // namespace

class ModalScript::Watch : public QObject
{
public:
    Watch(const QString& typeName, std::function<bool(QWidget*)> matches,
          std::function<void(QWidget*)> script, std::chrono::milliseconds deadline,
          std::source_location where)
        : m_typeName(typeName), m_matches(std::move(matches)), m_script(std::move(script)),
          m_deadline(deadline), m_where(where)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Watch::expire);
        m_timer.start(m_deadline);
        qApp->installEventFilter(this);
    }

    ~Watch() override { qApp->removeEventFilter(this); }

    void verify()
    {
        switch (m_stage) {
        case Stage::Waiting:
        case Stage::Shown:
            stop(QStringLiteral("%1 was never shown (or never became active)").arg(m_typeName),
                 m_window);
            break;
        case Stage::Scripted:
            if (m_window && m_window->isVisible())
                stop(QStringLiteral("%1 still open when its script was checked")
                         .arg(describe(m_window)),
                     m_window);
            else
                finish(Stage::Closed);
            break;
        case Stage::Closed:
        case Stage::Failed:
            break;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (m_stage) {
        case Stage::Waiting:
            if (event->type() == QEvent::Show && watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                if (w->isWindow() && w->isModal() && m_matches(w)) {
                    m_window = w;
                    m_stage = Stage::Shown;
                    runWhenActive();
                }
            }
            break;
        case Stage::Shown:
            if (watched == m_window && event->type() == QEvent::WindowActivate)
                runWhenActive();
            break;
        case Stage::Scripted:
            if (watched == m_window && event->type() == QEvent::Hide)
                finish(Stage::Closed);
            break;
        case Stage::Closed:
        case Stage::Failed:
            break;
        }
        return false;
    }

private:
    enum class Stage { Waiting, Shown, Scripted, Closed, Failed };

    /// The script acts as a user would, on the window shown and active with its focus set:
    /// whether focus had arrived yet must not decide what a click or a typed text does.
    void runWhenActive()
    {
        if (m_window && m_window->isActiveWindow())
            QTimer::singleShot(0, this, &Watch::run);
    }

    void run()
    {
        if (m_stage != Stage::Shown)
            return;
        if (!m_window) {
            stop(QStringLiteral("%1 was deleted before its script ran").arg(m_typeName), nullptr);
            return;
        }
        m_stage = Stage::Scripted;
        // Running during the script too: a window the script opens without a script of its own
        // would otherwise hold the script's own exec() open.
        m_timer.start(m_deadline);
        const QPointer<QWidget> window = m_window;
        m_script(window);
        if (m_stage == Stage::Scripted && (!window || !window->isVisible()))
            finish(Stage::Closed);
        else if (m_stage == Stage::Scripted)
            m_timer.start(m_deadline);
    }

    void expire()
    {
        const QString ms = QString::number(m_deadline.count());
        switch (m_stage) {
        case Stage::Waiting:
        case Stage::Shown:
            stop(QStringLiteral("%1 did not %2 within %3 ms")
                     .arg(m_typeName,
                          m_stage == Stage::Waiting ? QStringLiteral("show")
                                                    : QStringLiteral("become active"),
                          ms),
                 m_window);
            break;
        case Stage::Scripted:
            if (m_window && m_window->isVisible())
                stop(QStringLiteral("%1 still open %2 ms after its script ran")
                         .arg(describe(m_window), ms),
                     m_window);
            else
                finish(Stage::Closed);
            break;
        case Stage::Closed:
        case Stage::Failed:
            break;
        }
    }

    /// Fails the test with @p what and what had to be closed: the modal windows down to @p window,
    /// or every modal window when the one awaited never showed.
    void stop(const QString& what, const QPointer<QWidget>& window)
    {
        finish(Stage::Failed);
        QString text = what;
        const QStringList closed = closeModalWindows(window);
        if (!closed.isEmpty())
            text += QStringLiteral("; closed: ") + closed.join(QStringLiteral(", "));
        const QByteArray utf8 = QStringLiteral("ModalScript: %1").arg(text).toUtf8();
        if (QTest::currentTestFunction() && !QTest::currentTestFailed())
            QTest::qFail(utf8.constData(), m_where.file_name(), static_cast<int>(m_where.line()));
        else
            qWarning("%s", utf8.constData());
    }

    void finish(Stage stage)
    {
        m_stage = stage;
        m_timer.stop();
        qApp->removeEventFilter(this);
    }

    const QString m_typeName;
    const std::function<bool(QWidget*)> m_matches;
    const std::function<void(QWidget*)> m_script;
    const std::chrono::milliseconds m_deadline;
    const std::source_location m_where;
    Stage m_stage = Stage::Waiting;
    QPointer<QWidget> m_window;
    QTimer m_timer;
};

ModalScript::ModalScript(const QString& typeName, std::function<bool(QWidget*)> matches,
                         std::function<void(QWidget*)> script, std::chrono::milliseconds deadline,
                         std::source_location where)
    : m_watch(
          std::make_unique<Watch>(typeName, std::move(matches), std::move(script), deadline, where))
{
}

ModalScript::ModalScript(ModalScript&& other) noexcept = default;

ModalScript::~ModalScript()
{
    verify();
}

void ModalScript::verify()
{
    if (m_watch) // not moved from
        m_watch->verify();
}
