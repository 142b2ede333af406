/*
 * Turns a label into something that can be clicked with the mouse or the keyboard, both ending in
 * the Clicked signal. Connecting to that signal is what makes the label reachable by Tab, and the
 * focus events then swap its colours and put them back.
 */
#include "clickable_label.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>

namespace crelix::ui {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A release outside the caption does not click, so a press can be taken back by dragging away.
  if (event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint())) {
    emit Clicked();
  }
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  // Enter on the number pad carries the keypad modifier; without it masked out, that key would not
  // count as plain.
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (modifiers == Qt::NoModifier &&
      (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    // Held down, the key clicks once.
    if (!event->isAutoRepeat()) emit Clicked();
    // Repeats of a held key are accepted too, or they would go on to the parent widget.
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickableLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  ShowFocus(true);
}

void ClickableLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  ShowFocus(false);
}

// The captions are small (a fold handle is a caret nine pixels wide), so the
// whole caption takes the selection colours rather than a thin ring.
void ClickableLabel::ShowFocus(bool focused) {
  // A second focus-in without a focus-out between would otherwise save the selection colours as
  // the unfocused look.
  if (focused == showing_focus_) return;
  showing_focus_ = focused;
  if (focused) {
    unfocused_ = {backgroundRole(), foregroundRole(), autoFillBackground()};
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    setAutoFillBackground(true);
  } else {
    setBackgroundRole(unfocused_.background);
    setForegroundRole(unfocused_.foreground);
    setAutoFillBackground(unfocused_.filled);
  }
}

void ClickableLabel::connectNotify(const QMetaMethod& signal) {
  QLabel::connectNotify(signal);
  if (signal != QMetaMethod::fromSignal(&ClickableLabel::Clicked) ||
      focusPolicy() != Qt::NoFocus) {
    return;
  }
  setFocusPolicy(Qt::TabFocus);
}

void ClickableLabel::TakeTurnFirstInPanel() {
  setFocusPolicy(Qt::TabFocus);
  QWidget* panel = parentWidget();
  if (panel == nullptr || panel->isWindow()) return;
  if (panel->focusPolicy() != Qt::NoFocus) {
    setTabOrder(panel, this);
    return;
  }
  // The focus chain is a ring, so coming back to the panel means that all of it was searched.
  QWidget* first = panel->nextInFocusChain();
  while (first == this || first->focusPolicy() == Qt::NoFocus ||
         !panel->isAncestorOf(first)) {
    if (first == panel) return;  // nothing in the panel takes the focus
    first = first->nextInFocusChain();
  }
  // Tab order can only be set as "after", so the caption goes behind the last focusable widget in
  // front of `first`, which puts it ahead of `first`.
  QWidget* before = first->previousInFocusChain();
  while (before == this || before->focusPolicy() == Qt::NoFocus) {
    if (before == first) return;
    before = before->previousInFocusChain();
  }
  setTabOrder(before, this);
}

}  // namespace crelix::ui
