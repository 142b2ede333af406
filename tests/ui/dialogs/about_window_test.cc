/*
 * Opens the About window, checks what it shows and closes it through its own button. Widgets are
 * looked up by object name, so renaming one in the window breaks the test.
 */
#include "ui/dialogs/about_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace crelix::ui {

class AboutWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showsItsContentsAndCloses();
};

void AboutWindowTest::showsItsContentsAndCloses() {
  AboutWindow window;
  QCOMPARE(window.objectName(), QStringLiteral("Form4"));
  QCOMPARE(window.windowTitle(), QStringLiteral("About"));
  auto* version = window.findChild<QLabel*>(QStringLiteral("Label4"));
  auto* picture = window.findChild<QLabel*>(QStringLiteral("Picture1"));
  // QVERIFY leaves the test function on failure, so neither pointer is dereferenced when null.
  QVERIFY(version != nullptr && picture != nullptr);

  window.Open();
  QVERIFY(window.isVisible());
  // Read after Open(), so the test does not settle whether the constructor or Open() fills them
  // in.
  QCOMPARE(version->text(), QStringLiteral("v0.55.1"));
  QVERIFY(!picture->pixmap().isNull());
  for (const char* credit : {"Label1", "Label2"}) {
    auto* label = window.findChild<QLabel*>(QLatin1String(credit));
    QVERIFY(label != nullptr);
    QVERIFY(!label->text().isEmpty());
  }
  auto* thanks = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
  QVERIFY(thanks != nullptr);
  QVERIFY(thanks->isReadOnly());
  QVERIFY(thanks->toPlainText().contains(QStringLiteral("missing")));

  auto* who_cares = window.findChild<QPushButton*>(QStringLiteral("Command4"));
  QVERIFY(who_cares != nullptr);
  QCOMPARE(who_cares->text(), QStringLiteral("Who cares."));
  QTest::mouseClick(who_cares, Qt::LeftButton);
  QVERIFY(!window.isVisible());
}

}  // namespace crelix::ui

// The moc output has to be included below because the Q_OBJECT class is defined in a .cc file.
QTEST_MAIN(crelix::ui::AboutWindowTest)
#include "about_window_test.moc"
