#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/dna_template.h"
#include "core/engine/find_filter_options.h"
#include "core/engine/finder.h"

namespace crelix {

// `crelix find LIBRARY.txt [options]`: the best-pet search from the command
// line, its results as CSV on standard output.

struct FindArguments {
  bool help = false;
  std::string library;  // the DNA file, as the file system's bytes
  FinderOptions options;
  // Whether --equation was given; otherwise the settings' default applies.
  bool equation_given = false;
  // --points: the experimentation budget instead of the settings' one.
  std::optional<int> points;
  // The templates searched, when not all of them.
  FindFilter filter;
};

// Reads the words after "find". nullopt, with a one-line reason in `error`,
// for an unknown option, a missing or bad value, or no library file; the
// words it echoes are quoted with QuotedForMessage.
std::optional<FindArguments> ParseFindArguments(
    const std::vector<std::string>& words, std::string& error);

// Text from the user (an option's value, a file name) made fit for a message
// of one line on a terminal: control characters, line and paragraph
// separators and bytes that are not UTF-8 become escapes ("\n", "\r", "\t",
// "\x01", "\xe9", "\u0085"); all else stays as it is.
std::string QuotedForMessage(std::string_view bytes);

// What `crelix find --help` prints.
std::string FindHelpText();

// One CSV field: UTF-8, quoted where it holds a quote, a comma or a line
// break, with its quotes doubled.
std::string CsvField(std::string_view utf8);

// A template name (Windows-1252 bytes) as UTF-8.
std::string NameAsUtf8(std::string_view windows1252);

// The ranked results: a header, then rank, objective value, level, the five
// library indices and names in slot order, and the eleven pet texts; for the
// planned pet also the plan, the categories in the order to run them. Each
// line ends in LF.
std::string ResultsCsv(const FinderResult& result,
                       const std::vector<DnaTemplate>& templates, PetChoice pet,
                       const SettingsFlags& flags);

// The per-level table: a header, then level, the best at exactly this level,
// the best at or below it, and the five library indices and names of the
// combination behind the first figure; only the levels some combination
// reaches.
std::string PerLevelCsv(const FinderResult& result,
                        const std::vector<DnaTemplate>& templates);

}  // namespace crelix
