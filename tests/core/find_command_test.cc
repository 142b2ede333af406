/*
 * Follows the find command from its words to its output. ParseFindArguments turns a word list into
 * search options and a filter, or returns nothing and fills in a one-line error, in which echoed
 * words appear in the form QuotedForMessage gives them. Other tests run a search and compare the
 * CSV with rows put together here from the same result. The last ones parse filter options and
 * check which library indices SearchedIndices leaves for the search.
 */
#include "core/engine/find_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine/combination.h"
#include "core/files/numbers.h"

namespace crelix {
namespace {

// Each string is built from a const char*, so a literal with a zero byte inside would be cut off
// there.
std::vector<std::string> Words(std::initializer_list<const char*> words) {
  return std::vector<std::string>(words.begin(), words.end());
}

TEST(FindCommand, ReadsEveryChoice) {
  std::string error;
  // Where the plain command further down shows a default, the value given here differs from it. An
  // option that is accepted but not stored therefore fails.
  const std::optional<FindArguments> args = ParseFindArguments(
      Words({"lib.txt", "--weights", "health=1,armor=-0.5", "--max-level", "40",
             "--min-level", "12", "--equation", "New1", "--pet", "experimented",
             "--points", "7", "--reuse", "--allow-unsure-quality", "--top", "3",
             "--per-level"}),
      error);
  ASSERT_TRUE(args) << error;
  EXPECT_EQ(args->library, "lib.txt");
  EXPECT_EQ(args->options.objective.Weight(PetFigure::kHealth), kWeightScale);
  // Weights are stored scaled, with kWeightScale standing for 1, so -0.5 is exactly minus half of
  // it and can be compared without a tolerance.
  EXPECT_EQ(args->options.objective.Weight(PetFigure::kArmor),
            -kWeightScale / 2);
  EXPECT_EQ(args->options.objective.Weight(PetFigure::kRegen), 0);
  EXPECT_EQ(args->options.max_level, 40);
  EXPECT_EQ(args->options.min_level, 12);
  EXPECT_EQ(args->options.equation, LevelEquation::kNew1);
  EXPECT_TRUE(args->equation_given);
  EXPECT_EQ(args->options.pet, PetChoice::kFullyExperimented);
  EXPECT_EQ(args->points, 7);
  EXPECT_FALSE(args->options.templates_used_once);
  EXPECT_TRUE(args->options.allow_unsure_quality);
  EXPECT_EQ(args->options.top, 3);
  EXPECT_TRUE(args->options.per_level);

  // The library file may come last, and -3 must be read as the value of --max-level although it
  // starts like an option.
  const std::optional<FindArguments> plain = ParseFindArguments(
      Words({"--maximize", "power", "--max-level", "-3", "lib.txt"}), error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->options.objective, Objective::Single(PetFigure::kPower));
  EXPECT_EQ(plain->options.max_level, -3);
  EXPECT_FALSE(plain->options.min_level);
  // The equation always has some value in the options, so this flag is what tells a chosen
  // equation from the default.
  EXPECT_FALSE(plain->equation_given);
  EXPECT_EQ(plain->options.pet, PetChoice::kAsItComes);
  EXPECT_TRUE(plain->options.templates_used_once);
  EXPECT_FALSE(plain->options.allow_unsure_quality);
  EXPECT_EQ(plain->options.top, 10);

  // Help parses without the library, the figure and the level that a search has to have.
  const std::optional<FindArguments> help =
      ParseFindArguments(Words({"--help"}), error);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);
}

TEST(FindCommand, RefusesBadWordsWithOneLine) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // Each case spoils one thing in a command that is otherwise complete, so the expected message
  // doesn't hang on which fault is found first. The new1 case shows that equation names are
  // compared with their capitals.
  const std::vector<Case> cases = {
      {Words({"--maximize", "health", "--max-level", "9"}),
       "no library file given (see crelix find --help)"},
      {Words({"a.txt", "--max-level", "9"}),
       "say what to maximise with --maximize NAME or --weights NAME=W,..."},
      {Words({"a.txt", "--maximize", "health"}),
       "give the highest creature level allowed with --max-level N"},
      {Words({"a.txt", "--maximize", "speed", "--max-level", "9"}),
       "--maximize: no figure is called \"speed\""},
      {Words({"a.txt", "--maximize", "health", "--weights", "armor=1",
              "--max-level", "9"}),
       "give either --maximize or --weights, once"},
      {Words({"a.txt", "--maximize", "health", "--max-level", "nine"}),
       "--max-level takes a whole number from -1000000 to 1000000, not "
       "\"nine\""},
      {Words({"a.txt", "--maximize", "health", "--max-level", "9", "--points",
              "13"}),
       "--points takes a whole number from 0 to 12, not \"13\""},
      {Words({"a.txt", "--maximize", "health", "--max-level", "9", "--equation",
              "new1"}),
       "--equation takes Old, New1 or New2, not \"new1\""},
      {Words({"a.txt", "--maximize", "health", "--max-level", "9", "--pet",
              "best"}),
       "--pet takes start, experimented or planned, not \"best\""},
      {Words({"a.txt", "--maximize", "health", "--max-level"}),
       "--max-level needs a value"},
      {Words({"a.txt", "b.txt", "--maximize", "health", "--max-level", "9"}),
       "one library file only: \"b.txt\" is a second one"},
      {Words({"a.txt", "--maximize", "health", "--max-level", "9", "-x"}),
       "unknown option -x (see crelix find --help)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFindArguments(c.words, error));
    EXPECT_EQ(error, c.error);
    // The message has no line break at its end either.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  std::string error;
  EXPECT_FALSE(ParseFindArguments(
      Words({"a.txt", "--weights", "health=x", "--max-level", "9"}), error));
  // Searching backwards from position 0 can match only at the start. This checks the prefix and
  // leaves the rest of the wording free.
  EXPECT_EQ(error.rfind("--weights: ", 0), 0u) << error;
}

TEST(FindCommand, QuotesWhatWouldBreakAMessageLine) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"health=1", "health=1"},
      {"a\nb", "a\\nb"},
      {"a\r\n", "a\\r\\n"},
      {"\tx", "\\tx"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
      // Valid UTF-8 stays, C1 controls and Unicode's line breaks do not.
      {"Vitalit\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x89",
       "Vitalit\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x89"},
      {"\xc2\x85\xc2\x9b\xe2\x80\xa8\xe2\x80\xa9",
       "\\u0085\\u009b\\u2028\\u2029"},
      // Bytes that are not UTF-8, each told alone: a Windows-1252 letter,
      // a cut sequence, overlong forms, a surrogate, past U+10FFFF.
      {"caf\xe9", "caf\\xe9"},
      {"sant\xc3", "sant\\xc3"},
      {"\xe2\x82x", "\\xe2\\x82x"},
      {"\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80\xff", "\\xf4\\x90\\x80\\x80\\xff"},
      // A backslash is the user's own and stays one.
      {"C:\\dna", "C:\\dna"},
  };
  for (const Case& c : cases) {
    // Quoting can be repeated because its output holds no control characters and backslashes are
    // left alone. The price is that a real line break and a typed backslash followed by n look the
    // same in a message.
    EXPECT_EQ(QuotedForMessage(c.text), c.quoted) << c.text;
    // Quoting what is quoted changes nothing.
    EXPECT_EQ(QuotedForMessage(c.quoted), c.quoted) << c.text;
  }
}

TEST(FindCommand, RefusalsQuoteTheWordsTheyEcho) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // Messages for different options are tried in turn, since each one that echoes a word has to
  // quote it. The last two cases also lack something a search needs, yet the bad word is what gets
  // reported: it takes precedence over a missing option.
  const std::vector<Case> cases = {
      {Words({"a.txt", "--max-level", "9", "--weights", "he\nalth=1"}),
       "--weights: unknown name \"he\\nalth\""},
      {Words({"a.txt", "--max-level", "9", "--weights", "health=1\r\n"}),
       "--weights: bad weight \"1\\r\\n\" (a decimal of at most six places, "
       "at most 1000 in size)"},
      {Words({"a.txt", "--max-level", "9", "--maximize", "\x1b]0;x\x07"}),
       "--maximize: no figure is called \"\\x1b]0;x\\x07\""},
      {Words({"a.txt", "--maximize", "health", "--max-level", "9\n0"}),
       "--max-level takes a whole number from -1000000 to 1000000, not "
       "\"9\\n0\""},
      {Words({"a.txt", "--maximize", "health", "--max-level", "9", "--equation",
              "Old\r"}),
       "--equation takes Old, New1 or New2, not \"Old\\r\""},
      {Words({"a.txt", "--maximize", "health", "--max-level", "9", "--pet",
              "start\t"}),
       "--pet takes start, experimented or planned, not \"start\\t\""},
      {Words({"a.txt", "b\xe9\n.txt", "--maximize", "health"}),
       "one library file only: \"b\\xe9\\n.txt\" is a second one"},
      {Words({"a.txt", "--bo\xc2\x85gus"}),
       "unknown option --bo\\u0085gus (see crelix find --help)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFindArguments(c.words, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(FindCommand, CsvFieldsAndNames) {
  // Quotes are put around a field only if it holds a comma, a quote, a line feed or a carriage
  // return, and quotes inside are doubled. Line breaks stay as they are here, unlike in messages.
  // An empty field stays bare.
  EXPECT_EQ(CsvField("Kaadu"), "Kaadu");
  EXPECT_EQ(CsvField(""), "");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("113\n [Min val]"), "\"113\n [Min val]\"");
  EXPECT_EQ(CsvField("a\rb"), "\"a\rb\"");
  // Windows-1252 bytes become UTF-8: e acute, the euro sign, a C1 byte kept.
  EXPECT_EQ(NameAsUtf8("Caf\xe9 \x80\x81"), "Caf\xc3\xa9 \xe2\x82\xac\xc2\x81");
}

TEST(FindCommand, ResultRowsShowThePanelTextsOfTheirCombination) {
  std::vector<DnaTemplate> templates;
  for (int i = 0; i < 6; ++i) {
    DnaTemplate t;
    // The third name holds a comma and quotes, so a row that uses this template also tests the
    // quoting.
    t.name = i == 2 ? "Vir, \"the\" Vur" : "T" + std::to_string(i + 1);
    for (int s = 0; s < kStatCount; ++s) {
      // The remainder applies to 61 * s alone. With i = 1 and s = 7 the value is 200 + 37 + 427 %
      // 400, which is 264.
      t.stats[static_cast<std::size_t>(s)] =
          static_cast<std::int16_t>(200 + 37 * i + 61 * s % 400);
    }
    t.quality = static_cast<float>(i % 4);
    templates.push_back(t);
  }
  for (const PetChoice pet : {PetChoice::kAsItComes, PetChoice::kPlanned}) {
    SCOPED_TRACE(static_cast<int>(pet));
    FinderOptions options;
    options.objective = Objective::Single(PetFigure::kHealth);
    options.max_level = 1000;
    options.top = 4;
    options.flags[kFlagNew2] = true;
    options.per_level = true;
    options.pet = pet;
    options.exp_points = 7;
    const FinderResult result = FindBestPets(templates, options);
    ASSERT_FALSE(result.top.empty());

    const std::string csv =
        ResultsCsv(result, templates, options.pet, options.flags);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < csv.size();) {
      // Quoted fields may hold line breaks; rows here never end inside quotes
      // of a name, so count quotes to find the row ends.
      std::size_t end = start;
      bool quoted = false;
      while (end < csv.size() && (quoted || csv[end] != '\n')) {
        // A doubled quote inside a field flips the state twice and so leaves it as it was.
        if (csv[end] == '"') quoted = !quoted;
        ++end;
      }
      lines.push_back(csv.substr(start, end - start));
      // Steps over the line break. After a final break start equals the size and the loop ends, so
      // no empty line is added.
      start = end + 1;
    }
    // One header line plus one line per result; this must hold before lines[rank + 1] is read
    // below.
    ASSERT_EQ(lines.size(), result.top.size() + 1);
    for (std::size_t rank = 0; rank < result.top.size(); ++rank) {
      const FinderEntry& entry = result.top[rank];
      // The order of the fields is fixed: rank, score and level, then index and name for each
      // slot, then the panel texts, and last the plan if there is one.
      std::string expected = std::to_string(rank + 1) + "," +
                             ScoreText(entry.score) + "," +
                             FormatSingle(entry.level);
      // Indices count from 1, so the name of template 3 is in templates[2].
      for (int index : entry.indices) {
        expected +=
            "," + std::to_string(index) + "," +
            CsvField(templates[static_cast<std::size_t>(index - 1)].name);
      }
      // The panel is worked out again from the entry's indices, with the pet choice, flags and
      // plan order of the search. Other values here would describe a different pet from the one
      // ranked.
      const PetPanelTexts texts =
          CombinationPanelTexts(templates, entry.indices, options.pet,
                                options.flags, entry.plan_order);
      for (const std::string& text : texts.attributes)
        expected += "," + CsvField(text);
      if (pet == PetChoice::kPlanned) {
        // Seven points on Physique-heavy templates: the plan spends some.
        EXPECT_FALSE(entry.plan_order.empty());
        expected += "," + CsvField(PlanOrderText(entry.plan_order));
      }
      // The header takes lines[0], so the result at rank 0 is in lines[1].
      EXPECT_EQ(lines[rank + 1], expected);
    }
    // The plan column exists just for planned pets. The header has to change along with the rows,
    // or the columns would no longer line up.
    EXPECT_EQ(lines[0].find(",plan") != std::string::npos,
              pet == PetChoice::kPlanned);

    const std::string levels = PerLevelCsv(result, templates);
    std::size_t rows = 0;
    // Counting bare line breaks is enough because none of the names above contains one. The
    // expected count includes the header, so the last row must end with a break too.
    for (char c : levels) rows += c == '\n';
    EXPECT_EQ(rows, result.per_level.size() + 1);
  }
}

}  // namespace
}  // namespace crelix

namespace crelix {
namespace {

// Puts the filter words behind a complete and valid search, so that a refusal can come only from
// the filter words.
std::vector<std::string> WithSearch(std::vector<std::string> filter_words) {
  std::vector<std::string> words = {"lib.txt", "--maximize", "health",
                                    "--max-level", "40"};
  words.insert(words.end(), filter_words.begin(), filter_words.end());
  return words;
}

TEST(FindCommand, ReadsTheFilterOptions) {
  std::string error;
  const std::optional<FindArguments> args = ParseFindArguments(
      WithSearch({"--name", "caf\xc3\xa9", "--planet", "dathomir,?,Yavin 4",
                  "--origin", "mission", "--quality", "HQ,very high,?",
                  "--template-level", "-5-20", "--stat", "hardiness=701-32767",
                  "--stat", "Power=-9999--100", "--only", "3,7-9,1,8"}),
      error);
  ASSERT_TRUE(args) << error;
  const TemplateFilter& filter = args->filter.filter;
  EXPECT_EQ(filter.name, U"caf\u00e9");
  // A bitset prints its highest bit first, so planet 0 is the digit on the right. Bits 0, 3 and 11
  // are set here: ?, Dathomir and Yavin 4, by their places in the planet list. The lower-case
  // dathomir shows that capitals don't matter for planets.
  EXPECT_EQ(filter.planets.to_string(), "100000001001");
  EXPECT_EQ(filter.origin, 1);
  // Bits 4, 5 and 6 are HQ, VHQ and ?, counted from Poor at 0. "very high" is another way to write
  // VHQ.
  EXPECT_EQ(filter.qualities.to_string(), "1110000");
  // A minus in front of a number is its sign, and the one after the first number separates the
  // two. So -5-20 means -5 to 20, and -9999--100 below means -9999 to -100.
  EXPECT_EQ(filter.level, (Bounds{-5, 20}));
  EXPECT_EQ(filter.stats[kHardiness], (Bounds{701, 32767}));
  EXPECT_EQ(filter.stats[kPower], (Bounds{-9999, -100}));
  // Hardiness and Power have bounds; the stats between them must be left open.
  for (int s = kFortitude; s < kPower; ++s)
    EXPECT_TRUE(filter.stats[static_cast<std::size_t>(s)].IsOpen()) << s;
  // The indices come out sorted and without repeats: 8 was given by itself and also lies in 7-9.
  EXPECT_EQ(args->filter.only, (std::vector<int>{1, 3, 7, 8, 9}));
  EXPECT_FALSE(args->filter.IsEmpty());

  // Given again, an option's last value counts; a stat's bound too.
  const std::optional<FindArguments> again = ParseFindArguments(
      WithSearch({"--origin", "mission", "--origin", "wild", "--stat",
                  "courage=1-2", "--stat", "courage=3-4"}),
      error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->filter.filter.origin, 0);
  // The later range replaces the earlier one. Keeping what 1-2 and 3-4 have in common would leave
  // nothing.
  EXPECT_EQ(again->filter.filter.stats[kCourage], (Bounds{3, 4}));

  const std::optional<FindArguments> none =
      ParseFindArguments(WithSearch({}), error);
  ASSERT_TRUE(none) << error;
  EXPECT_TRUE(none->filter.IsEmpty());
}

TEST(FindCommand, RefusesBadFilterValuesWithOneLine) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  const std::string kPlanets =
      "--planet takes planets of ?, Corellia, Dantooine, Dathomir, Endor, "
      "Kashyyyk, Lok, Naboo, Rori, Talus, Tatooine, Yavin 4, separated by "
      "commas, not ";
  const std::string kLevels =
      "--template-level takes A-B, whole numbers from -32768 to 32767, A no "
      "greater than B, not ";
  const std::string kStat =
      "--stat takes NAME=A-B, NAME a stat (hardiness ... power), A and B "
      "whole numbers, A no greater than B, not ";
  // The limit of 500 applies while parsing, when no library is at hand. Whether an index exists in
  // the library in use is a separate question, answered by OnlyOutsideLibrary.
  const std::string kOnly =
      "--only takes library indices from 1 to 500 and ranges such as 1,4-9, "
      "not ";
  // A list is refused as a whole and echoed as a whole, even if part of it is valid, as in "Lok,"
  // and "HQ,EQ". "Wild" fails because origins, unlike planets, must be in lower case.
  const std::vector<Case> cases = {
      {{"--planet", "Hoth"}, kPlanets + "\"Hoth\""},
      {{"--planet", "Lok,"}, kPlanets + "\"Lok,\""},
      {{"--planet", ""}, kPlanets + "\"\""},
      {{"--origin", "Wild"}, "--origin takes wild or mission, not \"Wild\""},
      {{"--quality", "HQ,EQ"},
       "--quality takes qualities of Poor, BAQ, AQ, AAQ, HQ, VHQ, ?, "
       "separated by commas, not \"HQ,EQ\""},
      {{"--template-level", "20"}, kLevels + "\"20\""},
      {{"--template-level", "20-10"}, kLevels + "\"20-10\""},
      {{"--template-level", "1-40000"}, kLevels + "\"1-40000\""},
      {{"--template-level", "1-2\n"}, kLevels + "\"1-2\\n\""},
      {{"--stat", "speed=1-2"}, kStat + "\"speed=1-2\""},
      {{"--stat", "hardiness"}, kStat + "\"hardiness\""},
      {{"--stat", "hardiness=700"}, kStat + "\"hardiness=700\""},
      {{"--only", "0"}, kOnly + "\"0\""},
      {{"--only", "2,501"}, kOnly + "\"2,501\""},
      {{"--only", "9-4"}, kOnly + "\"9-4\""},
      {{"--only", "1,,2"}, kOnly + "\"1,,2\""},
      {{"--only", "x"}, kOnly + "\"x\""},
      {{"--name", "caf\xe9"}, "--name takes UTF-8 text, not \"caf\\xe9\""},
      {{"--name"}, "--name needs a value"},
      {{"--stat"}, "--stat needs a value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFindArguments(WithSearch(c.words), error)) << c.error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(FindCommand, SearchesWhatTheFilterAndOnlyLeave) {
  TemplateLibrary library;
  for (int i = 1; i <= 8; ++i) {
    DnaTemplate t;
    t.name = "T" + std::to_string(i);
    // Even templates get planet 3, Dathomir, and odd ones planet 6, Lok.
    t.planet = static_cast<std::int16_t>(i % 2 == 0 ? 3 : 6);
    library.Append(t);
  }
  std::string error;
  std::optional<FindArguments> args = ParseFindArguments(
      WithSearch({"--planet", "Dathomir", "--only", "1-6"}), error);
  ASSERT_TRUE(args) << error;
  // A template has to pass both conditions: the planet leaves 2, 4, 6 and 8, and --only 1-6 then
  // drops 8.
  EXPECT_EQ(SearchedIndices(args->filter, library),
            (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(OnlyOutsideLibrary(args->filter, 8), "");
  EXPECT_EQ(OnlyOutsideLibrary(args->filter, 5),
            "--only names library index 6, but the library holds 5 "
            "templates");
  // With one template, indices 2 to 6 are all outside, but the message names just the highest.
  EXPECT_EQ(OnlyOutsideLibrary(args->filter, 1),
            "--only names library index 6, but the library holds 1 "
            "template");

  args = ParseFindArguments(WithSearch({"--planet", "Lok"}), error);
  ASSERT_TRUE(args) << error;
  EXPECT_EQ(SearchedIndices(args->filter, library),
            (std::vector<int>{1, 3, 5, 7}));
  // Without --only there is no index to be outside, so even an empty library gives no message.
  EXPECT_EQ(OnlyOutsideLibrary(args->filter, 0), "");
}

}  // namespace
}  // namespace crelix
