#pragma once

class QWidget;

namespace crelix::ui {

// What each control of the "Find Best Pet" window does, told when the mouse
// rests on it; the controls are found by their object names.
void SetFinderToolTips(QWidget* finder);

}  // namespace crelix::ui
