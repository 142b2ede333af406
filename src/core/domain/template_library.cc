/*
 * Keeps the templates packed in records 1 to count_ by shifting those behind an insertion or
 * removal, so an index noted earlier may name another template afterwards.
 */
#include "core/domain/template_library.h"

#include <algorithm>

#include "core/domain/index.h"

namespace crelix {

bool TemplateLibrary::Append(const DnaTemplate& tmpl) {
  if (IsFull()) return false;
  ++count_;
  records_[AsIndex(count_)] = tmpl;
  return true;
}

bool TemplateLibrary::Remove(int index) {
  if (index < 1 || index > count_) return false;
  const auto first = records_.begin() + index;
  const auto end = records_.begin() + count_ + 1;
  // With five templates, Remove(2) moves 3 to 5 onto 2 to 4, then blanks 5.
  std::move(first + 1, end, first);
  records_[AsIndex(count_)] = DnaTemplate{};
  --count_;
  return true;
}

bool TemplateLibrary::Insert(int index, const DnaTemplate& tmpl) {
  if (IsFull() || index < 1 || index > count_ + 1) return false;
  const auto at = records_.begin() + index;
  const auto end = records_.begin() + count_ + 1;
  // Runs from the back so that no record is overwritten before it has moved; IsFull() above
  // guarantees the extra place.
  std::move_backward(at, end, end + 1);
  *at = tmpl;
  ++count_;
  return true;
}

DnaTemplate& TemplateLibrary::At(int index) {
  return records_[AsIndex(std::clamp(index, 0, kCapacity))];
}

const DnaTemplate& TemplateLibrary::At(int index) const {
  return records_[AsIndex(std::clamp(index, 0, kCapacity))];
}

bool TemplateLibrary::Select(int index, int row) {
  if (index < 0 || index > kCapacity) return false;
  current_template_ = index;
  current_row_ = row;
  return true;
}

}  // namespace crelix
