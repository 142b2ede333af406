/*
 * Selects the whole text as focus arrives and reports Enter and real departures as signals. A flag
 * set on focus-in carries over to the mouse press that caused it.
 */
#include "ui/common/select_all_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace crelix::ui {

bool LeavesControl(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason &&
         reason != Qt::PopupFocusReason;
}

void SelectAllEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectAll();
  // The press is delivered after this and would clear the selection; only that first press selects
  // again, and later clicks place the cursor.
  select_on_press_ = event->reason() == Qt::MouseFocusReason;
}

void SelectAllEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  select_on_press_ = false;
  if (LeavesControl(event->reason())) emit Left();
}

void SelectAllEdit::keyPressEvent(QKeyEvent* event) {
  if (takes_enter_ &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // Accepted, the key does not go on to the parent, where it could press a dialog's default
    // button.
    event->accept();
    emit Entered();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void SelectAllEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (select_on_press_) {
    select_on_press_ = false;
    selectAll();
  }
}

}  // namespace crelix::ui
