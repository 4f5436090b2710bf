#pragma once

#include <functional>

#include <QString>

/**
 * @brief The one way the program speaks to the user in a message box.
 *
 * Rules in the data layer ask through it without knowing about widgets; the application installs
 * a sink that shows real message boxes, tests install a recorder that reads every message and
 * answers questions from a script.
 *
 * @code
 * if (!TDialogs::confirm("確定刪除" + item + "及相關資料？"))
 *     return;
 * @endcode
 */
namespace TDialogs {

enum class Kind {
    Information,
    /// Information that does not stop the typing: shown beside the work, it goes with the next
    /// key, and only an Enter or Escape is taken by it.
    Notice,
    Warning,
    Error,
    Question,
    QuestionCancel,
    ErrorAbort,
    WarningAbort,
};
enum class Answer { Ok, Yes, No, Cancel, Abort };

class Sink
{
public:
    virtual ~Sink() = default;
    virtual Answer show(Kind kind, const QString& text) = 0;
};

/// Installs the sink for the whole program; returns the previous one. Null restores the default,
/// which shows nothing and answers No to every question, so nothing unconfirmed proceeds.
Sink* setSink(Sink* sink);

void information(const QString& text);
/// Information about what was just typed, while the user goes on typing (see Kind::Notice).
void notice(const QString& text);
void warning(const QString& text);
void error(const QString& text);
/// A yes/no box: only yes proceeds.
bool confirm(const QString& text);
/// A yes/no/cancel box: Yes, No, or Cancel to go back (also when the box is closed).
Answer ask(const QString& text);
/// Before a window holding unsaved work closes: "資料尚未存檔，是否存檔？" -- 是 runs `save`,
/// 否 runs `drop`, 取消 goes back. True when the window may close: nothing unsaved, dropped, or
/// saved; a refused save keeps it open.
bool mayClose(bool unsaved, const std::function<bool()>& save, const std::function<void()>& drop);
/// An error box whose only button is Abort.
void errorAbort(const QString& text);
/// A warning box whose only button is Abort.
void warningAbort(const QString& text);

} // namespace TDialogs
