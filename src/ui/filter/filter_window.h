#pragma once

#include <QWidget>
#include <array>

#include "core/domain/dna_template.h"
#include "core/engine/template_filter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace crelix::ui {

// The "Filter" window (FilterWindow): what the template list shows while
// "Filter On" is down. Every change is told at once; there is nothing to
// apply. One instance for the run; closing it keeps the filter.
class FilterWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FilterWindow(QWidget* parent = nullptr);

  // Shows the window with the boxes set to `filter`; a window already open
  // is brought to the front as it is.
  void Open(const TemplateFilter& filter);
  // The filter the boxes hold; a bound box that holds no whole number
  // bounds nothing.
  TemplateFilter CurrentFilter() const;
  // "12 of 500 templates match".
  void ShowMatchCount(const QString& text);

 signals:
  void FilterEdited(const TemplateFilter& filter);
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void SetBoxes(const TemplateFilter& filter);
  void TellEdited();
  void ClearFilter();

  QLineEdit* name_ = nullptr;  // NameContains
  std::array<QCheckBox*, kFilterPlanetCount> planets_{};
  QComboBox* origin_ = nullptr;
  std::array<QCheckBox*, kFilterQualityCount> qualities_{};
  QLineEdit* level_from_ = nullptr;
  QLineEdit* level_to_ = nullptr;
  std::array<QLineEdit*, kStatCount> stat_lowest_{};
  std::array<QLineEdit*, kStatCount> stat_highest_{};
  QLabel* match_count_ = nullptr;
  QPushButton* clear_ = nullptr;
  // While the boxes are set from a filter, their changes are not edits.
  bool setting_ = false;
};

}  // namespace crelix::ui
