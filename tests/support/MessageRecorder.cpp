/*
 * Records every message TDialogs would show and answers its questions from a queued script. The
 * constructor installs this object as the sink, and the destructor puts back the sink it replaced,
 * so nested recorders unwind in order. show() logs the kind and text before choosing an answer.
 * answer() appends to the script, and only question kinds consume it.
 */
#include "MessageRecorder.h"

MessageRecorder::MessageRecorder() : m_previous(TDialogs::setSink(this)) {}

MessageRecorder::~MessageRecorder() { TDialogs::setSink(m_previous); }

TDialogs::Answer MessageRecorder::show(TDialogs::Kind kind, const QString& text)
{
    m_messages << Message{kind, text};
    switch (kind) {
    case TDialogs::Kind::Question:
        // A Question gives No when the script is empty or its next entry is anything but Yes;
        // either way that entry is used up.
        return !m_script.isEmpty() && m_script.takeFirst() == TDialogs::Answer::Yes
                   ? TDialogs::Answer::Yes
                   : TDialogs::Answer::No;
    case TDialogs::Kind::QuestionCancel:
        // QuestionCancel falls back to Cancel when nothing is queued; otherwise it returns
        // whatever answer comes next, unchanged.
        return m_script.isEmpty() ? TDialogs::Answer::Cancel : m_script.takeFirst();
    case TDialogs::Kind::ErrorAbort:
    case TDialogs::Kind::WarningAbort:
        // Abort kinds always answer Abort and leave the script untouched, as do all other kinds
        // with Ok.
        return TDialogs::Answer::Abort;
    default:
        return TDialogs::Answer::Ok;
    }
}

void MessageRecorder::answer(std::initializer_list<bool> yesNo)
{
    for (bool b : yesNo)
        m_script << (b ? TDialogs::Answer::Yes : TDialogs::Answer::No);
}

void MessageRecorder::answer(std::initializer_list<TDialogs::Answer> answers)
{
    for (TDialogs::Answer a : answers)
        m_script << a;
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Message& m : m_messages)
        out << m.text;
    return out;
}
