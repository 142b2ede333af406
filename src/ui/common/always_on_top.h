#pragma once

class QWidget;

namespace crelix::ui {

// Puts a top-level window into the band of windows that stay above all others
// (on) or takes it out again (off). The window keeps its position and size,
// and it is shown, without taking the activation from whichever window has
// it. Used by "Always on top" of the simulator and of the Add DNA window.
void SetAlwaysOnTop(QWidget* window, bool on);

// A window opened again while it is open: it is not loaded again, only
// brought to the front (out of the task bar if minimised) with the focus.
void BringToFront(QWidget* window);

}  // namespace crelix::ui
