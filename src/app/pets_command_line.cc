/*
 * Prints a pets file as CSV without opening a window. The settings are located first, because they
 * supply the flags for the CSV and their path also determines the default pets file. A bad option
 * or an unreadable file ends the run through Refuse before any pets are printed, while a note from
 * the reading goes to standard error and the pets are still printed.
 */
#include "app/pets_command_line.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_output.h"
#include "app/program_folder.h"
#include "core/engine/find_command.h"
#include "core/engine/pets_command.h"
#include "ui/common/disk_files.h"
#include "ui/common/settings_store.h"
#include "ui/pets/pets_store.h"

namespace crelix::app {
namespace {

int Refuse(const std::string& why) { return RefuseCommand("pets", why); }

int PrintAll(const std::string& text) {
  return PrintAllOrRefuse("pets", text, "the pets");
}

}  // namespace

int RunPetsCommand(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("crelix"));

  std::vector<std::string> words;
  // Skips the program name and the command word, so only what follows "pets" is parsed.
  for (int i = 2; i < argc; ++i) words.emplace_back(argv[i]);
  std::string error;
  const std::optional<PetsArguments> args = ParsePetsArguments(words, error);
  if (!args) return Refuse(error);
  if (args->help) return PrintAll(PetsHelpText());

  // The settings the window would read, never written here.
  const QString settings_path =
      ui::LocateSettings(ProgramFolder(argc > 0 ? argv[0] : nullptr)).path;
  const ui::SettingsFileRead settings = ui::ReadSettingsFile(settings_path);
  // Stays value-initialized when no settings could be read, and the command still runs.
  SettingsFlags flags{};
  if (settings.read) flags = settings.read->flags;

  const bool named = !args->file.empty();
  const QString path =
      named ? QFile::decodeName(QByteArray::fromStdString(args->file))
            : ui::PetsPathBeside(settings_path);
  const std::string shown = named ? args->file : path.toStdString();
  std::vector<StoredPet> pets;
  QString why;
  QString note;
  // Only a file named by the user is refused here for not existing; the default path goes straight
  // to ReadPetsFile.
  if (named && !ui::PathExists(args->file)) {
    return Refuse("cannot open \"" + QuotedForMessage(shown) +
                  "\": no such file");
  }
  if (!ui::ReadPetsFile(path, pets, &why, &note)) {
    return Refuse("cannot open \"" + QuotedForMessage(shown) +
                  "\": " + why.toStdString());
  }
  if (!note.isEmpty()) {
    std::fprintf(stderr, "crelix pets: \"%s\": %s\n",
                 QuotedForMessage(shown).c_str(),
                 QuotedForMessage(note.toStdString()).c_str());
  }
  return PrintAll(PetsCsv(pets, flags));
}

}  // namespace crelix::app
