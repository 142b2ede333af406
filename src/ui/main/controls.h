#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/common/clickable_label.h"
#include "ui/common/select_all_edit.h"

namespace crelix::ui {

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
