#include "always_on_top.h"

#include <QRect>
#include <QWidget>

namespace crelix::ui {

void SetAlwaysOnTop(QWidget* window, bool on) {
  if (window == nullptr) return;
  // Changing the flag of a shown window rebuilds its native window and hides
  // it; the geometry is put back so that it reappears where it stood.
  const QRect geometry = window->geometry();
  // A window never shown nor placed is left to the window manager to place.
  const bool placed =
      window->isVisible() || window->testAttribute(Qt::WA_Moved);
  const bool changes = window->windowFlags().testFlag(
                           Qt::WindowStaysOnTopHint) != on;
  if (changes) {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (placed) window->setGeometry(geometry);
  }
  if (!window->isVisible()) {
    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
  }
}

}  // namespace crelix::ui
