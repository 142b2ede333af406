// Every window at the screen's scale: no label's text is wider or taller than
// the label that shows it. ctest runs this at 100 %, 150 % and 200 %.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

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

}  // namespace

class ScalingTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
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

// At the designed width every toolbar button stands on the toolbar itself,
// none pushed behind its overflow button.
void ScalingTest::ToolbarShowsEveryButton() {
  Program& program = *program_;
  MainWindow& main = *program.window;
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QCOMPARE(main.width(), TwipsToPixels(14595));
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
