#pragma once

#include <QLabel>

namespace crelix::ui {

// A caption that acts on a click: the slot captions, the fold handles and
// Add DNA's ">>". One that acts on something is also a control of the
// keyboard: Tab reaches it, Space or Enter clicks it, and while it has the
// focus it shows in the selection colours. A mouse click does not give it
// the focus, so that folding a slot list or the editor does not end the
// typing in a box.
class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // For a fold handle, made after the rest of the window but sitting in the
  // top corner of its panel: Tab reaches it as it enters the panel, right
  // after the panel itself where the panel takes the focus, else right
  // before the panel's first control.
  void TakeTurnFirstInPanel();

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab reaches the caption once something acts on its click, and not a
  // caption that only shows a text.
  void connectNotify(const QMetaMethod& signal) override;

 private:
  void ShowFocus(bool focused);

  // How the caption looks without the focus.
  struct Look {
    QPalette::ColorRole background = QPalette::Window;
    QPalette::ColorRole foreground = QPalette::WindowText;
    bool filled = false;
  };
  Look unfocused_;
  bool showing_focus_ = false;
};

}  // namespace crelix::ui
