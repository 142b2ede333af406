// The best-pet search over the whole matrix a crafter meets: realistic
// generated libraries of 100, 250 and 500 templates, two worker threads, four
// objectives, three level caps, the three pet choices, the ten best and the
// per-level chart. Each configuration is timed in the process (the library
// already read), beside the floor of the same run: starting the program and
// reading the library's file. It prints one line per configuration, the
// growth from 250 to 500 templates as an exponent of n, and with --markdown
// the table of every configuration (bench/speed_summary.py makes the
// README's table from this output).
//
// A configuration that takes longer than the limit (--limit, seconds) is
// cancelled and shown as "> limit". Configurations under a second are run
// three times and their median shown, the others once.
//
//   search_matrix [--sizes 100,250,500] [--limit 30] [--program crelix]
//                 [--markdown] [--only health|armor|regen|weighted]
//                 [--choice as-it-comes|fully|planned] [--mode top|levels]
//                 [--library realistic|sample] [--threads 2]
//
// With --threads 1 the node and leaf counts are the same in every run (with
// two, the ten best's threads share their K-th best as they find it), so a
// change meant to keep the search's decisions can be checked by them.
//
// `make bench` runs it with a limit of 15 s, so that the whole matrix takes
// about ten minutes.

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/domain/template_library.h"
#include "core/engine/finder.h"
#include "core/files/dna_file.h"
#include "engine_fixtures.h"

extern char** environ;

namespace {

using namespace crelix;
using Clock = std::chrono::steady_clock;

// A library that looks like what crafters collect: 36 creature kinds, each
// of one strength from 250 to 850 and its own profile over the ten stats,
// every template of a kind its profile with 6 % noise, qualities mixed.
std::vector<DnaTemplate> RealisticLibrary(int n, unsigned seed) {
  constexpr int kKinds = 36;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  struct Kind {
    std::array<double, kStatCount> mean{};
    int level = 0;
  };
  std::vector<Kind> kinds(kKinds);
  for (Kind& kind : kinds) {
    const double strength = 250 + 600 * unit(random);
    kind.level = static_cast<int>(5 + (strength - 250) / 9);
    for (double& m : kind.mean) {
      m = std::clamp(strength * (0.45 + 0.9 * unit(random)), 20.0, 1000.0);
    }
  }
  std::normal_distribution<double> noise(1.0, 0.06);
  std::uniform_int_distribution<int> pick_kind(0, kKinds - 1);
  std::uniform_int_distribution<int> pick_quality(0, 9);
  std::vector<DnaTemplate> templates(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < templates.size(); ++i) {
    DnaTemplate& t = templates[i];
    const Kind& kind = kinds[static_cast<std::size_t>(pick_kind(random))];
    t.name = "realistic " + std::to_string(i + 1);
    for (std::size_t s = 0; s < kStatCount; ++s) {
      t.stats[s] = static_cast<std::int16_t>(
          std::clamp(std::lround(kind.mean[s] * noise(random)), 1L, 1000L));
    }
    t.level = static_cast<std::int16_t>(kind.level);
    const int q = pick_quality(random);
    t.quality = static_cast<float>(q < 7 ? q : (q == 9 ? 6 : 5));
  }
  return templates;
}

struct NamedObjective {
  const char* name;
  Objective objective;
};

std::vector<NamedObjective> Objectives() {
  Objective weighted;
  weighted.SetWeight(PetFigure::kHealth, kWeightScale);
  weighted.SetWeight(PetFigure::kArmor, kWeightScale / 2);
  weighted.SetWeight(PetFigure::kDefense, -2 * kWeightScale);
  return {{"health", Objective::Single(PetFigure::kHealth)},
          {"armor", Objective::Single(PetFigure::kArmor)},
          {"regen", Objective::Single(PetFigure::kRegen)},
          {"weighted", weighted}};
}

struct NamedChoice {
  const char* name;
  PetChoice pet;
};

constexpr std::array<NamedChoice, 3> kChoices = {{
    {"as-it-comes", PetChoice::kAsItComes},
    {"fully", PetChoice::kFullyExperimented},
    {"planned", PetChoice::kPlanned},
}};

constexpr std::array<int, 3> kCaps = {20, 40, 60};

struct Measure {
  double seconds = 0.0;
  bool complete = true;
  std::uint64_t evaluated = 0;
  std::uint64_t nodes = 0;
  std::size_t levels = 0;
};

// One search, cancelled after `limit` seconds.
Measure RunOnce(const std::vector<DnaTemplate>& templates,
                const FinderOptions& options, double limit) {
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!finished.wait_for(lock, std::chrono::duration<double>(limit),
                           [&] { return done; })) {
      cancel = true;
    }
  });
  const Clock::time_point start = Clock::now();
  const FinderResult result = FindBestPets(templates, options, &cancel);
  const double seconds =
      std::chrono::duration<double>(Clock::now() - start).count();
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  Measure m;
  m.seconds = seconds;
  m.complete = result.complete;
  m.evaluated = result.evaluated;
  m.nodes = result.nodes;
  m.levels = result.per_level.size();
  return m;
}

Measure Run(const std::vector<DnaTemplate>& templates,
            const FinderOptions& options, double limit) {
  Measure first = RunOnce(templates, options, limit);
  if (!first.complete || first.seconds >= 1.0) return first;
  std::vector<Measure> runs = {first, RunOnce(templates, options, limit),
                               RunOnce(templates, options, limit)};
  std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) {
    return a.seconds < b.seconds;
  });
  return runs[1];
}

// The median wall time of starting `program` with `find --help`: the
// program's start and exit with Qt's core, the floor under every search of
// the command line.
double StartSeconds(const std::string& program) {
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    std::string arg0 = program;
    std::string arg1 = "find";
    std::string arg2 = "--help";
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) !=
        0) {
      posix_spawn_file_actions_destroy(&actions);
      return -1.0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    times.push_back(
        std::chrono::duration<double>(Clock::now() - start).count());
    posix_spawn_file_actions_destroy(&actions);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The median time of reading the library's file from memory into a library,
// as Load does after the disk read.
double ReadSeconds(const std::vector<DnaTemplate>& templates) {
  TemplateLibrary library;
  for (const DnaTemplate& t : templates) library.Append(t);
  const std::string bytes = FormatDnaFile(library, SaveFormat::kNormal);
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    TemplateLibrary read;
    const Clock::time_point start = Clock::now();
    LoadDnaBytes(read, bytes, true);
    times.push_back(
        std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::string Seconds(const Measure& m, double limit) {
  char text[32];
  if (!m.complete) {
    std::snprintf(text, sizeof text, "> %.0f", limit);
  } else if (m.seconds < 0.1) {
    std::snprintf(text, sizeof text, "%.3f", m.seconds);
  } else if (m.seconds < 10) {
    std::snprintf(text, sizeof text, "%.2f", m.seconds);
  } else {
    std::snprintf(text, sizeof text, "%.1f", m.seconds);
  }
  return text;
}

std::vector<int> ParseSizes(const std::string& text) {
  std::vector<int> sizes;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) sizes.push_back(std::stoi(item));
  return sizes;
}

struct Key {
  std::string objective;
  int cap;
  std::string choice;
  bool per_level;
  bool operator<(const Key& o) const {
    return std::tie(per_level, choice, objective, cap) <
           std::tie(o.per_level, o.choice, o.objective, o.cap);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {100, 250, 500};
  double limit = 30;
  std::string program;
  bool markdown = false;
  std::string only;
  std::string only_choice;
  std::string only_mode;
  std::string library_kind = "realistic";
  int threads = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      return i + 1 < argc ? argv[++i] : "";
    };
    if (arg == "--sizes") {
      sizes = ParseSizes(value());
    } else if (arg == "--limit") {
      limit = std::stod(value());
    } else if (arg == "--program") {
      program = value();
    } else if (arg == "--markdown") {
      markdown = true;
    } else if (arg == "--only") {
      only = value();
    } else if (arg == "--choice") {
      only_choice = value();
    } else if (arg == "--library") {
      library_kind = value();
    } else if (arg == "--mode") {
      only_mode = value();
    } else if (arg == "--threads") {
      threads = std::stoi(value());
    } else {
      std::fprintf(stderr, "search_matrix: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }

  constexpr unsigned kSeed = 20261219;
  const double start = program.empty() ? -1.0 : StartSeconds(program);
  std::map<Key, std::map<int, Measure>> table;
  double largest_read = 0.0;
  std::printf("%-5s %-9s %-4s %-12s %-7s %10s %12s %12s\n", "n", "objective",
              "cap", "pet", "mode", "seconds", "leaves", "nodes");
  for (int n : sizes) {
    // The developers' sample library (finder_bench's) with --library sample.
    const std::vector<DnaTemplate> templates =
        library_kind == "sample"
            ? crelix::testing::Generator(kSeed).SampleLibrary(n)
            : RealisticLibrary(n, kSeed);
    largest_read = std::max(largest_read, ReadSeconds(templates));
    for (bool per_level : {false, true}) {
      if (!only_mode.empty() && only_mode != (per_level ? "levels" : "top")) {
        continue;
      }
      for (const NamedChoice& choice : kChoices) {
        if (!only_choice.empty() && only_choice != choice.name) continue;
        for (const NamedObjective& objective : Objectives()) {
          if (!only.empty() && only != objective.name) continue;
          for (int cap : kCaps) {
            FinderOptions options;
            options.objective = objective.objective;
            options.equation = LevelEquation::kOld;
            options.max_level = cap;
            options.pet = choice.pet;
            options.exp_points = 12;
            options.per_level = per_level;
            options.threads = threads;
            const Measure m = Run(templates, options, limit);
            table[{objective.name, cap, choice.name, per_level}][n] = m;
            std::printf("%-5d %-9s %-4d %-12s %-7s %10s %12llu %12llu\n", n,
                        objective.name, cap, choice.name,
                        per_level ? "levels" : "top", Seconds(m, limit).c_str(),
                        static_cast<unsigned long long>(m.evaluated),
                        static_cast<unsigned long long>(m.nodes));
            std::fflush(stdout);
          }
        }
      }
    }
  }
  std::printf("floor: start %.1f ms, read %.2f ms (largest library)\n",
              start * 1000, largest_read * 1000);

  // The growth from 250 to 500 templates, t500 / t250 as a power of 2.
  const auto growth = [](const std::map<int, Measure>& row) -> std::string {
    const auto a = row.find(250);
    const auto b = row.find(500);
    if (a == row.end() || b == row.end()) return "";
    if (!b->second.complete || !a->second.complete) return "?";
    char text[16];
    std::snprintf(text, sizeof text, "n^%.1f",
                  std::log2(b->second.seconds / a->second.seconds));
    return text;
  };
  std::printf("\ngrowth 250 -> 500:\n");
  for (const auto& [key, row] : table) {
    std::printf("  %-9s %-4d %-12s %-7s %s\n", key.objective.c_str(), key.cap,
                key.choice.c_str(), key.per_level ? "levels" : "top",
                growth(row).c_str());
  }
  if (!markdown) return 0;

  std::printf("\n| pet | mode | objective | cap |");
  for (int n : sizes) std::printf(" %d (s) |", n);
  std::printf(" growth | leaves / nodes at %d |\n|---|---|---|---|",
              sizes.back());
  for (std::size_t i = 0; i < sizes.size(); ++i) std::printf("---|");
  std::printf("---|---|\n");
  for (const auto& [key, row] : table) {
    std::printf("| %s | %s | %s | %d |", key.choice.c_str(),
                key.per_level ? "per level" : "ten best", key.objective.c_str(),
                key.cap);
    for (int n : sizes) {
      const auto found = row.find(n);
      std::printf(" %s |", found == row.end()
                               ? ""
                               : Seconds(found->second, limit).c_str());
    }
    const auto last = row.find(sizes.back());
    std::printf(" %s | %llu / %llu |\n", growth(row).c_str(),
                last == row.end()
                    ? 0ULL
                    : static_cast<unsigned long long>(last->second.evaluated),
                last == row.end()
                    ? 0ULL
                    : static_cast<unsigned long long>(last->second.nodes));
  }
  std::printf(
      "\nFloor in the same run: starting the program %.1f ms, "
      "reading the %d-template file %.2f ms.\n",
      start * 1000, sizes.back(), largest_read * 1000);
  return 0;
}
