/*
 * Supplies icons whose images are loaded on the first request and then kept. A request to paint or
 * measure ends in pixmap(), which looks in the cache, asks the derived engine's Source() for a
 * large enough image, shrinks it, greys it where the mode calls for that and stores the result.
 * One engine draws on image files, the other on the application style; each also remembers what it
 * loaded, so a second size can reuse the same source.
 */
#include "ui/common/lazy_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace crelix::ui {
namespace {

// What the lazy icons share: the pixmaps they have made, by size and mode,
// scaled down to the size wanted and never up, and greyed by the style for
// the modes other than Normal, as Qt's own icons are.
class LazyIconEngine : public QIconEngine {
 public:
  QPixmap pixmap(const QSize& size, QIcon::Mode mode,
                 QIcon::State /*state*/) override {
    if (size.isEmpty()) return {};
    // The state is not part of the key: On and Off share one pixmap.
    const auto key = std::make_pair(std::make_pair(size.width(), size.height()),
                                    static_cast<int>(mode));
    const auto made = made_.find(key);
    if (made != made_.end()) return made->second;

    // The longer side is asked for, so that either side can be filled: 24 by 16 asks for 24, and a
    // square image then shrinks to 16 by 16.
    QPixmap image = Source(std::max(size.width(), size.height()));
    // A missing image is not cached here, so the next request asks Source() again.
    if (image.isNull()) return {};
    if (image.width() > size.width() || image.height() > size.height()) {
      image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (mode != QIcon::Normal) {
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      const QPixmap generated =
          QApplication::style()->generatedIconPixmap(mode, image, &option);
      // A style that generates nothing leaves the image as it is in Normal mode.
      if (!generated.isNull()) image = generated;
    }
    made_.emplace(key, image);
    return image;
  }

  QSize actualSize(const QSize& size, QIcon::Mode mode,
                   QIcon::State state) override {
    // Measuring makes and caches the pixmap, which the paint that follows can reuse at the same
    // size and mode.
    return pixmap(size, mode, state).size();
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
             QIcon::State state) override {
    // The pixmap is asked for in device pixels: a 16 by 16 rectangle at ratio 2 takes a 32 by 32
    // image, drawn into the same rectangle.
    const qreal ratio = painter->device() != nullptr
                            ? painter->device()->devicePixelRatio()
                            : qApp->devicePixelRatio();
    // The image fills the rectangle, as Qt's own icons paint: QIcon has
    // already fitted the rectangle to the image's size.
    const QPixmap image = pixmap(rect.size() * ratio, mode, state);
    if (!image.isNull()) painter->drawPixmap(rect, image);
  }

 protected:
  // An image at least `side` pixels each way where there is one, else the
  // largest there is.
  virtual QPixmap Source(int side) = 0;

 private:
  std::map<std::pair<std::pair<int, int>, int>, QPixmap> made_;
};

class FileIconEngine : public LazyIconEngine {
 public:
  explicit FileIconEngine(std::vector<IconFile> files)
      : files_(std::move(files)) {
    // Source() takes the first file that is large enough, which is the smallest such file only
    // while the sides ascend.
    std::sort(
        files_.begin(), files_.end(),
        [](const IconFile& a, const IconFile& b) { return a.side < b.side; });
  }

  // The clone gets the file list but starts with empty caches.
  QIconEngine* clone() const override { return new FileIconEngine(files_); }
  QString key() const override { return QStringLiteral("crelix-files"); }
  bool isNull() override { return files_.empty(); }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    // The sizes come from the list's stated sides, so no file is read to answer.
    for (const IconFile& file : files_)
      sizes.append(QSize(file.side, file.side));
    return sizes;
  }

 protected:
  QPixmap Source(int side) override {
    if (files_.empty()) return {};
    // With sides 16, 32 and 64, a request for 24 takes 32, and one for 100 falls back to 64.
    auto file =
        std::find_if(files_.begin(), files_.end(),
                     [side](const IconFile& f) { return f.side >= side; });
    if (file == files_.end()) file = files_.end() - 1;
    auto read = read_.find(file->path);
    // A file that cannot be loaded is kept as a null pixmap, and so is not tried again by this
    // engine.
    if (read == read_.end())
      read = read_.emplace(file->path, QPixmap(file->path)).first;
    return read->second;
  }

 private:
  std::vector<IconFile> files_;
  std::map<QString, QPixmap> read_;
};

class StandardIconEngine : public LazyIconEngine {
 public:
  explicit StandardIconEngine(QStyle::StandardPixmap image) : image_(image) {}

  QIconEngine* clone() const override { return new StandardIconEngine(image_); }
  QString key() const override { return QStringLiteral("crelix-standard"); }
  bool isNull() override { return Small().isNull() && Whole().isNull(); }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Whole().availableSizes(mode, state);
  }

 protected:
  QPixmap Source(int side) override {
    const QPixmap& small = Small();
    if (!small.isNull() && std::max(small.width(), small.height()) >= side) {
      return small;
    }
    const QIcon& whole = Whole();
    if (whole.isNull()) return small;
    // The side is already in device pixels, so a ratio of 1.0 keeps it from being scaled a second
    // time.
    return whole.pixmap(QSize(side, side), 1.0);
  }

 private:
  // The style is asked on first use, and its answer is kept even when null.
  const QPixmap& Small() {
    if (!small_) small_ = QApplication::style()->standardPixmap(image_);
    return *small_;
  }
  const QIcon& Whole() {
    if (!whole_) whole_ = QApplication::style()->standardIcon(image_);
    return *whole_;
  }

  QStyle::StandardPixmap image_;
  std::optional<QPixmap> small_;
  std::optional<QIcon> whole_;
};

}  // namespace

QIcon LazyFileIcon(std::vector<IconFile> files) {
  // The QIcon takes ownership of the engine.
  return QIcon(new FileIconEngine(std::move(files)));
}

QIcon LazyStandardIcon(QStyle::StandardPixmap image) {
  return QIcon(new StandardIconEngine(image));
}

}  // namespace crelix::ui
