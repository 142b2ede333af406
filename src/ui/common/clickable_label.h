#pragma once

#include <QLabel>

namespace crelix::ui {

// A caption that acts on a click: the slot captions, the fold handles and
// Add DNA's ">>".
class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace crelix::ui
