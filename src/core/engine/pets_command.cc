/*
 * Turns the words after the command into arguments, and stored pets into CSV text. The parser goes
 * left to right and ends at the first help word or error. The CSV grows in one string, header
 * first, and header and pets share one row writer, which adds separators and passes each field
 * through CsvField. Rows carry no column names, so a pet's fields must be pushed in the header's
 * order.
 */
#include "core/engine/pets_command.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/find_command.h"
#include "core/engine/stored_pet_figures.h"
#include "core/files/numbers.h"

namespace crelix {
namespace {

// As `crelix find` names the pet panel's texts.
constexpr std::array<std::string_view, kPetRowCount> kPetColumns = {
    "health",      "regen",        "armor",        "to_hit",
    "defense",     "state_resist", "critical_hit", "critical_save",
    "aggro_bonus", "damage",       "level_text"};

void AppendRow(std::string& csv, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) csv += ',';
    csv += CsvField(fields[i]);
  }
  csv += '\n';
}

}  // namespace

std::optional<PetsArguments> ParsePetsArguments(
    const std::vector<std::string>& words, std::string& error) {
  PetsArguments args;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--help" || word == "-h") {
      // Returns at once, so later words go unchecked, while a bad word before this one has already
      // failed.
      args.help = true;
      return args;
    }
    if (word == "--file") {
      // An empty value is refused because an empty `file` already means the default pets file.
      if (i + 1 == words.size() || words[i + 1].empty()) {
        error = "--file needs a value";
        return std::nullopt;
      }
      // Stepping `i` past the value keeps it from being read as an option: in `--file --help`,
      // "--help" is the file name. A repeated option overwrites the earlier value.
      args.file = words[++i];
      continue;
    }
    error = "unknown option \"" + QuotedForMessage(word) +
            "\" (see crelix pets --help)";
    return std::nullopt;
  }
  return args;
}

std::string PetsHelpText() {
  return "Usage: crelix pets [--file PETS-FILE]\n"
         "\n"
         "Prints the stored pets as CSV: name, date, the five library "
         "indices and\n"
         "names in slot order (index 0: not in the library when stored) and "
         "the\n"
         "eleven texts of the pet panel, with the level equations of the "
         "settings\n"
         "file. The pets file is the one beside the settings file unless "
         "--file\n"
         "names another; nothing is written.\n"
         "\n"
         "Exit status: 0 when the pets were written, 2 for a bad option, a "
         "file\n"
         "that cannot be read or output that could not be written.\n";
}

std::string PetsCsv(const std::vector<StoredPet>& pets,
                    const SettingsFlags& flags) {
  std::string csv;
  std::vector<std::string> header = {"name", "date"};
  // Two columns a category here match two fields a slot below, so categories and slots must agree
  // in number and order.
  for (std::string_view category : kCategoryNames) {
    std::string slot(category);
    for (char& c : slot) c = static_cast<char>(std::tolower(c));
    header.push_back(slot + "_index");
    header.push_back(slot + "_name");
  }
  for (std::string_view column : kPetColumns) header.emplace_back(column);
  AppendRow(csv, header);
  for (const StoredPet& pet : pets) {
    std::vector<std::string> fields = {pet.name, pet.date};
    for (int slot = 0; slot < kSlotCount; ++slot) {
      fields.push_back(FormatInt(pet.library_indices[AsIndex(slot)]));
      fields.push_back(NameAsUtf8(pet.templates[AsIndex(slot)].name));
    }
    const StoredPetFigures figures = FiguresOf(pet, flags);
    // These texts land under kPetColumns by position alone.
    for (const std::string& text : figures.attributes) fields.push_back(text);
    AppendRow(csv, fields);
  }
  return csv;
}

}  // namespace crelix
