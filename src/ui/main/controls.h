#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/common/clickable_label.h"

namespace crelix::ui {

// Whether a lost focus counts as the user leaving the control: switching to
// another program or opening the control's own drop-down does not.
bool LeavesControl(Qt::FocusReason reason);

// A text box of the template editor: its whole text is selected when it gains
// the focus, and it reports when the user leaves it.
class EditorBox : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 signals:
  void Left();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// A pick list of the template editor that reports when the user leaves it.
class PickList : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;

 signals:
  void Left();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace crelix::ui
