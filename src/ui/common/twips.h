#pragma once

#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace crelix::ui {

// The window geometry is designed in twips. A logical pixel is 15 twips at
// Qt's 96 logical dots per inch; Qt's high-DPI scaling does the rest.
inline constexpr int kTwipsPerPixel = 15;

// Values far outside any screen are held at a bound that cannot overflow.
inline int TwipsToPixels(double twips) {
  const double pixels = std::clamp(twips / kTwipsPerPixel, -1e6, 1e6);
  return static_cast<int>(std::lround(pixels));
}

inline int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

inline QRect ToPixels(const TwipsRect& r) {
  return QRect(TwipsToPixels(r.left), TwipsToPixels(r.top),
               TwipsToPixels(r.width), TwipsToPixels(r.height));
}

// Puts a control at its place in twips of its parent.
inline void Place(QWidget* widget, const TwipsRect& rect) {
  widget->setGeometry(ToPixels(rect));
}

}  // namespace crelix::ui
