#pragma once

#include <QLabel>
#include <QLineEdit>

namespace crelix::ui {

// A text field of the Add DNA window: its whole text is selected whenever it
// gains the focus, and it reports Enter and the user leaving it.
class AddDnaField : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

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
};


}  // namespace crelix::ui
