#pragma once

// A disk that is really full, for the tests of saves: a small tmpfs mounted
// over a test's folder, in a mount namespace of the test's own, filled with
// a filler file and then given back exactly the free pages a case wants.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <string>

namespace crelix::ui::testing {

// Whole pages of the file system; enough for an old library of 450
// templates, its new version with data and a filler that takes the rest.
inline constexpr long kDiskPages = 32;

// Writes a whole string to a file; false if any of it did not get there.
inline bool WriteAll(const std::string& path, const std::string& text) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) ==
                       static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

// Mounts made here vanish with the process even if it dies half way, since
// the process has a mount namespace of its own. As root that is one call; a
// user who may create user namespaces becomes root in one first. Must run
// before the first thread starts.
inline void EnterOwnMountNamespace() {
  if (::geteuid() != 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return;
    WriteAll("/proc/self/setgroups", "deny");
    WriteAll("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteAll("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return;  // the guard below still unmounts
  }
  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

// A small tmpfs over a folder for as long as the guard lives.
class TmpfsMount {
 public:
  explicit TmpfsMount(const QString& folder)
      : folder_(QFile::encodeName(folder).toStdString()) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::string options =
        "size=" + std::to_string(kDiskPages * page) + ",mode=0755";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) == 0) {
      mounted_ = true;
    } else {
      error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
  }
  ~TmpfsMount() {
    if (!mounted_) return;
    if (::umount(folder_.c_str()) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  const QString& error() const { return error_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  QString error_;
};

// Whether the test can go on: where mounting is not allowed at all the test
// is skipped, but never under CI, which runs as root.
inline bool Usable(const TmpfsMount& mount) {
  if (mount.mounted()) return true;
  const QByteArray why = "cannot mount a tmpfs: " + mount.error().toLocal8Bit();
  if (qgetenv("CI") == "true") {
    QTest::qFail(why.constData(), __FILE__, __LINE__);
  } else {
    QTest::qSkip(why.constData(), __FILE__, __LINE__);
  }
  return false;
}

struct DiskSpace {
  long page = 0;
  long free_pages = 0;
};

inline DiskSpace FreeSpace(const QString& folder) {
  struct statvfs info {};
  if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) return {};
  return {static_cast<long>(info.f_bsize), static_cast<long>(info.f_bavail)};
}

// Fills the disk with `filler` until the kernel says ENOSPC, then gives
// back `free_pages` whole pages.
inline void FillDisk(const QString& filler, long free_pages) {
  const int fd = ::open(QFile::encodeName(filler).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  QVERIFY2(fd >= 0, std::strerror(errno));
  const std::string block(64 * 1024, 'f');
  off_t written = 0;
  int last_error = 0;
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n > 0) {
      written += n;
      continue;
    }
    last_error = errno;
    break;
  }
  const long page = FreeSpace(filler).page;
  const int truncated = ::ftruncate(fd, written - free_pages * page);
  ::close(fd);
  QCOMPARE(last_error, ENOSPC);
  QCOMPARE(truncated, 0);
  QCOMPARE(FreeSpace(filler).free_pages, free_pages);
}

inline long PagesFor(qint64 bytes, long page) {
  return static_cast<long>((bytes + page - 1) / page);
}

}  // namespace crelix::ui::testing
