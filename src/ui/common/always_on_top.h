#pragma once

#include <functional>

class QWidget;

namespace crelix::ui {

// Puts a top-level window into the band of windows that stay above all others
// (on) or takes it out again (off). The window keeps its position and size,
// and it is shown, without taking the activation from whichever window has
// it. Used by "Always on top" of the simulator and of the Add DNA window.
void SetAlwaysOnTop(QWidget* window, bool on);

// Opens a window as every window command does. A window that is not open is
// prepared by `load`, then shown in front with the focus. A window opened
// again while it is open is not loaded again, only brought to the front (out
// of the task bar if minimised) with the focus.
void OpenWindow(QWidget* window, const std::function<void()>& load);

}  // namespace crelix::ui
