#include "core/engine/search/run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "core/engine/search/box.h"
#include "core/engine/search/candidates.h"
#include "core/engine/search/enumeration.h"
#include "core/engine/search/multiplier.h"
#include "core/engine/search/stat_lines.h"
#include "core/engine/search/thread_pool.h"

namespace crelix::search {

namespace {

// How often the search reports its progress while its workers run, and the
// search of the levels while its searches run.
constexpr std::chrono::milliseconds kProgressInterval{50};
constexpr std::chrono::milliseconds kLevelProgressInterval{10};
// The nodes of each level's probe before the searches of the levels.
constexpr std::uint64_t kProbeNodes = 600;

void MergeSeen(const LevelBests& from, LevelBests& into);

// A short search of each level on its own, from the bests in `seen`, all
// started before any is merged: a good start for every level before the
// levels' searches, which spend less on finding and more on proving. Gives
// the nodes visited.
std::uint64_t ProbeLevels(const Problem& p, const std::vector<int>& ranks,
                          int thread_count, const std::atomic<bool>* cancel,
                          LevelBests& seen);

void MergeSeen(const LevelBests& from, LevelBests& into) {
  for (const auto& [rank, entry] : from) KeepBest(into, rank, entry);
}

// Every template in every slot.
CandidateLists AllTemplates(const Problem& p) {
  CandidateLists lists;
  for (std::vector<int>& list : lists) {
    list.resize(AsIndex(p.n));
    for (int t = 0; t < p.n; ++t) list[AsIndex(t)] = t;
  }
  return lists;
}

// The multipliers of a wide scan at the root, nu = 0 and
// +-multiplier_scale * 2^(k/2) for k from -60 to 12, each with every slot's
// best template over the whole library; the one that bounds the whole
// search best goes to `root_nu`.
std::vector<Multiplier> ScanRoot(const Problem& p, const Window& window,
                                 const NodeBound& root,
                                 const std::atomic<bool>* cancel,
                                 double& root_nu) {
  const StatLines lines = StatLinesOf(p, root.blend_low, root.blend_high);
  const std::array<double, kStatCount> zero{};
  CandidateTerms all;
  GatherTerms(p, 0, AllTemplates(p), all);
  std::vector<double> dots;
  SlotDot dot;
  std::vector<Multiplier> scanned;
  double best = std::numeric_limits<double>::infinity();
  const auto consider = [&](double nu) {
    Multiplier m;
    MakeMultiplier(p, window, 0, zero.data(), root, lines, nu, m);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const SlotTerms& candidates = all[AsIndex(slot)];
      dots.resize(candidates.stride);
      m.best[AsIndex(slot)] = SlotDots(m, slot, candidates, dot, dots.data());
    }
    double bound = m.base + m.margin;
    for (double b : m.best) bound += b;
    if (bound < best) {
      best = bound;
      root_nu = nu;
    }
    scanned.push_back(m);
  };
  consider(0.0);
  for (int k = -60; k <= 12 && !Cancelled(cancel); ++k) {
    consider(p.multiplier_scale * std::pow(2.0, k / 2.0));
    consider(-p.multiplier_scale * std::pow(2.0, k / 2.0));
  }
  return scanned;
}

// The Physique templates whose nodes can hold an allowed completion, the
// highest bound first (the box's or the scanned multipliers').
std::vector<int> OrderUnits(const Problem& p, const Window& window,
                            const std::vector<Multiplier>& scanned,
                            const std::atomic<bool>* cancel) {
  // What each Physique template adds under each multiplier.
  SlotTerms physique;
  GatherTerms(p, 0, AllTemplates(p)[0], physique);
  std::vector<std::vector<double>> dots(scanned.size());
  SlotDot dot;
  for (std::size_t c = 0; c < scanned.size(); ++c) {
    dots[c].resize(physique.stride);
    SlotDots(scanned[c], 0, physique, dot, dots[c].data());
  }
  std::vector<std::pair<std::int64_t, int>> first;
  for (int t = 0; t < p.n && !Cancelled(cancel); ++t) {
    std::array<double, kStatCount> sums{};
    const double* term = p.Term(0, t);
    for (std::size_t s = 0; s < kStatCount; ++s) sums[s] = 0.0 + term[s];
    NodeBound bound;
    if (!BoundNode(p, window, 1, sums.data(), p.quality_weight[AsIndex(t)],
                   bound)) {
      continue;
    }
    double coupled = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < scanned.size(); ++c) {
      const Multiplier& m = scanned[c];
      double v = m.base + m.margin + dots[c][AsIndex(t)];
      for (int slot = 1; slot < kSlotCount; ++slot) v += m.best[AsIndex(slot)];
      coupled = std::min(coupled, v);
    }
    first.emplace_back(std::min(bound.upper, BoundAsScore(coupled)), t);
  }
  std::sort(first.begin(), first.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<int> units;
  units.reserve(first.size());
  for (const auto& entry : first) units.push_back(entry.second);
  return units;
}

std::uint64_t ProbeLevels(const Problem& p, const std::vector<int>& ranks,
                          int thread_count, const std::atomic<bool>* cancel,
                          LevelBests& seen) {
  std::vector<LevelBests> found(ranks.size());
  std::atomic<std::uint64_t> nodes{0};
  std::atomic<std::size_t> next{0};
  const auto probe = [&] {
    while (!Cancelled(cancel)) {
      const std::size_t i = next.fetch_add(1);
      if (i >= ranks.size()) break;
      std::optional<FinderEntry> start;
      const auto at = seen.find(ranks[i]);
      if (at != seen.end()) start = at->second;
      nodes += RunSearch(p, LevelWindow(p, ranks[i]), 1, 1, cancel, nullptr,
                         &found[i], start, nullptr, kNoScore, kProbeNodes)
                   .nodes;
    }
  };
  RunOnThreads(thread_count, probe, kLevelProgressInterval, {});
  for (const LevelBests& level : found) MergeSeen(level, seen);
  return nodes.load();
}

}  // namespace

SearchOutcome RunSearch(const Problem& p, const Window& window, int top,
                        int thread_count, const std::atomic<bool>* cancel,
                        const FinderProgress* progress, LevelBests* seen,
                        const std::optional<FinderEntry>& seed,
                        std::atomic<double>* done_share, std::int64_t threshold,
                        std::uint64_t node_limit) {
  SearchShared shared;
  shared.node_limit = node_limit;
  shared.kth_score = threshold;
  shared.done_share = done_share;
  shared.cancel = cancel;
  shared.window = window;
  shared.top = static_cast<std::size_t>(std::max(1, top));
  shared.seen = seen != nullptr;
  const std::array<double, kStatCount> zero{};
  NodeBound root;
  if (BoundNode(p, window, 0, zero.data(), 0, root)) {
    const std::vector<Multiplier> scanned =
        ScanRoot(p, window, root, cancel, shared.root_nu);
    shared.units = OrderUnits(p, window, scanned, cancel);
  }
  // Cancelled during the scan: the units are not all there.
  if (Cancelled(cancel)) shared.stopped = true;

  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < thread_count; ++i) {
    workers.push_back(std::make_unique<Worker>(p, shared));
    if (seed) workers.back()->Seed(*seed);
  }
  std::atomic<std::size_t> next_worker{0};
  std::function<bool()> poll;
  if (progress && *progress) {
    poll = [&] {
      if (!shared.units.empty()) {
        (*progress)(static_cast<double>(std::min(shared.units_done.load(),
                                                 shared.units.size())) /
                    static_cast<double>(shared.units.size()));
      }
      return true;
    };
  }
  RunOnThreads(
      thread_count, [&] { workers[next_worker.fetch_add(1)]->Run(); },
      kProgressInterval, poll);

  SearchOutcome outcome;
  outcome.complete = !shared.stopped.load();
  for (const auto& worker : workers) {
    outcome.evaluated += worker->Evaluated();
    outcome.nodes += worker->Nodes();
    outcome.top.insert(outcome.top.end(), worker->Top().begin(),
                       worker->Top().end());
    if (seen) MergeSeen(worker->Seen(), *seen);
  }
  std::sort(outcome.top.begin(), outcome.top.end(), RanksBefore);
  // A seed given to every worker is there once.
  outcome.top.erase(std::unique(outcome.top.begin(), outcome.top.end()),
                    outcome.top.end());
  if (outcome.top.size() > shared.top) outcome.top.resize(shared.top);
  return outcome;
}

std::vector<int> SearchedRanks(const Problem& p) {
  const std::array<double, kStatCount> zero{};
  NodeBound root;
  std::vector<int> ranks;
  if (BoundNode(p, Window{}, 0, zero.data(), 0, root)) {
    for (int r = 0; r < static_cast<int>(p.levels.size()); ++r) {
      if (Reachable(p, LevelWindow(p, r), root.x_low, root.x_high)) {
        ranks.push_back(r);
      }
    }
  }
  return ranks;
}

void SearchLevels(const Problem& p, int thread_count,
                  const std::atomic<bool>* cancel,
                  const FinderProgress& progress, LevelBests& seen,
                  FinderResult& result) {
  std::vector<int> ranks = SearchedRanks(p);
  // Only a pet as it comes gains: a planned level's probe adds more nodes
  // than its start saves, and the fully experimented pet's levels are found
  // faster by the waves' finds handed on than by probes.
  const bool probed = !p.planned && !p.held;
  if (probed) result.nodes += ProbeLevels(p, ranks, thread_count, cancel, seen);
  // From the cap down, in waves: each level is searched on one thread,
  // started with the best seen at its level by the searches before its
  // wave, and what a wave sees is merged in the order of its levels: the
  // work done, and so the time, never depends on which thread ends first.
  // Probed, every level has its start and all go in one wave, each thread
  // taking the next level as it ends one. So do the planned pet's levels,
  // started from the ten best alone: their searches go almost all to
  // proving their best (started from every level's own best, nine tenths
  // of their nodes remain), so a thread never waiting for a wave's slowest
  // level gains more than the finds handed on. The fully experimented
  // pet's go one per thread a wave, each handing its finds to the waves
  // after.
  std::reverse(ranks.begin(), ranks.end());
  const std::size_t threads =
      static_cast<std::size_t>(std::max(1, thread_count));
  const std::size_t wave = probed || p.planned ? ranks.size() : threads;
  RankBests best(ranks.size());
  std::vector<LevelBests> level_seen(ranks.size());
  // Per level, the share of its search done: the progress is their mean.
  std::vector<std::atomic<double>> shares(ranks.size());
  for (std::atomic<double>& share : shares) share = 0.0;
  std::atomic<std::uint64_t> evaluated{0};
  std::atomic<std::uint64_t> nodes{0};
  std::atomic<bool> all_complete{true};
  for (std::size_t first = 0; first < ranks.size(); first += wave) {
    const std::size_t last = std::min(ranks.size(), first + wave);
    std::vector<std::optional<FinderEntry>> seeds(last - first);
    for (std::size_t i = first; i < last; ++i) {
      const auto found = seen.find(ranks[i]);
      if (found != seen.end()) seeds[i - first] = found->second;
    }
    std::atomic<std::size_t> next{first};
    const auto run = [&] {
      while (true) {
        if (Cancelled(cancel)) {
          all_complete = false;
          break;
        }
        const std::size_t i = next.fetch_add(1);
        if (i >= last) break;
        SearchOutcome level =
            RunSearch(p, LevelWindow(p, ranks[i]), 1, 1, cancel, nullptr,
                      &level_seen[i], seeds[i - first], &shares[i]);
        evaluated += level.evaluated;
        nodes += level.nodes;
        if (!level.complete) all_complete = false;
        if (!level.top.empty()) best[i] = level.top[0];
        shares[i] = 1.0;
      }
    };
    std::function<bool()> poll;
    if (progress) {
      poll = [&] {
        if (!all_complete.load() || Cancelled(cancel)) return false;
        double sum = 0.0;
        for (const std::atomic<double>& share : shares) sum += share.load();
        progress(sum / static_cast<double>(ranks.size()));
        return true;
      };
    }
    RunOnThreads(static_cast<int>(std::min(threads, last - first)), run,
                 kLevelProgressInterval, poll);
    for (std::size_t i = first; i < last; ++i) MergeSeen(level_seen[i], seen);
    if (!all_complete.load() || Cancelled(cancel)) {
      all_complete = false;
      break;
    }
  }
  result.evaluated += evaluated.load();
  result.nodes += nodes.load();
  result.complete = all_complete.load() && !Cancelled(cancel);
  std::reverse(ranks.begin(), ranks.end());
  std::reverse(best.begin(), best.end());
  AppendLevelBests(p, ranks, best, result.per_level);
}

}  // namespace crelix::search
