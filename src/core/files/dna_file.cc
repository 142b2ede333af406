/*
 * Reads comma-separated template lines into DnaTemplate values with their list-row texts, and
 * writes templates back out as such lines. Reading splits a line into views, then checks the
 * fields in a fixed order, and the first failure becomes the LineStop that the caller sees.
 * DnaLoader adds the rules of a running load: each accepted line goes into the library at the next
 * index, and the first refused one ends the load for good. LoadDnaBytes drives that loader over a
 * complete buffer. Writing builds the shared fields once and then adds planet, origin and quality
 * either as numbers or as names.
 */
#include "core/files/dna_file.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/files/line_splitter.h"
#include "core/files/numbers.h"

namespace crelix {

namespace {

constexpr int kMinFields = 11;   // ten stats and the name
constexpr int kUsedFields = 15;  // anything after the quality is ignored
// Serves both as the longest stat text accepted and as the width its cell is padded to.
constexpr std::size_t kStatCellWidth = 5;

// Field numbers (0-based) of a line.
constexpr int kFieldName = 10;
constexpr int kFieldLevel = 11;
constexpr int kFieldPlanet = 12;
constexpr int kFieldOrigin = 13;
constexpr int kFieldQuality = 14;

// The fields a line holds, up to the last one the loader looks at.
struct Fields {
  // These are views into the line that was split, so a Fields must not outlive that line's text.
  std::array<std::string_view, kUsedFields> text{};
  int count = 0;

  // Tells an absent field from one that is present but empty. At() on an absent field below
  // kUsedFields gives an empty view, so callers that care must ask here first.
  bool Has(int field) const { return field < count; }
  std::string_view At(int field) const {
    return text[static_cast<std::size_t>(field)];
  }
};

// Every comma separates; there is no quoting and nothing is trimmed.
Fields SplitFields(std::string_view line) {
  Fields fields;
  std::size_t start = 0;
  // An empty line still gives one empty field, and a trailing comma gives an empty last field:
  // "a,b," counts as three. The loop ends at kUsedFields, and the last field kept still stops at
  // its own comma, so extra fields do not leak into the quality.
  while (fields.count < kUsedFields) {
    const std::size_t comma = line.find(',', start);
    fields.text[static_cast<std::size_t>(fields.count++)] = line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos
                                               : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Half a unit in the last place above the largest float: a double below
// this converts to a finite float, anything from it up to infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// A quality read from a file, if it fits single precision.
std::optional<float> ToSingle(double value) {
  // Written as a negated "less than" so that NaN is refused along with infinity, which ReadNumber
  // returns for a text such as "1e400".
  if (!(std::fabs(value) < kFloatOverflow)) return std::nullopt;
  // A double just above FLT_MAX but below the limit is pinned to FLT_MAX here, so the cast below
  // gets a value within float's range.
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

// An optional 16-bit field: absent reads as 0.
std::optional<std::int16_t> ReadOptionalInt16(const Fields& fields, int field) {
  // A field that is present but empty also gives 0, by way of ReadNumber. An empty optional
  // therefore always means a number out of range, not a missing one.
  if (!fields.Has(field)) return std::int16_t{0};
  return ReadInt16(fields.At(field));
}

// Everything after the field count and the library-full check, in the order
// the loader has always checked: stats, name, stat cells, level, planet,
// origin, quality.
ParsedLine ParseFields(const Fields& fields, int index) {
  ParsedLine parsed;
  // Returns a copy of what has been filled in so far, with the reason set. The template and cells
  // of a stopped line may be half filled.
  auto stop = [&parsed](LineStop reason) {
    parsed.stop = reason;
    return parsed;
  };
  DnaTemplate& tmpl = parsed.tmpl;
  ListCells& cells = parsed.cells;

  // All stats are range-checked before any stat's width is. With "000012" as the first stat and
  // "40000" as the last, the line stops with kOutOfRange, not kStatTextTooLong.
  for (int stat = 0; stat < kStatCount; ++stat) {
    const std::optional<std::int16_t> value = ReadInt16(fields.At(stat));
    if (!value) return stop(LineStop::kOutOfRange);
    tmpl.stats[static_cast<std::size_t>(stat)] = *value;
  }
  tmpl.name = fields.At(kFieldName);
  // Just a field of no characters gets the index as its name; a single blank is kept as the name,
  // since nothing is trimmed.
  if (tmpl.name.empty()) tmpl.name = FormatInt(index);

  cells[kColIndex] = FormatInt(index);
  cells[kColName] = tmpl.name;
  for (int stat = 0; stat < kStatCount; ++stat) {
    const std::string_view text = fields.At(stat);
    // The cell shows the text as written while the template keeps the rounded value: "1.5" is
    // shown as "  1.5" but stored as 2. The width test is on the text too, so "-10000" passes the
    // range check and is still refused here for its six characters.
    if (text.size() > kStatCellWidth) return stop(LineStop::kStatTextTooLong);
    cells[static_cast<std::size_t>(kColFirstStat + stat)] =
        PadLeft(text, kStatCellWidth);
  }

  const std::optional<std::int16_t> level =
      ReadOptionalInt16(fields, kFieldLevel);
  if (!level) return stop(LineStop::kOutOfRange);
  tmpl.level = *level;
  cells[kColLevel] = "   " + FormatInt(tmpl.level);

  const std::optional<std::int16_t> planet =
      ReadOptionalInt16(fields, kFieldPlanet);
  if (!planet) return stop(LineStop::kOutOfRange);
  // Must come before the table lookup below, which has no bounds check of its own. A word in this
  // field reads as 0 and so passes as the first planet.
  if (*planet < 0 || *planet >= static_cast<int>(kPlanetNames.size())) {
    return stop(LineStop::kPlanetOutsideTable);
  }
  tmpl.planet = *planet;
  cells[kColPlanet] = kPlanetNames[static_cast<std::size_t>(tmpl.planet)];

  const std::optional<std::int16_t> origin =
      ReadOptionalInt16(fields, kFieldOrigin);
  if (!origin) return stop(LineStop::kOutOfRange);
  if (*origin < 0 || *origin >= static_cast<int>(kOriginNames.size())) {
    return stop(LineStop::kOriginOutsideTable);
  }
  tmpl.origin = *origin;
  cells[kColOrigin] = kOriginNames[static_cast<std::size_t>(tmpl.origin)];

  const std::optional<float> quality =
      fields.Has(kFieldQuality) ? ToSingle(ReadNumber(fields.At(kFieldQuality)))
                                : 0.0f;
  if (!quality) return stop(LineStop::kOutOfRange);
  const std::optional<int> grade = QualityIndex(*quality);
  // The grade is only used to pick a name from the table; the template keeps the quality
  // unrounded.
  if (!grade || *grade < 0 ||
      *grade >= static_cast<int>(kQualityNames.size())) {
    return stop(LineStop::kQualityOutsideTable);
  }
  tmpl.quality = *quality;
  cells[kColQuality] = kQualityNames[static_cast<std::size_t>(*grade)];

  return parsed;
}

void AppendField(std::string& line, std::string_view field) {
  line += ',';
  line += field;
}

// The fields both formats share: ten stats, name and level.
std::string CommonFields(const DnaTemplate& tmpl) {
  // Yields the first twelve fields in the order the loader expects, without a line end. The
  // callers append planet, origin, quality and CR LF, in that order.
  std::string line = FormatInt(tmpl.stats[0]);
  for (int stat = 1; stat < kStatCount; ++stat) {
    AppendField(line, FormatInt(tmpl.stats[static_cast<std::size_t>(stat)]));
  }
  AppendField(line, tmpl.name);
  AppendField(line, FormatInt(tmpl.level));
  return line;
}

}  // namespace

std::string LineStopText(LineStop stop) {
  switch (stop) {
    case LineStop::kNone:
      break;
    case LineStop::kTooFewFields:
      return "fewer than eleven fields";
    case LineStop::kStatTextTooLong:
      return "a stat field longer than five characters";
    case LineStop::kOutOfRange:
      return "a number too large for its field";
    case LineStop::kPlanetOutsideTable:
      return "a planet outside 0 to 11";
    case LineStop::kOriginOutsideTable:
      return "an origin other than 0 or 1";
    case LineStop::kQualityOutsideTable:
      return "a quality outside the table";
    case LineStop::kLibraryFull:
      return "the library is full (" + FormatInt(TemplateLibrary::kCapacity) +
             " templates)";
  }
  return {};
}

// Touches no library and does not check capacity. The index ends up in the index cell and, for an
// empty name, in the name.
ParsedLine ParseDnaLine(std::string_view line, int index) {
  const Fields fields = SplitFields(line);
  if (fields.count < kMinFields) {
    ParsedLine parsed;
    parsed.stop = LineStop::kTooFewFields;
    return parsed;
  }
  return ParseFields(fields, index);
}

namespace {

// A field a load reads as a number written in it, not as the 0 of a word:
// a sign, a decimal point or a digit comes first once blanks are dropped.
bool HoldsNumber(std::string_view field) {
  // Skips the same blanks in the same places as ReadNumber, so "- .5" counts as a number. Just the
  // first digit is looked for: "5 Mars" passes, while "Mars", "-" and an empty field do not.
  std::size_t at = field.find_first_not_of(" \t\n");
  if (at != std::string_view::npos && (field[at] == '+' || field[at] == '-')) {
    at = field.find_first_not_of(" \t\n", at + 1);
  }
  if (at != std::string_view::npos && field[at] == '.') {
    at = field.find_first_not_of(" \t\n", at + 1);
  }
  return at != std::string_view::npos && field[at] >= '0' && field[at] <= '9';
}

}  // namespace

bool IsLibraryLine(std::string_view line) {
  // Any index would do here, as only the stop is looked at.
  if (ParseDnaLine(line, 1).stop != LineStop::kNone) return false;
  const Fields fields = SplitFields(line);
  for (const int field : {kFieldPlanet, kFieldOrigin, kFieldQuality}) {
    // An absent field is accepted, but a present empty one is not, so a line ending in a comma
    // right after the level is refused.
    if (fields.Has(field) && !HoldsNumber(fields.At(field))) return false;
  }
  return true;
}

DnaLoader::DnaLoader(TemplateLibrary& library, bool replace)
    : library_(library) {
  // Happens before any line is read, so a replacing load that stops at its first line does not
  // bring the old templates back.
  if (replace) library_.Reset();
}

LineStop DnaLoader::AddLine(std::string_view line, ListCells* cells) {
  if (stop_ != LineStop::kNone) return stop_;
  const int index = library_.TemplateCount() + 1;
  const Fields fields = SplitFields(line);
  // Checked before the capacity, so a short line reports kTooFewFields even when the library is
  // full. The capacity check has to sit between this one and the field checks, which is why the
  // steps of ParseDnaLine are repeated here.
  if (fields.count < kMinFields) return stop_ = LineStop::kTooFewFields;
  if (index > TemplateLibrary::kCapacity) return stop_ = LineStop::kLibraryFull;
  ParsedLine parsed = ParseFields(fields, index);
  if (parsed.stop != LineStop::kNone) return stop_ = parsed.stop;
  // Reached only when every field has passed, which keeps a refused line from changing the library
  // or the caller's cells.
  library_.Append(parsed.tmpl);
  if (cells != nullptr) *cells = std::move(parsed.cells);
  return LineStop::kNone;
}

LoadResult LoadDnaBytes(TemplateLibrary& library, std::string_view bytes,
                        bool replace) {
  LoadResult result;
  DnaLoader loader(library, replace);
  LineSplitter splitter;
  splitter.Feed(bytes);
  // Finish() comes before the first NextLine(), because the splitter can tell whether LF alone
  // ends the lines only once the input is complete.
  splitter.Finish();
  std::string line;
  while (splitter.NextLine(line)) {
    ListCells cells;
    result.stop = loader.AddLine(line, &cells);
    // Rows and templates from before the stop are kept; a stop does not undo them.
    if (result.stop != LineStop::kNone) break;
    result.rows.push_back(std::move(cells));
  }
  return result;
}

std::string FormatDnaLine(const DnaTemplate& tmpl) {
  std::string line = CommonFields(tmpl);
  AppendField(line, FormatInt(tmpl.planet));
  AppendField(line, FormatInt(tmpl.origin));
  AppendField(line, FormatSingleExact(tmpl.quality));
  line += "\r\n";
  return line;
}

std::string FormatDnaLineWithData(const DnaTemplate& tmpl) {
  std::string line = CommonFields(tmpl);
  AppendField(line, PlanetName(tmpl.planet));
  AppendField(line, OriginName(tmpl.origin));
  const std::optional<int> grade = QualityIndex(tmpl.quality);
  // A quality without a grade still writes its comma, so the line keeps its fifteen fields.
  AppendField(line, grade ? QualityName(*grade) : std::string_view());
  line += "\r\n";
  return line;
}

std::string FormatDnaFile(const TemplateLibrary& library, SaveFormat format,
                          const std::vector<int>& order) {
  auto format_line =
      format == SaveFormat::kWithData ? FormatDnaLineWithData : FormatDnaLine;
  std::string file;
  // An empty order means the whole library, not an empty file.
  if (order.empty()) {
    for (int index = 1; index <= library.TemplateCount(); ++index) {
      file += format_line(library.At(index));
    }
    return file;
  }
  for (int index : order) {
    // Duplicates are not filtered: with five templates, the order 3, 99, 3 writes template 3 twice
    // and skips 99.
    if (index < 1 || index > library.TemplateCount()) continue;
    file += format_line(library.At(index));
  }
  return file;
}

}  // namespace crelix
