#include "core/engine/add_dna.h"

#include <cstdint>

#include "core/engine/window_texts.h"
#include "core/files/numbers.h"

namespace crelix {

namespace {

// "Hardiness:" names the field "Hardiness" in a refusal.
std::string FieldName(int field) {
  std::string_view caption =
      kAddDnaFieldCaptions[static_cast<std::size_t>(field)];
  if (!caption.empty() && caption.back() == ':') caption.remove_suffix(1);
  return std::string(caption);
}

std::string OutOfRange(int field, int lowest) {
  return FieldName(field) + " is out of range (" + FormatInt(lowest) +
         " to 32767)";
}

// A position that no entry of the list has counts as no entry chosen.
bool IsEntry(const std::optional<int>& entry, std::size_t count) {
  return entry && *entry >= 0 && static_cast<std::size_t>(*entry) < count;
}

}  // namespace

AddDnaRead ReadAddDnaInput(const AddDnaInput& input) {
  DnaTemplate tmpl;
  for (int s = 0; s < kStatCount; ++s) {
    const std::optional<std::int16_t> value =
        ReadInt16(input.fields[static_cast<std::size_t>(s)]);
    if (!value || *value < kLowestStoredStat) {
      return {std::nullopt, OutOfRange(s, kLowestStoredStat)};
    }
    tmpl.stats[static_cast<std::size_t>(s)] = *value;
  }

  // A comma would split the name into two fields of a DNA line, and a line
  // break would end the line.
  const std::string& name = input.fields[kAddDnaNameField];
  if (name.find_first_of(",\r\n") != std::string::npos) {
    return {std::nullopt, "The name may not hold a comma or a line break"};
  }
  tmpl.name = name;

  const std::optional<std::int16_t> level =
      ReadInt16(input.fields[kAddDnaLevelField]);
  if (!level) return {std::nullopt, OutOfRange(kAddDnaLevelField, -32768)};
  tmpl.level = *level;

  // Planet entry i stands for planet i, "Any" for the unrecorded planet 0.
  if (IsEntry(input.planet_entry, kEditorPlanetItems.size())) {
    tmpl.planet = static_cast<std::int16_t>(*input.planet_entry);
  }
  if (IsEntry(input.quality_entry, kAddDnaQualityIndices.size())) {
    tmpl.quality = static_cast<float>(
        kAddDnaQualityIndices[static_cast<std::size_t>(*input.quality_entry)]);
  }
  tmpl.origin = input.mission ? 1 : 0;
  return {tmpl, {}};
}

std::array<std::string, kListColumnCount> AddDnaRowCells(
    const DnaTemplate& tmpl, int index) {
  std::array<std::string, kListColumnCount> cells;
  cells[kColIndex] = FormatInt(index);
  cells[kColName] = tmpl.name;
  for (std::size_t s = 0; s < tmpl.stats.size(); ++s) {
    cells[kColFirstStat + s] = EditorCell(tmpl.stats[s]);
  }
  cells[kColLevel] = EditorCell(tmpl.level);
  cells[kColPlanet] = std::string(PlanetName(tmpl.planet));
  cells[kColOrigin] = std::string(OriginName(tmpl.origin));
  const std::optional<int> quality = QualityIndex(tmpl.quality);
  cells[kColQuality] = quality ? std::string(QualityName(*quality)) : "";
  return cells;
}

AddDnaResult AddDnaTemplate(TemplateLibrary& library,
                            const AddDnaInput& input) {
  AddDnaResult result;
  if (library.IsFull()) {
    result.refusal = "The library is full: it holds " +
                     FormatInt(TemplateLibrary::kCapacity) + " templates";
    return result;
  }
  AddDnaRead read = ReadAddDnaInput(input);
  if (!read.tmpl) {
    result.refusal = std::move(read.refusal);
    return result;
  }
  library.Append(*read.tmpl);  // the library had room
  result.index = library.TemplateCount();
  result.cells = AddDnaRowCells(*read.tmpl, result.index);
  return result;
}

}  // namespace crelix
