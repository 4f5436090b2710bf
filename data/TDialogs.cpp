/*
 * Routes every message box through one file-level sink pointer, which starts at a silent default
 * and is swapped by setSink. Each helper passes its kind and text to the sink's show and keeps
 * only the answer it needs. mayClose builds the unsaved-work prompt on ask, so a recorder
 * installed by tests answers it like any other question.
 */
#include "data/TDialogs.h"

namespace TDialogs {
namespace {

class SilentSink final : public Sink
{
public:
    Answer show(Kind kind, const QString&) override
    {
        switch (kind) {
        case Kind::Question:
            return Answer::No;
        case Kind::QuestionCancel:
            return Answer::Cancel;
        case Kind::ErrorAbort:
        case Kind::WarningAbort:
            return Answer::Abort;
        // Information, notice, warning and plain error boxes only need acknowledging.
        default:
            return Answer::Ok;
        }
    }
};

SilentSink g_silent;
Sink* g_sink = &g_silent;

} // namespace

Sink* setSink(Sink* sink)
{
    // The silent default is reported as null, so passing the returned value back to setSink
    // restores exactly what was there before.
    Sink* previous = g_sink == &g_silent ? nullptr : g_sink;
    g_sink = sink ? sink : &g_silent;
    return previous;
}

void information(const QString& text) { g_sink->show(Kind::Information, text); }
void notice(const QString& text) { g_sink->show(Kind::Notice, text); }
void warning(const QString& text) { g_sink->show(Kind::Warning, text); }
void error(const QString& text) { g_sink->show(Kind::Error, text); }
bool confirm(const QString& text) { return g_sink->show(Kind::Question, text) == Answer::Yes; }
Answer ask(const QString& text)
{
    return g_sink->show(Kind::QuestionCancel, text);
}

bool mayClose(bool unsaved, const std::function<bool()>& save, const std::function<void()>& drop)
{
    if (!unsaved)
        return true;
    switch (ask(QStringLiteral("資料尚未存檔，是否存檔？"))) {
    case Answer::Yes:
        return save();
    case Answer::No:
        drop();
        return true;
    default:
        return false;
    }
}
void errorAbort(const QString& text) { g_sink->show(Kind::ErrorAbort, text); }
void warningAbort(const QString& text) { g_sink->show(Kind::WarningAbort, text); }

} // namespace TDialogs
