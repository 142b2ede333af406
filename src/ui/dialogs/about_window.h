#pragma once

#include <QWidget>

class QLabel;

namespace crelix::ui {

// The About window (Form4): a picture, the program's version and its
// credits. One instance for the whole run.
class AboutWindow : public QWidget {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent = nullptr);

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
