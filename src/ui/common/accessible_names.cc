/*
 * Gives unnamed input controls the text of their captions as accessible names, in three passes
 * over a window. Captions that already have a buddy come first, then captions followed by a
 * control in a grid, form or horizontal box, and last the captions outside layouts, which are
 * matched by geometry. All passes end in Name, which skips a control that has a name, so an
 * earlier pass wins over a later one. The last pass relies on the positions set by hand and leaves
 * out widgets that a layout will still move.
 */
#include "ui/common/accessible_names.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace crelix::ui {
namespace {

// The controls whose own text says nothing of what they hold.
bool Nameable(const QWidget* widget) {
  // Null is allowed because a layout item that holds a spacer or a nested layout has no widget,
  // and the row passes hand that result straight on.
  return widget != nullptr && !widget->isWindow() &&
         (qobject_cast<const QLineEdit*>(widget) != nullptr ||
          qobject_cast<const QComboBox*>(widget) != nullptr ||
          qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
          qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
          qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
          qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
          qobject_cast<const QTextEdit*>(widget) != nullptr);
}

bool IsCaption(const QLabel* label) {
  return label->text().trimmed().endsWith(QLatin1Char(':'));
}

void Name(QLabel* caption, QWidget* control) {
  if (!Nameable(control) || !control->accessibleName().isEmpty()) return;
  const QString name = AccessibleCaption(caption->text());
  if (name.isEmpty()) return;
  control->setAccessibleName(name);
  // A caption that already has a buddy keeps it, so its mnemonic goes on leading to the same
  // control.
  if (caption->buddy() == nullptr) caption->setBuddy(control);
}

bool Holds(const QLayout* layout, const QWidget* widget) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) return true;
    // Widgets in a nested layout are children of the same parent widget as those of the outer
    // layout, so only a descent into the nested layouts finds them.
    if (item->layout() != nullptr && Holds(item->layout(), widget)) return true;
  }
  return false;
}

// A widget a layout places has no place of its own before it is shown.
bool InLayout(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  return parent != nullptr && parent->layout() != nullptr &&
         Holds(parent->layout(), widget);
}

QLabel* CaptionIn(QLayoutItem* item) {
  auto* label =
      item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return label != nullptr && IsCaption(label) ? label : nullptr;
}

void NameLayoutRows(QLayout* layout) {
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    for (int i = 0; i < grid->count(); ++i) {
      int row = 0;
      int column = 0;
      int rows = 0;
      int columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      QLabel* caption = CaptionIn(grid->itemAt(i));
      // The first cell past the caption: one at column 0 that spans 2 columns is paired with
      // column 2. An empty cell there gives null and names nothing.
      QLayoutItem* next = grid->itemAtPosition(row, column + columns);
      if (caption != nullptr && next != nullptr) Name(caption, next->widget());
    }
  } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    for (int row = 0; row < form->rowCount(); ++row) {
      QLabel* caption = CaptionIn(form->itemAt(row, QFormLayout::LabelRole));
      QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
      if (caption != nullptr && field != nullptr)
        Name(caption, field->widget());
    }
  } else if (auto* line = qobject_cast<QBoxLayout*>(layout)) {
    // Only in a horizontal box is the next item beside the caption; in a vertical one it would be
    // the item above or below. Right-to-left boxes keep the same index order, so i + 1 fits both.
    const bool across = line->direction() == QBoxLayout::LeftToRight ||
                        line->direction() == QBoxLayout::RightToLeft;
    for (int i = 0; across && i + 1 < line->count(); ++i) {
      QLabel* caption = CaptionIn(line->itemAt(i));
      if (caption != nullptr) Name(caption, line->itemAt(i + 1)->widget());
    }
  }
}

// Hidden by the window, as the pet tree behind the template list; every
// control is hidden until its window is first shown.
bool HiddenOnPurpose(const QWidget* widget) {
  return widget->isHidden() &&
         widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// The length two ranges share: 0 to 20 and 15 to 40 give 5. A negative result is the gap between
// them, as -10 for 0 to 20 and 30 to 40.
int Overlap(int first_low, int first_high, int second_low, int second_high) {
  return std::min(first_high, second_high) - std::max(first_low, second_low);
}

// The control a caption placed by hand stands for: the nearest sibling
// right of it on its row, close enough to belong to it; with none, the
// nearest sibling just below it.
QWidget* PlacedBeside(const QLabel* caption) {
  const QWidget* parent = caption->parentWidget();
  if (parent == nullptr) return nullptr;
  const QRect at = caption->geometry();
  // The furthest gap allowed, scaled to the caption: one 20 pixels high reaches a control up to 60
  // pixels away.
  const int reach = 3 * at.height();
  QWidget* right = nullptr;
  QWidget* below = nullptr;
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget == caption || widget->isWindow() ||
        InLayout(widget) || HiddenOnPurpose(widget)) {
      continue;
    }
    const QRect place = widget->geometry();
    const int rows =
        Overlap(at.top(), at.bottom(), place.top(), place.bottom());
    const int columns =
        Overlap(at.left(), at.right(), place.left(), place.right());
    // Measured from the caption's centre, so a control that covers the right half of an oversized
    // label still counts. Half of the lower of the two heights must be shared: a caption 20 high
    // and a box 30 high need 10.
    if (place.left() >= at.center().x() &&
        2 * rows >= std::min(at.height(), place.height()) &&
        place.left() - at.right() <= reach &&
        (right == nullptr || place.left() < right->geometry().left())) {
      right = widget;
    }
    // The same test turned downwards: a caption 80 wide over a list 200 wide must share at least
    // 40 of its width.
    if (place.top() >= at.center().y() && place.top() - at.bottom() <= reach &&
        2 * columns >= std::min(at.width(), place.width()) &&
        (below == nullptr || place.top() < below->geometry().top())) {
      below = widget;
    }
  }
  return right != nullptr ? right : below;
}

}  // namespace

QString AccessibleCaption(const QString& caption) {
  QString name;
  name.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // "&&" stands for one "&"; a single one marks the mnemonic.
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
        name += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    name += caption[i];
  }
  name = name.trimmed();
  // Only one colon is taken off, and the second trim removes a blank that stood before it: "Si&ze
  // :" gives "Size".
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name.trimmed();
}

void NameControlsByCaptions(QWidget* window) {
  if (window == nullptr) return;
  const QList<QLabel*> labels = window->findChildren<QLabel*>();
  for (QLabel* label : labels) {
    if (label->buddy() != nullptr) Name(label, label->buddy());
  }
  for (QLayout* layout : window->findChildren<QLayout*>()) {
    NameLayoutRows(layout);
  }
  for (QLabel* label : labels) {
    if (IsCaption(label) && !InLayout(label)) Name(label, PlacedBeside(label));
  }
}

}  // namespace crelix::ui
