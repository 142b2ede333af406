/*
 * Serves one table of result rows to Qt views. SetRows converts each cell to a QString once and
 * keeps the texts beside a copy of the row's entry, so data() only looks strings up. Entry, data()
 * and headerData() check their positions against the counts of those stored rows and headers.
 */
#include "ui/finder/results_model.h"

#include <cstddef>

#include "ui/common/text_convert.h"

namespace crelix::ui {

ResultsModel::ResultsModel(const std::vector<std::string>& headers,
                           QObject* parent)
    : QAbstractTableModel(parent) {
  for (const std::string& header : headers) headers_ << FromAscii(header);
}

void ResultsModel::SetRows(const std::vector<ResultRow>& rows) {
  // The reset brackets the whole exchange, so that views drop their indexes and selection instead
  // of holding on to rows that are gone.
  beginResetModel();
  rows_.clear();
  rows_.reserve(rows.size());
  for (const ResultRow& row : rows) {
    Row shown;
    // Template names are Windows-1252, every other cell ASCII, which reads
    // the same.
    for (const std::string& cell : row.cells) {
      shown.cells << FromWindows1252(cell);
    }
    shown.entry = row.entry;
    rows_.push_back(std::move(shown));
  }
  endResetModel();
}

const FinderEntry* ResultsModel::Entry(int row) const {
  // The pointer leads into rows_, so it is good only until the next SetRows.
  if (row < 0 || row >= rowCount()) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].entry;
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole ||
      index.row() >= rowCount() || index.column() >= columnCount()) {
    return QVariant();
  }
  // value() gives an empty string for a row with fewer cells than there are headers.
  return rows_[static_cast<std::size_t>(index.row())].cells.value(
      index.column());
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation,
                                  int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole &&
      section >= 0 && section < columnCount()) {
    return headers_[section];
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace crelix::ui
