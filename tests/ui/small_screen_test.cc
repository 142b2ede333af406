// Every window on the screen it is shown on: where the screen has room, at
// its designed size with nothing to scroll; where it has not (ctest runs this
// again on an 800 x 600 screen and on a 1366 x 768 one at 125 %), held
// within the screen, frame included, with its content scrolling so that
// every control can still be brought into view.
#include <QAbstractButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "ui/finder/best_pet_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

QRect Available() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

QScrollArea* Scroll(const QWidget& window) {
  return window.findChild<QScrollArea*>(
      QStringLiteral("DesignedContentScroll"));
}

// The window, framed, lies wholly within the screen's free area.
QString OffScreen(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  if (Available().contains(frame)) return {};
  return QStringLiteral("%1 at %2,%3 %4x%5 beyond %6x%7")
      .arg(window.objectName())
      .arg(frame.x())
      .arg(frame.y())
      .arg(frame.width())
      .arg(frame.height())
      .arg(Available().width())
      .arg(Available().height());
}

// Whether the screen is one of the small ones this test is run again on.
bool SmallScreenAsked() {
  return qEnvironmentVariableIsSet("CRELIX_TEST_SMALL_SCREEN");
}

}  // namespace

class SmallScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void WindowsFitTheScreen_data();
  void WindowsFitTheScreen();
  void MaximisedMainWindowShowsItsBottomRow();

 private:
  std::unique_ptr<Program> program_;
};

void SmallScreenTest::init() {
  program_ = std::make_unique<Program>();
  program_->Start();
}

void SmallScreenTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
  program_.reset();
}

void SmallScreenTest::WindowsFitTheScreen_data() {
  QTest::addColumn<QString>("window");
  // The control at the designed content's bottom right, or near it.
  QTest::addColumn<QString>("last_control");
  QTest::newRow("main window") << "Form1"
                               << "Command8";
  QTest::newRow("Add DNA") << "Form2"
                           << "Command1";
  QTest::newRow("Add DNA with its preview") << "Form2 wide"
                                            << "Command1";
  QTest::newRow("Options") << "Form3"
                           << "Command1";
  QTest::newRow("About") << "Form4"
                         << "Text1";
  QTest::newRow("simulator") << "Form5"
                             << "Command1";
  QTest::newRow("Find Best Pet") << "BestPetWindow"
                                 << "FindButton";
  QTest::newRow("help") << "HelpWindow"
                        << "HelpPages";
}

void SmallScreenTest::WindowsFitTheScreen() {
  QFETCH(QString, window);
  QFETCH(QString, last_control);
  MainWindow& main = *program_->window;
  QWidget* shown = &main;
  if (window.startsWith(QLatin1String("Form2"))) {
    main.OpenAddDna();
    shown = Program::Window(QStringLiteral("Form2"));
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    if (window.endsWith(QLatin1String("wide"))) {
      QTest::mouseClick(shown->findChild<QWidget*>(QStringLiteral("Label1")),
                        Qt::LeftButton);
    }
  } else if (window == QLatin1String("Form3")) {
    main.OpenOptions();
  } else if (window == QLatin1String("Form4")) {
    main.OpenAbout();
  } else if (window == QLatin1String("Form5")) {
    program_->Find<QAbstractButton>(QStringLiteral("Command8"))->click();
  } else if (window == QLatin1String("BestPetWindow")) {
    main.OpenFinder();
  } else if (window == QLatin1String("HelpWindow")) {
    main.OpenUserGuide();
  }
  if (shown == &main && window != QLatin1String("Form1"))
    shown = Program::Window(window);
  QVERIFY(shown != nullptr && shown->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(shown));
  // Framed only now: the fit follows.
  QCoreApplication::processEvents();

  const QString off = OffScreen(*shown);
  QVERIFY2(off.isEmpty(), qPrintable(off));
  QScrollArea* scroll = Scroll(*shown);
  QVERIFY(scroll != nullptr);
  QWidget* content = ContentArea(*shown);
  QCOMPARE(scroll->widget(), content);
  // The content never goes below its smallest size to fit.
  const QSize smallest = content->minimumSize().isNull()
                             ? content->minimumSizeHint()
                             : content->minimumSize();
  QVERIFY(content->width() >= smallest.width() &&
          content->height() >= smallest.height());
  const bool scrolls = content->width() > scroll->viewport()->width() ||
                       content->height() > scroll->viewport()->height();
  if (!scrolls) {
    // Nothing changes where there is room: the content fills the window
    // below the menu bar, and no scroll bar shows.
    QCOMPARE(shown->size(), content->size() + Chrome(*shown));
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY2(!SmallScreenAsked() || window != QLatin1String("Form1"),
             "the main window has room on a small screen");
    return;
  }
  // The window takes the room the screen has, and the content scrolls
  // there.
  QVERIFY(content->width() <= scroll->viewport()->width() ||
          scroll->horizontalScrollBar()->isVisible());
  QVERIFY(content->height() <= scroll->viewport()->height() ||
          scroll->verticalScrollBar()->isVisible());
  // The last control can be brought into view, on the screen.
  auto* last = content->findChild<QWidget*>(last_control);
  QVERIFY(last != nullptr);
  scroll->ensureWidgetVisible(last, 0, 0);
  const QRect on_screen(last->mapToGlobal(QPoint()), last->size());
  const QRect view(scroll->viewport()->mapToGlobal(QPoint()),
                   scroll->viewport()->size());
  QVERIFY2(view.contains(on_screen) && Available().contains(on_screen),
           qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                          .arg(last_control)
                          .arg(on_screen.x())
                          .arg(on_screen.y())
                          .arg(on_screen.width())
                          .arg(on_screen.height())));
}

// The report: maximised on 1366 x 768 at 125 %, the bottom row (the drop
// box, "E", the status bar) stood below the screen.
void SmallScreenTest::MaximisedMainWindowShowsItsBottomRow() {
  MainWindow& main = *program_->window;
  main.showMaximized();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QCoreApplication::processEvents();
  // The desktop gives a maximised window its place: what counts is that its
  // client area is on the screen.
  QVERIFY(Available().contains(main.geometry()));
  QScrollArea* scroll = Scroll(main);
  for (const char* name : {"Label3", "Command8", "StatusBar1"}) {
    auto* control = program_->Find<QWidget>(QLatin1String(name));
    scroll->ensureWidgetVisible(control, 0, 0);
    const QRect on_screen(control->mapToGlobal(QPoint()), control->size());
    // The status bar is as wide as the regions, which may scroll across.
    QVERIFY2(on_screen.top() >= Available().top() &&
                 on_screen.bottom() <= Available().bottom(),
             name);
    if (qstrcmp(name, "StatusBar1") != 0)
      QVERIFY2(Available().contains(on_screen), name);
  }
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::SmallScreenTest)
#include "small_screen_test.moc"
