#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/template_library.h"
#include "core/engine/template_filter.h"

namespace crelix {

// The options of `crelix find` that narrow the templates searched: the
// window's filter (--name, --planet, --origin, --quality, --template-level,
// --stat) and a list of library indices (--only).
struct FindFilter {
  TemplateFilter filter;
  // --only: the library indices given, rising, each once.
  std::optional<std::vector<int>> only;

  // Whether every template is searched.
  bool IsEmpty() const { return filter.IsEmpty() && !only; }
};

// Whether `option` is one of the options above; each takes a value.
bool IsFindFilterOption(std::string_view option);

// Reads the value of one such option into `out`; given again, an option
// replaces what it gave before (--stat: for its stat). False for a bad
// value, with what the option takes in `error` ("--origin takes wild or
// mission"), for the caller to follow with the value it was given.
bool ReadFindFilterOption(std::string_view option, std::string_view value,
                          FindFilter& out, std::string& error);

// Empty when every --only index lies in the library, else the reason.
std::string OnlyOutsideLibrary(const FindFilter& find_filter, int count);

// The library indices searched: those that pass the filter and, with
// --only, are among its indices; rising.
std::vector<int> SearchedIndices(const FindFilter& find_filter,
                                 const TemplateLibrary& library);

}  // namespace crelix
