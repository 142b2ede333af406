/*
 * Checks which templates a filter lets through, alone and across a library. A table drives most of
 * it: each case alters a sample template and an empty filter, and the answer for that one template
 * must agree with the indices found in a library holding it. A field left unset asks nothing, and
 * the fields that are set must all hold. The remaining tests cover when a filter counts as empty
 * and how letter case is folded for the name search.
 */
#include "core/engine/template_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace crelix {
namespace {

// A Dathomir wild HQ template of level 20, every stat 500 but Hardiness 720.
DnaTemplate Sample() {
  DnaTemplate t;
  t.name = "Kaadu Alpha";
  t.stats.fill(500);
  t.stats[kHardiness] = 720;
  t.planet = 3;
  t.origin = 0;
  t.level = 20;
  t.quality = 4.0f;
  return t;
}

// The position in the set is the planet's number, with 0 for "?". A planet number of 12 has no
// position, so such a template passes while nothing is ticked and fails even with the whole set
// ticked.
std::bitset<kFilterPlanetCount> Planets(std::initializer_list<int> ticked) {
  std::bitset<kFilterPlanetCount> set;
  for (int p : ticked) set.set(static_cast<std::size_t>(p));
  return set;
}

// The position is the template's grade after rounding, and the cases fit ties going to the even
// number: 4.5 becomes 4 and is found under HQ, 5.5 becomes 6 and is not found under 5. Grade 7 has
// no position and fails with all seven ticked.
std::bitset<kFilterQualityCount> Qualities(std::initializer_list<int> ticked) {
  std::bitset<kFilterQualityCount> set;
  for (int q : ticked) set.set(static_cast<std::size_t>(q));
  return set;
}

TEST(TemplateFilter, MatchesEveryFieldWithBoundsIn) {
  // Two functions build a case, so it states just what differs from the sample and from the empty
  // filter.
  struct Case {
    const char* what;
    std::function<void(DnaTemplate&)> change_template;
    std::function<void(TemplateFilter&)> set_filter;
    bool matches;
  };
  // For the cases that test the sample as it stands.
  const auto keep = [](DnaTemplate&) {};
  const std::vector<Case> cases = {
      {"the empty filter", keep, [](TemplateFilter&) {}, true},
      // Name: any part, letter case aside, commas and Windows-1252 letters.
      {"a middle part", keep, [](TemplateFilter& f) { f.name = U"du al"; },
       true},
      {"the whole name in capitals", keep,
       [](TemplateFilter& f) { f.name = U"KAADU ALPHA"; }, true},
      {"a part it lacks", keep, [](TemplateFilter& f) { f.name = U"beta"; },
       false},
      {"longer than the name", keep,
       [](TemplateFilter& f) { f.name = U"Kaadu Alpha 2"; }, false},
      {"a comma in the name", [](DnaTemplate& t) { t.name = "Vir, the Vur"; },
       [](TemplateFilter& f) { f.name = U"R, THE"; }, true},
      {"a comma that is not there", keep,
       [](TemplateFilter& f) { f.name = U"kaadu,"; }, false},
      {"\u00c9 finds \u00e9", [](DnaTemplate& t) { t.name = "Caf\xe9 Bol"; },
       [](TemplateFilter& f) { f.name = U"CAF\u00c9"; }, true},
      {"\u00e9 finds \u00c9", [](DnaTemplate& t) { t.name = "\xc9toile"; },
       [](TemplateFilter& f) { f.name = U"\u00e9to"; }, true},
      {"\u0160 finds \u0161 (bytes 8A, 9A)",
       [](DnaTemplate& t) { t.name = "\x9atar"; },
       [](TemplateFilter& f) { f.name = U"\u0160TAR"; }, true},
      {"\u0178 finds \u00ff (bytes 9F, FF)",
       [](DnaTemplate& t) { t.name = "Ha\xff"; },
       [](TemplateFilter& f) { f.name = U"A\u0178"; }, true},
      {"\u0152 finds \u0153",
       [](DnaTemplate& t) {
         // Windows-1252 stores this letter as byte 9C, while the filter holds code points such as
         // U+0152. The name's bytes must be turned into code points before the two can be
         // compared.
         t.name =
             "\x9c"
             "il";
       },
       [](TemplateFilter& f) { f.name = U"\u0152IL"; }, true},
      {"e does not find \u00e9", [](DnaTemplate& t) { t.name = "Caf\xe9"; },
       [](TemplateFilter& f) { f.name = U"cafe"; }, false},
      {"\u00d7 is no capital of \u00f7",
       [](DnaTemplate& t) {
         // The literal is split because a hex escape takes in all hex digits after it: the 3 would
         // become part of the escape. The signs D7 and F7 lie 0x20 apart just as the letter pairs
         // around them do, so folding by that distance alone would wrongly match them.
         t.name =
             "2\xf7"
             "3";
       },
       [](TemplateFilter& f) { f.name = U"\u00d7"; }, false},
      {"a character no name can hold", keep,
       [](TemplateFilter& f) { f.name = U"\u03a9"; }, false},
      // Planets: the template's planet ticked; "?" is one of them.
      {"its planet among others", keep,
       [](TemplateFilter& f) {
         // Ticked planets are alternatives: the sample's 3 is enough, whatever else is ticked.
         f.planets = Planets({1, 3, 11});
       },
       true},
      {"other planets only", keep,
       [](TemplateFilter& f) {
         f.planets = Planets({0, 1, 2, 4});
       },
       false},
      {"\"?\" ticked for no planet", [](DnaTemplate& t) { t.planet = 0; },
       [](TemplateFilter& f) { f.planets = Planets({0}); }, true},
      {"a planet outside the table, some ticked",
       [](DnaTemplate& t) { t.planet = 12; },
       [](TemplateFilter& f) { f.planets.set(); }, false},
      {"a planet outside the table, none ticked",
       [](DnaTemplate& t) { t.planet = 12; }, [](TemplateFilter&) {}, true},
      // Origin.
      {"wild asked, wild", keep, [](TemplateFilter& f) { f.origin = 0; }, true},
      {"mission asked, wild", keep, [](TemplateFilter& f) { f.origin = 1; },
       false},
      {"mission asked, mission", [](DnaTemplate& t) { t.origin = 1; },
       [](TemplateFilter& f) { f.origin = 1; }, true},
      // Qualities by the rounded grade; "?" is grade 6.
      {"HQ or better", keep,
       [](TemplateFilter& f) {
         f.qualities = Qualities({4, 5});
       },
       true},
      {"below HQ", keep,
       [](TemplateFilter& f) {
         // All grades but 4 and 5, so the sample's 4 finds no tick.
         f.qualities = Qualities({0, 1, 2, 3, 6});
       },
       false},
      {"\"?\" ticked, Unknown", [](DnaTemplate& t) { t.quality = 6.0f; },
       [](TemplateFilter& f) { f.qualities = Qualities({6}); }, true},
      {"4.5 rounds to HQ", [](DnaTemplate& t) { t.quality = 4.5f; },
       [](TemplateFilter& f) { f.qualities = Qualities({4}); }, true},
      {"5.5 rounds past VHQ", [](DnaTemplate& t) { t.quality = 5.5f; },
       [](TemplateFilter& f) { f.qualities = Qualities({5}); }, false},
      {"grade 7, all seven ticked", [](DnaTemplate& t) { t.quality = 7.0f; },
       [](TemplateFilter& f) { f.qualities.set(); }, false},
      // Template level, both ends in.
      {"level at the lowest", keep,
       [](TemplateFilter& f) {
         // The sample's level of 20 sits exactly on the bound; a strict comparison would fail here
         // and in the next case.
         f.level = {20, 30};
       },
       true},
      {"level at the highest", keep,
       [](TemplateFilter& f) {
         f.level = {10, 20};
       },
       true},
      {"level one below", keep,
       [](TemplateFilter& f) {
         // Empty braces leave that end open, so just the lower bound can reject level 20.
         f.level = {21, {}};
       },
       false},
      {"level one above", keep,
       [](TemplateFilter& f) {
         f.level = {{}, 19};
       },
       false},
      {"a range the wrong way round", keep,
       [](TemplateFilter& f) {
         // The ends are not swapped: no level is both at least 30 and at most 10, so nothing
         // matches.
         f.level = {30, 10};
       },
       false},
      // Stats, each bound on its own stat.
      {"Hardiness over 700", keep,
       [](TemplateFilter& f) { f.stats[kHardiness].lowest = 701; }, true},
      {"Hardiness at its lowest", keep,
       [](TemplateFilter& f) { f.stats[kHardiness].lowest = 720; }, true},
      {"Hardiness one over", keep,
       [](TemplateFilter& f) { f.stats[kHardiness].lowest = 721; }, false},
      {"Power at its highest", keep,
       [](TemplateFilter& f) { f.stats[kPower].highest = 500; }, true},
      {"Power one under", keep,
       [](TemplateFilter& f) { f.stats[kPower].highest = 499; }, false},
      {"Courage's bound is not Fortitude's", keep,
       [](TemplateFilter& f) {
         // Courage is 500 and fails the bound of 600. If the bound were read against Hardiness,
         // its 720 would pass.
         f.stats[kCourage] = {600, {}};
       },
       false},
      {"a negative stat", [](DnaTemplate& t) { t.stats[kDexterity] = -75; },
       [](TemplateFilter& f) {
         // Stats can lie below zero, so a bound must not treat negative numbers as unset; here
         // both ends equal the stat.
         f.stats[kDexterity] = {-75, -75};
       },
       true},
      // All at once: the crafter's Dathomir HQ-or-better, Hardiness over 700.
      {"every field at once", keep,
       [](TemplateFilter& f) {
         f.name = U"kaadu";
         f.planets = Planets({3});
         f.origin = 0;
         f.qualities = Qualities({4, 5});
         f.level = {20, 20};
         f.stats[kHardiness].lowest = 701;
         // Starts after Hardiness, whose 720 would fail the range of 500 to 500 given to the other
         // stats.
         for (int s = kFortitude; s < kStatCount; ++s)
           f.stats[static_cast<std::size_t>(s)] = {500, 500};
       },
       true},
      {"every field but one", keep,
       [](TemplateFilter& f) {
         f.name = U"kaadu";
         f.planets = Planets({3});
         f.origin = 0;
         f.qualities = Qualities({4, 5});
         f.level = {20, 20};
         // The conditions before this one all hold for the sample, so a filter that accepted any
         // one match would let it through; Fierceness is 500, one short of 501.
         f.stats[kFierceness] = {501, {}};
       },
       false},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so no change carries over into the next one.
    DnaTemplate tmpl = Sample();
    c.change_template(tmpl);
    TemplateFilter filter;
    c.set_filter(filter);
    EXPECT_EQ(FilterMatches(filter, tmpl), c.matches) << c.what;
    // The whole library's matches follow the one template's.
    TemplateLibrary library;
    // Index 1 holds the untouched sample and index 2 the altered template, so the expected list
    // can be empty, {1}, {2} or {1, 2}. The search for U+00C9 in a name, for instance, finds 2
    // alone. Indices count from 1 and come in library order.
    library.Append(Sample());
    library.Append(tmpl);
    std::vector<int> expected;
    if (FilterMatches(filter, Sample())) expected.push_back(1);
    if (c.matches) expected.push_back(2);
    EXPECT_EQ(MatchingIndices(filter, library), expected) << c.what;
  }
}

TEST(TemplateFilter, EmptyOnlyWithNothingChosen) {
  EXPECT_TRUE(TemplateFilter{}.IsEmpty());
  // Each choice stands alone, so a field forgotten by IsEmpty shows up by its position in this
  // list. What counts is that a bound is set, not that it narrows anything: a lowest level of 0 or
  // a lowest Hardiness of -9999 already makes the filter not empty.
  const std::vector<std::function<void(TemplateFilter&)>> choices = {
      [](TemplateFilter& f) { f.name = U"a"; },
      [](TemplateFilter& f) { f.planets.set(0); },
      [](TemplateFilter& f) { f.origin = 0; },
      [](TemplateFilter& f) { f.qualities.set(6); },
      [](TemplateFilter& f) { f.level.lowest = 0; },
      [](TemplateFilter& f) { f.level.highest = 0; },
      [](TemplateFilter& f) { f.stats[kPower].highest = 1000; },
      [](TemplateFilter& f) { f.stats[kHardiness].lowest = -9999; },
  };
  for (std::size_t i = 0; i < choices.size(); ++i) {
    TemplateFilter filter;
    choices[i](filter);
    EXPECT_FALSE(filter.IsEmpty()) << i;
  }
}

TEST(TemplateFilter, FoldsTheCapitalsOfWindows1252Only) {
  EXPECT_EQ(FoldLetterCase(U'Q'), U'q');
  EXPECT_EQ(FoldLetterCase(U'q'), U'q');
  // The characters just before A and just after Z must stay as they are; an upper or lower limit
  // off by one would change them.
  EXPECT_EQ(FoldLetterCase(U'@'), U'@');
  EXPECT_EQ(FoldLetterCase(U'['), U'[');
  // From C0 to DE a capital lies 0x20 below its small letter, with D7 as the exception inside that
  // range and DF just past its end.
  EXPECT_EQ(FoldLetterCase(0xC0), 0xE0u);
  EXPECT_EQ(FoldLetterCase(0xDE), 0xFEu);
  EXPECT_EQ(FoldLetterCase(0xD7), 0xD7u);  // the multiplication sign
  EXPECT_EQ(FoldLetterCase(0xDF), 0xDFu);  // sharp s has no capital here
  // Outside that range the distance differs: 017D goes up by one, while 0178 goes down to 00FF, so
  // these capitals need cases of their own.
  EXPECT_EQ(FoldLetterCase(0x017D), 0x017Eu);
  EXPECT_EQ(FoldLetterCase(0x0178), 0x00FFu);
  EXPECT_EQ(FoldLetterCase(0x00FF), 0x00FFu);
}

}  // namespace
}  // namespace crelix
