#include "app/find_command_line.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_output.h"
#include "app/program_folder.h"
#include "core/domain/template_library.h"
#include "core/engine/filtered_search.h"
#include "core/engine/find_command.h"
#include "core/engine/finder.h"
#include "core/files/dna_reader.h"
#include "ui/common/disk_files.h"
#include "ui/common/settings_store.h"

namespace crelix::app {
namespace {

int Refuse(const std::string& why) { return RefuseCommand("find", why); }

int PrintAll(const std::string& text) {
  return PrintAllOrRefuse("find", text, "the results");
}

// Reads the DNA file as the window's Load does, into `library`. False, with
// the reason, when it cannot be opened; a load that stops early is told on
// standard error and keeps what it read.
bool LoadLibrary(const std::string& path, TemplateLibrary& library,
                 std::string& error) {
  QFile file;
  QString why;
  if (ui::OpenRegularFile(path, file, &why) != ui::OpenOutcome::kOpened) {
    error = "cannot open " + QuotedForMessage(path) + ": " + why.toStdString();
    return false;
  }
  DnaReader reader(library, true);
  ui::FeedReader(file, reader);
  if (reader.Stopped()) {
    std::fprintf(stderr,
                 "crelix find: %s: stopped at line %d: %s; searching the %d "
                 "templates read\n",
                 QuotedForMessage(path).c_str(), reader.StopLine(),
                 reader.StopText().c_str(), library.TemplateCount());
  }
  return true;
}

}  // namespace

int RunFindCommand(int argc, char* argv[]) {
  // No window and no display: only the core of Qt, for the program's folder
  // and the user's configuration folder.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("crelix"));

  std::vector<std::string> words;
  for (int i = 2; i < argc; ++i) words.emplace_back(argv[i]);
  std::string error;
  std::optional<FindArguments> args = ParseFindArguments(words, error);
  if (!args) return Refuse(error);
  if (args->help) return PrintAll(FindHelpText());

  // The settings the window would read, never written here.
  const ui::SettingsFileRead settings = ui::ReadSettingsFile(
      ui::LocateSettings(ProgramFolder(argc > 0 ? argv[0] : nullptr)).path);
  FinderOptions& options = args->options;
  if (settings.read) {
    options.flags = settings.read->flags;
    if (settings.read->exp_points)
      options.exp_points = *settings.read->exp_points;
  }
  if (args->points) options.exp_points = *args->points;
  if (!args->equation_given)
    options.equation = DefaultCapEquation(options.flags);

  TemplateLibrary library;
  if (!LoadLibrary(args->library, library, error)) return Refuse(error);
  const std::vector<DnaTemplate> templates = LibraryTemplates(library);
  const FindFilter& filter = args->filter;
  const std::string outside =
      OnlyOutsideLibrary(filter, library.TemplateCount());
  if (!outside.empty()) return Refuse(outside);
  FinderResult result;
  if (filter.IsEmpty()) {
    result = FindBestPets(templates, options);
  } else {
    const std::vector<int> searched = SearchedIndices(filter, library);
    std::fprintf(stderr, "crelix find: searching %zu of %d templates\n",
                 searched.size(), library.TemplateCount());
    result = FindBestPetsAmong(templates, searched, options);
  }
  if (!result.message.empty())
    std::fprintf(stderr, "crelix find: %s\n", result.message.c_str());
  return PrintAll(options.per_level ? PerLevelCsv(result, templates)
                                    : ResultsCsv(result, templates, options.pet,
                                                 options.flags));
}

}  // namespace crelix::app
