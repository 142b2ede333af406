#include "window_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace crelix::ui {

void AddCloseKeys(QWidget* window, bool with_escape) {
  QList<QKeySequence> keys = {QKeySequence(QKeySequence::Close)};
  if (with_escape) keys << QKeySequence(Qt::Key_Escape);
  for (const QKeySequence& sequence : keys) {
    auto* shortcut = new QShortcut(sequence, window);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
  }
}

}  // namespace crelix::ui
