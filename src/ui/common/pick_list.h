#pragma once

#include <QComboBox>
#include <QString>
#include <array>
#include <cstddef>
#include <string_view>

#include "ui/common/text_convert.h"

namespace crelix::ui {

// Fills an editable pick list whose typed text never becomes an entry.
template <std::size_t N>
void FillPickList(QComboBox* list,
                  const std::array<std::string_view, N>& items) {
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  for (std::string_view item : items) list->addItem(FromAscii(item));
}

// A pick list showing "Any" with no entry selected, as the editor's and Add
// DNA's open.
inline void ShowAny(QComboBox* list) {
  list->setCurrentIndex(-1);
  list->setEditText(QStringLiteral("Any"));
}

}  // namespace crelix::ui
