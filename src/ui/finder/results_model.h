#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "core/engine/finder.h"
#include "core/engine/finder_texts.h"

namespace crelix::ui {

// The rows of one of the finder's result tables, the ten best or the best
// per level: a model that owns its rows, each the texts core made for it and
// the combination behind it. The views only show it; nothing is edited.
class ResultsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  ResultsModel(const std::vector<std::string>& headers, QObject* parent);

  // The rows shown from now on, in place of the ones before.
  void SetRows(const std::vector<ResultRow>& rows);
  // The combination behind `row`; nullptr for a row that is not there.
  const FinderEntry* Entry(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index,
                int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct Row {
    QStringList cells;
    FinderEntry entry;
  };

  QStringList headers_;
  std::vector<Row> rows_;
};

}  // namespace crelix::ui
