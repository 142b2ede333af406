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
  const bool was_active = window->isActiveWindow();
  const bool changes =
      window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on;
  if (changes) {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (placed) window->setGeometry(geometry);
  }
  if (!window->isVisible()) {
    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    // The activation stays where it was: a window that had it before the
    // rebuild gets it back, any other is not given it.
    if (was_active) window->activateWindow();
  }
}

void OpenWindow(QWidget* window, const std::function<void()>& load) {
  if (window->isVisible()) {
    if (window->isMinimized()) {
      window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
  } else {
    load();
    window->show();
  }
  window->raise();
  window->activateWindow();
}

}  // namespace crelix::ui
