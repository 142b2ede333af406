/*
 * Lets the combo box handle the loss of focus first, then emits Left if LeavesControl accepts the
 * reason.
 */
#include "ui/main/controls.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>

namespace crelix::ui {

void PickList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (LeavesControl(event->reason())) emit Left();
}

}  // namespace crelix::ui
