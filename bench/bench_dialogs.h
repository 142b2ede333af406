#pragma once

#include <QString>

#include "ui/common/user_dialogs.h"

namespace crelix::bench {

// Answers the open-file dialog with `file` (none when empty); nothing else is
// asked, and unsaved changes are dropped.
class FixedDialogs : public ui::UserDialogs {
 public:
  QString file;
  QString OpenFileName(QWidget*, const QString&) override { return file; }
  QString SaveFileName(QWidget*, const QString&) override { return {}; }
  void Inform(QWidget*, const QString&, const QString&) override {}
  void Warn(QWidget*, const QString&, const QString&) override {}
  bool Ask(QWidget*, const QString&, const QString&) override { return false; }
  ui::SaveChoice AskToSave(QWidget*, const QString&, const QString&) override {
    return ui::SaveChoice::kDiscard;
  }
};

}  // namespace crelix::bench
