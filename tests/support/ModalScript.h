#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <source_location>

#include <QString>
#include <QWidget>

/**
 * @brief Runs a script on the next modal window of a type once it shows and is active, with a
 * deadline, so a dialog left open fails the test instead of hanging it.
 *
 * A window that does not show within the deadline, or is still open that long after its script
 * ran, fails the running test naming the window, and is closed together with every modal window
 * above it, so the exec() that waits for it returns. The handle checks at its end (or at
 * verify()) that the script ran, so a script that never fired cannot act in a later test.
 *
 * @code
 * auto demo = ModalScript::when<TWorkspaceDlg>([](TWorkspaceDlg* dlg) { dlg->accept(); });
 * QVERIFY(workspace.enter());
 * @endcode
 */
class ModalScript
{
public:
    static constexpr std::chrono::milliseconds DefaultDeadline{10000};

    template <typename Window>
    [[nodiscard]] static ModalScript
    when(std::function<void(Window*)> script, std::chrono::milliseconds deadline = DefaultDeadline,
         std::source_location where = std::source_location::current())
    {
        return ModalScript(
            QString::fromLatin1(Window::staticMetaObject.className()),
            [](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; },
            [script](QWidget* w) { script(qobject_cast<Window*>(w)); }, deadline, where);
    }

    ModalScript(ModalScript&& other) noexcept;
    ModalScript& operator=(ModalScript&&) = delete;
    ~ModalScript();

    /// Fails the test when the script has not run or its window is still open; closes that window
    /// and disarms the script. Done by the destructor when not called before.
    void verify();

private:
    class Watch;

    ModalScript(const QString& typeName, std::function<bool(QWidget*)> matches,
                std::function<void(QWidget*)> script, std::chrono::milliseconds deadline,
                std::source_location where);

    std::unique_ptr<Watch> m_watch;
};
