#pragma once

#include <atomic>
#include <vector>

#include "core/domain/dna_template.h"
#include "core/engine/finder.h"

namespace crelix {

// The best-pet search over some templates of a library only: those the
// filter shows, or those the command line names. The results hold library
// indices, as an unfiltered search's do.

// Searches the templates at the library indices `shown` (1 to
// templates.size(); others are left out, repeats count once) of
// `templates` (element i is library index i + 1). The result equals that of
// FindBestPets on the library made of just those templates in library
// order, with its indices turned back into the library's; a refusal says
// how many templates were searched.
FinderResult FindBestPetsAmong(const std::vector<DnaTemplate>& templates,
                               std::vector<int> shown,
                               const FinderOptions& options,
                               const std::atomic<bool>* cancel = nullptr,
                               const FinderProgress& progress = {});

}  // namespace crelix
