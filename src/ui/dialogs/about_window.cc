/*
 * Builds the credits window once, in the constructor, with its controls at the places about_layout
 * gives in twips. The picture and the version label stay empty until Load fills them, which Open
 * hands to OpenWindow as a callback. The controls are children of the window, which deletes them.
 */
#include "ui/dialogs/about_window.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/engine/window_texts.h"
#include "ui/common/always_on_top.h"
#include "ui/common/app_icon.h"
#include "ui/common/screen_fit.h"
#include "ui/common/text_convert.h"
#include "ui/common/twips.h"
#include "ui/common/window_keys.h"
#include "ui/dialogs/about_layout.h"

namespace crelix::ui {
namespace {

using namespace about_layout;

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form4"));
  // Nothing can be typed here, so Escape may close the window too.
  AddCloseKeys(this, true);
  setWindowTitle(QStringLiteral("About"));
  // 5400 by 4200 twips make 360 by 280 pixels at 96 dpi. The size is worked out once, at
  // construction.
  setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
  BuildControls();
  ScreenFit::Install(this, ScreenFit::Sizing::kFixed);
}

void AboutWindow::BuildControls() {
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Picture1"));
  // The picture has a fixed size in pixels while its box grows with the text size: at 144 dpi the
  // box is 72 pixels wide and the 48 pixel picture sits in its middle.
  picture_->setAlignment(Qt::AlignCenter);
  Place(picture_, kPicture);

  version_ = new QLabel(this);
  version_->setObjectName(QStringLiteral("Label4"));
  // font() gives the label's present font, so only the weight changes; the copy has no effect
  // until it is set back.
  QFont bold = version_->font();
  bold.setBold(true);
  version_->setFont(bold);
  Place(version_, kVersion);

  auto* equations = new QLabel(
      QStringLiteral("Equations and formulas worked out by three members of "
                     "the crafting community"),
      this);
  equations->setObjectName(QStringLiteral("Label2"));
  // The box is 284 by 32 pixels at 96 dpi, too narrow for this sentence on one line.
  equations->setWordWrap(true);
  Place(equations, kEquationCredit);

  auto* author =
      new QLabel(QStringLiteral("Program written by a fellow crafter"), this);
  author->setObjectName(QStringLiteral("Label1"));
  Place(author, kAuthorCredit);

  auto* thanks = new QPlainTextEdit(this);
  thanks->setObjectName(QStringLiteral("Text1"));
  thanks->setReadOnly(true);
  // Lines wrap at the widget's width by default, so only vertical scrolling is needed when the
  // text outgrows its box.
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
  // Nothing here sets WA_DeleteOnClose, so closing hides the window and the same object can be
  // opened again.
  connect(who_cares, &QPushButton::clicked, this, &QWidget::close);
  // Enter on the focused button presses it, as Space does.
  who_cares->setAutoDefault(true);
}

void AboutWindow::Open() {
  OpenWindow(this, [this] { Load(); });
}

// Needs the labels that BuildControls makes. It only replaces their contents, so it can run again
// at a later opening.
void AboutWindow::Load() {
  picture_->setPixmap(AppIcon().pixmap(kPictureSide, kPictureSide));
  version_->setText(FromAscii(AboutVersionText()));
}

}  // namespace crelix::ui
