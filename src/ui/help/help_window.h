#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/help/key_list.h"

class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace crelix::ui {

// Where the user guide may lie, in the order they are looked at: beside
// the program, in the share folder of an installed one, in the desktop's
// data folders, and in the source tree the program was built from.
QStringList GuideCandidates();
// The first of `candidates` that is a file, or nothing.
QString FindGuide(const QStringList& candidates);

// The help window: the user guide, rendered from its Markdown, and the list
// of every key of every window.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Where the guide is looked for (GuideCandidates() unless a test says
  // otherwise).
  void SetGuideCandidates(QStringList candidates);
  // Opens the window at the guide, read afresh; a guide that cannot be
  // found is said so in the window, with where it was looked for.
  void ShowGuide();
  // Opens the window at the key list.
  void ShowKeys(const QList<KeyEntry>& keys);

 private:
  void Open(QWidget* page);

  QStringList candidates_;
  QTabWidget* pages_ = nullptr;
  QTextBrowser* guide_ = nullptr;
  QTreeWidget* keys_ = nullptr;
};

}  // namespace crelix::ui
