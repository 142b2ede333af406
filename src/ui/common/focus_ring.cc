/*
 * Draws an unfilled rectangle in the palette's highlight colour along the inside of a widget's
 * edge.
 */
#include "ui/common/focus_ring.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace crelix::ui {

void PaintFocusRing(QWidget& widget, double inset) {
  QPainter painter(&widget);
  QPen ring(widget.palette().color(QPalette::Highlight));
  ring.setWidth(kFocusRingWidth);
  ring.setJoinStyle(Qt::MiterJoin);
  painter.setPen(ring);
  painter.setBrush(Qt::NoBrush);
  // The pen straddles the rectangle's line: at 2 pixels wide, an inset of 1 puts its outer edge on
  // the widget's edge.
  painter.drawRect(
      QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset));
}

}  // namespace crelix::ui
