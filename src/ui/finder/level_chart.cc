/*
 * Draws the best value at each level as short steps with dots, and the running best as a dashed
 * line, with axes, a cap mark and a legend. Setters only store data and ask for a repaint;
 * painting, hit tests and tip placement each derive the same scale afresh from the points, titles,
 * font and widget size, so what is drawn and what is clicked agree. Selection and tip are
 * remembered by level and dropped when new points arrive. A left click on a level's column selects
 * it and emits a signal; resting there shows the point's own tip.
 */
#include "ui/finder/level_chart.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace crelix::ui {
namespace {

// Ticks asked for, not a fixed count: the step is rounded up and the ends move outwards to whole
// steps.
constexpr int kValueTicks = 6;
constexpr int kLevelTicks = 10;
constexpr int kGap = 6;  // pixels between the labels and the plot
constexpr int kPointRadius = 3;
// Besides the ring's size, this sets how far above and below the plot a click still counts, and
// how far a tip keeps from its point.
constexpr int kSelectedRadius = 6;
constexpr int kLegendLine = 18;  // length of a legend's line sample

// 1, 2 or 5 times a power of ten, the smallest such not below `raw`.
double RoundStep(double raw) {
  // `raw` must be above zero for the logarithm. For 23 the magnitude is 10 and the normal 2.3,
  // which goes up to 5, so the step is 50.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double normal = raw / magnitude;
  const double round = normal <= 1 ? 1 : normal <= 2 ? 2 : normal <= 5 ? 5 : 10;
  return round * magnitude;
}

// MakeScale measures these texts for the left margin and paintEvent draws them, so both must use
// the same format or labels would no longer fit the margin.
QString TickText(double value) {
  // Twelve digits drop the noise of a product such as 3 * 0.1.
  return QString::number(value, 'g', 12);
}

}  // namespace

LevelChart::LevelChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PerLevelChart"));
  // Without tracking, move events come only while a button is held, and the tip would not go when
  // the mouse leaves its point.
  setMouseTracking(true);
  // Qt no longer clears the background before painting, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A tip of the chart's own, so that it goes where it covers no series.
  tip_ = new QLabel(this, Qt::ToolTip);
  tip_->setObjectName(QStringLiteral("PerLevelChartTip"));
  tip_->setForegroundRole(QPalette::ToolTipText);
  tip_->setBackgroundRole(QPalette::ToolTipBase);
  // A plain label leaves its background unpainted; this fills it with the tip colour chosen above.
  tip_->setAutoFillBackground(true);
  tip_->setFrameShape(QFrame::Box);
  tip_->setMargin(kGap / 2);
  tip_->hide();
}

// Titles take part in the layout: an empty one gives up its margin, so the plot can grow or shrink
// at the next painting.
void LevelChart::SetTitles(const QString& value_title,
                           const QString& level_title,
                           const QString& cap_caption) {
  value_title_ = value_title;
  level_title_ = level_title;
  cap_caption_ = cap_caption;
  update();
}

// Points must come in rising order of level, as paintEvent draws each one's running best up to the
// start of the next. A last level below the first is raised to it, so the chart spans at least one
// level.
void LevelChart::SetPoints(std::vector<LevelChartPoint> points, int first_level,
                           int last_level) {
  points_ = std::move(points);
  first_level_ = first_level;
  last_level_ = std::max(first_level, last_level);
  // The old selection and tip name levels of the former points. A caller that wants a selection
  // must set it after the points.
  selected_level_.reset();
  tip_->hide();
  tip_level_.reset();
  update();
}

void LevelChart::Clear() { SetPoints({}, 0, 0); }

// Emits nothing, so a caller can mirror a selection made elsewhere without getting a click back. A
// level without a point draws no ring.
void LevelChart::SetSelectedLevel(std::optional<int> level) {
  selected_level_ = level;
  update();
}

// Evenly spaced round values that enclose the range. For 3 to 47 with `most` 6, the raw step 44 /
// 5 = 8.8 becomes 10, and the ticks run from 0 to 50.
std::vector<double> LevelChart::Ticks(double low, double high, int most) {
  // Written as a negated comparison so that a NaN, which fails every comparison, also ends here
  // with no ticks.
  if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high)) return {};
  // Equal ends would make the step zero, which RoundStep cannot take. For 40 the half is
  // RoundStep(4) = 5, giving 35 to 45; zero gets -1 to 1.
  if (low == high) {
    // A single value gets a range around it.
    const double half = low == 0 ? 1 : RoundStep(std::abs(low) / 10);
    low -= half;
    high += half;
  }
  const double step = RoundStep((high - low) / std::max(1, most - 1));
  const double first = std::floor(low / step);
  const double last = std::ceil(high / step);
  std::vector<double> ticks;
  // The index is counted and multiplied, not the step added up, so rounding errors do not build up
  // along the axis.
  for (double i = first; i <= last; ++i) {
    const double tick = i * step;
    ticks.push_back(tick == 0 ? 0.0 : tick);  // never "-0"
  }
  return ticks;
}

// Linear in the level and open to fractions: a level's column reaches from X(level - 0.5) to
// X(level + 0.5).
double LevelChart::Scale::X(double level) const {
  return plot.left() + (level - first_x) / (last_x - first_x) * plot.width();
}

// Pixels grow downwards, so a higher value is subtracted from the plot's bottom.
double LevelChart::Scale::Y(double value) const {
  return plot.bottom() - (value - low) / (high - low) * plot.height();
}

// Without points the range is 0 to 0, which Ticks widens to -1 to 1, so the scale can still be
// divided by.
LevelChart::Scale LevelChart::MakeScale() const {
  Scale scale;
  double low = 0;
  double high = 0;
  if (!points_.empty()) {
    low = high = points_.front().exact;
    for (const LevelChartPoint& point : points_) {
      low = std::min({low, point.exact, point.at_or_below});
      high = std::max({high, point.exact, point.at_or_below});
    }
  }
  scale.value_ticks = Ticks(low, high, kValueTicks);
  // The axis ends at the outer ticks, not at the data, so the first and last grid lines lie on the
  // plot's edges.
  scale.low = scale.value_ticks.front();
  scale.high = scale.value_ticks.back();
  // Whole levels only, at least one apart.
  const int levels = last_level_ - first_level_;
  // Levels 1 to 10 differ by 9, so each gets a label; from a difference of 10 on, they are thinned
  // out.
  if (levels < kLevelTicks) {
    for (int level = first_level_; level <= last_level_; ++level) {
      scale.level_ticks.push_back(level);
    }
  } else {
    // A difference of 10 or more over 9 steps is above 1, so the rounded step is at least 2 and
    // whole. Levels 1 to 11 give 0, 2 to 12, and the ends outside the range are dropped.
    for (double tick : Ticks(first_level_, last_level_, kLevelTicks)) {
      if (tick >= first_level_ && tick <= last_level_) {
        scale.level_ticks.push_back(tick);
      }
    }
  }
  // Half a level on each side makes room for the full steps of the first and last level, and keeps
  // the divisor in X at 1 or more.
  scale.first_x = first_level_ - 0.5;
  scale.last_x = last_level_ + 0.5;

  const QFontMetrics metrics(font());
  int widest = 0;
  for (double tick : scale.value_ticks) {
    widest = std::max(widest, metrics.horizontalAdvance(TickText(tick)));
  }
  const int line = metrics.height();
  const int value_title = value_title_.isEmpty() ? 0 : line + kGap;
  const int level_title = level_title_.isEmpty() ? 0 : line + kGap;
  // The top margin holds the legend, the left one the value labels and title, the bottom one the
  // level labels and title. With a line of 15 pixels the top takes 15 + 12 = 27, and the bottom 27
  // + 21 = 48 if there is a level title.
  scale.plot = rect().adjusted(value_title + widest + 2 * kGap, line + 2 * kGap,
                               -2 * kGap, -(line + 2 * kGap + level_title));
  return scale;
}

// The dot of the best at exactly this level, in widget coordinates; nothing for a level that has
// no point.
std::optional<QPoint> LevelChart::PointPosition(int level) const {
  const Scale scale = MakeScale();
  for (const LevelChartPoint& point : points_) {
    if (point.level == level) {
      return QPoint(static_cast<int>(std::lround(scale.X(level))),
                    static_cast<int>(std::lround(scale.Y(point.exact))));
    }
  }
  return std::nullopt;
}

std::optional<int> LevelChart::LevelAt(const QPoint& position) const {
  if (points_.empty()) return std::nullopt;
  const Scale scale = MakeScale();
  // A level's whole column counts, so that a narrow chart is still easy to
  // click; points a few pixels apart are told apart by the nearest centre.
  const QRect column_band =
      scale.plot.adjusted(0, -kSelectedRadius, 0, kSelectedRadius);
  if (!column_band.contains(position)) return std::nullopt;
  // X is linear, so X(1) - X(0) is the width of any level's column, whether or not those levels
  // are shown. In a crowded chart the reach stays at least the dot's radius.
  const double half = std::max(static_cast<double>(kPointRadius),
                               (scale.X(1) - scale.X(0)) / 2);
  std::optional<int> nearest;
  double distance = 0;
  for (const LevelChartPoint& point : points_) {
    const double d = std::abs(position.x() - scale.X(point.level));
    // The strict comparison keeps the earlier point when two are equally near.
    if (d <= half && (!nearest || d < distance)) {
      nearest = point.level;
      distance = d;
    }
  }
  return nearest;
}

// Empty both away from the points and for a point without a text; the tool tip event treats the
// two alike.
QString LevelChart::ToolTipAt(const QPoint& position) const {
  const std::optional<int> level = LevelAt(position);
  if (!level) return QString();
  for (const LevelChartPoint& point : points_) {
    if (point.level == *level) return point.tooltip;
  }
  return QString();
}

// Unlike PointPosition, this also answers for levels that have no point.
int LevelChart::LevelX(int level) const {
  return static_cast<int>(std::lround(MakeScale().X(level)));
}

int LevelChart::ValueY(double value) const {
  return static_cast<int>(std::lround(MakeScale().Y(value)));
}

QRect LevelChart::ValueTitleRect() const {
  if (points_.empty() || value_title_.isEmpty()) return {};
  const Scale scale = MakeScale();
  const QFontMetrics metrics(font());
  // Drawn upwards along the value axis, centred on the plot's height.
  const int length = std::min(metrics.horizontalAdvance(value_title_) + kGap,
                              scale.plot.height());
  return QRect(kGap, scale.plot.center().y() - length / 2, metrics.height(),
               length);
}

QRect LevelChart::LevelTitleRect() const {
  if (points_.empty() || level_title_.isEmpty()) return {};
  const Scale scale = MakeScale();
  const QFontMetrics metrics(font());
  const int length = metrics.horizontalAdvance(level_title_);
  return QRect(scale.plot.center().x() - length / 2,
               scale.plot.bottom() + 2 * kGap + metrics.height(), length,
               metrics.height());
}

// The result is in the chart's coordinates, and empty if the level has no point. The first of four
// corners around the point where the whole tip fits in the chart wins.
QRect LevelChart::TipRect(int level, const QSize& size) const {
  const Scale scale = MakeScale();
  for (const LevelChartPoint& point : points_) {
    if (point.level != level) continue;
    const int x = static_cast<int>(std::lround(scale.X(level)));
    // The running best is at or above the best at this level: below the
    // lower of the two, or above the higher, no series is covered at this
    // level. The running best rises with the level, so below and to the
    // right of a point, or above and to its left, it covers none at all.
    const int lower = static_cast<int>(std::lround(scale.Y(point.exact)));
    const int upper = static_cast<int>(std::lround(scale.Y(point.at_or_below)));
    const int clear = kSelectedRadius + kGap;
    const QPoint right_below(x + clear, lower + clear);
    const QPoint left_above(x - clear - size.width(),
                            upper - clear - size.height());
    const QPoint left_below(left_above.x(), right_below.y());
    const QPoint right_above(right_below.x(), left_above.y());
    for (const QPoint& corner :
         {right_below, left_above, left_below, right_above}) {
      const QRect tip(corner, size);
      if (rect().contains(tip)) return tip;
    }
    // Too large for the chart, the tip (a window of its own) reaches past
    // it on the side away from the rest of the running best.
    if (x <= scale.plot.center().x()) return QRect(right_below, size);
    // Above and to the left is kept only if the tip does not start above the chart's top edge;
    // otherwise it goes below.
    return QRect(left_above.y() >= 0 ? left_above : left_below, size);
  }
  return {};
}

void LevelChart::mouseMoveEvent(QMouseEvent* event) {
  // The tip follows its point only: off it, it goes.
  if (tip_->isVisible() && LevelAt(event->position().toPoint()) != tip_level_) {
    tip_->hide();
    tip_level_.reset();
  }
  QWidget::mouseMoveEvent(event);
}

// No more move events come once the mouse is outside, so the tip has to be taken down here.
void LevelChart::leaveEvent(QEvent* event) {
  tip_->hide();
  tip_level_.reset();
  QWidget::leaveEvent(event);
}

// The tip is a window of its own and does not vanish with the chart by itself.
void LevelChart::hideEvent(QHideEvent* event) {
  tip_->hide();
  tip_level_.reset();
  QWidget::hideEvent(event);
}

QSize LevelChart::sizeHint() const { return QSize(420, 240); }
QSize LevelChart::minimumSizeHint() const { return QSize(240, 150); }

bool LevelChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<int> level = LevelAt(help->pos());
    const QString text = ToolTipAt(help->pos());
    if (!level || text.isEmpty()) {
      // Away from every point, the chart tells what it is.
      tip_->hide();
      tip_level_.reset();
      if (toolTip().isEmpty()) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), toolTip(), this);
      }
      return true;
    }
    // Takes down the chart's general tip, which may still be showing, before the point's tip
    // appears.
    QToolTip::hideText();
    tip_->setText(text);
    // The size must fit the new text before TipRect uses it to choose a corner.
    tip_->adjustSize();
    const QRect at = TipRect(*level, tip_->size());
    // A window is placed in screen coordinates, while TipRect answers in the chart's.
    tip_->move(mapToGlobal(at.topLeft()));
    tip_->show();
    // mouseMoveEvent compares this with the level under the mouse to decide whether the tip may
    // stay.
    tip_level_ = level;
    return true;
  }
  return QWidget::event(event);
}

void LevelChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const std::optional<int> level = LevelAt(event->position().toPoint());
    if (level) {
      // The ring is set before the signal, so a receiver that sets another selection has the last
      // word.
      SetSelectedLevel(level);
      emit LevelClicked(*level);
      return;
    }
  }
  // Other buttons, and clicks beside the points, get the default handling.
  QWidget::mousePressEvent(event);
}

void LevelChart::PaintCapAndTitles(QPainter& painter,
                                   const Scale& scale) const {
  const QPalette& colours = palette();
  const QColor text = colours.color(QPalette::Text);
  const QFontMetrics metrics(font());
  // The cap: the last level, marked with its caption beside the mark.
  const double cap_x = scale.X(last_level_);
  painter.setPen(QPen(colours.color(QPalette::Link), 1.5, Qt::DashDotLine));
  painter.drawLine(QPointF(cap_x, scale.plot.top()),
                   QPointF(cap_x, scale.plot.bottom()));
  if (!cap_caption_.isEmpty()) {
    painter.setPen(text);
    const int width = metrics.horizontalAdvance(cap_caption_);
    // The caption goes left of the mark if it fits in the plot. With the mark at 300 and a width
    // of 60 it starts at 234; if that lay left of the plot, it would start at 306.
    const double caption_x = cap_x - kGap - width >= scale.plot.left()
                                 ? cap_x - kGap - width
                                 : cap_x + kGap;
    painter.drawText(QPointF(caption_x, scale.plot.top() + metrics.ascent()),
                     cap_caption_);
  }

  // The axes' titles: the value upwards along its axis, the level below
  // its labels.
  painter.setPen(text);
  const QRect value_title = ValueTitleRect();
  if (!value_title.isEmpty()) {
    painter.save();
    // From the bottom left corner, turned by -90 degrees, the text's x axis runs up the screen.
    // Width and height therefore change places in the rectangle below, and the painter's state is
    // restored afterwards for the level title.
    painter.translate(value_title.left(), value_title.bottom());
    painter.rotate(-90);
    painter.drawText(
        QRect(0, 0, value_title.height(), value_title.width()), Qt::AlignCenter,
        metrics.elidedText(value_title_, Qt::ElideRight, value_title.height()));
    painter.restore();
  }
  const QRect level_title = LevelTitleRect();
  if (!level_title.isEmpty()) {
    painter.drawText(level_title, Qt::AlignCenter, level_title_);
  }
}

void LevelChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Base));
  const QColor text = colours.color(QPalette::Text);
  const QColor exact_colour = colours.color(QPalette::Highlight);
  // Dashed in the text's colour, it reads on a light and a dark ground.
  const QColor running_colour = colours.color(QPalette::Text);
  QColor grid = colours.color(QPalette::Mid);

  // Returns before any scale is made, so an empty chart shows neither axes nor cap nor legend.
  if (points_.empty()) {
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, tr("No results"));
    return;
  }
  const Scale scale = MakeScale();
  const QFontMetrics metrics(font());
  painter.setRenderHint(QPainter::Antialiasing, true);

  // Value grid and labels.
  for (double tick : scale.value_ticks) {
    const double y = scale.Y(tick);
    painter.setPen(QPen(grid, 1, Qt::DotLine));
    painter.drawLine(QPointF(scale.plot.left(), y),
                     QPointF(scale.plot.right(), y));
    painter.setPen(text);
    const QString label = TickText(tick);
    painter.drawText(
        QPointF(scale.plot.left() - kGap - metrics.horizontalAdvance(label),
                y + metrics.ascent() / 2.0),
        label);
  }
  // Level labels under the plot.
  for (double tick : scale.level_ticks) {
    const double x = scale.X(tick);
    const QString label = TickText(tick);
    painter.setPen(text);
    painter.drawLine(QPointF(x, scale.plot.bottom()),
                     QPointF(x, scale.plot.bottom() + kGap / 2.0));
    painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2.0,
                             scale.plot.bottom() + kGap + metrics.ascent()),
                     label);
  }
  painter.setPen(text);
  painter.drawLine(scale.plot.bottomLeft(), scale.plot.bottomRight());
  painter.drawLine(scale.plot.bottomLeft(), scale.plot.topLeft());

  // The running best holds across levels no combination reaches.
  QPainterPath running;
  // Each point's line runs from the left edge of its column to that of the next point, the last
  // one to the right end. With points at 3 and 6 and last level 8, the first covers 2.5 to 5.5,
  // then the path steps to the second value and goes on to 8.5.
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const LevelChartPoint& point = points_[i];
    const double y = scale.Y(point.at_or_below);
    const double from = scale.X(point.level - 0.5);
    const double to = i + 1 < points_.size()
                          ? scale.X(points_[i + 1].level - 0.5)
                          : scale.X(last_level_ + 0.5);
    if (i == 0) {
      running.moveTo(from, y);
    } else {
      running.lineTo(from, y);
    }
    running.lineTo(to, y);
  }
  painter.setPen(QPen(running_colour, 1.5, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(running);

  // The best at exactly each level: one step per level, a gap where none.
  for (const LevelChartPoint& point : points_) {
    const double y = scale.Y(point.exact);
    painter.setPen(QPen(exact_colour, 2));
    painter.drawLine(QPointF(scale.X(point.level - 0.5), y),
                     QPointF(scale.X(point.level + 0.5), y));
    painter.setBrush(exact_colour);
    painter.drawEllipse(QPointF(scale.X(point.level), y), kPointRadius,
                        kPointRadius);
    // An empty selection equals no level, so no ring is drawn then.
    if (selected_level_ == point.level) {
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(text, 1.5));
      painter.drawEllipse(QPointF(scale.X(point.level), y), kSelectedRadius,
                          kSelectedRadius);
    }
  }

  // Comes after the series, so the cap's mark and caption lie on top of them.
  PaintCapAndTitles(painter, scale);
  // Legend across the top.
  painter.setBrush(Qt::NoBrush);
  const int legend_y = kGap + metrics.ascent() / 2;
  int x = scale.plot.left();
  // Each call moves `x` on, so entries line up in call order. A caption 100 pixels wide takes 18 +
  // 3 + 100 + 12 = 133 in all.
  const auto legend = [&](const QPen& pen, const QString& caption) {
    painter.setPen(pen);
    painter.drawLine(x, legend_y, x + kLegendLine, legend_y);
    x += kLegendLine + kGap / 2;
    painter.setPen(text);
    painter.drawText(QPointF(x, kGap + metrics.ascent()), caption);
    x += metrics.horizontalAdvance(caption) + 2 * kGap;
  };
  legend(QPen(exact_colour, 2), tr("best at this level"));
  legend(QPen(running_colour, 1.5, Qt::DashLine), tr("best at or below"));
}

}  // namespace crelix::ui
