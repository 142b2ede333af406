// Every window at the screen's text size and scale: the layout follows the
// logical dpi, no label's text is wider or taller than the label that shows
// it, and what the settings file remembers goes back as it came. ctest runs
// this at 96, 120, 144 and 192 dpi, at the device scales of 150 % and 200 %,
// and at the scales Qt makes of 144 dpi (tests/ui/CMakeLists.txt).
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <cmath>

#include "ui/finder/best_pet_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// A sample of strong templates, so that the panels show long texts.
QByteArray SampleLibrary() {
  QByteArray file;
  const char* names[] = {"Kaadu Alpha", "Bolma Prime", "Graul Brute",
                         "Ikopi Swift", "Kliknik Warrior"};
  for (int i = 0; i < 5; ++i) {
    QByteArray line;
    for (int stat = 0; stat < 10; ++stat) {
      line += QByteArray::number(900 + 9 * i + stat) + ',';
    }
    line += QByteArray(names[i]) + ",25,10,1,5\r\n";
    file += line;
  }
  return file;
}

// The labels of `window` whose text does not fit them.
QStringList CutLabels(const QWidget* window) {
  QStringList cut;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window) || label->text().isEmpty() ||
        label->wordWrap() || !label->pixmap().isNull()) {
      continue;
    }
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const QRect room = label->contentsRect();
    // One line needs only the height of its own glyphs (a fold handle's "^"
    // is small); more lines need the font's line spacing between them.
    const int tall =
        lines.size() == 1
            ? metrics.tightBoundingRect(lines.front()).height()
            : metrics.lineSpacing() * static_cast<int>(lines.size() - 1) +
                  metrics.height();
    if (widest > room.width() || tall > room.height()) {
      cut << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                 .arg(label->objectName(), label->text())
                 .arg(widest)
                 .arg(tall)
                 .arg(room.width())
                 .arg(room.height());
    }
  }
  return cut;
}

// The logical dpi or device scale this run asked for.
double Asked(const char* variable) {
  bool ok = false;
  const double value = qEnvironmentVariable(variable).toDouble(&ok);
  if (ok) return value;
  return qstrcmp(variable, "CRELIX_TEST_DPI") == 0 ? 96 : 1;
}

// Twips in pixels at the asked dpi, worked out apart from the program's own
// conversion: a twip is 1/1440 of a logical inch.
int AtDpi(int twips) {
  return static_cast<int>(std::lround(twips * Asked("CRELIX_TEST_DPI") / 1440));
}

QRect AtDpi(int left, int top, int width, int height) {
  return {AtDpi(left), AtDpi(top), AtDpi(width), AtDpi(height)};
}

QMargins Frame(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(),
          outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

QRect Available() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

}  // namespace

class ScalingTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void ScreenIsTheOneAsked();
  void LayoutFollowsTheTextSize();
  void SmallestWindowShowsEveryPanel();
  void RememberedSizesGoBackAsRead();
  void LabelsFit_data();
  void LabelsFit();
  void ToolbarShowsEveryButton();

 private:
  std::unique_ptr<Program> program_;
};

void ScalingTest::init() {
  program_ = std::make_unique<Program>();
  Program& program = *program_;
  const QString library =
      program.WriteDna(QStringLiteral("sample.txt"), SampleLibrary());
  WriteBytes(program.Path(QStringLiteral("crelix.cfg")),
             "Load\r\n" + QFile::encodeName(library) +
                 "\r\nOld\r\nNew1\r\nNew2\r\nExp\r\n 12 \r\n");
  MainWindow& window = program.Start();
  const char* items[] = {"m_phys", "m_prow", "m_ment", "m_psych", "m_aggro"};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    program.state.library.Select(slot + 1, slot + 1);
    program.Find<QAction>(QLatin1String(items[slot]))->trigger();
  }
  (void)window;
}

void ScalingTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
  program_.reset();
}

void ScalingTest::ScreenIsTheOneAsked() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  QCOMPARE(screen->logicalDotsPerInchY(), Asked("CRELIX_TEST_DPI"));
  QCOMPARE(screen->devicePixelRatio(), Asked("CRELIX_TEST_SCALE"));
}

void ScalingTest::LayoutFollowsTheTextSize() {
  Program& program = *program_;
  MainWindow& main = *program.window;
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  // The designed size, unless the screen is smaller.
  const QMargins frame = Frame(main);
  const QSize room = Available().size().shrunkBy(frame);
  // The designed regions below the menu bar, where the screen has room.
  const QSize designed(AtDpi(14595), AtDpi(9750));
  const QSize smallest(AtDpi(12355), AtDpi(9750));
  QCOMPARE(main.size(), (designed + Chrome(main)).boundedTo(room));
  if (main.size() == designed + Chrome(main))
    QCOMPARE(ContentSize(main), designed);
  QVERIFY(Available().contains(main.frameGeometry()));
  QCOMPARE(main.minimumSize(),
           (smallest + Chrome(main)).boundedTo(main.size()));
  const struct {
    const char* name;
    QRect place;
  } regions[] = {
      {"Label2_4", AtDpi(120, 3645, 1575, 255)},
      {"Picture1_4", AtDpi(120, 4080, 1935, 855)},
      {"Picture3", AtDpi(120, 6960, 3975, 2415)},
      {"Label12", AtDpi(4200, 750, 975, 255)},
  };
  for (const auto& region : regions) {
    QCOMPARE(program.Find<QWidget>(QLatin1String(region.name))->geometry(),
             region.place);
  }
  // The list takes what the window has beyond its margins.
  main.resize(main.minimumSize() + QSize(41, 23));
  const QSize content = ContentSize(main);
  QCOMPARE(program.List()->geometry(),
           QRect(AtDpi(4200), AtDpi(960), content.width() - AtDpi(4300),
                 content.height() - AtDpi(2900)));
  auto* editor = program.Find<QWidget>(QStringLiteral("Picture4"));
  QCOMPARE(editor->geometry(),
           QRect(AtDpi(4200), content.height() - AtDpi(1830), AtDpi(8055),
                 AtDpi(1455)));
}

// Shrunk as far as it goes, the window still shows every panel whole, with
// the list between them, where the screen has room for that.
void ScalingTest::SmallestWindowShowsEveryPanel() {
  Program& program = *program_;
  MainWindow& main = *program.window;
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  const QSize smallest(AtDpi(12355), AtDpi(9750));
  main.resize(1, 1);
  QCOMPARE(main.size(), main.minimumSize());
  if (ContentSize(main) != smallest) {
    // The screen is smaller than that: the window fits the screen instead.
    QCOMPARE(ContentSize(main), smallest.boundedTo(ContentSize(main)));
    QVERIFY(Available().contains(main.frameGeometry()));
    return;
  }
  const QWidget* status = program.Find<QWidget>(QStringLiteral("StatusBar1"));
  QRect room = ContentArea(main)->rect();
  room.setBottom(status->geometry().top() - 1);
  for (const char* name :
       {"Picture1_0", "Picture1_1", "Picture1_2", "Picture1_3", "Picture1_4",
        "Command5", "Command6", "Command7", "Picture2", "Picture3", "Picture4",
        "ListView1"}) {
    const QWidget* panel = program.Find<QWidget>(QLatin1String(name));
    QVERIFY2(room.contains(panel->geometry()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                            .arg(QLatin1String(name))
                            .arg(panel->x())
                            .arg(panel->y())
                            .arg(panel->width())
                            .arg(panel->height())
                            .arg(room.width())
                            .arg(room.height())));
  }
  const QWidget* list = program.List();
  QVERIFY(list->width() > 0 && list->height() > 0);
  QVERIFY(list->geometry().bottom() <
          program.Find<QWidget>(QStringLiteral("Picture4"))->y());
}

// Column widths and a window geometry in twips that are no whole number of
// pixels at this dpi, and a size larger than some screens: held on the
// screen, and unchanged by the user, they go back as they were read.
void ScalingTest::RememberedSizesGoBackAsRead() {
  Program& program = *program_;
  program.window->close();
  program.window.reset();
  program.state = AppState();
  QByteArray settings = "Col\r\n";
  for (int column = 0; column < kListColumnCount; ++column) {
    settings += " " + QByteArray::number(1001 + 97 * column) + " \r\n";
  }
  settings += "Size\r\n 1001 \r\n 997 \r\n 19007 \r\n 15503 \r\nExp\r\n 3 \r\n";
  WriteBytes(program.Path(QStringLiteral("crelix.cfg")), settings);
  MainWindow& main = program.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QVERIFY(Available().contains(main.frameGeometry()));
  QCOMPARE(program.List()->columnWidth(3), AtDpi(1001 + 97 * 3));
  main.close();
  QCOMPARE(ReadBytes(program.Path(QStringLiteral("crelix.cfg"))), settings);

  // A width the user changes is written in whole twips, rounded down.
  program.Restart();
  program.List()->setColumnWidth(1, 101);
  program.window->close();
  const QList<QByteArray> lines =
      ReadBytes(program.Path(QStringLiteral("crelix.cfg"))).split('\n');
  QCOMPARE(lines.value(2), " " +
                               QByteArray::number(static_cast<int>(std::floor(
                                   101 * 1440 / Asked("CRELIX_TEST_DPI")))) +
                               " \r");
  QCOMPARE(lines.value(1), QByteArray(" 1001 \r"));
}

void ScalingTest::LabelsFit_data() {
  QTest::addColumn<QString>("window");
  QTest::newRow("main window") << "Form1";
  QTest::newRow("simulator") << "Form5";
  QTest::newRow("Add DNA with its preview") << "Form2";
  QTest::newRow("Options") << "Form3";
  QTest::newRow("About") << "Form4";
  QTest::newRow("Find Best Pet with a result") << "BestPetWindow";
}

void ScalingTest::LabelsFit() {
  QFETCH(QString, window);
  Program& program = *program_;
  MainWindow& main = *program.window;
  if (window == QLatin1String("Form5")) {
    program.Find<QAbstractButton>(QStringLiteral("Command7"))->click();
  } else if (window == QLatin1String("Form2")) {
    TriggerAction(main, "Toolbar1_10");
    QWidget* add_dna = Program::Window(window);
    QVERIFY(add_dna != nullptr);
    for (int field = 0; field < 10; ++field) {
      add_dna->findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(field))
          ->setText(QStringLiteral("999"));
    }
    QTest::mouseClick(add_dna->findChild<QWidget*>(QStringLiteral("Label1")),
                      Qt::LeftButton);
    auto* power = add_dna->findChild<QLineEdit*>(QStringLiteral("Text1_9"));
    power->setFocus();
    QTest::keyClick(power, Qt::Key_Return);
    // The typed template is dropped when the test closes the program.
    program.dialogs.answers = {true};
  } else if (window == QLatin1String("Form3")) {
    TriggerAction(main, "Toolbar1_15");
  } else if (window == QLatin1String("Form4")) {
    TriggerAction(main, "Toolbar1_16");
  } else if (window == QLatin1String("BestPetWindow")) {
    TriggerAction(main, "Toolbar1_17");
    auto* finder = qobject_cast<BestPetWindow*>(Program::Window(window));
    QVERIFY(finder != nullptr);
    finder->findChild<QSpinBox*>(QStringLiteral("MaxLevelBox"))->setValue(9999);
    finder->findChild<QAbstractButton*>(QStringLiteral("FindButton"))->click();
    QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 60000));
    auto* health = finder->findChild<QLabel*>(QStringLiteral("PetAttribute_0"));
    QVERIFY(!health->text().isEmpty());
    // The panel's new texts are laid out as the event loop goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  QWidget* shown =
      window == QLatin1String("Form1") ? &main : Program::Window(window);
  QVERIFY(shown != nullptr && shown->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(shown));
  const QStringList cut = CutLabels(shown);
  if (!cut.isEmpty()) QFAIL(qPrintable(cut.join(QLatin1String("; "))));
}

// At the designed width (or the screen's, where that is narrower) every
// toolbar button stands on the toolbar itself, none pushed behind its
// overflow button.
void ScalingTest::ToolbarShowsEveryButton() {
  Program& program = *program_;
  MainWindow& main = *program.window;
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QCOMPARE(main.width(),
           std::min(AtDpi(14595), Available().width() - Frame(main).left() -
                                      Frame(main).right()));
  auto* toolbar = program.Find<QToolBar>(QStringLiteral("Toolbar1"));
  auto* overflow =
      toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  QVERIFY(overflow != nullptr);
  QVERIFY2(!overflow->isVisible(), "the toolbar overflows");
  for (QAction* action : toolbar->actions()) {
    if (action->isSeparator()) continue;
    QWidget* button = toolbar->widgetForAction(action);
    QVERIFY2(button != nullptr && button->isVisible(),
             qPrintable(action->text()));
    QVERIFY2(toolbar->rect().contains(button->geometry()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a toolbar %6 wide")
                            .arg(action->text())
                            .arg(button->x())
                            .arg(button->y())
                            .arg(button->width())
                            .arg(button->height())
                            .arg(toolbar->width())));
  }
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::ScalingTest)
#include "scaling_test.moc"
