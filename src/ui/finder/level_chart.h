#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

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
// in a dark theme too. A click on a level's point reports that level.
class LevelChart : public QWidget {
  Q_OBJECT

 public:
  explicit LevelChart(QWidget* parent = nullptr);

  // The points, rising by level, over the levels first to last.
  void SetPoints(std::vector<LevelChartPoint> points, int first_level,
                 int last_level);
  void Clear();
  void SetSelectedLevel(std::optional<int> level);

  const std::vector<LevelChartPoint>& Points() const { return points_; }
  // Where the point of `level` is drawn; nullopt for a level without one.
  std::optional<QPoint> PointPosition(int level) const;
  // The level whose point lies under `position`, if any.
  std::optional<int> LevelAt(const QPoint& position) const;
  // What the tooltip at `position` says; empty away from every point.
  QString ToolTipAt(const QPoint& position) const;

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

  std::vector<LevelChartPoint> points_;
  int first_level_ = 0;
  int last_level_ = 0;
  std::optional<int> selected_level_;
};

}  // namespace crelix::ui
