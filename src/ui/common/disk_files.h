#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "core/files/dna_reader.h"

namespace crelix::ui {

// What a failed system call means for the user, from its errno: "the disk is
// full" rather than the system's "No space left on device".
QString SystemErrorText(int error_number);

// One file written whole beside its target and renamed over it at Commit.
//
// QSaveFile alone is not enough on Qt 6.4: bytes it buffers are flushed
// inside commit(), whose failed flush does not stop the rename, so a full
// disk replaced the user's file with an empty or cut one, and a write larger
// than its buffer could come back short with no error set. The bytes go
// straight to the temporary file's descriptor here, every write and the sync
// are checked, and QSaveFile is asked to rename only after all of them
// succeeded.
class AtomicFile {
 public:
  explicit AtomicFile(const QString& path) : file_(path) {}

  bool Open();
  // False when the bytes could not all be written; the file is then spent.
  bool Write(std::string_view bytes);
  // Syncs the written bytes to the disk and puts them in the target's place;
  // false leaves the target as it was.
  bool Commit();
  // Why the last step failed.
  QString ErrorString() const { return error_; }

 private:
  void Fail(int error_number);

  // Dropped uncommitted, it removes its temporary file.
  QSaveFile file_;
  QString error_;
  bool failed_ = false;
};

enum class OpenOutcome { kOpened, kMissing, kNotRegular, kFailed };

// One file being written whole. Nothing takes the place of the file at its
// path until Commit succeeds; a sink dropped before that leaves the old file
// as it was.
class FileSink {
 public:
  virtual ~FileSink() = default;
  // False when the bytes could not all be written; the sink is then spent.
  virtual bool Write(std::string_view bytes) = 0;
  // Puts what was written in the file's place; false leaves the old file.
  virtual bool Commit() = 0;
  // Why the last write or commit failed, for the user.
  virtual QString ErrorString() const = 0;
};

// Where the main window's saves go, DNA files and the settings file alike.
class FileSinks {
 public:
  virtual ~FileSinks() = default;
  // A sink for the file at `path`; nullptr, with the reason in *error, when
  // nothing can be written there.
  virtual std::unique_ptr<FileSink> Open(const QString& path,
                                         QString* error) = 0;
};

// The desktop's sinks: each file is written beside its target and renamed
// over it, so that a failed save never destroys the file that was there.
class AtomicFileSinks : public FileSinks {
 public:
  std::unique_ptr<FileSink> Open(const QString& path, QString* error) override;
};

// Writes `bytes` as the whole of the file at `path` through `sinks`; false,
// with the reason in *error, leaves the file that was there.
bool WriteWholeFile(FileSinks& sinks, const QString& path,
                    std::string_view bytes, QString* error);

// Opens the file whose name is the file system's bytes `path` for reading,
// when it is a regular file: a FIFO, a device or a folder is refused without
// waiting on it, and a name that is not valid UTF-8 opens all the same.
// Anything but kOpened leaves the reason in *error.
OpenOutcome OpenRegularFile(const std::string& path, QFile& file,
                            QString* error);

// Reads an open file into `reader` (a DNA or pets file reader: Feed, Finish,
// FailRead) in pieces of 64 KiB, up to its end, a read error or the line
// that stops the reader; enough to find the next line end without holding
// much of the file.
template <typename Reader>
void FeedReader(QFileDevice& file, Reader& reader) {
  constexpr qint64 kReadChunk = 64 * 1024;
  bool reading = true;
  while (reading) {
    const QByteArray chunk = file.read(kReadChunk);
    if (!chunk.isEmpty()) {
      reading = reader.Feed(std::string_view(
          chunk.constData(), static_cast<std::size_t>(chunk.size())));
    } else if (file.error() != QFileDevice::NoError) {
      reader.FailRead(file.errorString().toStdString());
      reading = false;
    } else {
      reader.Finish();
      reading = false;
    }
  }
}

// Whether anything stands at the file system's bytes `path`.
bool PathExists(const std::string& path);

// Whether `path` survives the trip through a QString unchanged, which the
// save (renaming through QSaveFile) needs.
bool PathIsWritableByName(const std::string& path);

}  // namespace crelix::ui
