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

}  // namespace crelix::ui
