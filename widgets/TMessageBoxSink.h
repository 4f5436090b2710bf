#pragma once

#include <QFrame>
#include <QPointer>

#include "data/TDialogs.h"

/// Shows the program's messages in real message boxes. A notice shows in a box drawn inside the
/// active window, which never takes the keyboard from the control being typed into: the next key
/// or click closes it, and an Enter or Escape goes no further, so the clerk's Enter that closes
/// it never reaches the grid beneath.
class TMessageBoxSink final : public TDialogs::Sink
{
public:
    ~TMessageBoxSink() override;
    TDialogs::Answer show(TDialogs::Kind kind, const QString& text) override;

    /// The notice showing, null when none is.
    QFrame* notice() const { return m_notice; }

private:
    void showNotice(const QString& text);
    void closeNotice();

    QPointer<QFrame> m_notice;
};
