#pragma once

#include <array>

#include "core/domain/dna_template.h"

namespace crelix {

// The library of DNA templates: records 1 to TemplateCount() are the
// templates, record 0 is never used, and records above the count are not part
// of the library whatever they still hold. Templates are appended, removed
// one at a time (the gap closes) or emptied as a whole for a replacing load.
class TemplateLibrary {
 public:
  static constexpr int kCapacity = 500;

  int TemplateCount() const { return count_; }
  bool IsFull() const { return count_ >= kCapacity; }

  // Stores the template at index TemplateCount() + 1. Refused (false, nothing
  // changed) when the library already holds kCapacity templates.
  bool Append(const DnaTemplate& tmpl);

  // Removes the template at `index` (1 to TemplateCount()); the templates
  // after it move down by one and the record freed at the end is blanked.
  // Refused (false, nothing changed) for any other index. The selection is
  // the caller's to set.
  bool Remove(int index);

  // Puts `tmpl` at `index` (1 to TemplateCount() + 1), the templates from
  // there on moving up by one: the inverse of Remove. Refused (false,
  // nothing changed) for any other index and when the library is full.
  bool Insert(int index, const DnaTemplate& tmpl);

  // Empties the library for a replacing load. The records keep their old
  // contents until they are overwritten.
  void Reset() { count_ = 0; }

  // Any record 0 to kCapacity, inside the library or not.
  DnaTemplate& At(int index);
  const DnaTemplate& At(int index) const;

  // The template the user last selected, and the position of its list row.
  int CurrentTemplate() const { return current_template_; }
  int CurrentRow() const { return current_row_; }
  DnaTemplate& Current() { return At(current_template_); }
  const DnaTemplate& Current() const { return At(current_template_); }

  // Makes `index` the current template shown at list position `row`.
  // Refused (false) for an index outside 0 to kCapacity.
  bool Select(int index, int row);

 private:
  std::array<DnaTemplate, kCapacity + 1> records_{};
  int count_ = 0;
  int current_template_ = 1;
  int current_row_ = 1;
};

}  // namespace crelix
