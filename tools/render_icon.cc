// Renders the program's SVG icon into the PNG sizes a desktop looks for.
// Usage: render_icon <icon.svg> <output folder> <size>...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Loads the SVG once and renders it afresh for each size argument in order; the first failure ends
// the run, leaving sizes already written on disk.
int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: render_icon <icon.svg> <folder> <size>...\n");
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  for (int i = 3; i < argc; ++i) {
    const int size = QString::fromLocal8Bit(argv[i]).toInt();
    // toInt gives 0 for text that is not a number, so "abc" stops here just as "-5" does.
    if (size <= 0) return 2;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialized pixels, which would show wherever the icon draws
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // arg replaces both %1 marks, so 48 gives "48x48/apps".
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    if (!out.mkpath(folder) ||
        !image.save(out.filePath(folder + QStringLiteral("/crelix.png")))) {
      std::fprintf(stderr, "render_icon: cannot write size %d\n", size);
      return 1;
    }
  }
  return 0;
}
