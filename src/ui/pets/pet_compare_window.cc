/*
 * Fills one table with two pets: a row for each compared figure, then a row for each slot. The
 * constructor builds the empty table and Show does the rest, so the same window can be filled
 * again and again. The row counter runs on from the figures into the slots, and only figure
 * differences are coloured.
 */
#include "ui/pets/pet_compare_window.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/domain/index.h"
#include "ui/common/window_keys.h"

namespace crelix::ui {
namespace {

// Show sets the header labels in this order, so a new column needs a label at the same place
// there.
enum Column { kCaption = 0, kFirst, kSecond, kDifference, kColumnCount };

// Green for more, red for less, readable on a light ground.
const QColor kMore(0, 128, 0);
const QColor kLess(192, 0, 0);

QTableWidgetItem* Cell(const std::string& utf8) {
  auto* item = new QTableWidgetItem(QString::fromStdString(utf8));
  // Leaving out Qt::ItemIsEditable keeps the cells selectable but closed to typing.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

PetCompareWindow::PetCompareWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PetCompareWindow"));
  setWindowTitle(QStringLiteral("Compare pets"));
  table_ = new QTableWidget(0, kColumnCount, this);
  table_->setObjectName(QStringLiteral("PetCompareTable"));
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  resize(560, 640);
  AddCloseKeys(this, false);
}

void PetCompareWindow::Show(const QString& first_name, const StoredPet& first,
                            const StoredPetFigures& first_figures,
                            const QString& second_name, const StoredPet& second,
                            const StoredPetFigures& second_figures) {
  table_->clearContents();
  table_->setHorizontalHeaderLabels(
      {QString(), first_name, second_name, QStringLiteral("Difference")});
  const std::vector<ComparedFigure> rows =
      CompareFigures(first_figures, second_figures);
  // With 12 figures and five slots the table gets 17 rows, and the slot rows start at row 12.
  table_->setRowCount(static_cast<int>(rows.size()) + kSlotCount);
  int row = 0;
  for (const ComparedFigure& figure : rows) {
    table_->setItem(row, kCaption, Cell(figure.caption));
    table_->setItem(row, kFirst, Cell(figure.first));
    table_->setItem(row, kSecond, Cell(figure.second));
    QTableWidgetItem* difference = Cell(figure.difference);
    // A sign of 0 keeps the table's own text colour.
    if (figure.sign != 0) {
      difference->setForeground(QBrush(figure.sign > 0 ? kMore : kLess));
    }
    table_->setItem(row, kDifference, difference);
    ++row;
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::string first_slot = SlotNodeText(first, slot);
    std::string second_slot = SlotNodeText(second, slot);
    // Splits the slot's text at its first ": ", so "A: B" gives the caption "A" and the value "B".
    // Both pets' texts must have that separator.
    const std::size_t colon = first_slot.find(": ");
    table_->setItem(row, kCaption, Cell(first_slot.substr(0, colon)));
    table_->setItem(row, kFirst, Cell(first_slot.substr(colon + 2)));
    table_->setItem(row, kSecond,
                    Cell(second_slot.substr(second_slot.find(": ") + 2)));
    // Compares the templates themselves, not the texts shown in the row.
    table_->setItem(
        row, kDifference,
        Cell(first.templates[AsIndex(slot)] == second.templates[AsIndex(slot)]
                 ? "same"
                 : "differs"));
    ++row;
  }
  table_->resizeColumnsToContents();
  // Showing alone would leave an already open window behind others, so it is also raised and
  // activated.
  show();
  raise();
  activateWindow();
}

}  // namespace crelix::ui
