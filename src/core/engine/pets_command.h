#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/domain/app_state.h"
#include "core/domain/stored_pet.h"

namespace crelix {

// `crelix pets [--file PETS-FILE]`: the stored pets as CSV on standard
// output, for crafters who script.

struct PetsArguments {
  bool help = false;
  // The pets file, as the file system's bytes; empty for the one beside the
  // settings file.
  std::string file;
};

// Reads the words after "pets". nullopt, with a one-line reason in `error`
// (the words it echoes quoted with QuotedForMessage), for an unknown option
// or a missing value.
std::optional<PetsArguments> ParsePetsArguments(
    const std::vector<std::string>& words, std::string& error);

// What `crelix pets --help` prints.
std::string PetsHelpText();

// A header, then one line a pet: name, date, the five library indices and
// names in slot order (index 0: not in the library when stored), and the
// eleven texts of the pet panel, made with the level equations of `flags`.
// Names are UTF-8; each line ends in LF.
std::string PetsCsv(const std::vector<StoredPet>& pets,
                    const SettingsFlags& flags);

}  // namespace crelix
