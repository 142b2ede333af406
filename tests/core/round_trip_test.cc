// Properties over many generated libraries: what is saved loads back.
#include <gtest/gtest.h>

#include <random>

#include "core/domain/template_library.h"
#include "core/files/dna_file.h"
#include "core/files/settings_file.h"

namespace crelix {
namespace {

// Templates as the windows can make them.
class TemplateGenerator {
 public:
  // A fixed seed gives the same templates on each run with the same standard library, so a failing
  // round can be repeated.
  explicit TemplateGenerator(unsigned seed) : random_(seed) {}

  DnaTemplate Next() {
    DnaTemplate t;
    // Stats start at -9999, the lowest a DNA file holds, while the level below uses the whole
    // 16-bit range. A lower stat would stop the load and fail the round trip for a reason that is
    // not under test here.
    for (auto& stat : t.stats) stat = Int16(-9999, 32767);
    t.level = Int16(-32768, 32767);
    t.planet = Int16(0, 11);
    t.origin = Int16(0, 1);
    // Whole numbers only, so the float comes back from text exactly and can be compared with ==.
    t.quality = static_cast<float>(Int16(0, 6));
    t.name = Name();
    return t;
  }

  // Zero is a possible result, so some rounds may save and load an empty library, and the top
  // value fills it.
  int Count(int most) {
    return std::uniform_int_distribution<int>(0, most)(random_);
  }

 private:
  // Both bounds are included and must fit in 16 bits, or the cast would change the drawn value.
  std::int16_t Int16(int low, int high) {
    return static_cast<std::int16_t>(
        std::uniform_int_distribution<int>(low, high)(random_));
  }

  // One to twenty bytes of Windows-1252 text, never a comma or a line break.
  std::string Name() {
    std::string name;
    const int length = std::uniform_int_distribution<int>(1, 20)(random_);
    // A drawn comma is thrown away and drawn again, so the name still reaches its full length.
    // Commas separate the fields of a line, and one inside a name would shift all the fields after
    // it.
    while (static_cast<int>(name.size()) < length) {
      const char c = static_cast<char>(
          std::uniform_int_distribution<int>(0x20, 0xFF)(random_));
      if (c != ',') name += c;
    }
    return name;
  }

  std::mt19937 random_;
};

TEST(RoundTrip, NormalFormatGivesTheSameTemplates) {
  TemplateGenerator generate(20261218);
  for (int round = 0; round < 60; ++round) {
    TemplateLibrary library;
    const int count = generate.Count(TemplateLibrary::kCapacity);
    for (int i = 0; i < count; ++i) library.Append(generate.Next());

    TemplateLibrary loaded;
    const LoadResult result =
        LoadDnaBytes(loaded, FormatDnaFile(library, SaveFormat::kNormal), true);
    // The stop reason is checked before the count, so a line that was refused is reported as such
    // and not just as a missing template.
    ASSERT_EQ(result.stop, LineStop::kNone) << "round " << round;
    ASSERT_EQ(loaded.TemplateCount(), count);
    // Templates are numbered from 1, so the loop includes count.
    for (int i = 1; i <= count; ++i) {
      ASSERT_EQ(loaded.At(i), library.At(i)) << "round " << round << " #" << i;
    }
  }
}

TEST(RoundTrip, WithDataKeepsNamesStatsAndLevels) {
  TemplateGenerator generate(7);
  for (int round = 0; round < 20; ++round) {
    TemplateLibrary library;
    const int count = generate.Count(TemplateLibrary::kCapacity);
    for (int i = 0; i < count; ++i) library.Append(generate.Next());

    TemplateLibrary loaded;
    // The stop reason is not checked here; the count below shows whether each template arrived.
    LoadDnaBytes(loaded, FormatDnaFile(library, SaveFormat::kWithData), true);
    ASSERT_EQ(loaded.TemplateCount(), count);
    for (int i = 1; i <= count; ++i) {
      const DnaTemplate& a = library.At(i);
      const DnaTemplate& b = loaded.At(i);
      ASSERT_EQ(b.name, a.name);
      ASSERT_EQ(b.stats, a.stats);
      ASSERT_EQ(b.level, a.level);
      // The names in the last three fields read as 0.
      ASSERT_EQ(b.planet, 0);
      ASSERT_EQ(b.origin, 0);
      ASSERT_EQ(b.quality, 0.0f);
    }
  }
}

TEST(RoundTrip, SettingsReadBackAsWritten) {
  std::mt19937 random(99);
  // Captured by reference so that each call moves the one generator on; the order of the calls
  // below therefore decides the values.
  const auto whole = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 300; ++round) {
    SettingsToWrite written;
    for (auto& flag : written.flags) flag = whole(0, 1) == 1;
    // The comma and the run of up to three spaces check that a path is neither split nor trimmed
    // inside.
    written.current_file = "/home/crafter/dna " + std::to_string(round) +
                           ", copy " + std::string(whole(0, 3), ' ') + ".txt";
    for (auto& width : written.column_widths) width = whole(0, 5000);
    for (auto& value : written.window_geometry) value = whole(-2000, 20000);
    written.exp_points = static_cast<std::int16_t>(whole(-32768, 32767));

    const SettingsRead read = ParseSettings(FormatSettings(written));
    ASSERT_TRUE(read.complete);
    ASSERT_EQ(read.flags, written.flags);
    ASSERT_EQ(read.exp_points, written.exp_points);
    // The path is compared only if its flag is on; with it off, this test demands nothing of what
    // is read.
    if (written.flags[kFlagLoad]) {
      ASSERT_EQ(read.current_file, written.current_file);
    }
    for (std::size_t i = 0; i < written.column_widths.size(); ++i) {
      if (written.flags[kFlagCol]) {
        ASSERT_EQ(read.column_widths[i], written.column_widths[i]);
      } else {
        // With the flag off a width must be absent, not zero, so that a caller can tell "not
        // stored" from a stored width of 0.
        ASSERT_FALSE(read.column_widths[i].has_value());
      }
    }
    for (std::size_t i = 0; i < written.window_geometry.size(); ++i) {
      if (written.flags[kFlagSize]) {
        ASSERT_EQ(read.window_geometry[i], written.window_geometry[i]);
      }
    }
  }
}

}  // namespace
}  // namespace crelix
