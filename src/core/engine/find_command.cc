/*
 * Turns the words after "find" into FindArguments, and a finished search into CSV text.
 * ParseFindArguments walks the words with an ArgumentReader and hands them to ReadOption, which
 * passes the value to the helper for its kind; the reader, the helpers and the caller share one
 * error string, and the first refusal ends the parse. On the way out, ResultsCsv and PerLevelCsv
 * build rows of UTF-8 fields, with names converted by NameAsUtf8, and leave the quoting to
 * AppendRow. Words echoed in errors go through QuotedForMessage, so that a message stays on one
 * line.
 */
#include "core/engine/find_command.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>

#include "core/domain/exp_points.h"
#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/combination.h"
#include "core/engine/pet_prediction.h"
#include "core/files/numbers.h"
#include "core/files/windows1252.h"

namespace crelix {
namespace {

// In the order of the panel's attribute texts, which ResultsCsv appends without looking at the
// names. A reordered panel needs the same change here, or values would stand under the wrong
// heading.
constexpr std::array<std::string_view, kPetRowCount> kPetColumns = {
    "health",      "regen",        "armor",        "to_hit",
    "defense",     "state_resist", "critical_hit", "critical_save",
    "aggro_bonus", "damage",       "level_text"};

// A whole number in decimal, nothing else.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars takes a leading minus but no plus sign or space, and reports a number too large for
  // int as an error. The test against end refuses "12x", which would otherwise read as 12.
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// Three bytes are the longest form written, enough below U+10000, where the characters of
// Windows-1252 lie. The euro sign, U+20AC, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the UTF-8 sequence at the start of `bytes` and the character
// it encodes; a length of 0 where it is not one (a stray or missing
// continuation byte, an overlong form, a surrogate, past U+10FFFF).
struct Utf8Char {
  std::size_t length = 0;
  char32_t c = 0;
};
// Needs at least one byte, as the lead is read before the size is looked at.
Utf8Char DecodeUtf8(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t lowest = 0;
  // Starts at C2 because C0 and C1 could only begin overlong forms; 80 to BF are continuation
  // bytes and fall through to the refusal as well.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1Fu;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0Fu;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07u;
    lowest = 0x10000;
  } else {
    return {};
  }
  // Checked before the loop, which would otherwise read past the end of a sequence cut short.
  if (bytes.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return {};
    // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and 3 * 64 + 0x29 is
    // U+00E9.
    c = (c << 6) | (byte(i) & 0x3Fu);
  }
  // The lead and continuation bytes alone do not settle it: E0 80 80 has the right shape but
  // decodes to 0, below the 0x800 that needs three bytes, and F4 can still lead past U+10FFFF.
  if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {length, c};
}

// Characters that end a line or move the cursor on some terminal or viewer.
bool BreaksALine(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 ||
         c == 0x2029;
}

// Writes the highest digit first and pads with zeros: 0x1b in four digits is "001b". Bits above
// the asked digits are dropped, so the caller must ask for enough.
void AppendHex(std::string& out, unsigned value, int digits) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += kDigits[(value >> static_cast<unsigned>(shift)) & 0xFu];
}

void AppendRow(std::string& csv, const std::vector<std::string>& fields) {
  // The comma goes before each field but the first, so an empty field still holds its place
  // between two commas.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) csv += ',';
    csv += CsvField(fields[i]);
  }
  csv += '\n';
}

void AppendCombination(std::vector<std::string>& fields,
                       const std::array<int, kSlotCount>& indices,
                       const std::vector<DnaTemplate>& templates) {
  for (int index : indices) {
    fields.push_back(FormatInt(index));
    // An index outside the library, such as 0, gets an empty name instead of a lookup. Two fields
    // are still added, which keeps the columns after it in line with AppendCombinationHeader.
    const bool known =
        index >= 1 && index <= static_cast<int>(templates.size());
    fields.push_back(known ? NameAsUtf8(templates[AsIndex(index - 1)].name)
                           : std::string());
  }
}

// The columns of a combination: each slot's category in lower case,
// "physique_index", "physique_name".
void AppendCombinationHeader(std::vector<std::string>& fields) {
  for (std::string_view category : kCategoryNames) {
    std::string slot(category);
    for (char& c : slot) c = static_cast<char>(std::tolower(c));
    fields.push_back(slot + "_index");
    fields.push_back(slot + "_name");
  }
}

// The words after "find", one at a time; an option takes its value from
// the word after it. Every word the user gave is echoed quoted
// (QuotedForMessage).
class ArgumentReader {
 public:
  // Both are held by reference, so the list and the error string must outlive the reader.
  ArgumentReader(const std::vector<std::string>& words, std::string& error)
      : words_(words), error_(error) {}

  bool Done() const { return at_ >= words_.size(); }
  void Advance() { ++at_; }
  const std::string& Word() const { return words_[at_]; }
  std::string& Error() { return error_; }

  // The option's value, from the next word.
  bool Value(std::string& out) {
    // The next word is taken whatever it looks like: that lets "--max-level -5" work, and it also
    // makes "--name --reuse" search for a name holding "--reuse".
    if (at_ + 1 >= words_.size()) {
      error_ = QuotedForMessage(Word()) + " needs a value";
      return false;
    }
    // The reader now stands on the value, and Word() returns that, not the option. The loop's
    // Advance then moves on to the next word.
    out = words_[++at_];
    return true;
  }

  // A whole number from `low` to `high` as the option's value.
  bool Number(int& out, int low, int high) {
    // Taken before Value moves the reader, so that the message can still name the option. It
    // refers to an element of the list and stays valid.
    const std::string& option = Word();
    std::string text;
    if (!Value(text)) return false;
    const std::optional<int> n = WholeNumber(text);
    if (!n || *n < low || *n > high) {
      error_ = QuotedForMessage(option);
      error_ += " takes a whole number from " + FormatInt(low);
      error_ += " to " + FormatInt(high);
      error_ += ", not \"" + QuotedForMessage(text) + "\"";
      return false;
    }
    out = *n;
    return true;
  }

 private:
  const std::vector<std::string>& words_;
  std::string& error_;
  std::size_t at_ = 0;
};

// The options that must be given.
struct OptionsGiven {
  bool objective = false;
  // Kept apart from the level itself, because 0 and negative numbers are caps that can be given
  // too.
  bool max_level = false;
};

// kBad means the option was known but refused, with the error already set. kNotAnOption leaves
// both the error and the reader untouched, so the caller can still take the word as the library
// file.
enum class OptionRead { kRead, kBad, kNotAnOption };

// --maximize NAME or --weights NAME=W,..., one of them once.
bool ReadObjective(ArgumentReader& in, OptionsGiven& given,
                   Objective& objective) {
  std::string& error = in.Error();
  // One flag serves both options, so a repeat is refused just as a mix of the two is.
  if (given.objective) {
    error = "give either --maximize or --weights, once";
    return false;
  }
  // Must be read before Value, after which Word() is the figure or the weights.
  const bool single = in.Word() == "--maximize";
  std::string text;
  if (!in.Value(text)) return false;
  if (single) {
    const std::optional<PetFigure> figure = PetFigureByName(text);
    if (!figure) {
      error =
          "--maximize: no figure is called \"" + QuotedForMessage(text) + "\"";
      return false;
    }
    objective = Objective::Single(*figure);
  } else {
    std::string why;
    const std::optional<Objective> weights = ParseWeights(text, why);
    if (!weights) {
      // The reason echoes the value as it came.
      error = "--weights: " + QuotedForMessage(why);
      return false;
    }
    objective = *weights;
  }
  given.objective = true;
  return true;
}

// The names are matched exactly, letter case included: "old" is refused.
bool ReadEquation(ArgumentReader& in, LevelEquation& equation) {
  std::string text;
  if (!in.Value(text)) return false;
  if (text == "Old") {
    equation = LevelEquation::kOld;
  } else if (text == "New1") {
    equation = LevelEquation::kNew1;
  } else if (text == "New2") {
    equation = LevelEquation::kNew2;
  } else {
    in.Error() = "--equation takes Old, New1 or New2, not \"" +
                 QuotedForMessage(text) + "\"";
    return false;
  }
  return true;
}

// "start" stands for kAsItComes; the other two words follow their enum names. As with the
// equation, a refused word leaves the choice as it was.
bool ReadPet(ArgumentReader& in, PetChoice& pet) {
  std::string text;
  if (!in.Value(text)) return false;
  if (text == "start") {
    pet = PetChoice::kAsItComes;
  } else if (text == "experimented") {
    pet = PetChoice::kFullyExperimented;
  } else if (text == "planned") {
    pet = PetChoice::kPlanned;
  } else {
    in.Error() = "--pet takes start, experimented or planned, not \"" +
                 QuotedForMessage(text) + "\"";
    return false;
  }
  return true;
}

// The option at the reader, with its value.
OptionRead ReadOption(ArgumentReader& in, FindArguments& args,
                      OptionsGiven& given) {
  // Refers to the word in the list, not to the reader's place, so the comparisons and messages
  // keep naming the option after its value is read.
  const std::string& word = in.Word();
  FinderOptions& options = args.options;
  bool ok = true;
  int n = 0;
  if (word == "--maximize" || word == "--weights") {
    ok = ReadObjective(in, given, options.objective);
  } else if (word == "--max-level") {
    ok = in.Number(n, -1000000, 1000000);
    // Stored even when Number refused and left n at 0; ParseFindArguments then returns nothing, so
    // the 0 is not used. The same holds for the other numbers. A repeated number option overwrites
    // the earlier one: "--top 5 --top 20" gives 20.
    options.max_level = n;
    given.max_level = true;
  } else if (word == "--min-level") {
    ok = in.Number(n, -1000000, 1000000);
    options.min_level = n;
  } else if (word == "--equation") {
    ok = ReadEquation(in, options.equation);
    // Records that the user chose, which the equation's value alone cannot tell from a default.
    args.equation_given = true;
  } else if (word == "--pet") {
    ok = ReadPet(in, options.pet);
  } else if (word == "--points") {
    ok = in.Number(n, kFewestCommandLinePoints, kMostExpPoints);
    args.points = n;
  } else if (word == "--reuse") {
    // A switch without a value: the reader stays on it, and the loop's Advance steps past.
    options.templates_used_once = false;
  } else if (word == "--allow-unsure-quality") {
    options.allow_unsure_quality = true;
  } else if (word == "--top") {
    ok = in.Number(n, 1, 1000);
    options.top = n;
  } else if (word == "--per-level") {
    options.per_level = true;
  } else if (IsFindFilterOption(word)) {
    const std::string option = word;
    std::string text;
    ok = in.Value(text);
    if (ok && !ReadFindFilterOption(option, text, args.filter, in.Error())) {
      // The filter reader words the first half of the message, and the refused value is added here
      // in its quoted form.
      in.Error() += ", not \"" + QuotedForMessage(text) + "\"";
      ok = false;
    }
  } else {
    // Nothing has been consumed at this point.
    return OptionRead::kNotAnOption;
  }
  return ok ? OptionRead::kRead : OptionRead::kBad;
}

}  // namespace

// Goes from left to right and stops at the first error. What must be given is checked after the
// loop, so the library file and the options may come in any order, and a bad option is reported
// ahead of a missing one.
std::optional<FindArguments> ParseFindArguments(
    const std::vector<std::string>& words, std::string& error) {
  FindArguments args;
  OptionsGiven given;
  for (ArgumentReader in(words, error); !in.Done(); in.Advance()) {
    const std::string& word = in.Word();
    // Returns at once, before the checks for what must be given, so "find --help" needs no
    // library. A bad option earlier in the list is still an error, and words after it are not
    // looked at.
    if (word == "--help" || word == "-h") {
      args.help = true;
      return args;
    }
    const OptionRead read = ReadOption(in, args, given);
    if (read == OptionRead::kBad) return std::nullopt;
    if (read == OptionRead::kRead) continue;
    // Anything else that starts with a dash is taken for a mistyped option, not a file; a file so
    // named can be given as "./-name". A lone "-" passes as a file name.
    if (word.size() > 1 && word[0] == '-') {
      error = "unknown option " + QuotedForMessage(word) +
              " (see crelix find --help)";
      return std::nullopt;
    }
    if (!args.library.empty()) {
      error = "one library file only: \"" + QuotedForMessage(word) +
              "\" is a second one";
      return std::nullopt;
    }
    args.library = word;
  }
  // An empty word given as the file ends here too.
  if (args.library.empty()) {
    error = "no library file given (see crelix find --help)";
    return std::nullopt;
  }
  if (!given.objective) {
    error = "say what to maximise with --maximize NAME or --weights NAME=W,...";
    return std::nullopt;
  }
  if (!given.max_level) {
    error = "give the highest creature level allowed with --max-level N";
    return std::nullopt;
  }
  return args;
}

// The figure names and the bounds of --points are filled in from the program's own values and
// follow them. The rest, defaults and line breaks included, is fixed text that has to be changed
// by hand along with ReadOption.
std::string FindHelpText() {
  std::string figures;
  for (int f = 0; f < kPetFigureCount; ++f) {
    // The attributes on two lines, the stats on two more.
    const bool new_line = f == 6 || f == kPetAttributeFigureCount || f == 16;
    // The separator comes before a name, so the list has no trailing comma. At a break the comma
    // ends the old line and four spaces indent the new one under "--maximize".
    if (f > 0) figures += new_line ? ",\n    " : ", ";
    figures += PetFigureName(static_cast<PetFigure>(f));
  }
  return "Usage: crelix find LIBRARY.txt (--maximize NAME | --weights "
         "NAME=W,...)\n"
         "                   --max-level N [options]\n"
         "\n"
         "Finds the five templates of a DNA file, one per slot from Physique "
         "to\n"
         "Aggressiveness, that make the best pet under a level cap, and prints "
         "the\n"
         "results as CSV: rank, objective value, level, the five library "
         "indices and\n"
         "names in slot order, and the eleven pet texts of the main window's "
         "pet panel.\n"
         "The file is read as the window's Load reads it; the enabled level "
         "equations\n"
         "and the experimentation points come from the settings file the "
         "window reads.\n"
         "\n"
         "  --maximize NAME        one figure, as the pet panel shows it:\n"
         "    " +
         figures +
         "\n"
         "  --weights NAME=W,...   a weighted sum of figures; W a decimal, "
         "negative\n"
         "                         to prefer a low figure\n"
         "  --max-level N          the highest creature level allowed\n"
         "  --min-level N          the lowest creature level allowed\n"
         "  --equation Old|New1|New2\n"
         "                         the equation the levels are compared by "
         "(default:\n"
         "                         the last one enabled in Options, else Old)\n"
         "  --pet start|experimented|planned\n"
         "                         the pet as it comes, fully experimented, or "
         "after\n"
         "                         the best plan for the experimentation "
         "points\n"
         "                         (default start)\n"
         "  --points N             the experimentation points, " +
         FormatInt(kFewestCommandLinePoints) + " to " +
         FormatInt(kMostExpPoints) +
         ", "
         "instead of\n"
         "                         the settings' ones\n"
         "  --reuse                a template may fill several slots\n"
         "  --allow-unsure-quality keep pets whose quality is above 6\n"
         "  --top K                how many results (default 10)\n"
         "  --per-level            print the best per level instead: level, "
         "best at\n"
         "                         exactly this level, best at or below it, "
         "and the\n"
         "                         combination behind the first figure\n"
         "\n"
         "Only some templates are searched with any of these (all must "
         "hold):\n"
         "  --name TEXT            the name holds TEXT, letter case aside\n"
         "  --planet NAME[,NAME...]\n"
         "                         from one of these planets (? for none "
         "recorded)\n"
         "  --origin wild|mission  of this origin\n"
         "  --quality NAME[,NAME...]\n"
         "                         of one of these qualities: Poor, BAQ, "
         "AQ, AAQ, HQ,\n"
         "                         VHQ, ?\n"
         "  --template-level A-B   a template level from A to B\n"
         "  --stat NAME=A-B        a stat (hardiness ... power) from A to B; "
         "once for\n"
         "                         each stat it bounds\n"
         "  --only I,J-K           these library indices only\n"
         "The results give the indices of the whole library.\n"
         "\n"
         "  --help                 this text\n"
         "\n"
         "Exit status: 0 when the search ran and its results were written, "
         "2 for a\n"
         "bad option, a file that cannot be read or results that could not "
         "be\n"
         "written.\n";
}

// Keeps readable UTF-8 as it is and spells out stray bytes and line-breaking characters. A
// backslash in the input is not doubled, so the result is meant for reading and cannot be turned
// back into the bytes.
std::string QuotedForMessage(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8Char next = DecodeUtf8(bytes);
    if (next.length == 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(bytes.front()), 2);
      // Skips the one bad byte and tries again from the next, so valid text after it survives: C3
      // followed by "A" gives \xc3A.
      bytes.remove_prefix(1);
      continue;
    }
    if (!BreaksALine(next.c)) {
      out += bytes.substr(0, next.length);
    } else if (next.c == '\n') {
      out += "\\n";
    } else if (next.c == '\r') {
      out += "\\r";
    } else if (next.c == '\t') {
      out += "\\t";
    } else if (next.c < 0x80) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned>(next.c), 2);
    } else {
      // Left for U+0080 to U+009F and the two separators U+2028 and U+2029, which fit in four
      // digits.
      out += "\\u";
      AppendHex(out, static_cast<unsigned>(next.c), 4);
    }
    bytes.remove_prefix(next.length);
  }
  return out;
}

// Quotes are added only where a quote, comma or line end calls for them, and quotes inside are
// doubled: Big "Red" becomes "Big ""Red""". A field with plain spaces stays bare.
std::string CsvField(std::string_view utf8) {
  if (utf8.find_first_of("\",\r\n") == std::string_view::npos)
    return std::string(utf8);
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string NameAsUtf8(std::string_view windows1252) {
  std::string out;
  // The cast matters where char is signed: byte E9 would otherwise arrive as a negative number.
  // One input byte is one character but may take up to three bytes in the output.
  for (char c : windows1252)
    AppendUtf8(out, DecodeWindows1252(static_cast<unsigned char>(c)));
  return out;
}

// The templates must be the whole library that the result's indices count in, or names and panel
// texts would belong to other templates. With no results the text is the header row alone.
std::string ResultsCsv(const FinderResult& result,
                       const std::vector<DnaTemplate>& templates, PetChoice pet,
                       const SettingsFlags& flags) {
  std::string csv;
  std::vector<std::string> header = {"rank", "value", "level"};
  AppendCombinationHeader(header);
  for (std::string_view column : kPetColumns) header.emplace_back(column);
  const bool planned = pet == PetChoice::kPlanned;
  // The same flag adds the plan at the end of each row below, so header and rows keep equal
  // lengths.
  if (planned) header.emplace_back("plan");
  AppendRow(csv, header);
  for (std::size_t rank = 0; rank < result.top.size(); ++rank) {
    const FinderEntry& entry = result.top[rank];
    std::vector<std::string> fields = {
        FormatInt(static_cast<std::int64_t>(rank + 1)), ScoreText(entry.score),
        FormatSingle(entry.level)};
    AppendCombination(fields, entry.indices, templates);
    // Worked out anew for each row from the indices and, for a planned pet, its plan order, since
    // the search's entry is read here only for score, level, indices and plan.
    const PetPanelTexts texts = CombinationPanelTexts(
        templates, entry.indices, pet, flags, entry.plan_order);
    for (const std::string& text : texts.attributes) fields.push_back(text);
    if (planned) fields.push_back(PlanOrderText(entry.plan_order));
    AppendRow(csv, fields);
  }
  return csv;
}

// One row per entry of per_level, in the order the result holds them.
std::string PerLevelCsv(const FinderResult& result,
                        const std::vector<DnaTemplate>& templates) {
  std::string csv;
  std::vector<std::string> header = {"level", "best_at_level",
                                     "best_at_or_below"};
  AppendCombinationHeader(header);
  AppendRow(csv, header);
  for (const LevelBest& best : result.per_level) {
    std::vector<std::string> fields = {FormatInt(best.level),
                                       ScoreText(best.exact.score),
                                       ScoreText(best.at_or_below.score)};
    // The slots named are those of the exact-level best; the best at or below the level gives its
    // score alone.
    AppendCombination(fields, best.exact.indices, templates);
    AppendRow(csv, fields);
  }
  return csv;
}

}  // namespace crelix
