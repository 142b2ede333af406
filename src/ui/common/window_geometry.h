#pragma once

#include <QRect>
#include <QSize>

namespace crelix::ui {

// A remembered window place and size made usable on the screen it comes
// back to: no smaller than `minimum`, no larger than `available`, and, when
// `keep_place` is set, moved as little as needed to lie within `available`.
// Without a place the size alone is held.
QRect KeptOnScreen(const QRect& wanted, const QSize& minimum,
                   const QRect& available, bool keep_place);

// The client size a window opens with when no size is remembered: its
// designed size held within the primary screen's available area as a
// remembered one is (a large text size can make the design larger than the
// screen), and the smallest size the user can give it there: `smallest`,
// or the available area where that is smaller still.
struct OpeningSize {
  QSize size;
  QSize minimum;
};
OpeningSize OpeningSizeOnScreen(const QSize& designed, const QSize& smallest);

}  // namespace crelix::ui
