#pragma once

#include <QWidget>

#include "core/domain/stored_pet.h"
#include "core/engine/stored_pet_figures.h"

class QLabel;
class QTableWidget;

namespace crelix::ui {

// "Compare" (PetCompareWindow): two pets side by side, every figure, stat
// and the level of each with the second minus the first, signed and
// coloured (green where the second has more), and the five templates of
// each. One instance; each Compare fills it afresh.
class PetCompareWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PetCompareWindow(QWidget* parent = nullptr);

  void Show(const QString& first_name, const StoredPet& first,
            const StoredPetFigures& first_figures, const QString& second_name,
            const StoredPet& second, const StoredPetFigures& second_figures);

 private:
  QTableWidget* table_ = nullptr;
};

}  // namespace crelix::ui
