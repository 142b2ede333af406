#pragma once

class QWidget;

namespace crelix::ui {

// How wide the focus ring is that controls without a focus look of their own
// (the simulator's point boxes, the Options window's points bar) draw.
inline constexpr int kFocusRingWidth = 2;

// Paints the focus ring in the selection colour, `inset` pixels within the
// widget's edge, over what the widget painted; call it at the end of
// paintEvent while the widget has the focus.
void PaintFocusRing(QWidget& widget, double inset);

}  // namespace crelix::ui
