#pragma once

// What the tests of failing saves share: the four save modes and how a test
// saves in each.

#include <QAction>
#include <QDir>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/domain/reference_tables.h"
#include "core/files/dna_file.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {

struct ModeEntry {
  const char* name;
  const char* menu_key;  // nullptr for the "Save" button itself
  SaveFormat format;
  bool displayed_order;
};
inline constexpr ModeEntry kModes[] = {
    {"Save", nullptr, SaveFormat::kNormal, false},
    {"Save As", "t_saveas", SaveFormat::kNormal, false},
    {"Save With Data", "t_savedata", SaveFormat::kWithData, false},
    {"WYSIWYG", "t_wysiwyg", SaveFormat::kNormal, true},
};

// Everything in a folder, hidden files too: a save must leave no stray file.
inline QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                QDir::NoDotAndDotDot);
}

// Saves in `mode`; a mode other than "Save" picks `target` in the dialog and
// answers Yes, also to replacing a library with an export. Gives the number
// of questions the save asks.
inline int SaveIn(Program& program, const ModeEntry& mode,
                  const QString& target) {
  if (mode.menu_key == nullptr) {
    program.ClickToolbar(2);
    return 0;
  }
  program.dialogs.save_names = {target};
  program.dialogs.answers = {true};
  if (mode.format == SaveFormat::kWithData && HoldsLibrary(target)) {
    program.dialogs.answers.push_back(true);
  }
  const int questions = static_cast<int>(program.dialogs.answers.size());
  program.Find<QAction>(QString::fromLatin1(mode.menu_key))->trigger();
  return questions;
}

// The library indices of the rows as the list shows them.
inline std::vector<int> DisplayedIndices(const Program& program) {
  std::vector<int> order;
  for (const QString& cell : program.Column(kColIndex))
    order.push_back(cell.toInt());
  return order;
}

}  // namespace crelix::ui::testing
