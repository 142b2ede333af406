#include "app/pets_command_line.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_folder.h"
#include "core/engine/find_command.h"
#include "core/engine/pets_command.h"
#include "ui/common/disk_files.h"
#include "ui/common/settings_store.h"
#include "ui/pets/pets_store.h"

namespace crelix::app {
namespace {

constexpr int kFailureStatus = 2;

int Refuse(const std::string& why) {
  std::fprintf(stderr, "crelix pets: %s\n", why.c_str());
  return kFailureStatus;
}

// Writes `text` to standard output and closes it, so that a full disk or a
// closed stream is told now; the exit status.
int PrintAll(const std::string& text) {
  errno = 0;
  bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
      std::fflush(stdout) == 0;
  int error = errno;
  if (std::fclose(stdout) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return 0;
  return Refuse(std::string("the pets could not be written to standard "
                            "output: ") +
                (error != 0 ? std::strerror(error) : "write error"));
}

}  // namespace

int RunPetsCommand(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("crelix"));

  std::vector<std::string> words;
  for (int i = 2; i < argc; ++i) words.emplace_back(argv[i]);
  std::string error;
  const std::optional<PetsArguments> args = ParsePetsArguments(words, error);
  if (!args) return Refuse(error);
  if (args->help) return PrintAll(PetsHelpText());

  // The settings the window would read, never written here.
  const QString settings_path =
      ui::LocateSettings(ProgramFolder(argc > 0 ? argv[0] : nullptr)).path;
  const ui::SettingsFileRead settings = ui::ReadSettingsFile(settings_path);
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
