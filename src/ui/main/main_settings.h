#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/domain/app_state.h"
#include "core/files/settings_file.h"
#include "ui/common/disk_files.h"

class QTreeView;
class QWidget;

namespace crelix::ui {

class TemplateEditor;

// The main window's side of the settings file: the options, CurrentFile and
// the points read at start-up and written at close, with the list's column
// widths and the window's place and size, which are kept on the screen.
class MainSettings {
 public:
  // The settings file lives in `program_folder` when it is writable.
  explicit MainSettings(QString program_folder);

  // Where the settings are read and written.
  QString Path() const;
  // What the window has above the client area the file keeps: the menu
  // bar, in pixels. The file's size is that of the designed regions below.
  void SetChromeHeight(int pixels) { chrome_height_ = pixels; }

  // Reads the settings file: the options, CurrentFile and the points into
  // `state`, the column widths into `list`, the place and size into
  // `window`, LFocus into `editor`. What the reads skipped is noted.
  void Read(AppState& state, QWidget& window, QTreeView& list,
            TemplateEditor& editor);
  // The notes of the reads, for the status bar; each is given once.
  QStringList TakeNotes();
  // The first time `window` is shown, and after a Read placed it, its frame
  // too is brought onto the screen.
  void FitFrameWhenShown(QWidget& window);

  // Writes the options `flags`, CurrentFile, the points, the column widths
  // and the window's place and size; a value the user has not changed is
  // written as it was read. Returns why the file could not be written, or
  // nothing.
  QString Write(const AppState& state, const SettingsFlags& flags,
                const QWidget& window, const QTreeView& list,
                FileSinks& sinks) const;

 private:
  // Window widths and lengths read from the settings file, with the pixels
  // they gave, so that an unchanged value is written back as it was read.
  struct RememberedTwips {
    double twips = 0;
    int pixels = 0;
  };
  // Whether a restored geometry still has to take the frame into account.
  enum class FrameFit { kNone, kSize, kPlaceAndSize };

  // A remembered place and client size, with `frame` around it, held within
  // the available screen and no smaller than the list needs.
  static QRect KeepOnScreen(const QRect& client, const QMargins& frame,
                            bool placed);
  void ReadColumnWidths(const SettingsRead& read, QTreeView& list);
  void ReadGeometry(const SettingsRead& read, QWidget& window);

  const QString program_folder_;
  FrameFit fit_frame_when_shown_ = FrameFit::kSize;
  int chrome_height_ = 0;
  QStringList notes_;
  std::array<std::optional<RememberedTwips>, kListColumnCount>
      remembered_columns_;
  std::array<std::optional<RememberedTwips>, 4> remembered_geometry_;
};

}  // namespace crelix::ui
