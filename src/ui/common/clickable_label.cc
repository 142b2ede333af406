#include "clickable_label.h"

#include <QMouseEvent>

namespace crelix::ui {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint())) {
    emit Clicked();
  }
}

}  // namespace crelix::ui
