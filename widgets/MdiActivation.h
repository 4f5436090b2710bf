#pragma once

#include <functional>

class QWidget;

namespace Widgets {

/// Runs `activated` now and whenever the MDI frame holding `window` becomes the active one. Call it
/// from the window's showEvent: a window is placed in its frame after it is created, and as an MDI
/// child it is activated through that frame. A frame is followed once, however often it is shown.
void followActivation(QWidget* window, const std::function<void()>& activated);

} // namespace Widgets
