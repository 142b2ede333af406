#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/dna_template.h"
#include "core/domain/reference_tables.h"
#include "core/domain/template_library.h"

namespace crelix {

// DNA text files: one template per line, fields separated by commas. Names
// are Windows-1252 bytes and pass through unchanged; the windows convert.

// Why a load stopped at a line. A stopped line adds nothing to the library,
// and no line after it is read.
enum class LineStop {
  kNone,                 // the line is a template
  kTooFewFields,         // fewer than eleven fields, an empty line too
  kStatTextTooLong,      // a stat field of more than five characters
  kOutOfRange,           // a number too big for its field
  kPlanetOutsideTable,   // planet not 0 to 11
  kOriginOutsideTable,   // origin not 0 or 1
  kQualityOutsideTable,  // rounded quality not 0 to 7
  kLibraryFull,          // the library already holds 500 templates
};

// What stopped a load, as the status line tells it: "fewer than eleven
// fields". Empty for kNone.
std::string LineStopText(LineStop stop);

// The texts of one template-list row, by column (kColIndex ... kColQuality).
using ListCells = std::array<std::string, kListColumnCount>;

// One file line read as the template at library index `index`. `tmpl` and
// `cells` are complete only when `stop` is kNone.
struct ParsedLine {
  LineStop stop = LineStop::kNone;
  DnaTemplate tmpl;
  ListCells cells;
};
ParsedLine ParseDnaLine(std::string_view line, int index);

// The library side of a load: feeds lines one at a time into the library.
// Once a line has stopped the load, every later line is refused with the
// same reason, so a caller cannot read past the stop by mistake.
class DnaLoader {
 public:
  // A replacing load empties the library first; otherwise lines append.
  DnaLoader(TemplateLibrary& library, bool replace);

  // Reads `line` as the template at TemplateCount() + 1. On kNone the
  // template is appended and, if `cells` is given, its row texts are stored
  // there; on any stop the library and *cells are left as they were.
  LineStop AddLine(std::string_view line, ListCells* cells);

  // kNone while the load goes on, else the reason it stopped.
  LineStop Stop() const { return stop_; }

 private:
  TemplateLibrary& library_;
  LineStop stop_ = LineStop::kNone;
};

struct LoadResult {
  LineStop stop = LineStop::kNone;  // kNone when every line was a template
  std::vector<ListCells> rows;      // one per template added, in file order
};

// A whole file already in memory, read up to its first stop.
LoadResult LoadDnaBytes(TemplateLibrary& library, std::string_view bytes,
                        bool replace);

// A template as one file line ending in CR LF: ten stats, name, level, planet,
// origin and quality, all numbers. The quality is written so that it reads
// back to the same value.
std::string FormatDnaLine(const DnaTemplate& tmpl);

// As FormatDnaLine, but planet, origin and quality as their names, for
// reading by people. A value outside its table gives an empty field.
std::string FormatDnaLineWithData(const DnaTemplate& tmpl);

enum class SaveFormat { kNormal, kWithData };

// Whether `line`, a file's first line, is a library line as Save writes it:
// a template line whose planet, origin and quality, where it has them, are
// numbers. A line of Save With Data, whose last three fields are words, is
// not: such a file loads back without its planets, origins and qualities.
bool IsLibraryLine(std::string_view line);

// The lines of library indices 1 to TemplateCount(), or of the indices in
// `order` (the list's display order) when it is given; indices outside 1 to
// TemplateCount() are left out.
std::string FormatDnaFile(const TemplateLibrary& library, SaveFormat format,
                          const std::vector<int>& order = {});

}  // namespace crelix
