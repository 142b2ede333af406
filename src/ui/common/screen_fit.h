#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

class QEvent;
class QMenuBar;
class QResizeEvent;
class QScrollArea;

namespace crelix::ui {

// The client size a window has room for on a screen whose free area is
// `available`, when its frame is `frame`.
QSize RoomOnScreen(const QRect& available, const QMargins& frame);

// The frame around `window`: the one it has once shown, and before that
// the one the desktop is likely to give it, so that a window sized before it
// is shown does not reach below the screen by its title bar.
QMargins ExpectedFrame(const QWidget* window);

// The designed content of a window: what a ScreenFit scrolls. It tells its
// owner when its size changes, so that regions laid out by hand follow.
class DesignedContent : public QWidget {
 public:
  explicit DesignedContent(QWidget* parent = nullptr);

  std::function<void()> on_resized;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// Keeps a window within the free area of its screen, frame included. Its
// designed content stands in a scroll area that fills the window: where the
// screen has room the window has its designed size and no scroll bar shows;
// where it has not, the window takes the room there is and the content
// scrolls, so that no control is ever out of reach below or beside the
// screen.
class ScreenFit : public QObject {
 public:
  enum class Sizing {
    // The window's code gives it its one size (setFixedSize and the like):
    // that is the content's size, and the window's where it fits.
    kFixed,
    // The user sizes the window: the content's minimum size is the
    // smallest designed size, and the window's own minimum is that where the
    // screen has room for it.
    kResizable,
  };

  // Moves the designed content of `window` into the scroll area: its layout
  // if it has one, and every child widget that is not a window of its own,
  // each where it stood.
  static ScreenFit* Install(QWidget* window, Sizing sizing);

  DesignedContent* Content() const { return content_; }
  // Puts `menu_bar` above the scroll area, outside the content.
  void SetMenuBar(QMenuBar* menu_bar);
  QScrollArea* ScrollArea() const { return scroll_; }
  // What the window adds to its content: the menu bar's height.
  int ChromeHeight() const;
  // `client`, the size the window would like, within the room on its
  // screen.
  QSize WithinScreen(const QSize& client) const;
  // Sizes a resizable window for `content` below its menu bar, or as much
  // of it as the screen has room for.
  void OpenAt(const QSize& content);
  // Holds the window's minimum size, and for a fixed window its size, to
  // the room on its screen. Where the window stands is left to those who
  // place it (beside the main window, or where the settings had it), which
  // keep its frame on the screen.
  void Refit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ScreenFit(QWidget* window, Sizing sizing);
  // The room on the window's screen, with the frame it has, or before it
  // is framed the one it is likely to get.
  QSize Room(bool expected_frame) const;
  // The smallest the content may be: its minimum size, or its layout's.
  QSize Smallest() const;
  // The content fills the scroll area's view, and never goes below its
  // smallest, where it scrolls.
  void SizeContent();
  void ApplyFixedSize();
  void KeepFrameOnScreen();

  QWidget* const window_;
  const Sizing sizing_;
  QMenuBar* menu_bar_ = nullptr;
  DesignedContent* content_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  // A fixed window's size as its code sets it, and the size it was given.
  QSize designed_;
  QSize applied_;
  // Shown without a frame yet.
  bool awaiting_frame_ = false;
};

}  // namespace crelix::ui
