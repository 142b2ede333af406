#include "core/engine/search/candidates.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

namespace crelix::search {

namespace {

// Doubles added, multiplied and compared lane by lane, each lane exactly as a
// double alone: two in one register on every 64-bit machine, four or eight
// where the machine has the wider registers.
using Pack2 = double __attribute__((vector_size(2 * sizeof(double))));
using Pack4 = double __attribute__((vector_size(4 * sizeof(double))));
using Pack8 = double __attribute__((vector_size(8 * sizeof(double))));

// The sums of kPacks packs of candidates from k on, held in registers while
// the columns go by, stored at out + k; the packs wholly within the first
// `count` candidates go into the most and the least.
template <typename Pack, std::size_t kPacks>
[[gnu::always_inline]] inline void RunPacks(const double* coefficient,
                                            const double* const* column,
                                            std::size_t size, std::size_t k,
                                            std::size_t count, double* out,
                                            Pack& most, Pack& least) {
  constexpr std::size_t kLanes = sizeof(Pack) / sizeof(double);
  Pack sum[kPacks] = {};
  for (std::size_t i = 0; i < size; ++i) {
    const double w = coefficient[i];
    for (std::size_t q = 0; q < kPacks; ++q) {
      Pack v;
      std::memcpy(&v, column[i] + k + q * kLanes, sizeof v);
      sum[q] += w * v;
    }
  }
  for (std::size_t q = 0; q < kPacks; ++q) {
    std::memcpy(out + k + q * kLanes, &sum[q], sizeof sum[q]);
    if (k + (q + 1) * kLanes <= count) {
      most = sum[q] > most ? sum[q] : most;
      least = sum[q] < least ? sum[q] : least;
    }
  }
}

// out[k] = sum over i of coefficient[i] * column[i][k]: eight packs at a
// time (enough independent sums to keep the adder busy), then one at a
// time. Inlined into each caller, so that it takes the caller's
// instructions.
template <typename Pack>
[[gnu::always_inline]] inline SlotDot::Reach RunPacked(
    const double* coefficient, const double* const* column, std::size_t size,
    std::size_t count, double* out) {
  constexpr std::size_t kLanes = sizeof(Pack) / sizeof(double);
  static_assert(kDotBlock % kLanes == 0);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  Pack most{};
  Pack least{};
  for (std::size_t j = 0; j < kLanes; ++j) {
    most[j] = -kInfinity;
    least[j] = kInfinity;
  }
  const std::size_t padded = PaddedCount(count);
  std::size_t k = 0;
  for (; k + 8 * kLanes <= padded; k += 8 * kLanes) {
    RunPacks<Pack, 8>(coefficient, column, size, k, count, out, most, least);
  }
  for (; k < padded; k += kLanes) {
    RunPacks<Pack, 1>(coefficient, column, size, k, count, out, most, least);
  }
  SlotDot::Reach reach{-kInfinity, kInfinity};
  for (std::size_t j = 0; j < kLanes; ++j) {
    reach.most = std::max(reach.most, most[j]);
    reach.least = std::min(reach.least, least[j]);
  }
  // The candidates of the last pack, which may hold padding.
  for (k = count / kLanes * kLanes; k < count; ++k) {
    reach.most = std::max(reach.most, out[k]);
    reach.least = std::min(reach.least, out[k]);
  }
  return reach;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define CRELIX_WIDE_DOTS 1
__attribute__((target("avx2"))) SlotDot::Reach RunWide(
    const double* coefficient, const double* const* column, std::size_t size,
    std::size_t count, double* out) {
  return RunPacked<Pack4>(coefficient, column, size, count, out);
}

__attribute__((target("avx512f"))) SlotDot::Reach RunWidest(
    const double* coefficient, const double* const* column, std::size_t size,
    std::size_t count, double* out) {
  return RunPacked<Pack8>(coefficient, column, size, count, out);
}
#endif

}  // namespace

bool SlotDot::Has(Registers registers) {
#ifdef CRELIX_WIDE_DOTS
  static const std::array<bool, 3> has = [] {
    __builtin_cpu_init();
    return std::array<bool, 3>{true, __builtin_cpu_supports("avx2") != 0,
                               __builtin_cpu_supports("avx512f") != 0};
  }();
  return has[static_cast<std::size_t>(registers)];
#else
  return registers == Registers::kNarrow;
#endif
}

SlotDot::Reach SlotDot::Run(std::size_t count, double* out) const {
  static const Registers widest = Has(Registers::kWidest) ? Registers::kWidest
                                  : Has(Registers::kWide) ? Registers::kWide
                                                          : Registers::kNarrow;
  return RunOn(widest, count, out);
}

SlotDot::Reach SlotDot::RunOn(Registers registers, std::size_t count,
                              double* out) const {
  switch (registers) {
#ifdef CRELIX_WIDE_DOTS
    case Registers::kWidest:
      return RunWidest(coefficient_.data(), column_.data(), size_, count, out);
    case Registers::kWide:
      return RunWide(coefficient_.data(), column_.data(), size_, count, out);
#else
    case Registers::kWidest:
    case Registers::kWide:
#endif
    case Registers::kNarrow:
      break;
  }
  return RunPacked<Pack2>(coefficient_.data(), column_.data(), size_, count,
                          out);
}

namespace {

// Gathers what `of` gives each candidate into columns of `stride`, each
// padded with zeros.
template <typename Of>
void GatherColumns(const std::vector<int>& list, std::size_t stride, Of of,
                   std::vector<double>& out) {
  const std::size_t count = list.size();
  out.resize(stride * kStatCount);
  for (std::size_t k = 0; k < count; ++k) {
    const double* values = of(list[k]);
    for (std::size_t s = 0; s < kStatCount; ++s) {
      out[s * stride + k] = values[s];
    }
  }
  for (std::size_t s = 0; s < kStatCount; ++s) {
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(s * stride + count),
              out.begin() + static_cast<std::ptrdiff_t>((s + 1) * stride), 0.0);
  }
}

}  // namespace

void GatherTerms(const Problem& p, int slot, const std::vector<int>& list,
                 SlotTerms& out) {
  out.count = list.size();
  out.stride = PaddedCount(out.count);
  GatherColumns(
      list, out.stride, [&](int t) { return p.Term(slot, t); }, out.term);
  if (p.held) return;
  GatherColumns(
      list, out.stride, [&](int t) { return p.Square(slot, t); }, out.square);
}

void GatherTerms(const Problem& p, int depth, const CandidateLists& lists,
                 CandidateTerms& out) {
  for (int slot = depth; slot < kSlotCount; ++slot) {
    GatherTerms(p, slot, lists[AsIndex(slot)], out[AsIndex(slot)]);
  }
}

}  // namespace crelix::search
