/*
 * Writes files so that a target is replaced only on commit, and opens files for reading only if
 * they are regular ones. WriteWholeFile runs the whole writing sequence: open a sink, write,
 * commit, and pass on the sink's error text if a step fails. Behind the sinks of AtomicFileSinks
 * stands AtomicFile, which remembers its first failure and refuses every later step. The remaining
 * functions answer questions about paths given as raw bytes.
 */
#include "ui/common/disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace crelix::ui {

namespace {

class SaveFileSink : public FileSink {
 public:
  explicit SaveFileSink(const QString& path) : file_(path) {}

  bool Open() { return file_.Open(); }
  bool Write(std::string_view bytes) override { return file_.Write(bytes); }
  bool Commit() override { return file_.Commit(); }
  QString ErrorString() const override { return file_.ErrorString(); }

 private:
  AtomicFile file_;
};

}  // namespace

std::unique_ptr<FileSink> AtomicFileSinks::Open(const QString& path,
                                                QString* error) {
  auto sink = std::make_unique<SaveFileSink>(path);
  if (sink->Open()) return sink;
  *error = sink->ErrorString();
  return nullptr;
}

bool WriteWholeFile(FileSinks& sinks, const QString& path,
                    std::string_view bytes, QString* error) {
  const std::unique_ptr<FileSink> sink = sinks.Open(path, error);
  if (!sink) return false;
  // Commit runs only after a complete write, so a partial file never takes the target's place.
  if (sink->Write(bytes) && sink->Commit()) return true;
  *error = sink->ErrorString();
  return false;
}

QString SystemErrorText(int error_number) {
  switch (error_number) {
    case ENOSPC:
      return QStringLiteral("the disk is full");
    case EDQUOT:
      return QStringLiteral("the disk quota is used up");
    default:
      return QString::fromLocal8Bit(std::strerror(error_number));
  }
}

bool AtomicFile::Open() {
  if (file_.open(QIODevice::WriteOnly)) return true;
  failed_ = true;
  error_ = file_.errorString();
  return false;
}

// Once `failed_` is set, Write and Commit return false at once, so the text of the first error is
// the one reported.
void AtomicFile::Fail(int error_number) {
  failed_ = true;
  error_ = SystemErrorText(error_number);
  file_.cancelWriting();
}

bool AtomicFile::Write(std::string_view bytes) {
  if (failed_) return false;
  const int fd = file_.handle();
  // The system may take only part of the bytes: if 4 of 10 are written, the loop goes on with the
  // other 6. A call interrupted by a signal is repeated.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return false;
    }
    // A write that takes nothing without an error cannot go on either.
    if (written == 0) {
      Fail(ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool AtomicFile::Commit() {
  // After a failed write the commit is not tried, and the target keeps what it held.
  if (failed_) return false;
  // Some file systems report a full disk only when the data is synced.
  if (::fsync(file_.handle()) != 0) {
    Fail(errno);
    return false;
  }
  if (file_.commit()) return true;
  failed_ = true;
  error_ = file_.errorString();
  return false;
}

OpenOutcome OpenRegularFile(const std::string& path, QFile& file,
                            QString* error) {
  // A name with a NUL byte would open another file.
  if (path.find('\0') != std::string::npos) {
    *error = SystemErrorText(ENOENT);
    return OpenOutcome::kMissing;
  }
  // Non-blocking, so that a FIFO with no writer cannot hold the open; the
  // descriptor itself is checked, not the name, so nothing can be swapped in
  // between.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved first, because building the error text may itself change errno before the comparison
    // below.
    const int error_number = errno;
    *error = SystemErrorText(error_number);
    return error_number == ENOENT ? OpenOutcome::kMissing
                                  : OpenOutcome::kFailed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    *error = SystemErrorText(errno);
    ::close(fd);
    return OpenOutcome::kFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder")
                                   : QStringLiteral("it is not a regular file");
    ::close(fd);
    return OpenOutcome::kNotRegular;
  }
  // Non-blocking mode was wanted for the open alone; the caller reads through an ordinary blocking
  // descriptor.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // Once this succeeds `file` owns the descriptor and closes it; on each failure before that it is
  // closed here.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    *error = file.errorString();
    ::close(fd);
    return OpenOutcome::kFailed;
  }
  return OpenOutcome::kOpened;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link whose target is gone still counts as an
  // existing path.
  return path.find('\0') == std::string::npos &&
         ::lstat(path.c_str(), &info) == 0;
}

bool PathIsWritableByName(const std::string& path) {
  const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
  // Bytes that the file name encoding cannot decode come back changed, so a QString made from them
  // would name another file. Only a path that survives the round trip unchanged passes.
  return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

}  // namespace crelix::ui
