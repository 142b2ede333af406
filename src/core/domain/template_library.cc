#include "domain/template_library.h"

#include <algorithm>

namespace crelix {

bool TemplateLibrary::Append(const DnaTemplate& tmpl) {
  if (IsFull()) return false;
  ++count_;
  records_[static_cast<std::size_t>(count_)] = tmpl;
  return true;
}

DnaTemplate& TemplateLibrary::At(int index) {
  return records_[static_cast<std::size_t>(std::clamp(index, 0, kCapacity))];
}

const DnaTemplate& TemplateLibrary::At(int index) const {
  return records_[static_cast<std::size_t>(std::clamp(index, 0, kCapacity))];
}

bool TemplateLibrary::Select(int index, int row) {
  if (index < 0 || index > kCapacity) return false;
  current_template_ = index;
  current_row_ = row;
  return true;
}

}  // namespace crelix
