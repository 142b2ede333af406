#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace crelix::ui {

// A one-line prompt shown in place, over the control that asked: Enter
// gives the text, Escape or leaving it drops it.
class NamePrompt : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // Shows `text` selected, with the focus.
  void Ask(const QString& text) {
    setText(text);
    selectAll();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
  }

 signals:
  void Accepted(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      hide();
      emit Accepted(text());
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      hide();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    hide();
  }
};

}  // namespace crelix::ui
