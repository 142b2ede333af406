#include "ui/common/window_placement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace crelix::ui {
namespace {

// `value`, moved as little as needed into [low, high]; `low` when the range
// is empty, so that a window larger than the screen keeps its top left in
// view.
int Held(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

QMargins FrameOf(const QWidget* window) {
  const QRect inner = window->geometry();
  const QRect outer = window->frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(),
          outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

}  // namespace

QPoint BesidePosition(const QRect& main_frame, const QSize& frame_size,
                      const QRect& available) {
  const int width = frame_size.width();
  const int lowest_left = available.left();
  const int highest_left = available.left() + available.width() - width;
  int left = main_frame.left() + main_frame.width();
  if (left > highest_left) {
    left = main_frame.left() - width;
    // Over the main window, its right edges on each other.
    if (left < lowest_left)
      left = main_frame.left() + main_frame.width() - width;
  }
  const int top =
      Held(main_frame.top(), available.top(),
           available.top() + available.height() - frame_size.height());
  return {Held(left, lowest_left, highest_left), top};
}

void PlaceBeside(QWidget* window, const QWidget* main) {
  if (window == nullptr || main == nullptr || window->isVisible() ||
      !main->isVisible()) {
    return;
  }
  // A window never shown has no frame yet: it gets the main window's.
  QMargins frame = FrameOf(window);
  if (frame.isNull()) frame = FrameOf(main);
  const QSize outer = window->size().grownBy(frame);
  const QRect available = main->screen()->availableGeometry();
  // For a window, the position is that of its frame.
  window->move(BesidePosition(main->frameGeometry(), outer, available));
}

}  // namespace crelix::ui
