#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "core/engine/search/problem.h"

namespace crelix::search {

// The candidates for each slot at a node, as template indices; only the
// unassigned slots' lists are read.
using CandidateLists = std::array<std::vector<int>, kSlotCount>;

// A slot's candidates' terms and squares stat by stat, what the dot products
// of the level passes and the multipliers read: each stat's column holds
// every candidate's value in the order of the slot's list, so that a dot
// product over the candidates runs down contiguous columns. The squares are
// gathered for the pets whose start values the multipliers bound by them.
// Each column is padded with zeros to a whole number of the dot products'
// blocks of candidates.
inline constexpr std::size_t kDotBlock = 8;
constexpr std::size_t PaddedCount(std::size_t count) {
  return (count + kDotBlock - 1) / kDotBlock * kDotBlock;
}

struct SlotTerms {
  std::size_t count = 0;
  std::size_t stride = 0;      // PaddedCount(count)
  std::vector<double> term;    // term[s * stride + k]
  std::vector<double> square;  // likewise

  const double* Term(std::size_t s) const { return term.data() + s * stride; }
  const double* Square(std::size_t s) const {
    return square.data() + s * stride;
  }
};
using CandidateTerms = std::array<SlotTerms, kSlotCount>;

// The position of the first of `count` values equal to `value` (the first
// of the most or the least, as a scan that keeps the first would find it),
// or 0 for none.
inline std::size_t FirstAt(const double* values, std::size_t count,
                           double value) {
  for (std::size_t k = 0; k < count; ++k) {
    if (values[k] == value) return k;
  }
  return 0;
}

// Gathers the terms (and, but for a fully experimented pet, the squares) of
// the candidates `list` of `slot`.
void GatherTerms(const Problem& p, int slot, const std::vector<int>& list,
                 SlotTerms& out);
// Those of every unassigned slot of a node with `depth` slots assigned.
void GatherTerms(const Problem& p, int depth, const CandidateLists& lists,
                 CandidateTerms& out);

// A dot product over a slot's candidates: out[k] = sum over i, in order, of
// coefficient[i] times column[i][k], added up from 0 in the same order as
// one candidate's dot product over its stats would be, so that the layout
// changes no bit of it. A coefficient of 0 adds nothing and is left out.
class SlotDot {
 public:
  void Clear() { size_ = 0; }
  void Add(double coefficient, const double* column) {
    if (coefficient == 0.0) return;
    coefficient_[size_] = coefficient;
    column_[size_] = column;
    ++size_;
  }
  // The stats' coefficients on the columns of their terms (or squares).
  void AddTerms(const std::array<double, kStatCount>& coefficient,
                const SlotTerms& candidates) {
    for (std::size_t s = 0; s < kStatCount; ++s) {
      Add(coefficient[s], candidates.Term(s));
    }
  }
  void AddSquares(const std::array<double, kStatCount>& coefficient,
                  const SlotTerms& candidates) {
    for (std::size_t s = 0; s < kStatCount; ++s) {
      Add(coefficient[s], candidates.Square(s));
    }
  }
  // out[k] for the first `count` candidates, and the most and the least of
  // them (-infinity and infinity for none). Reads the columns and writes
  // `out` up to PaddedCount(count).
  struct Reach {
    double most;
    double least;
  };
  Reach Run(std::size_t count, double* out) const;

  // The vector registers a run can take: two doubles wide, which every
  // 64-bit machine has, four (AVX2) or eight (AVX-512). Run takes the widest
  // the machine has; each gives the same bits.
  enum class Registers { kNarrow, kWide, kWidest };
  static bool Has(Registers registers);
  // Run on the given registers, which the machine has.
  Reach RunOn(Registers registers, std::size_t count, double* out) const;

 private:
  std::size_t size_ = 0;
  std::array<double, 2 * kStatCount> coefficient_{};
  std::array<const double*, 2 * kStatCount> column_{};
};

}  // namespace crelix::search
