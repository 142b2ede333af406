/*
 * Carries the options, current file, points, column widths and window geometry between the
 * settings file and the live objects. The file holds lengths in twips and the widgets in pixels,
 * so each length read is remembered with the pixels it led to, and Write gives back the original
 * number while the pixels still match. SetChromeHeight has to come before Read, which leaves the
 * menu bar out of the window's height. FitFrameWhenShown follows once the window is visible, and
 * Write comes last, relying on what both remembered.
 */
#include "ui/main/main_settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "ui/common/settings_store.h"
#include "ui/common/twips.h"
#include "ui/common/window_geometry.h"
#include "ui/main/layout_table.h"
#include "ui/main/template_editor.h"

namespace crelix::ui {

MainSettings::MainSettings(QString program_folder)
    : program_folder_(std::move(program_folder)) {}

// Located afresh on each call, so the answer follows the state of the folder; the notes of the
// search are dropped here and kept only by Read.
QString MainSettings::Path() const {
  return LocateSettings(program_folder_).path;
}

QStringList MainSettings::TakeNotes() { return std::exchange(notes_, {}); }

void MainSettings::Read(AppState& state, QWidget& window, QTreeView& list,
                        TemplateEditor& editor) {
  const SettingsLocation location = LocateSettings(program_folder_);
  notes_ << location.notes;
  SettingsFileRead file = ReadSettingsFile(location.path);
  notes_ << file.notes;
  // The notes are stored before this return, so a file that gave nothing can still be reported.
  // State and widgets then keep what they had.
  if (!file.read) return;
  const SettingsRead& read = *file.read;

  // The flags are replaced as a whole; the optional values below overwrite only when the file had
  // them.
  state.settings_flags = read.flags;
  if (read.current_file) state.current_file = *read.current_file;
  ReadColumnWidths(read, list);
  ReadGeometry(read, window);
  if (read.exp_points) state.exp_points = *read.exp_points;
  if (read.lfocus) editor.SetLFocusTicked(true);
}

void MainSettings::ReadColumnWidths(const SettingsRead& read, QTreeView& list) {
  // A hand-edited or foreign file must not make a column wider than any
  // screen shows; the width it is held to counts as unchanged.
  int widest_screen = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    widest_screen =
        std::max(widest_screen, screen->availableGeometry().width());
  }
  for (int column = 0; column < kListColumnCount; ++column) {
    const auto c = static_cast<std::size_t>(column);
    // A column the file does not mention keeps its width and is not remembered, so Write converts
    // its pixels.
    if (!read.column_widths[c]) continue;
    list.setColumnWidth(
        column,
        std::clamp(TwipsToPixels(*read.column_widths[c]), 0, widest_screen));
    // The width is read back from the list, because the header may hold a column to limits of its
    // own. Write compares with this same call.
    remembered_columns_[c] =
        RememberedTwips{*read.column_widths[c], list.columnWidth(column)};
  }
}

void MainSettings::ReadGeometry(const SettingsRead& read, QWidget& window) {
  // The frame's top-left corner and the client area's size. Without a
  // remembered place the desktop places the window.
  std::array<int, 4> geometry = {window.x(), window.y(), window.width(),
                                 window.height() - chrome_height_};
  bool any_geometry = false;
  for (std::size_t i = 0; i < geometry.size(); ++i) {
    if (!read.window_geometry[i]) continue;
    geometry[i] = TwipsToPixels(*read.window_geometry[i]);
    any_geometry = true;
  }
  if (!any_geometry) return;
  // Tests whether a value was present, not whether it is zero, so a stored 0 counts as a place.
  // One coordinate is enough; the other comes from where the window is now.
  const bool placed = read.window_geometry[0] || read.window_geometry[1];
  const QRect kept =
      KeepOnScreen(QRect(geometry[0], geometry[1], geometry[2], geometry[3]),
                   QMargins(0, chrome_height_, 0, 0), placed);
  geometry = {kept.x(), kept.y(), kept.width(), kept.height()};
  // Runs after the correction, so a window moved onto the screen or resized by it does not count
  // as changed by the user.
  for (std::size_t i = 0; i < geometry.size(); ++i) {
    if (!read.window_geometry[i]) continue;
    remembered_geometry_[i] =
        RememberedTwips{*read.window_geometry[i], geometry[i]};
  }
  if (placed) window.move(geometry[0], geometry[1]);
  window.resize(geometry[2], geometry[3] + chrome_height_);
  // The frame's size is known only once the window is shown.
  fit_frame_when_shown_ = placed ? FrameFit::kPlaceAndSize : FrameFit::kSize;
}

// The corner passed in is already the frame's, so only the size grows. A client of 600 by 400 with
// margins of 4 left, right and below and 50 on top is tested as 608 by 454, then shrunk by the
// same margins on return.
QRect MainSettings::KeepOnScreen(const QRect& client, const QMargins& frame,
                                 bool placed) {
  // A hand-edited or foreign file must not put the window off every
  // screen, shrink it to nothing or ask for more than the screen holds.
  const QRect wanted(client.topLeft(), client.size().grownBy(frame));
  // A centre that lies on no screen, such as one on a monitor since unplugged, falls back to the
  // primary screen.
  QScreen* on = placed ? QGuiApplication::screenAt(wanted.center()) : nullptr;
  if (on == nullptr) on = QGuiApplication::primaryScreen();
  const QSize smallest(TwipsToPixels(layout::kSmallestClientWidth),
                       TwipsToPixels(layout::kSmallestClientHeight));
  const QRect kept = KeptOnScreen(wanted, smallest.grownBy(frame),
                                  on->availableGeometry(), placed);
  return QRect(kept.topLeft(), kept.size().shrunkBy(frame));
}

void MainSettings::FitFrameWhenShown(QWidget& window) {
  // The flag starts as kSize, so a window that no file sized is fitted too, by size alone.
  if (fit_frame_when_shown_ == FrameFit::kNone) return;
  const bool placed = fit_frame_when_shown_ == FrameFit::kPlaceAndSize;
  // Cleared before the frame is looked at, so this happens once, even when the margins turn out
  // empty.
  fit_frame_when_shown_ = FrameFit::kNone;
  const QRect frame_rect = window.frameGeometry();
  const QRect client = window.geometry();
  QMargins frame(client.left() - frame_rect.left(),
                 client.top() - frame_rect.top(),
                 frame_rect.right() - client.right(),
                 frame_rect.bottom() - client.bottom());
  if (frame.isNull()) return;
  const QSize chrome(0, chrome_height_);
  // The menu bar moves from the client to the top margin, which matches the client height the file
  // keeps.
  frame.setTop(frame.top() + chrome_height_);
  const QRect kept =
      KeepOnScreen(QRect(window.pos(), window.size() - chrome), frame, placed);
  if (placed) window.move(kept.topLeft());
  // Lowered first, since resize() does not go below the minimum and the window would stay larger
  // than a small screen.
  window.setMinimumSize(window.minimumSize().boundedTo(kept.size() + chrome));
  window.resize(kept.size() + chrome);
  // What the user has not changed is still written back as it was read.
  const std::array<int, 4> now = {window.x(), window.y(), window.width(),
                                  window.height() - chrome_height_};
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (remembered_geometry_[i]) remembered_geometry_[i]->pixels = now[i];
  }
}

QString MainSettings::Write(const AppState& state, const SettingsFlags& flags,
                            const QWidget& window, const QTreeView& list,
                            FileSinks& sinks) const {
  SettingsToWrite out;
  out.flags = flags;
  out.current_file = state.current_file;
  // If 1000 twips gave 66 pixels, a width still at 66 is written as 1000, not as 66 converted
  // back, which could drift with every run.
  const auto twips = [](const std::optional<RememberedTwips>& remembered,
                        int pixels) {
    // A value the user has not changed is written as it was read.
    if (remembered && remembered->pixels == pixels) return remembered->twips;
    return static_cast<double>(PixelsToTwips(pixels));
  };
  for (int column = 0; column < kListColumnCount; ++column) {
    const auto c = static_cast<std::size_t>(column);
    out.column_widths[c] =
        twips(remembered_columns_[c], list.columnWidth(column));
  }
  // A maximised or minimised window keeps the place it will return to.
  const bool normal =
      !(window.isMaximized() || window.isMinimized() || window.isFullScreen());
  const QRect client = normal ? window.geometry() : window.normalGeometry();
  // Turns the client's corner into the frame's, the one move() takes. With the client at (108,
  // 130) and the frame at (100, 100) the offset is (8, 30), and (100, 100) is written.
  const QPoint frame_offset = window.geometry().topLeft() - window.pos();
  const std::array<int, 4> geometry_pixels = {
      client.x() - frame_offset.x(), client.y() - frame_offset.y(),
      client.width(), client.height() - chrome_height_};
  for (std::size_t i = 0; i < geometry_pixels.size(); ++i) {
    out.window_geometry[i] = twips(remembered_geometry_[i], geometry_pixels[i]);
  }
  out.exp_points = state.exp_points;
  return WriteSettingsFile(Path(), out, sinks);
}

}  // namespace crelix::ui
