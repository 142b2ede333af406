#pragma once

class QWidget;

namespace crelix::ui {

// The keys that close a secondary window: the desktop's Close shortcut, and
// Escape where closing loses nothing the user typed.
void AddCloseKeys(QWidget* window, bool with_escape);

}  // namespace crelix::ui
