#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace crelix::ui {

// Where a window whose frame is `frame_size` opens beside the main window
// whose frame is `main_frame`, on a screen whose free area is `available`:
// right of the main window when the screen has room there, else left of
// it, else over it at its right edge, leaving the editor at its bottom left
// in view where it can; level with the main window's top, and always moved
// as little as needed to lie wholly within `available`. Gives the top left
// corner of the frame.
QPoint BesidePosition(const QRect& main_frame, const QSize& frame_size,
                      const QRect& available);

// Moves `window`, a secondary window about to be shown, beside `main` on
// the main window's screen. A window already showing stays where the user
// has it, and nothing moves while the main window is not shown.
void PlaceBeside(QWidget* window, const QWidget* main);

}  // namespace crelix::ui
