#include "ui/dialogs/about_window.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <numbers>

#include "engine/window_texts.h"
#include "ui/main/text_convert.h"
#include "ui/main/twips.h"

namespace crelix::ui {
namespace {

// Where the controls sit, in twips of the client area.
constexpr int kClientWidth = 5400;
constexpr int kClientHeight = 4200;
constexpr TwipsRect kPicture = {120, 120, 720, 720};
constexpr TwipsRect kVersion = {1020, 150, 4260, 330};
constexpr TwipsRect kEquationCredit = {1020, 510, 4260, 480};
constexpr TwipsRect kAuthorCredit = {1020, 1020, 4260, 285};
constexpr TwipsRect kThanks = {120, 1440, 5160, 2040};
constexpr TwipsRect kWhoCares = {3840, 3600, 1440, 435};

constexpr int kPictureSide = 48;  // pixels

void Place(QWidget* widget, const TwipsRect& rect) {
  widget->setGeometry(ToPixels(rect));
}

// The window's picture: a strand of DNA, two twisted backbones joined by
// rungs.
QPixmap DnaPicture() {
  QPixmap pixmap(kPictureSide, kPictureSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  constexpr double kTurns = 1.5;
  constexpr double kMargin = 6.0;
  const double middle = kPictureSide / 2.0;
  const double reach = middle - kMargin;
  const auto x_at = [&](double y, double phase) {
    const double t = (y - kMargin) / (kPictureSide - 2 * kMargin);
    return middle + reach * std::sin(2 * std::numbers::pi * kTurns * t + phase);
  };

  painter.setPen(QPen(QColor(0x9a, 0x9a, 0xa8), 1.5));
  for (int rung = 0; rung < 9; ++rung) {
    const double y = kMargin + rung * (kPictureSide - 2 * kMargin) / 8.0;
    painter.drawLine(QPointF(x_at(y, 0), y),
                     QPointF(x_at(y, std::numbers::pi), y));
  }

  const std::array<QColor, 2> colours = {QColor(0x1f, 0x5f, 0xbf),
                                         QColor(0xc0, 0x3a, 0x2b)};
  for (std::size_t strand = 0; strand < colours.size(); ++strand) {
    const double phase = static_cast<double>(strand) * std::numbers::pi;
    QPainterPath path(QPointF(x_at(kMargin, phase), kMargin));
    for (double y = kMargin; y <= kPictureSide - kMargin; y += 0.5) {
      path.lineTo(x_at(y, phase), y);
    }
    painter.setPen(QPen(colours[strand], 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
  }
  return pixmap;
}

}  // namespace

AboutWindow::AboutWindow(AppState& /*state*/, QWidget* /*main_window*/,
                         std::function<void()> /*focus_template_list*/,
                         QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
  BuildControls();
}

void AboutWindow::BuildControls() {
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Picture1"));
  picture_->setAlignment(Qt::AlignCenter);
  Place(picture_, kPicture);

  version_ = new QLabel(this);
  version_->setObjectName(QStringLiteral("Label4"));
  QFont bold = version_->font();
  bold.setBold(true);
  version_->setFont(bold);
  Place(version_, kVersion);

  auto* equations = new QLabel(
      QStringLiteral("Equations and formulas worked out by three members of "
                     "the crafting community"),
      this);
  equations->setObjectName(QStringLiteral("Label2"));
  equations->setWordWrap(true);
  Place(equations, kEquationCredit);

  auto* author = new QLabel(
      QStringLiteral("Program written by a fellow crafter"), this);
  author->setObjectName(QStringLiteral("Label1"));
  Place(author, kAuthorCredit);

  auto* thanks = new QPlainTextEdit(this);
  thanks->setObjectName(QStringLiteral("Text1"));
  thanks->setReadOnly(true);
  thanks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  thanks->setPlainText(QStringLiteral(
      "Thank you to the creature handlers and bio-engineers of the crafting "
      "community who gathered, tested and published the equations and the "
      "numbers this tool is built on. Without their patient work and their "
      "open sharing Crelix could not predict a single pet.\n\n"
      "Many people added a piece here and a correction there. If you are one "
      "of them and your name is missing from these credits, please accept "
      "our apologies and our thanks all the same."));
  Place(thanks, kThanks);

  auto* who_cares = new QPushButton(QStringLiteral("Who cares."), this);
  who_cares->setObjectName(QStringLiteral("Command4"));
  Place(who_cares, kWhoCares);
  connect(who_cares, &QPushButton::clicked, this, &QWidget::close);
}

void AboutWindow::Open() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  Load();
  show();
  activateWindow();
}

void AboutWindow::Load() {
  picture_->setPixmap(DnaPicture());
  version_->setText(FromAscii(AboutVersionText()));
}

}  // namespace crelix::ui
