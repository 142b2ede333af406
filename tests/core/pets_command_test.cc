/*
 * Checks the pets command from its words to its CSV output. Arguments either parse or give one
 * exact message; the CSV has a header and one row per stored pet. The expected figures come from
 * FiguresOf with the same flags, so the row test proves that the two agree, not that the figures
 * themselves are right.
 */
#include "core/engine/pets_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/domain/index.h"
#include "core/engine/stored_pet_figures.h"

namespace crelix {
namespace {

StoredPet MakePet(const std::string& name) {
  StoredPet pet;
  pet.name = name;
  pet.date = "2026-12-19 14:30";
  for (int slot = 0; slot < kSlotCount; ++slot) {
    DnaTemplate& tmpl = pet.templates[AsIndex(slot)];
    tmpl.name = "T\xe9" + std::to_string(slot);  // Windows-1252 e acute
    // The slots get 400, 450, 500, 550 and 600, so their templates differ from one another.
    tmpl.stats.fill(static_cast<std::int16_t>(400 + 50 * slot));
    tmpl.quality = 3.0f;
    // Slot 2 gets index 0 but keeps its template, to show that the row prints both the 0 and the
    // name.
    pet.library_indices[AsIndex(slot)] = slot == 2 ? 0 : 10 + slot;
  }
  return pet;
}

// An empty value counts as a missing one, and a word that is not an option is refused, not taken
// as a file name. Asking for help keeps a file given before it. A line feed in a bad word is
// printed as \n, so the message stays on one line.
TEST(PetsCommandTest, ArgumentsAndTheirErrors) {
  struct Case {
    std::vector<std::string> words;
    bool ok;
    bool help;
    std::string file;
    std::string error;
  };
  const Case cases[] = {
      {{}, true, false, "", ""},
      {{"--file", "a b.txt"}, true, false, "a b.txt", ""},
      {{"--help"}, true, true, "", ""},
      {{"--file", "x", "-h"}, true, true, "x", ""},
      {{"--file"}, false, false, "", "--file needs a value"},
      {{"--file", ""}, false, false, "", "--file needs a value"},
      {{"--top", "3"},
       false,
       false,
       "",
       "unknown option \"--top\" (see crelix pets --help)"},
      {{"pets\n.txt"},
       false,
       false,
       "",
       "unknown option \"pets\\n.txt\" (see crelix pets --help)"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<PetsArguments> args =
        ParsePetsArguments(c.words, error);
    ASSERT_EQ(args.has_value(), c.ok) << error;
    if (args) {
      EXPECT_EQ(args->help, c.help);
      EXPECT_EQ(args->file, c.file);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

// Template names are converted from Windows-1252 to UTF-8 (E9 becomes C3 A9), while the pet's own
// name is already UTF-8 and passes through unchanged.
TEST(PetsCommandTest, OneLineAPetWithTheTextsOfItsPanel) {
  StoredPet plain = MakePet("Comma, \"quoted\"");
  StoredPet simulated = MakePet("Z\xc3\xbcrich");
  simulated.simulated = true;
  simulated.runs = {0, 0, 4};
  SettingsFlags flags{};
  flags[kFlagOld] = true;
  flags[kFlagNew2] = true;
  const std::string csv = PetsCsv({plain, simulated}, flags);
  ASSERT_EQ(csv.back(), '\n');
  std::vector<std::string> rows;
  std::size_t start = 0;
  // Splitting at each line feed works because no field here contains one. Text after the last line
  // feed would be lost, which is why the output is first checked to end in one.
  for (std::size_t end; (end = csv.find('\n', start)) != std::string::npos;
       start = end + 1) {
    rows.push_back(csv.substr(start, end - start));
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0],
            "name,date,physique_index,physique_name,prowess_index,prowess_"
            "name,mental_index,mental_name,psychology_index,psychology_name,"
            "aggressiveness_index,aggressiveness_name,health,regen,armor,to_"
            "hit,defense,state_resist,critical_hit,critical_save,aggro_bonus,"
            "damage,level_text");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const StoredPet& pet = i == 1 ? plain : simulated;
    const StoredPetFigures figures = FiguresOf(pet, flags);
    // A name with a comma or quotes is put in quotes and its inner quotes are doubled; the other
    // name needs none.
    std::string expected =
        i == 1 ? "\"Comma, \"\"quoted\"\"\"" : "Z\xc3\xbcrich";
    // The literal is cut before each digit because a hex escape takes all hex digits that follow:
    // "\xa90" would be read as one escape, not as A9 and a 0.
    expected +=
        ",2026-12-19 14:30,10,T\xc3\xa9"
        "0,11,T\xc3\xa9"
        "1,0,T\xc3\xa9"
        "2,13,T\xc3\xa9"
        "3,14,T\xc3\xa9"
        "4";
    for (const std::string& text : figures.attributes) {
      expected += "," + (text.find_first_of(",\n") == std::string::npos
                             ? text
                             : "\"" + text + "\"");
    }
    EXPECT_EQ(rows[i], expected);
  }
  // If the simulated runs left the figures unchanged, the rows above would match even for a
  // command that ignored them.
  EXPECT_NE(FiguresOf(plain, flags).attributes,
            FiguresOf(simulated, flags).attributes);
}

}  // namespace
}  // namespace crelix
