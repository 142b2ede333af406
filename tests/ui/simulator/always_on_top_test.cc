/*
 * Checks SetAlwaysOnTop on a bare QWidget. One test switches the stays-on-top hint and then looks
 * at the flag, the visibility and the geometry; the other looks at the attribute that decides
 * whether showing a window activates it. Each data row builds its own widget, so no flag carries
 * over to the next row.
 */
#include "ui/common/always_on_top.h"

#include <QTest>
#include <QWidget>

namespace crelix::ui {

class AlwaysOnTopTest : public QObject {
  Q_OBJECT

 private slots:
  void KeepsGeometryAndShows_data();
  void KeepsGeometryAndShows();
  void LendsShowWithoutActivating_data();
  void LendsShowWithoutActivating();
};

void AlwaysOnTopTest::KeepsGeometryAndShows_data() {
  QTest::addColumn<bool>("shown_before");
  QTest::addColumn<bool>("on");
  QTest::newRow("shown, on") << true << true;
  QTest::newRow("shown, on then off") << true << false;
  QTest::newRow("hidden, on") << false << true;
}

void AlwaysOnTopTest::KeepsGeometryAndShows() {
  QFETCH(bool, shown_before);
  QFETCH(bool, on);
  QWidget window;
  window.setGeometry(210, 170, 333, 222);
  if (shown_before) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }
  const QRect before = window.geometry();

  SetAlwaysOnTop(&window, true);
  if (!on) SetAlwaysOnTop(&window, false);

  QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
  // QWidget::setWindowFlags hides the widget, so a change of the hint has to be followed by a
  // show; the row that starts hidden expects the window on screen as well.
  QVERIFY(window.isVisible());
  QCOMPARE(window.geometry(), before);
}

// The "off" row fails if the call leaves the attribute set, the "on" row if it clears the
// attribute instead of putting back what it found.
void AlwaysOnTopTest::LendsShowWithoutActivating_data() {
  QTest::addColumn<bool>("own_setting");
  QTest::newRow("off") << false;
  QTest::newRow("on") << true;
}

// The offscreen platform activates every window it shows, so only the lending
// of the attribute can be seen here, not the activation itself.
void AlwaysOnTopTest::LendsShowWithoutActivating() {
  QFETCH(bool, own_setting);
  QWidget window;
  window.setAttribute(Qt::WA_ShowWithoutActivating, own_setting);

  SetAlwaysOnTop(&window, true);

  QVERIFY(window.isVisible());
  QCOMPARE(window.testAttribute(Qt::WA_ShowWithoutActivating), own_setting);
}

}  // namespace crelix::ui

QTEST_MAIN(crelix::ui::AlwaysOnTopTest)
#include "always_on_top_test.moc"
