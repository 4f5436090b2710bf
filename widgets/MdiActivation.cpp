/*
 * Runs a callback at once and again each time the MDI frame holding the window turns active. Each
 * frame is connected to the callback once.
 */
#include "widgets/MdiActivation.h"

#include <QMdiSubWindow>
#include <QVariant>

namespace Widgets {

void followActivation(QWidget* window, const std::function<void()>& activated)
{
    static const char* const Followed = "heyuFollowedFrame";
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // The property stores the frame already connected, so showing the window again in the same
    // frame adds no second connection, while a window placed in a new frame is connected to that
    // one too.
    if (frame && window->property(Followed).value<QObject*>() != frame) {
        window->setProperty(Followed, QVariant::fromValue<QObject*>(frame));
        QObject::connect(frame, &QMdiSubWindow::windowStateChanged, window,
                         [activated](Qt::WindowStates before, Qt::WindowStates now) {
                             // Only the change from inactive to active runs the callback, so a
                             // state change that keeps the frame active, such as maximising, does
                             // not run it again.
                             if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                                 activated();
                         });
    }
    activated();
}

} // namespace Widgets
