#include "ui/common/window_geometry.h"

#include <algorithm>

namespace crelix::ui {
namespace {

int Held(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

}  // namespace

QRect KeptOnScreen(const QRect& wanted, const QSize& minimum,
                   const QRect& available, bool keep_place) {
  // A screen smaller than the minimum still gets a window that fits it.
  const int width =
      Held(wanted.width(), std::min(minimum.width(), available.width()),
           available.width());
  const int height =
      Held(wanted.height(), std::min(minimum.height(), available.height()),
           available.height());
  if (!keep_place) return QRect(wanted.topLeft(), QSize(width, height));
  const int left = Held(wanted.x(), available.left(),
                        available.left() + available.width() - width);
  const int top = Held(wanted.y(), available.top(),
                       available.top() + available.height() - height);
  return QRect(left, top, width, height);
}

}  // namespace crelix::ui
