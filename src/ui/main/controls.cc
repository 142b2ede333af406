#include "ui/main/controls.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>

namespace crelix::ui {

bool LeavesControl(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason &&
         reason != Qt::PopupFocusReason;
}

void EditorBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A click would place the cursor after this; select once it is done.
  QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void EditorBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (LeavesControl(event->reason())) emit Left();
}

void PickList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (LeavesControl(event->reason())) emit Left();
}

}  // namespace crelix::ui
