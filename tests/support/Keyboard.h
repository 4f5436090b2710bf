#pragma once

#include <QApplication>
#include <QtTest>

/// Keys as a keyboard sends them: each to the control that has the focus when it arrives, so a
/// cell editor that the first key opened takes the next. "\r" is Enter. Paced, the program gets
/// its events handled between keys as with a slow typist; otherwise the keys come all at once.
inline void typeKeys(const QString& keys, bool paced = false)
{
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            QFAIL("no control has the focus");
        if (c == u'\r')
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClick(focus, c.toLatin1());
        if (paced)
            QTest::qWait(20);
    }
}
