/*
 * Reads the stored pets from one file and writes them back whole, refusing to replace contents it
 * could not take in completely. The store and the free function both read through ReadFile, which
 * boils opening and parsing down to one of four ends. The store turns that end into a flag that
 * its next write obeys, so Read has to come before the first Write: without it the flag is unset
 * and the file there is simply replaced.
 */
#include "ui/pets/pets_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "core/files/pets_file.h"
#include "ui/common/text_convert.h"

namespace crelix::ui {
namespace {

// An absent file leaves nothing to protect; kPart and kNotOpened both mean something is there that
// was not fully taken in.
enum class ReadEnd { kMissing, kWhole, kPart, kNotOpened };

struct FileRead {
  ReadEnd end = ReadEnd::kMissing;
  std::vector<StoredPet> pets;
  QString why;  // for kPart and kNotOpened
  int stop_line = 0;
};

FileRead ReadFile(const QString& path) {
  FileRead read;
  QFile file;
  QString error;
  switch (OpenRegularFile(PathToBytes(path), file, &error)) {
    case OpenOutcome::kOpened:
      break;
    case OpenOutcome::kMissing:
      return read;
    case OpenOutcome::kNotRegular:
    case OpenOutcome::kFailed:
      read.end = ReadEnd::kNotOpened;
      read.why = error;
      return read;
  }
  PetsReader reader;
  FeedReader(file, reader);
  read.end = reader.Stopped() ? ReadEnd::kPart : ReadEnd::kWhole;
  read.why = QString::fromStdString(reader.StopText());
  read.stop_line = reader.StopLine();
  read.pets = reader.TakePets();
  return read;
}

QString PetCount(std::size_t count) {
  return count == 1 ? QStringLiteral("1 pet")
                    : QStringLiteral("%1 pets").arg(count);
}

}  // namespace

QString PetsPathBeside(const QString& settings_path) {
  return QFileInfo(settings_path)
      .dir()
      .filePath(QString::fromLatin1(kPetsFileName));
}

PetsStore::PetsStore(QString path, FileSinks& sinks)
    : path_(std::move(path)), sinks_(sinks) {}

QString PetsStore::Read() {
  FileRead read = ReadFile(path_);
  pets_ = std::move(read.pets);
  // Set afresh by each read, so a whole or missing file also clears what an earlier read left.
  keep_aside_ = read.end == ReadEnd::kPart || read.end == ReadEnd::kNotOpened;
  switch (read.end) {
    case ReadEnd::kMissing:
    case ReadEnd::kWhole:
      return {};
    case ReadEnd::kNotOpened:
      return QStringLiteral(
                 "Stored pets not read: %1: %2; it is kept, and "
                 "moved aside at the next store")
          .arg(path_, read.why);
    case ReadEnd::kPart:
      break;
  }
  // The line number fills %1 first and the three texts go in by one call, so a path that itself
  // contains "%3" is not filled in.
  return QStringLiteral(
             "Stored pets read only up to line %1 of %2: %3; %4 kept, and the "
             "file is moved aside at the next store")
      .arg(read.stop_line)
      .arg(path_, read.why, PetCount(pets_.size()));
}

bool PetsStore::MoveAside(QString* error) {
  // exists() follows links and is false for one that points nowhere, so the link is asked for
  // separately. Nothing there at all counts as success.
  if (!QFileInfo::exists(path_) && !QFileInfo(path_).isSymLink()) return true;
  const QString base = path_ + QStringLiteral(".unread-") +
                       QDateTime::currentDateTime().toString(
                           QStringLiteral("yyyy-MM-dd-HHmmss"));
  QString aside = base;
  // A second move within the same second gets "-2" after the time, the next "-3".
  for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink();
       ++n) {
    aside = base + QLatin1Char('-') + QString::number(n);
  }
  if (!QFile::rename(path_, aside) && !QDir().rename(path_, aside)) {
    *error = QStringLiteral(
                 "%1 could not be moved aside to %2, and is not "
                 "written over")
                 .arg(path_, aside);
    return false;
  }
  moved_aside_ = aside;
  return true;
}

QString PetsStore::Write(std::vector<StoredPet> pets) {
  // Taken over before anything can fail, so the pets outlive a failed move or write.
  pets_ = std::move(pets);
  QString error;
  if (keep_aside_) {
    if (!MoveAside(&error)) {
      return QStringLiteral("The stored pets could not be saved: %1.")
          .arg(error);
    }
    // Cleared only once the move succeeded; after a failure the next write tries the move again.
    keep_aside_ = false;
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  // Asked before the write, for the message below. After a move aside it is false.
  const bool existed = QFileInfo::exists(path_);
  if (WriteWholeFile(sinks_, path_, FormatPetsFile(pets_), &error)) return {};
  return QStringLiteral("The stored pets could not be saved as %1: %2. %3")
      .arg(path_, error,
           existed ? QStringLiteral("The previous pets file is kept unchanged; "
                                    "the pets stay stored for this run and "
                                    "are written at the next change.")
                   : QStringLiteral("No pets file was written; the pets stay "
                                    "stored for this run and are written at "
                                    "the next change."));
}

bool ReadPetsFile(const QString& path, std::vector<StoredPet>& pets,
                  QString* error, QString* note) {
  FileRead read = ReadFile(path);
  // Replaces the caller's pets on failure too. A missing file gives true, no pets and no note.
  pets = std::move(read.pets);
  if (read.end == ReadEnd::kNotOpened) {
    *error = read.why;
    return false;
  }
  if (read.end == ReadEnd::kPart) {
    *note = QStringLiteral("stopped at line %1: %2; %3 read")
                .arg(read.stop_line)
                .arg(read.why, PetCount(pets.size()));
  }
  return true;
}

}  // namespace crelix::ui
