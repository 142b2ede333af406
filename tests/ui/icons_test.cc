// The icons that read their images only when shown: they must show what
// Qt's own icons of the same images show, at every size and mode.

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QtTest>

#include "ui/common/app_icon.h"
#include "ui/common/lazy_icon.h"

namespace crelix::ui::testing {
namespace {

QImage Image(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// What an icon paints into a square of `side` logical pixels at `ratio`.
QImage Painted(const QIcon& icon, int side, qreal ratio, QIcon::Mode mode) {
  QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(0, 0, side, side), Qt::AlignCenter, mode);
  painter.end();
  return image;
}

}  // namespace

class IconsTest : public QObject {
  Q_OBJECT

 private slots:
  void StandardIconsMatchTheStyle_data();
  void StandardIconsMatchTheStyle();
  void ProgramIconMatchesItsFiles_data();
  void ProgramIconMatchesItsFiles();
};

void IconsTest::StandardIconsMatchTheStyle_data() {
  QTest::addColumn<int>("image");
  // The toolbar's images; Reload and Information have a small picture
  // larger than 16 pixels.
  const QStyle::StandardPixmap images[] = {
      QStyle::SP_DialogOpenButton,       QStyle::SP_DialogSaveButton,
      QStyle::SP_DialogResetButton,      QStyle::SP_FileDialogContentsView,
      QStyle::SP_FileDialogInfoView,     QStyle::SP_BrowserReload,
      QStyle::SP_FileDialogNewFolder,    QStyle::SP_FileDialogListView,
      QStyle::SP_FileDialogDetailedView, QStyle::SP_ComputerIcon,
      QStyle::SP_MessageBoxInformation};
  for (QStyle::StandardPixmap image : images) {
    QTest::addRow("%d", static_cast<int>(image)) << static_cast<int>(image);
  }
}

void IconsTest::StandardIconsMatchTheStyle() {
  QFETCH(int, image);
  const auto standard = static_cast<QStyle::StandardPixmap>(image);
  const QIcon ours = LazyStandardIcon(standard);
  const QIcon qt = QApplication::style()->standardIcon(standard);
  QVERIFY(!ours.isNull());
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    // 16 is the toolbar's size; 32 what a screen at twice the scale wants.
    for (const int side : {16, 32}) {
      QCOMPARE(Image(ours.pixmap(QSize(side, side), 1.0, mode)),
               Image(qt.pixmap(QSize(side, side), 1.0, mode)));
    }
    QCOMPARE(Painted(ours, 16, 2.0, mode), Painted(qt, 16, 2.0, mode));
  }
}

void IconsTest::ProgramIconMatchesItsFiles_data() {
  QTest::addColumn<int>("side");
  QTest::addColumn<qreal>("ratio");
  QTest::newRow("a file's own size") << 32 << 1.0;
  QTest::newRow("between two files") << 20 << 1.0;
  QTest::newRow("twice the scale") << 24 << 2.0;
  QTest::newRow("above the largest file") << 300 << 1.0;
}

void IconsTest::ProgramIconMatchesItsFiles() {
  QFETCH(int, side);
  QFETCH(qreal, ratio);
  QIcon qt;
  for (const int file : {16, 24, 32, 48, 64, 128, 256}) {
    qt.addFile(QStringLiteral(":/crelix/icons/crelix-%1.png").arg(file),
               QSize(file, file));
  }
  const QIcon ours = AppIcon();
  QCOMPARE(ours.availableSizes(), qt.availableSizes());
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    QCOMPARE(Image(ours.pixmap(QSize(side, side), ratio, mode)),
             Image(qt.pixmap(QSize(side, side), ratio, mode)));
    QCOMPARE(ours.actualSize(QSize(side, side), mode),
             qt.actualSize(QSize(side, side), mode));
  }
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::IconsTest)
#include "icons_test.moc"
