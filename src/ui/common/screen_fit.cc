#include "ui/common/screen_fit.h"

#include <QEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace crelix::ui {
namespace {

QMargins FrameOf(const QWidget* window) {
  const QRect inner = window->geometry();
  const QRect outer = window->frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(),
          outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

}  // namespace

QSize RoomOnScreen(const QRect& available, const QMargins& frame) {
  return available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
}

QMargins ExpectedFrame(const QWidget* window) {
  const QMargins frame = FrameOf(window);
  const QWindow* handle = window->windowHandle();
  if (!frame.isNull() || (handle != nullptr && handle->isExposed()))
    return frame;
  // Not created yet: a title bar and a thin border, as most desktops draw.
  const QStyle* style = window->style();
  const int border =
      style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
  const int title =
      style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return {border, title + border, border, border};
}

DesignedContent::DesignedContent(QWidget* parent) : QWidget(parent) {}

void DesignedContent::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (on_resized) on_resized();
}

ScreenFit::ScreenFit(QWidget* window, Sizing sizing)
    : QObject(window), window_(window), sizing_(sizing) {}

ScreenFit* ScreenFit::Install(QWidget* window, Sizing sizing) {
  auto* fit = new ScreenFit(window, sizing);
  auto* content = new DesignedContent;
  content->setObjectName(QStringLiteral("DesignedContent"));
  // A layout of the window's own goes with its widgets; setLayout takes it
  // from the window.
  if (QLayout* designed = window->layout()) content->setLayout(designed);
  for (QWidget* child :
       window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    const QRect place = child->geometry();
    const bool hidden = child->isHidden() &&
                        child->testAttribute(Qt::WA_WState_ExplicitShowHide);
    child->setParent(content);
    child->setGeometry(place);
    if (!hidden) child->show();
  }
  fit->content_ = content;

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("DesignedContentScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The content's size is given here, never below its smallest: the
  // scroll area's own sizing lets a content whose height follows its width
  // go narrower than its controls need.
  scroll->setWidgetResizable(false);
  scroll->setWidget(content);
  // Only a screen too small for the design makes the content scroll; the
  // focus then brings each control into view as Tab reaches it.
  scroll->setFocusPolicy(Qt::NoFocus);
  fit->scroll_ = scroll;

  auto* whole = new QVBoxLayout(window);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  // The window's size is set by its code or its user, within the screen,
  // not by what the scroll area would like.
  whole->setSizeConstraint(QLayout::SetNoConstraint);
  whole->addWidget(scroll);

  if (sizing == Sizing::kFixed) {
    fit->designed_ = window->size();
    fit->ApplyFixedSize();
  }
  window->installEventFilter(fit);
  scroll->installEventFilter(fit);
  content->installEventFilter(fit);
  fit->Refit();
  return fit;
}

void ScreenFit::SetMenuBar(QMenuBar* menu_bar) {
  menu_bar_ = menu_bar;
  window_->layout()->setMenuBar(menu_bar);
}

int ScreenFit::ChromeHeight() const {
  return menu_bar_ != nullptr ? menu_bar_->sizeHint().height() : 0;
}

QSize ScreenFit::Room(bool expected_frame) const {
  const QScreen* screen = window_->screen();
  if (screen == nullptr) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  return RoomOnScreen(screen->availableGeometry(), expected_frame
                                                       ? ExpectedFrame(window_)
                                                       : FrameOf(window_));
}

QSize ScreenFit::WithinScreen(const QSize& client) const {
  return client.boundedTo(Room(false));
}

QSize ScreenFit::Smallest() const {
  return content_->minimumSize().isNull() ? content_->minimumSizeHint()
                                          : content_->minimumSize();
}

void ScreenFit::SizeContent() {
  if (sizing_ == Sizing::kFixed) return;
  const QSize smallest = Smallest().expandedTo(QSize(0, 0));
  QSize room = scroll_->maximumViewportSize();
  // A scroll bar one way takes room the other way, which may then need one
  // too.
  const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                nullptr, scroll_);
  bool across = smallest.width() > room.width();
  bool down = smallest.height() > room.height();
  if (across) room.rheight() -= bar;
  if (down) room.rwidth() -= bar;
  if (!across && smallest.width() > room.width()) room.rheight() -= bar;
  if (!down && smallest.height() > room.height()) room.rwidth() -= bar;
  const QSize size = room.expandedTo(smallest);
  if (content_->size() != size) content_->resize(size);
}

void ScreenFit::ApplyFixedSize() {
  content_->setFixedSize(designed_);
  applied_ = WithinScreen(designed_ + QSize(0, ChromeHeight()));
  window_->setFixedSize(applied_);
}

void ScreenFit::KeepFrameOnScreen() {
  // Only a window framed and shown has a frame to go by.
  const QWindow* handle = window_->windowHandle();
  const QScreen* screen = window_->screen();
  if (!window_->isVisible() || handle == nullptr || !handle->isExposed() ||
      screen == nullptr) {
    return;
  }
  const QRect available = screen->availableGeometry();
  const QRect frame = window_->frameGeometry();
  if (available.contains(frame)) return;
  const auto held = [](int value, int low, int high) {
    return std::max(low, std::min(value, high));
  };
  window_->move(held(frame.left(), available.left(),
                     available.left() + available.width() - frame.width()),
                held(frame.top(), available.top(),
                     available.top() + available.height() - frame.height()));
}

void ScreenFit::OpenAt(const QSize& content) {
  Refit();
  window_->resize(WithinScreen(content + QSize(0, ChromeHeight())));
}

void ScreenFit::Refit() {
  if (sizing_ == Sizing::kFixed) {
    ApplyFixedSize();
  } else {
    // Before the window is framed its frame is guessed: a minimum as tall
    // as the screen would push the frame's bottom below it.
    QSize minimum =
        (Smallest().expandedTo(QSize(0, 0)) + QSize(0, ChromeHeight()))
            .boundedTo(Room(true));
    // A window showing is not made larger: it was placed for its size.
    if (window_->isVisible()) minimum = minimum.boundedTo(window_->size());
    window_->setMinimumSize(minimum);
    if (window_->isVisible() && !window_->isMaximized() &&
        !window_->isFullScreen()) {
      const QSize held = WithinScreen(window_->size());
      if (held != window_->size()) window_->resize(held);
    }
  }
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_ || watched == content_) {
    if (event->type() == QEvent::Resize ||
        event->type() == QEvent::LayoutRequest) {
      SizeContent();
    }
    return false;
  }
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Resize:
      // A fixed window's code sizing it anew, one side or both.
      if (sizing_ == Sizing::kFixed && window_->size() != applied_) {
        if (window_->width() != applied_.width())
          designed_.setWidth(window_->width());
        if (window_->height() != applied_.height())
          designed_.setHeight(window_->height() - ChromeHeight());
        ApplyFixedSize();
        // Grown by its code where it stands (Add DNA's preview), it moves
        // back onto the screen as far as it reached off it.
        KeepFrameOnScreen();
      }
      break;
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
      // The desktop may frame a window only once it is mapped: the fit is
      // done again then, with the frame it has.
      awaiting_frame_ = FrameOf(window_).isNull();
      Refit();
      break;
    case QEvent::Move:
    case QEvent::Paint:
    case QEvent::WindowActivate:
      if (awaiting_frame_ && window_->windowHandle() != nullptr &&
          window_->windowHandle()->isExposed()) {
        awaiting_frame_ = false;
        // Not while the window is painting.
        QMetaObject::invokeMethod(this, &ScreenFit::Refit,
                                  Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace crelix::ui
