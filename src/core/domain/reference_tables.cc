/*
 * Holds the skin and column tables and turns a template's stored numbers into the names shown for
 * them. A float quality goes through QualityIndex first and, if that gives a value, through
 * QualityName; planet and origin numbers go straight to their lookups. The lookups share one
 * bounds check, and the views they return point into constant tables, so they stay valid for the
 * whole run.
 */
#include "core/domain/reference_tables.h"

#include <cmath>

#include "core/domain/index.h"

namespace crelix {

// Sorted by minimum level, then by name. A stored pet keeps its skin as a position in this table,
// so inserting or reordering entries would change which skin that number means.
const std::array<SkinEntry, kSkinCount> kSkinTable = {{
    {"Angler", 2},      {"Bearded Jax", 2},  {"Boar Wolf", 2},
    {"Bocatt", 2},      {"Choku", 2},        {"Durni", 2},
    {"Eopie", 2},       {"Gnort", 2},        {"Hermit Spider", 2},
    {"Huurton", 2},     {"Kima", 2},         {"Krahbu", 2},
    {"Kusak", 2},       {"Langlatch", 2},    {"Mott", 2},
    {"Roba", 2},        {"Shear Mite", 2},   {"Slice Hound", 2},
    {"Squall", 2},      {"Swirl Prong", 2},  {"Vir Vur", 2},
    {"Bageraset", 5},   {"Bantha", 5},       {"Blurgg", 5},
    {"Bol", 5},         {"Bolle Bol", 5},    {"Bolma", 5},
    {"Bordok", 5},      {"Brackaset", 5},    {"Carrion Spat", 5},
    {"Cu Pa", 5},       {"Dalyrake", 5},     {"Dewback", 5},
    {"Dune Lizard", 5}, {"Falumpaset", 5},   {"Gualama", 5},
    {"Guf Drolg", 5},   {"Gurnaset", 5},     {"Gurrcat", 5},
    {"Gurreck", 5},     {"Ikopi", 5},        {"Kaadu", 5},
    {"Kahmurra", 5},    {"Kwi", 5},          {"Mawgax", 5},
    {"Narglatch", 5},   {"Pugoriss", 5},     {"Verne", 5},
    {"Zucca Boar", 5},  {"Huf Dun", 10},     {"Razor Cat", 10},
    {"Veermok", 10},    {"Woolamander", 10}, {"Gronda", 15},
    {"Kliknik", 15},    {"Ronto", 15},       {"Snorbal", 15},
    {"Thune", 15},      {"Tybis", 15},       {"Vesp", 15},
    {"Malkloc", 20},    {"Torton", 20},      {"Graul", 25},
    {"Merek", 25},      {"Piket", 25},       {"Sharnaff", 25},
    {"Fambaa", 30},     {"Rancor", 35},      {"Kimogila", 40},
}};

// Positions must agree with ListColumnIndex: stat 3, Endurance, belongs at 2 + 3 = 5, "Endu". The
// "#" column has width 0 yet still carries the library index of its row.
const std::array<ListColumn, kListColumnCount> kListColumns = {{
    {"#", 0, false},
    {"ID", 1400, true},
    {"Hard", 600, true},
    {"Fort", 600, true},
    {"Dex", 600, true},
    {"Endu", 700, true},
    {"Int", 600, true},
    {"Clev", 600, true},
    {"Depend", 800, true},
    {"Cour", 600, true},
    {"Fierc", 600, true},
    {"Power", 700, true},
    {"Level", 700, true},
    {"Planet", 1200, true},
    {"W/M", 1000, true},
    {"Quality", 1000, true},
}};

std::array<TreeNode, 10> PetTreeNodes() {
  std::array<TreeNode, 10> nodes;
  nodes[0] = {"rec", "Receipe:", ""};
  for (int n = 1; n <= 9; ++n) {
    // The parent key has to equal the root's key, "rec", for the nine nodes to hang under it.
    nodes[n] = {"namn" + std::to_string(n), "Recept " + std::to_string(n),
                "rec"};
  }
  return nodes;
}

std::optional<int> QualityIndex(float quality) {
  // The default floating-point environment rounds to nearest, ties to even.
  const double rounded = std::nearbyint(static_cast<double>(quality));
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too. The
  // bounds keep the cast within int; they don't promise a valid grade, so -1 passes and gets an
  // empty name later. Ties go to even: 2.5 gives 2, "Average", and 3.5 gives 4, "High".
  if (!(rounded >= -1e9 && rounded <= 1e9)) return std::nullopt;
  return static_cast<int>(rounded);
}

namespace {
template <typename Table>
std::string_view Lookup(const Table& table, int index) {
  // An empty result doesn't prove a bad index, since quality 7 is inside its table and is named
  // "".
  if (index < 0 || index >= static_cast<int>(table.size())) return {};
  return table[AsIndex(index)];
}
}  // namespace

std::string_view PlanetName(int planet) { return Lookup(kPlanetNames, planet); }
std::string_view OriginName(int origin) { return Lookup(kOriginNames, origin); }
std::string_view QualityName(int quality_index) {
  return Lookup(kQualityNames, quality_index);
}

std::string SkinItemText(const SkinEntry& skin) {
  std::string text(skin.name);
  text += " [";
  text += std::to_string(skin.min_level);
  text += "]";
  return text;
}

}  // namespace crelix
