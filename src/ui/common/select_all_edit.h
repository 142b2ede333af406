#pragma once

#include <QLineEdit>

namespace crelix::ui {

// Whether a lost focus counts as the user leaving a control: switching to
// another program or opening the control's own drop-down does not.
bool LeavesControl(Qt::FocusReason reason);

// A text box whose whole text is selected whenever it gains the focus, by
// the keyboard or by a click, so that typing replaces it; it reports the
// user leaving it, and, when asked to, takes Enter for itself.
class SelectAllEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // Enter and Return are reported as Entered() instead of reaching the
  // window.
  void SetTakesEnter(bool takes) { takes_enter_ = takes; }

 signals:
  void Entered();
  void Left();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // A click that brings the focus would otherwise put the cursor where it
  // landed and drop the selection.
  bool select_on_press_ = false;
  bool takes_enter_ = false;
};

}  // namespace crelix::ui
