/*
 * Gaining the focus selects the whole text, and a flag set there carries the selection through the
 * mouse press that follows; Enter and leaving the field become signals.
 */
#include "ui/dialogs/dialog_controls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace crelix::ui {

void AddDnaField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectAll();
  select_on_press_ = event->reason() == Qt::MouseFocusReason;
}

void AddDnaField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  select_on_press_ = false;
  // Switching to another program or opening a menu does not leave the field.
  if (event->reason() != Qt::ActiveWindowFocusReason &&
      event->reason() != Qt::PopupFocusReason) {
    emit Left();
  }
}

void AddDnaField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Accepted without reaching QLineEdit, so returnPressed stays silent and the parent never sees
    // the key.
    event->accept();
    emit Entered();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void AddDnaField::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // Only the press that brought the focus selects again; later clicks place the cursor as usual.
  if (select_on_press_) {
    select_on_press_ = false;
    selectAll();
  }
}

}  // namespace crelix::ui
