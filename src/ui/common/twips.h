#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace crelix::ui {

// The window geometry is designed in twips, 1440 to the logical inch. Qt
// sizes every font with the primary screen's logical dots per inch, so the
// layout converts with the same figure and grows with the desktop's text
// size: 15 twips to the pixel at 96 dpi, 10 at 144. Qt's device scaling
// does the rest.
inline constexpr double kTwipsPerInch = 1440;
// Before any screen exists (and so before any window).
inline constexpr double kUnscreenedDpi = 96;

inline double LogicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi =
      screen != nullptr ? screen->logicalDotsPerInchY() : kUnscreenedDpi;
  return dpi > 0 ? dpi : kUnscreenedDpi;
}

inline double TwipsPerPixel() { return kTwipsPerInch / LogicalDpi(); }

// Values far outside any screen are held at a bound that cannot overflow.
inline int TwipsToPixels(double twips) {
  const double pixels = std::clamp(twips / TwipsPerPixel(), -1e6, 1e6);
  return static_cast<int>(std::lround(pixels));
}

// Not always a whole number: at 192 dpi a pixel is 7.5 twips.
inline double PixelsToTwips(int pixels) { return pixels * TwipsPerPixel(); }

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
