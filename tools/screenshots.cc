// Opens each of Crelix's windows on the sample library that comes with the
// program and saves a picture of each, for the README and the user guide.
// Usage: screenshots <output folder>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdio>

#include "core/domain/app_state.h"
#include "ui/common/app_icon.h"
#include "ui/common/sample_library.h"
#include "ui/common/twips.h"
#include "ui/common/user_dialogs.h"
#include "ui/finder/best_pet_window.h"
#include "ui/finder/level_chart.h"
#include "ui/main/main_window.h"

namespace {

QWidget* Window(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(name)) return widget;
  }
  std::fprintf(stderr, "screenshots: no window %s\n", name);
  return nullptr;
}

bool Write(const QPixmap& picture, const QDir& out, const char* file) {
  const bool saved = picture.save(out.filePath(QLatin1String(file)));
  if (!saved) std::fprintf(stderr, "screenshots: cannot write %s\n", file);
  return saved;
}

// The whole window, or the part of it at `twips` (left, top, width, height).
bool Save(QWidget* window, const QDir& out, const char* file,
          const crelix::ui::TwipsRect* twips = nullptr) {
  if (window == nullptr) return false;
  QTest::qWait(200);
  return Write(twips == nullptr ? window->grab()
                                : window->grab(crelix::ui::ToPixels(*twips)),
               out, file);
}

template <typename T>
T* Child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(QLatin1String(name));
  if (found == nullptr) std::fprintf(stderr, "screenshots: no %s\n", name);
  return found;
}

// The main window with the slot menu open over it at the list's third row,
// as a right click opens it.
bool SaveSlotMenu(QWidget& main_window, const QDir& out) {
  auto* list = Child<QTreeView>(&main_window, "ListView1");
  auto* menu = Child<QMenu>(&main_window, "m_test");
  if (list == nullptr || menu == nullptr) return false;
  const QRect row = list->visualRect(list->model()->index(2, 1));
  QTest::mousePress(list->viewport(), Qt::RightButton, {}, row.center());
  QTest::qWait(300);
  QPixmap picture = main_window.grab();
  if (menu->isVisible()) {
    QPainter painter(&picture);
    painter.drawPixmap(main_window.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    menu->hide();
  }
  QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, row.center());
  return Write(picture, out, "slot-menu.png");
}

// The finder's chart of the best per level, with the tip of a level a
// quarter of the way along as resting the mouse there shows it.
bool SaveFinderChart(QWidget* finder, const QDir& out) {
  if (finder == nullptr) return false;
  auto* chart = Child<crelix::ui::LevelChart>(finder, "PerLevelChart");
  if (chart == nullptr || chart->Points().empty()) return false;
  const std::vector<crelix::ui::LevelChartPoint>& points = chart->Points();
  const std::optional<QPoint> at =
      chart->PointPosition(points[points.size() / 4].level);
  if (!at) return false;
  QHelpEvent help(QEvent::ToolTip, *at, chart->mapToGlobal(*at));
  QApplication::sendEvent(chart, &help);
  QTest::qWait(200);
  // The chart within the window, with the tip where it shows, also where
  // it reaches past the window.
  const QPixmap window = finder->grab();
  QRect area(chart->mapTo(finder, QPoint()), chart->size());
  QLabel* tip = chart->Tip();
  const QPoint corner = finder->mapFromGlobal(tip->pos());
  if (tip->isVisible()) area |= QRect(corner, tip->size());
  QPixmap picture(area.size() * window.devicePixelRatio());
  picture.setDevicePixelRatio(window.devicePixelRatio());
  picture.fill(finder->palette().color(QPalette::Window));
  {
    QPainter painter(&picture);
    painter.drawPixmap(-area.topLeft(), window);
    if (tip->isVisible())
      painter.drawPixmap(corner - area.topLeft(), tip->grab());
  }
  return Write(picture, out, "finder-chart.png");
}

// The main window with its File menu open under the menu bar, as a click on
// "File" opens it.
bool SaveFileMenu(QWidget& main_window, const QDir& out) {
  auto* bar = Child<QMenuBar>(&main_window, "MainMenuBar");
  auto* file = Child<QMenu>(&main_window, "FileMenu");
  if (bar == nullptr || file == nullptr) return false;
  bar->setActiveAction(file->menuAction());
  QTest::qWait(300);
  QPixmap picture = main_window.grab();
  if (file->isVisible()) {
    QPainter painter(&picture);
    painter.drawPixmap(main_window.mapFromGlobal(file->pos()), file->grab());
    painter.end();
  }
  file->hide();
  bar->setActiveAction(nullptr);
  return Write(picture, out, "menu-bar.png");
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: screenshots <output folder>\n");
    return 2;
  }
  QApplication::setWindowIcon(crelix::ui::AppIcon());
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) return 1;
  const QString samples = crelix::ui::SampleLibraryFolder();
  if (samples.isEmpty()) {
    std::fprintf(stderr, "screenshots: no sample library beside the tool\n");
    return 1;
  }
  const QString library =
      QDir(samples).filePath(QLatin1String(crelix::ui::kSampleLibraryFileName));

  // A program folder of its own, whose settings load the sample at start.
  QTemporaryDir folder;
  {
    QFile settings(folder.filePath(QStringLiteral("crelix.cfg")));
    if (!settings.open(QIODevice::WriteOnly)) return 1;
    settings.write("Load\r\n" + QFile::encodeName(library) +
                   "\r\nOld\r\nNew1\r\nNew2\r\nExp\r\n 5 \r\n");
  }

  crelix::AppState state;
  crelix::ui::StandardDialogs dialogs;
  crelix::ui::AtomicFileSinks sinks;
  crelix::ui::MainWindow main_window(state, dialogs, sinks, folder.path());
  main_window.show();
  if (!QTest::qWaitForWindowExposed(&main_window)) return 1;

  // Five templates into the five slots, as the slot menu sends them: a
  // strider, a stalker, a glider, a lurker and a hound.
  const char* items[] = {"m_phys", "m_prow", "m_ment", "m_psych", "m_aggro"};
  const int templates[] = {2, 6, 11, 13, 19};
  for (int slot = 0; slot < 5; ++slot) {
    state.library.Select(templates[slot], templates[slot]);
    Child<QAction>(&main_window, items[slot])->trigger();
  }
  state.library.Select(1, 1);
  bool ok = Save(&main_window, out, "main-window.png");
  ok = SaveSlotMenu(main_window, out) && ok;
  ok = SaveFileMenu(main_window, out) && ok;
  main_window.OpenUserGuide();
  ok = Save(Window("HelpWindow"), out, "help.png") && ok;
  if (QWidget* help = Window("HelpWindow")) help->close();

  // The left column with Prowess held at its blended values by its "+".
  Child<QAbstractButton>(&main_window, "Command2_1")->click();
  const crelix::ui::TwipsRect left_column = {0, 690, 4215, 8760};
  ok = Save(&main_window, out, "experiment.png", &left_column) && ok;
  Child<QAbstractButton>(&main_window, "Command2_1")->click();

  // The editor showing the current template, with "LFocus" ticked.
  Child<QCheckBox>(&main_window, "Check1")->setChecked(true);
  const crelix::ui::TwipsRect editor = {4140, 9750 - 1890, 8175, 1575};
  ok = Save(&main_window, out, "editor.png", &editor) && ok;
  Child<QCheckBox>(&main_window, "Check1")->setChecked(false);

  Child<QAbstractButton>(&main_window, "Command7")->click();
  QWidget* simulator = Window("Form5");
  if (simulator != nullptr) {
    QTest::mouseClick(Child<QWidget>(simulator, "Picture5_3"), Qt::LeftButton);
    Child<QAbstractButton>(simulator, "Command2")->click();
    QTest::mouseClick(Child<QWidget>(simulator, "Picture9_3"), Qt::LeftButton);
  }
  ok = Save(simulator, out, "simulator.png") && ok;
  if (simulator != nullptr) simulator->close();

  main_window.OpenFinder();
  auto* finder =
      qobject_cast<crelix::ui::BestPetWindow*>(Window("BestPetWindow"));
  if (finder != nullptr) {
    Child<QSpinBox>(finder, "MaxLevelBox")->setValue(30);
    Child<QAbstractButton>(finder, "FindButton")->click();
    ok =
        QTest::qWaitFor([finder] { return !finder->Searching(); }, 60000) && ok;
  }
  ok = Save(finder, out, "finder.png") && ok;
  ok = SaveFinderChart(finder, out) && ok;
  if (finder != nullptr) finder->close();

  main_window.OpenAddDna();
  QWidget* add_dna = Window("Form2");
  if (add_dna != nullptr) {
    const char* values[] = {"612", "437", "358", "701", "245",
                            "519", "683", "390", "274", "566"};
    for (int field = 0; field < 10; ++field) {
      Child<QLineEdit>(add_dna,
                       qPrintable(QStringLiteral("Text1_%1").arg(field)))
          ->setText(QLatin1String(values[field]));
    }
    QTest::mouseClick(Child<QWidget>(add_dna, "Label1"), Qt::LeftButton);
    auto* name = Child<QLineEdit>(add_dna, "Text1_10");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Reed Skimmer"));
    QTest::keyClick(name, Qt::Key_Return);
  }
  ok = Save(add_dna, out, "add-dna.png") && ok;
  if (add_dna != nullptr) {
    // Emptied, the form closes without asking whether to drop it.
    for (QLineEdit* field : add_dna->findChildren<QLineEdit*>()) {
      if (field->objectName().startsWith(QLatin1String("Text1_")))
        field->clear();
    }
    add_dna->close();
  }

  main_window.OpenOptions();
  ok = Save(Window("Form3"), out, "options.png") && ok;
  main_window.OpenAbout();
  ok = Save(Window("Form4"), out, "about.png") && ok;

  main_window.close();
  return ok ? 0 : 1;
}
