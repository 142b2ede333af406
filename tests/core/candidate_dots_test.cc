// The search's dot products over a slot's candidates, column by column and
// several candidates at a time, against one candidate's dot product over its
// stats. They must agree to the last bit: the search's cuts compare these
// sums with a threshold, and the same library must be searched the same way
// whatever the layout or the machine's registers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/engine/finder.h"
#include "core/engine/search/candidates.h"
#include "core/engine/search/multiplier.h"
#include "core/engine/search/problem.h"
#include "engine_fixtures.h"

namespace crelix::search {
namespace {

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Coefficients of one sign or of both, some of them 0 (left out of the sums).
enum class Signs { kBoth, kPositive, kNegative };

double Coefficient(testing::Generator& gen, Signs signs) {
  if (gen.OneIn(4)) return 0.0;
  const double magnitude = gen.Int(1, 1000000) / 1000.0;
  switch (signs) {
    case Signs::kPositive:
      return magnitude;
    case Signs::kNegative:
      return -magnitude;
    case Signs::kBoth:
      break;
  }
  return gen.OneIn(2) ? magnitude : -magnitude;
}

TEST(SlotDots, EqualEachCandidatesOwnDotProductToTheLastBit) {
  testing::Generator gen(2612);
  // Stats of 1 and more: every term and square above 0, so that a sum of
  // negative coefficients is below 0 for every candidate, and one of
  // positive coefficients above, and the columns' zero padding would show
  // as the most (or the least) if it were taken in.
  std::vector<DnaTemplate> templates =
      gen.Library(testing::LibraryShape::kRealistic, 40);
  for (DnaTemplate& t : templates) {
    for (auto& stat : t.stats) stat = std::max<std::int16_t>(stat, 1);
  }
  Problem p;
  BuildProblem(templates, FinderOptions{}, p);
  ASSERT_FALSE(p.held);
  SlotDot dot;
  for (int round = 0; round < 300; ++round) {
    const Signs signs = gen.Pick(
        std::array<Signs, 3>{Signs::kBoth, Signs::kPositive, Signs::kNegative});
    Multiplier m;
    for (std::size_t s = 0; s < kStatCount; ++s) {
      m.gamma[s] = Coefficient(gen, signs);
      m.zeta[s] = Coefficient(gen, signs);
    }
    m.squares = !gen.OneIn(3);
    const int slot = gen.Int(0, kSlotCount - 1);
    // Or coefficients of each slot's own, as the planned search takes them
    // with two slots left or more: the slot's own must be the ones taken.
    m.per_slot = gen.OneIn(3);
    if (m.per_slot) {
      for (auto& of_slot : m.slot_gamma) {
        for (double& c : of_slot) c = Coefficient(gen, signs);
      }
      for (auto& of_slot : m.slot_zeta) {
        for (double& c : of_slot) c = Coefficient(gen, signs);
      }
    }
    // Every count from none up to past several whole blocks, the list in
    // any order, a template more than once.
    std::vector<int> list(AsIndex(round % 41));
    for (int& t : list) t = gen.Int(0, p.n - 1);
    SlotTerms candidates;
    GatherTerms(p, slot, list, candidates);
    std::vector<double> out(candidates.stride);
    // Every kind of registers the machine has, and the widest, which the
    // search takes, as SlotDots runs it.
    const auto registers = static_cast<SlotDot::Registers>(round % 3);
    if (!SlotDot::Has(registers)) continue;
    double most = SlotDots(m, slot, candidates, dot, out.data());
    if (round % 4 != 0) {
      most = dot.RunOn(registers, list.size(), out.data()).most;
    }

    const std::string where =
        "round " + std::to_string(round) + ", " + std::to_string(list.size()) +
        " candidates, registers " + std::to_string(round % 3) +
        (m.per_slot ? ", each slot's own" : "");
    double want_most = -std::numeric_limits<double>::infinity();
    std::size_t first_most = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const double want = TemplateDot(p, m, slot, list[k]);
      ASSERT_TRUE(SameBits(out[k], want))
          << where << ": candidate " << k << " " << out[k] << " != " << want;
      if (want > want_most) {
        want_most = want;
        first_most = k;
      }
    }
    ASSERT_TRUE(SameBits(most, want_most))
        << where << ": most " << most << " != " << want_most;
    if (!list.empty()) {
      EXPECT_EQ(FirstAt(out.data(), list.size(), most), first_most) << where;
    }
  }
}

// The least, as the level pass takes it for the completion of the lowest
// level, and the first candidate that adds it.
TEST(SlotDots, TheLeastAndWhereItFirstComes) {
  testing::Generator gen(2613);
  std::vector<DnaTemplate> templates =
      gen.Library(testing::LibraryShape::kRealistic, 30);
  for (DnaTemplate& t : templates) {
    for (auto& stat : t.stats) stat = std::max<std::int16_t>(stat, 1);
  }
  Problem p;
  BuildProblem(templates, FinderOptions{}, p);
  for (int round = 0; round < 200; ++round) {
    std::array<double, kStatCount> coefficient{};
    const Signs signs = round % 2 == 0 ? Signs::kPositive : Signs::kBoth;
    for (double& c : coefficient) c = Coefficient(gen, signs);
    const int slot = gen.Int(0, kSlotCount - 1);
    std::vector<int> list(AsIndex(1 + round % 37));
    // Few templates: the least comes more than once.
    for (int& t : list) t = gen.Int(0, 4);
    SlotTerms candidates;
    GatherTerms(p, slot, list, candidates);
    SlotDot dot;
    dot.AddTerms(coefficient, candidates);
    std::vector<double> out(candidates.stride);
    const auto registers = static_cast<SlotDot::Registers>(round % 3);
    if (!SlotDot::Has(registers)) continue;
    const double least = dot.RunOn(registers, list.size(), out.data()).least;
    double want_least = std::numeric_limits<double>::infinity();
    std::size_t first_least = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
      double want = 0.0;
      const double* term = p.Term(slot, list[k]);
      for (std::size_t s = 0; s < kStatCount; ++s) {
        want += coefficient[s] * term[s];
      }
      ASSERT_TRUE(SameBits(out[k], want))
          << "round " << round << ", registers " << round % 3;
      if (want < want_least) {
        want_least = want;
        first_least = k;
      }
    }
    ASSERT_TRUE(SameBits(least, want_least))
        << "round " << round << ": least " << least << " != " << want_least;
    EXPECT_EQ(FirstAt(out.data(), list.size(), least), first_least)
        << "round " << round;
  }
}

}  // namespace
}  // namespace crelix::search
