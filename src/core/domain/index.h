#pragma once

#include <cstddef>

namespace crelix {

// A position held as an int (a slot, a stat, a category, a box, a row) as the
// index of a standard container. Positions are never negative where they
// index; the cast is what the containers' size_t asks for.
constexpr std::size_t AsIndex(int position) {
  return static_cast<std::size_t>(position);
}

}  // namespace crelix
