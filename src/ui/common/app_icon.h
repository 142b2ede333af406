#pragma once

#include <QIcon>

namespace crelix::ui {

// The program's own icon: every window's icon and the About picture.
QIcon AppIcon();

}  // namespace crelix::ui
