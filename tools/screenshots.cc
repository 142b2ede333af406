// Opens each of Crelix's windows on a small sample library and saves a
// picture of each, for the README.
// Usage: screenshots <output folder>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "domain/app_state.h"
#include "ui/common/app_icon.h"
#include "ui/main/main_window.h"
#include "ui/main/user_dialogs.h"

namespace {

constexpr const char* kSampleLibrary =
    "612,437,358,701,245,519,683,390,274,566,Kaadu Alpha,14,4,0,3\r\n"
    "500,480,420,610,300,350,720,410,300,520,Bolma Prime,12,1,1,4\r\n"
    "700,650,380,560,280,420,600,520,410,640,Graul Brute,25,9,0,5\r\n"
    "450,500,600,650,480,560,540,460,350,480,Ikopi Swift,5,7,0,2\r\n"
    "560,540,410,520,620,700,480,390,430,610,Kliknik Warrior,15,10,1,3\r\n"
    "380,420,300,400,260,300,520,600,700,760,Rancor Juvenile,35,3,0,6\r\n";

QWidget* Window(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(name)) return widget;
  }
  return nullptr;
}

bool Save(QWidget* window, const QDir& out, const char* file) {
  if (window == nullptr) return false;
  QTest::qWait(200);
  const bool saved = window->grab().save(out.filePath(QLatin1String(file)));
  if (!saved) std::fprintf(stderr, "screenshots: cannot write %s\n", file);
  return saved;
}

template <typename T>
T* Child(QWidget* window, const char* name) {
  return window->findChild<T*>(QLatin1String(name));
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

  QTemporaryDir folder;
  const QString library = folder.filePath(QStringLiteral("sample.txt"));
  {
    QFile file(library);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(kSampleLibrary);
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
  QTest::qWaitForWindowExposed(&main_window);

  // Five templates into the five slots, as the slot menu sends them.
  const char* items[] = {"m_phys", "m_prow", "m_ment", "m_psych", "m_aggro"};
  for (int slot = 0; slot < 5; ++slot) {
    state.library.Select(slot + 1, slot + 1);
    Child<QAction>(&main_window, items[slot])->trigger();
  }
  bool ok = Save(&main_window, out, "main-window.png");

  Child<QAbstractButton>(&main_window, "Command7")->click();
  QWidget* simulator = Window("Form5");
  if (simulator != nullptr) {
    QTest::mouseClick(Child<QWidget>(simulator, "Picture5_3"), Qt::LeftButton);
    Child<QAbstractButton>(simulator, "Command2")->click();
    QTest::mouseClick(Child<QWidget>(simulator, "Picture9_3"), Qt::LeftButton);
  }
  ok = Save(simulator, out, "simulator.png") && ok;
  if (simulator != nullptr) simulator->close();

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
    QTest::keyClicks(name, QStringLiteral("Kaadu Beta"));
    QTest::keyClick(name, Qt::Key_Return);
  }
  ok = Save(add_dna, out, "add-dna.png") && ok;
  if (add_dna != nullptr) add_dna->close();

  main_window.OpenOptions();
  ok = Save(Window("Form3"), out, "options.png") && ok;
  main_window.OpenAbout();
  ok = Save(Window("Form4"), out, "about.png") && ok;

  main_window.close();
  return ok ? 0 : 1;
}
