#pragma once

#include <QWidget>
#include <functional>

#include "domain/app_state.h"

class QLabel;

namespace crelix::ui {

// The About window (Form4): a picture, the program's version and its
// credits. One instance for the whole run.
class AboutWindow : public QWidget {
  Q_OBJECT

 public:
  // The window needs neither the shared state nor the main window; the
  // parameters keep the three dialog windows alike for the main window.
  AboutWindow(AppState& state, QWidget* main_window,
              std::function<void()> focus_template_list,
              QWidget* parent = nullptr);

  // Shows the window, loading it afresh; a window already open is only
  // brought to the front.
  void Open();

 private:
  void BuildControls();
  void Load();

  QLabel* picture_ = nullptr;  // Picture1
  QLabel* version_ = nullptr;  // Label4
};

}  // namespace crelix::ui
