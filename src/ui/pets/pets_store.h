#pragma once

#include <QString>
#include <vector>

#include "core/domain/stored_pet.h"
#include "ui/common/disk_files.h"

namespace crelix::ui {

// The pets file's name, in the folder of the settings file.
inline constexpr char kPetsFileName[] = "crelix-pets.txt";
QString PetsPathBeside(const QString& settings_path);

// The stored pets on disk: read once at start-up, written whole at every
// change through the same atomic save as the DNA files. A file that could
// not be read whole (a stop at a line, a newer version, a FIFO or a folder
// in its place) is never written over: before the first write it is renamed
// beside itself with the date, and the new file holds the pets that were
// read.
class PetsStore {
 public:
  PetsStore(QString path, FileSinks& sinks);

  const QString& Path() const { return path_; }

  // Reads the file. Returns what the status line should say: empty when the
  // file was read whole or is not there yet; otherwise which line stopped
  // the read and why, and how many pets were kept.
  QString Read();
  const std::vector<StoredPet>& Pets() const { return pets_; }

  // Whether the next write first moves the file there aside.
  bool KeepsFileAside() const { return keep_aside_; }

  // Makes `pets` the stored pets and writes the file. Empty when it was
  // written; otherwise what to tell the user (the pets stay in memory and go
  // into the next write).
  QString Write(std::vector<StoredPet> pets);

  // Where the last file that could not be read whole was moved; empty when
  // none was.
  const QString& MovedAside() const { return moved_aside_; }

 private:
  // Renames the file there to a dated name beside it; false, with the reason
  // in *error, when it could not be moved.
  bool MoveAside(QString* error);

  QString path_;
  FileSinks& sinks_;
  std::vector<StoredPet> pets_;
  bool keep_aside_ = false;
  QString moved_aside_;
};

// The pets of the file at `path` for a reader that writes nothing
// (`crelix pets`): false, with the reason, when the file is there but
// cannot be opened; a read that stops early keeps its pets and says so in
// *note.
bool ReadPetsFile(const QString& path, std::vector<StoredPet>& pets,
                  QString* error, QString* note);

}  // namespace crelix::ui
