/*
 * Fits window rectangles into a screen's free area. KeptOnScreen settles the size first, since the
 * furthest allowed left and top depend on it, and OpeningSizeOnScreen sends a designed size
 * through the same steps without a place.
 */
#include "ui/common/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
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
  // With an area from 0 to 1920 and a width of 800, a wanted x of 1500 becomes 1120. The sum is
  // used because QRect::right() is one less than left plus width.
  const int left = Held(wanted.x(), available.left(),
                        available.left() + available.width() - width);
  const int top = Held(wanted.y(), available.top(),
                       available.top() + available.height() - height);
  return QRect(left, top, width, height);
}

OpeningSize OpeningSizeOnScreen(const QSize& designed, const QSize& smallest) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen there is nothing to fit to, so both sizes pass unchanged.
  if (screen == nullptr) return {designed, smallest};
  const QRect available = screen->availableGeometry();
  const QSize minimum = smallest.boundedTo(available.size());
  return {
      KeptOnScreen(QRect(QPoint(), designed), minimum, available, false).size(),
      minimum};
}

}  // namespace crelix::ui
