#pragma once

class QWidget;

namespace qtbackend {

// Asks the window manager to show no taskbar entry for a top-level window. Called before the
// window is first shown; on platforms other than X11 it does nothing.
void keepOutOfTaskbar(QWidget *window);

} // namespace qtbackend
