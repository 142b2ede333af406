/*
 * Checks how typed texts and pick-list entries become a DNA template, and how that template enters
 * the library. The reading tests fill an input, pass it to ReadAddDnaInput and expect either a
 * template or a refusal text with no template. The saving tests go through AddDnaTemplate, which
 * also appends the record and gives back its row number and display cells. Each test builds its
 * own input and library, so none depends on another's order.
 */
#include "core/engine/add_dna.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/domain/reference_tables.h"

namespace crelix {
namespace {

// Fields as a user leaves them when only some are typed in.
AddDnaInput Input(std::initializer_list<std::pair<int, std::string>> typed) {
  AddDnaInput input;
  for (const auto& [field, text] : typed) {
    // Stats, name and level share one array of texts, so a field constant is simply an index into
    // it. The order of the pairs makes no difference unless a field comes twice, when the later
    // text wins.
    input.fields[static_cast<std::size_t>(field)] = text;
  }
  return input;
}

// ---- Stats and level -----------------------------------------------------

struct NumberCase {
  std::string text;
  std::optional<std::int16_t> stored;  // nullopt: the save is refused
};

// Holds no state of its own; a fixture per field kind lets stats and level run different case
// lists over the same NumberCase.
class AddDnaStatTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AddDnaStatTest, StatFieldIsReadAndRoundedHalfToEven) {
  // Every stat field reads the same way; Courage stands in for all of them.
  const AddDnaRead read = ReadAddDnaInput(Input({{kCourage, GetParam().text}}));
  if (GetParam().stored) {
    // ASSERT leaves the test here, so the optional is not dereferenced below when the read was
    // refused.
    ASSERT_TRUE(read.tmpl) << read.refusal;
    EXPECT_EQ(read.tmpl->stats[kCourage], *GetParam().stored);
    EXPECT_EQ(read.tmpl->stats[kHardiness], 0);  // an empty field
  } else {
    EXPECT_FALSE(read.tmpl);
    EXPECT_EQ(read.refusal, "Courage is out of range (-9999 to 32767)");
  }
}

// Ties go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2. That also puts
// the fractional edges out of range, as 32767.5 would round to 32768 and -9999.5 to -10000.
// Reading stops at the first character that does not fit, so "7abc" is 7 and "abc" is 0, while
// blanks inside are skipped, so " 1 2 " is 12. Exponents count: "1e9" is refused, not read as 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddDnaStatTest,
    ::testing::Values(
        NumberCase{"12.5", 12}, NumberCase{"13.5", 14}, NumberCase{"7abc", 7},
        NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{" 1 2 ", 12},
        NumberCase{"-2.5", -2}, NumberCase{"32767", 32767},
        NumberCase{"32767.5", std::nullopt}, NumberCase{"32768", std::nullopt},
        NumberCase{"-9999", -9999}, NumberCase{"-9999.5", std::nullopt},
        NumberCase{"-10000", std::nullopt}, NumberCase{"1e9", std::nullopt}));

class AddDnaLevelTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AddDnaLevelTest, LevelFieldTakesTheWhole16BitRange) {
  const AddDnaRead read =
      ReadAddDnaInput(Input({{kAddDnaLevelField, GetParam().text}}));
  if (GetParam().stored) {
    ASSERT_TRUE(read.tmpl) << read.refusal;
    EXPECT_EQ(read.tmpl->level, *GetParam().stored);
  } else {
    EXPECT_FALSE(read.tmpl);
    EXPECT_EQ(read.refusal, "Level is out of range (-32768 to 32767)");
  }
}

// -10000 is stored here although a stat refuses it: the level's lower limit is -32768, not -9999.
INSTANTIATE_TEST_SUITE_P(Texts, AddDnaLevelTest,
                         ::testing::Values(NumberCase{"22.5", 22},
                                           NumberCase{"23.5", 24},
                                           NumberCase{"", 0},
                                           NumberCase{"-10000", -10000},
                                           NumberCase{"-32768", -32768},
                                           NumberCase{"-32769", std::nullopt},
                                           NumberCase{"40000", std::nullopt}));

// All three texts are out of their ranges, yet the refusal names one field alone, so reading must
// stop at, or report, the first bad one.
TEST(AddDnaRefusal, NamesTheFirstFieldOutOfRange) {
  const AddDnaRead read = ReadAddDnaInput(Input(
      {{kDexterity, "40000"}, {kPower, "-20000"}, {kAddDnaLevelField, "1e6"}}));
  EXPECT_FALSE(read.tmpl);
  EXPECT_EQ(read.refusal, "Dexterity is out of range (-9999 to 32767)");
}

// ---- Name ----------------------------------------------------------------

TEST(AddDnaName, KeptExactlyAsTypedUnlessItWouldBreakAFileLine) {
  // The escape \xe9 ends before the r because r is no hex digit; a letter from a to f in its place
  // would be taken into the escape.
  const struct {
    std::string name;
    bool stored;
  } cases[] = {
      {"", true},
      {"  Kima alpha ", true},
      {"B\xe9r\x80", true},  // Windows-1252 bytes pass through untouched
      {"Kima,alpha", false},
      {",", false},
      {"Kima\nalpha", false},
      {"Kima\r", false},
  };
  for (const auto& c : cases) {
    const AddDnaRead read =
        ReadAddDnaInput(Input({{kAddDnaNameField, c.name}}));
    if (c.stored) {
      ASSERT_TRUE(read.tmpl) << c.name;
      EXPECT_EQ(read.tmpl->name, c.name);
    } else {
      EXPECT_FALSE(read.tmpl) << c.name;
      EXPECT_EQ(read.refusal, "The name may not hold a comma or a line break");
    }
  }
}

// ---- Pick lists and origin -----------------------------------------------

TEST(AddDnaQuality, EachEntryStoresTheGradeItAbbreviates) {
  // Entries 0 to 5 store 5 minus the entry, but the rule ends there: 6 is a second way to 0, and 7
  // stores 6, above the best grade. No choice and entries outside the list fall back to 0, shown
  // as "Poor" and not as "Unknown".
  const struct {
    std::optional<int> entry;
    float quality;
    std::string_view cell;
  } cases[] = {
      {0, 5.0f, "Very High"},
      {1, 4.0f, "High"},
      {2, 3.0f, "Above Average"},
      {3, 2.0f, "Average"},
      {4, 1.0f, "Below Average"},
      {5, 0.0f, "Poor"},
      {6, 0.0f, "Poor"},
      {7, 6.0f, "Unknown"},
      {std::nullopt, 0.0f, "Poor"},
      {8, 0.0f, "Poor"},
      {-1, 0.0f, "Poor"},
  };
  for (const auto& c : cases) {
    AddDnaInput input;
    input.quality_entry = c.entry;
    const AddDnaRead read = ReadAddDnaInput(input);
    ASSERT_TRUE(read.tmpl);
    // -99 marks "no entry" in a failure message, since -1 is a case of its own.
    EXPECT_EQ(read.tmpl->quality, c.quality) << c.entry.value_or(-99);
    EXPECT_EQ(AddDnaRowCells(*read.tmpl, 1)[kColQuality], c.cell)
        << c.entry.value_or(-99);
  }
  EXPECT_EQ(kAddDnaQualityItems[kAddDnaUnknownQualityEntry], "?");
}

// No choice and entry 12, just past the last planet, both fall back to index 0, which shows as
// "?".
TEST(AddDnaPlanet, EntryPositionIsThePlanetIndex) {
  const struct {
    std::optional<int> entry;
    std::int16_t planet;
    std::string_view cell;
  } cases[] = {
      {std::nullopt, 0, "?"}, {0, 0, "?"},         {1, 1, "Corellia"},
      {7, 7, "Naboo"},        {11, 11, "Yavin 4"}, {12, 0, "?"},
  };
  for (const auto& c : cases) {
    AddDnaInput input;
    input.planet_entry = c.entry;
    const AddDnaRead read = ReadAddDnaInput(input);
    ASSERT_TRUE(read.tmpl);
    EXPECT_EQ(read.tmpl->planet, c.planet);
    EXPECT_EQ(AddDnaRowCells(*read.tmpl, 1)[kColPlanet], c.cell);
  }
}

// ---- Saving into the library ---------------------------------------------

TEST(AddDnaSave, AppendsTheTemplateAndGivesItsRow) {
  TemplateLibrary library;
  // One record is already there, so the new one must come second; row numbers count from 1.
  library.Append(DnaTemplate{});
  AddDnaInput input = Input({{kHardiness, "612"},
                             {kFortitude, "99"},
                             {kDexterity, "-5"},
                             {kPower, "1000.5"},
                             {kAddDnaNameField, "Kima alpha"},
                             {kAddDnaLevelField, "23"}});
  input.planet_entry = 10;
  input.quality_entry = 1;
  input.mission = true;

  const AddDnaResult result = AddDnaTemplate(library, input);
  ASSERT_TRUE(result.Added()) << result.refusal;
  EXPECT_EQ(result.index, 2);
  EXPECT_EQ(library.TemplateCount(), 2);
  // Numbers get a fixed lead of three blanks rather than a common width, so "   612" is longer
  // than "   99". Power was typed as 1000.5 and shows 1000, the even neighbour.
  const std::array<std::string, kListColumnCount> expected = {
      "2",     "Kima alpha", "   612",  "   99", "   -5", "   0",
      "   0",  "   0",       "   0",    "   0",  "   0",  "   1000",
      "   23", "Tatooine",   "Mission", "High"};
  EXPECT_EQ(result.cells, expected);

  const DnaTemplate& stored = library.At(2);
  EXPECT_EQ(stored.name, "Kima alpha");
  EXPECT_EQ(stored.stats, (Stats{612, 99, -5, 0, 0, 0, 0, 0, 0, 1000}));
  EXPECT_EQ(stored.planet, 10);
  // The mission tick is stored as origin 1, which the row shows as "Mission".
  EXPECT_EQ(stored.origin, 1);
  EXPECT_EQ(stored.level, 23);
  EXPECT_EQ(stored.quality, 4.0f);
}

TEST(AddDnaSave, ARefusedTemplateLeavesTheLibraryAsItWas) {
  TemplateLibrary library;
  library.Append(DnaTemplate{});
  // A copy of the record just past the last one, taken before the attempt. The count alone would
  // miss a refused save that had already written into that place.
  const DnaTemplate next_before = library.At(2);

  // Every field before the bad one is valid, so a half-filled record would
  // show.
  const AddDnaResult result =
      AddDnaTemplate(library, Input({{kHardiness, "500"},
                                     {kAddDnaNameField, "Half"},
                                     {kAddDnaLevelField, "99999"}}));
  EXPECT_FALSE(result.Added());
  EXPECT_EQ(result.refusal, "Level is out of range (-32768 to 32767)");
  EXPECT_EQ(library.TemplateCount(), 1);
  EXPECT_EQ(library.At(2), next_before);
}

TEST(AddDnaSave, AFullLibraryRefusesTheLastOneTooMany) {
  TemplateLibrary library;
  // Starting at 1 appends one record fewer than the capacity, 499 of 500, which leaves room for
  // exactly one save.
  for (int i = 1; i < TemplateLibrary::kCapacity; ++i) {
    library.Append(DnaTemplate{});
  }
  const AddDnaResult last = AddDnaTemplate(library, Input({{kPower, "5"}}));
  ASSERT_TRUE(last.Added()) << last.refusal;
  EXPECT_EQ(last.index, 500);
  EXPECT_EQ(last.cells[kColIndex], "500");

  // Full: refused before the fields are even read, so a bad field does not
  // hide the reason.
  const AddDnaResult refused =
      AddDnaTemplate(library, Input({{kPower, "99999"}}));
  EXPECT_FALSE(refused.Added());
  EXPECT_EQ(refused.refusal, "The library is full: it holds 500 templates");
  EXPECT_EQ(library.TemplateCount(), 500);
  // The last record still holds the 5 of the accepted save, so the refused one did not overwrite
  // it.
  EXPECT_EQ(library.At(500).stats[kPower], 5);
}

}  // namespace
}  // namespace crelix
