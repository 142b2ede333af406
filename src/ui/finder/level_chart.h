#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QPainter;

namespace crelix::ui {

// One whole level of the best-per-level chart.
struct LevelChartPoint {
  int level = 0;
  double exact = 0;        // the best value at exactly this level
  double at_or_below = 0;  // the best at this level or below: a cap's answer
  QString tooltip;
};

// The best objective value per creature level, drawn as two step series:
// the best at exactly each level (levels no combination reaches stay empty)
// and the running best at or below it, the frontier a crafter reads to see
// which level is worth it. Colours come from the palette, so the chart reads
// in a dark theme too. The axes are titled (the objective, the creature
// level) and the cap, the last level, is marked. Resting on a point shows
// its tip beside it, clear of both series at that level; a click on a
// level's point reports that level.
class LevelChart : public QWidget {
  Q_OBJECT

 public:
  explicit LevelChart(QWidget* parent = nullptr);

  // The points, rising by level, over the levels first to last.
  void SetPoints(std::vector<LevelChartPoint> points, int first_level,
                 int last_level);
  void Clear();
  void SetSelectedLevel(std::optional<int> level);
  // The value axis's title, the level axis's, and the caption of the cap's
  // mark; drawn while there are points.
  void SetTitles(const QString& value_title, const QString& level_title,
                 const QString& cap_caption);

  const std::vector<LevelChartPoint>& Points() const { return points_; }
  // Where the point of `level` is drawn; nullopt for a level without one.
  std::optional<QPoint> PointPosition(int level) const;
  // The level whose point lies under `position`, if any.
  std::optional<int> LevelAt(const QPoint& position) const;
  // What the tooltip at `position` says; empty away from every point.
  QString ToolTipAt(const QPoint& position) const;
  // Where a tip of `size` for the point of `level` goes, in the chart's
  // coordinates: beside the point, below and to its right where that fits
  // in the chart, else above and to its left, always clear of both series
  // at that level; a tip wider than the chart reaches past its edge.
  QRect TipRect(int level, const QSize& size) const;
  // The tip window shown while the mouse rests on a point.
  QLabel* Tip() const { return tip_; }
  // The x of a level's centre, where the cap's mark is drawn for the last,
  // and the y of a value.
  int LevelX(int level) const;
  int ValueY(double value) const;
  // Where the axes' titles are drawn; empty without points or titles.
  QRect ValueTitleRect() const;
  QRect LevelTitleRect() const;

  // Round tick values (1, 2 or 5 times a power of ten apart) that cover low
  // to high with at most about `most` ticks.
  static std::vector<double> Ticks(double low, double high, int most);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void LevelClicked(int level);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Scale {
    QRect plot;
    double first_x = 0;  // the level at the left edge
    double last_x = 0;   // and at the right edge
    double low = 0;      // the value at the bottom edge
    double high = 0;     // and at the top edge
    std::vector<double> value_ticks;
    std::vector<double> level_ticks;

    double X(double level) const;
    double Y(double value) const;
  };
  Scale MakeScale() const;
  // The cap's mark with its caption, and the axes' titles.
  void PaintCapAndTitles(QPainter& painter, const Scale& scale) const;

  std::vector<LevelChartPoint> points_;
  int first_level_ = 0;
  int last_level_ = 0;
  std::optional<int> selected_level_;
  QString value_title_;
  QString level_title_;
  QString cap_caption_;
  QLabel* tip_ = nullptr;
  // The level whose tip is showing.
  std::optional<int> tip_level_;
};

}  // namespace crelix::ui
