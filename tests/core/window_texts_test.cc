/*
 * Pins down, character by character, the texts that the windows show for a template, a slot, a
 * level, a save question and the caption. Most tests are tables of inputs and expected texts run
 * through one function, with the failing input added to the message. Template builds the records
 * that the list, editor and slot tests feed in. The list and the editor treat the same fields
 * differently: the list leaves a cell empty for a planet or quality it cannot name, while the
 * editor view stops there and reports the step in stopped_at.
 */
#include "core/engine/window_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/domain/dna_template.h"

namespace crelix {
namespace {

// The trailing parameters default to zero, so a test names only the fields it is about.
DnaTemplate Template(const std::string& name, const Stats& stats,
                     std::int16_t planet = 0, std::int16_t origin = 0,
                     std::int16_t level = 0, float quality = 0.0f) {
  DnaTemplate t;
  t.name = name;
  t.stats = stats;
  t.planet = planet;
  t.origin = origin;
  t.level = level;
  t.quality = quality;
  return t;
}

// ---- Template list -------------------------------------------------------

TEST(WindowTextsTemplateRow, WholeRow) {
  // The stats mix signs and lengths, so a column out of place or a wrong padding changes the row.
  const DnaTemplate t =
      Template("Kima alpha", {99, 100, 1000, -5, 0, 12345, -1234, 7, 65, 32767},
               /*planet=*/10, /*origin=*/1, /*level=*/23, /*quality=*/4.0f);
  // 42 is the row's number and comes out as the first cell, without the padding that the stats and
  // the level get.
  const auto cells = TemplateRowCells(t, 42);
  const std::array<std::string, kListColumnCount> expected = {
      "42",    "Kima alpha", "   99",   "  100", " 1000", "   -5",
      "    0", "12345",      "-1234",   "    7", "   65", "32767",
      "   23", "Tatooine",   "Mission", "High"};
  EXPECT_EQ(cells, expected);
}

TEST(WindowTextsTemplateRow, NumberCellsPadToFiveCharacters) {
  const struct {
    std::int16_t value;
    std::string cell;
  } cases[] = {
      {99, "   99"},      {100, "  100"},     {1000, " 1000"},
      {0, "    0"},       {-1, "   -1"},      {-1234, "-1234"},
      {-12345, "-12345"}, {-32768, "-32768"}, {32767, "32767"},
  };
  for (const auto& c : cases) {
    // The value goes into a stat and into the level, which holds both columns to the same padding.
    // Five characters is a minimum: -32768 needs six and is not cut.
    DnaTemplate t;
    t.stats[kPower] = c.value;
    t.level = c.value;
    const auto cells = TemplateRowCells(t, 1);
    EXPECT_EQ(cells[kColFirstStat + int{kPower}], c.cell) << c.value;
    EXPECT_EQ(cells[kColLevel], c.cell) << c.value;
  }
}

TEST(WindowTextsTemplateRow, PaddedCellsSortAsNumbers) {
  DnaTemplate a, b, c;
  a.stats[kHardiness] = 1000;
  b.stats[kHardiness] = 99;
  c.stats[kHardiness] = 100;
  const auto cell = [](const DnaTemplate& t) {
    return TemplateRowCells(t, 1)[kColFirstStat];
  };
  // The cells are compared as text. A space sorts before a digit, so "   99" comes before "  100"
  // and that before " 1000"; without padding "1000" would come before "99".
  EXPECT_LT(cell(b), cell(c));
  EXPECT_LT(cell(c), cell(a));
}

TEST(WindowTextsTemplateRow, NamesFromTheTables) {
  // A quality is rounded to a whole number before the lookup: 2.5 goes to 2, 3.5 to 4 and 6.5 to
  // 6, while 7.5 goes to 8 and is past the table. 1e30 fits no integer type and must still end as
  // an empty cell.
  const struct {
    std::int16_t planet;
    std::int16_t origin;
    float quality;
    std::string planet_text, origin_text, quality_text;
  } cases[] = {
      {0, 0, 0.0f, "?", "Wild", "Poor"},
      {11, 1, 6.0f, "Yavin 4", "Mission", "Unknown"},
      {1, 0, 2.5f, "Corellia", "Wild", "Average"},  // half to even
      {1, 0, 3.5f, "Corellia", "Wild", "High"},
      {1, 0, 6.5f, "Corellia", "Wild", "Unknown"},
      {1, 0, 7.0f, "Corellia", "Wild", ""},  // the table's own empty entry
      // Outside the tables: empty cells.
      {12, 2, 7.5f, "", "", ""},
      {-1, -1, -1.0f, "", "", ""},
      {1, 0, 1e30f, "Corellia", "Wild", ""},
  };
  for (const auto& c : cases) {
    const DnaTemplate t = Template("x", {}, c.planet, c.origin, 0, c.quality);
    const auto cells = TemplateRowCells(t, 1);
    EXPECT_EQ(cells[kColPlanet], c.planet_text) << c.planet;
    EXPECT_EQ(cells[kColOrigin], c.origin_text) << c.origin;
    EXPECT_EQ(cells[kColQuality], c.quality_text) << c.quality;
  }
}

// ---- Template editor -----------------------------------------------------

TEST(WindowTextsEditor, ReadsNumbersLeniently) {
  // Reading stops at the first character that cannot continue the number, so "12abc" is 12 and
  // "abc" is 0, while spaces are skipped even between digits. Halves round to the even neighbour,
  // and the range is judged after rounding: 32766.5 becomes 32766 and fits, 32767.5 becomes 32768
  // and does not. No value means out of range, which is different from a 0 read from text that
  // holds no number.
  const struct {
    std::string text;
    std::optional<std::int16_t> stored;
  } cases[] = {
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"1 2", 12},
      {"  -7", -7},
      {"1E3", 1000},
      {"32767", 32767},
      {"-32768", -32768},
      {"32766.5", 32766},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"32767.5", std::nullopt},  // rounds to 32768
      {"1E999", std::nullopt},
  };
  for (const auto& c : cases) {
    // The quotes keep an empty text and leading spaces visible in the message.
    EXPECT_EQ(ReadEditorNumber(c.text), c.stored) << "'" << c.text << "'";
  }
}

TEST(WindowTextsEditor, CellsAreThreeSpacesAndTheNumber) {
  // The three spaces are a fixed prefix, not padding to a width as in the list, so longer numbers
  // make longer cells.
  EXPECT_EQ(EditorCell(7), "   7");
  EXPECT_EQ(EditorCell(1234), "   1234");
  EXPECT_EQ(EditorCell(-32768), "   -32768");
  EXPECT_EQ(EditorCell(0), "   0");
}

TEST(WindowTextsEditor, ShowsEveryField) {
  const DnaTemplate t =
      Template("Bol", {1, 2, 3, 4, 5, 6, 7, 8, 9, -10}, /*planet=*/10,
               /*origin=*/1, /*level=*/-3, /*quality=*/2.5f);
  // Every stat has a different value, so two swapped fields cannot go unnoticed. The quality 2.5
  // rounds to even and gives position 2.
  const EditorView view = FillEditorView(t);
  const std::array<std::string, kStatCount> stats = {"1", "2", "3", "4", "5",
                                                     "6", "7", "8", "9", "-10"};
  EXPECT_EQ(view.stats, stats);
  EXPECT_EQ(view.name, "Bol");
  EXPECT_EQ(view.level, "-3");
  EXPECT_EQ(view.planet_position, 10);
  EXPECT_EQ(view.quality_position, 2);
  EXPECT_TRUE(view.mission);
  EXPECT_EQ(view.stopped_at, std::nullopt);
  EXPECT_TRUE(view.Shows(EditorStep::kOrigin));
}

TEST(WindowTextsEditor, StopsAtAPlanetOrQualityNoEntryStandsFor) {
  // The planet is looked up before the quality, so planet 12 stops the view although quality 2
  // would be found. Quality 7 has an empty name in the list but no entry here, so it stops the
  // view as well.
  const struct {
    std::int16_t planet;
    float quality;
    std::int16_t origin;
    std::optional<EditorStep> stopped_at;
    int planet_position, quality_position;
    bool mission;
  } cases[] = {
      {0, 0.0f, 0, std::nullopt, 0, 0, false},
      {11, 6.0f, 2, std::nullopt, 11, 6, true},  // any origin but 0: Mission
      {3, 6.5f, 1, std::nullopt, 3, 6, true},    // 6.5 rounds to 6
      {3, -0.5f, 1, std::nullopt, 3, 0, true},   // rounds to 0
      {12, 2.0f, 1, EditorStep::kPlanet, 0, 0, false},
      {-1, 2.0f, 1, EditorStep::kPlanet, 0, 0, false},
      {4, 7.0f, 1, EditorStep::kQuality, 4, 0, false},
      {4, -1.0f, 1, EditorStep::kQuality, 4, 0, false},
      {4, 1e30f, 1, EditorStep::kQuality, 4, 0, false},
  };
  for (const auto& c : cases) {
    const EditorView view =
        FillEditorView(Template("n", {}, c.planet, c.origin, 5, c.quality));
    SCOPED_TRACE(testing::Message()
                 << "planet " << c.planet << " quality " << c.quality);
    EXPECT_EQ(view.stopped_at, c.stopped_at);
    // Fields before the stop are shown all the same.
    EXPECT_EQ(view.name, "n");
    EXPECT_EQ(view.level, "5");
    EXPECT_TRUE(view.Shows(EditorStep::kLevel));
    // Positions and the mission mark are compared only if the view says it shows them; the zeros
    // in the stopped rows are fillers.
    if (view.Shows(EditorStep::kPlanet)) {
      EXPECT_EQ(view.planet_position, c.planet_position);
    }
    if (view.Shows(EditorStep::kQuality)) {
      EXPECT_EQ(view.quality_position, c.quality_position);
    }
    if (view.Shows(EditorStep::kOrigin)) {
      EXPECT_EQ(view.mission, c.mission);
    }
    // A stop at the planet hides the quality too, so the quality shows only where nothing stopped.
    EXPECT_EQ(view.Shows(EditorStep::kQuality), c.stopped_at == std::nullopt);
  }
}

// ---- Slots ---------------------------------------------------------------

TEST(WindowTextsSlots, BoxLines) {
  const DnaTemplate t =
      Template("Gurrcat", {500, 300, -7, 0, 612, 437, 7, 793, 1000, 32767});
  const std::array<std::string, 6> expected = {
      "Gurrcat",           "Hrd:500  |  Frt:300",
      "Dex:-7  |  End:0",  "Int:612  |  Clv:437",
      "Dpn:7  |  Crg:793", "Frc:1000  |  Pwr:32767",
  };
  EXPECT_EQ(SlotBoxLines(t), expected);
}

TEST(WindowTextsSlots, ContributionNumbers) {
  using Numbers = std::array<std::string, kCategoryCount>;
  // A number depends on the slot as well as on the stats: the same 7 and 793 give 71 in slot 0 and
  // 136 in slot 4. Rounding is towards minus infinity: a Hardiness of -1 in slot 0 gives 0.4 * -1
  // = -0.4, shown as -1, where cutting off the decimals would show 0.
  const struct {
    Stats stats;
    int slot;
    Numbers numbers;
  } cases[] = {
      // 0.4 * 500 + 0.4 * 300.
      {{500, 300}, 0, {"320", "0", "0", "0", "0"}},
      // 0.09 * 7 + 0.09 * 793 lies just below 72.
      {{0, 0, 0, 0, 0, 0, 7, 793}, 0, {"0", "0", "0", "71", "0"}},
      // 0.17 * 7 + 0.17 * 793 is exactly 136 in the same form.
      {{0, 0, 0, 0, 0, 0, 7, 793}, 4, {"0", "0", "0", "136", "0"}},
      // Every stat 1000 in the Prowess slot: its column of weights.
      {{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
       1,
       {"500", "840", "200", "100", "320"}},
      // The whole part rounds down, also below zero.
      {{-1, 0, 1, 1}, 0, {"-1", "0", "0", "0", "0"}},
      {{-32768, -32768, 32767, 32767}, 2, {"-3277", "11140", "0", "0", "0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContributionNumbers(Template("t", c.stats), c.slot), c.numbers)
        << "slot " << c.slot;
  }
}

TEST(WindowTextsSlots, ContributionLabelIndex) {
  // Each panel owns five labels starting at 5 * panel. Panel 0 counts them upwards, panels 1, 2
  // and 4 downwards: panel 1, category 0 is 5 + 4 - 0 = 9 and category 4 is 5 + 4 - 4 = 5. The row
  // for panel 3 is the middle label, which is the same in both directions.
  const struct {
    int panel, category, index;
  } cases[] = {
      {0, 0, 0},  {0, 4, 4},  {1, 0, 9},  {1, 4, 5},
      {2, 0, 14}, {3, 2, 17}, {4, 0, 24}, {4, 4, 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContributionLabelIndex(c.panel, c.category), c.index)
        << c.panel << "/" << c.category;
  }
  // Together the five panels use each of the 25 labels once.
  std::set<int> used;
  for (int panel = 0; panel < 5; ++panel) {
    for (int category = 0; category < kCategoryCount; ++category) {
      const int index = ContributionLabelIndex(panel, category);
      EXPECT_GE(index, 5 * panel);
      EXPECT_LT(index, 5 * panel + 5);
      used.insert(index);
    }
  }
  // The set swallows duplicates, so a size of 25 proves that no two pairs share a label.
  EXPECT_EQ(used.size(), 25u);
}

// ---- Pet panel, caption and version -------------------------------------

TEST(WindowTextsSkin, LevelText) {
  // The text is the larger of the prediction and the minimum, with at most two decimals and no
  // trailing zeros: 23.45 against 25 gives "25", 30.456 gives "30.46" and 30.5 stays "30.5".
  const struct {
    float predicted;
    std::int16_t min_level;
    std::string text;
  } cases[] = {
      {23.45f, 25, "25"},     {25.0f, 25, "25"},   {30.5f, 25, "30.5"},
      {30.456f, 25, "30.46"}, {40.1f, 40, "40.1"}, {26.0f, 25, "26"},
      {2.004f, 2, "2"},  // above the minimum, two decimals make it whole
      {-3.0f, 2, "2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkinLevelText(c.predicted, c.min_level), c.text)
        << c.predicted << " vs " << c.min_level;
  }
}

TEST(WindowTextsSaves, PartlyReadQuestionNamesTheLinesLost) {
  const struct {
    int stop_line;
    long long total;
    const char* text;
  } cases[] = {
      {10, 22,
       "lib.txt was read only up to line 9; saving under its name drops lines "
       "10 to 22 (13 lines). Save anyway?"},
      {10, 11,
       "lib.txt was read only up to line 9; saving under its name drops lines "
       "10 to 11 (2 lines). Save anyway?"},
      {3, 3,
       "lib.txt was read only up to line 2; saving under its name drops line 3 "
       "(1 line). Save anyway?"},
      {1, 4,
       "lib.txt could not be read from line 1 on; saving under its name drops "
       "lines 1 to 4 (4 lines). Save anyway?"},
      {7, 0,
       "lib.txt was read only up to line 6; saving under its name drops line 7 "
       "and every line after it. Save anyway?"},
      {0, 0,
       "lib.txt could not be read; saving under its name replaces whatever it "
       "holds. Save anyway?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PartlyReadSaveQuestion("lib.txt", c.stop_line, c.total), c.text)
        << c.stop_line << " of " << c.total;
  }
}

TEST(WindowTextsCaption, WithAndWithoutFile) {
  EXPECT_EQ(CaptionText("", false), "Crelix v0.55");
  // The flag alone decides whether the path shows: a path without it is left out, and an empty
  // path with it still gets its brackets.
  EXPECT_EQ(CaptionText("/home/crafter/dna.txt", false), "Crelix v0.55");
  EXPECT_EQ(CaptionText("/home/crafter/dna.txt", true),
            "Crelix v0.55 [/home/crafter/dna.txt]");
  EXPECT_EQ(CaptionText("", true), "Crelix v0.55 []");
}

TEST(WindowTextsCaption, AboutVersion) {
  // One part longer than the version in the caption, so a new version means changing both
  // expectations.
  EXPECT_EQ(AboutVersionText(), "v0.55.1");
}

}  // namespace
}  // namespace crelix
