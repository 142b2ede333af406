// Saves onto a disk that is really full: a small tmpfs mounted for the test,
// filled with a filler file and then given back exactly the free pages a case
// wants. Nothing stands between the window and the kernel here, so this is
// where a file device that buffers, cuts a write short or renames after a
// failed flush shows. Whatever fails, the old file must survive byte for
// byte and the user must be told that the disk is full.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/domain/reference_tables.h"
#include "core/files/dna_file.h"
#include "disk_fault_support.h"
#include "save_test_support.h"
#include "ui/dialogs/options_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

// A library file of `count` templates with stats that sort differently from
// the file's order.
QByteArray Library(int count) {
  QByteArray bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += DnaLine(QStringLiteral("T%1").arg(i), 100 + (i * 37) % 900,
                     100 + (i * 53) % 900);
  }
  return bytes;
}

// How much of the disk a case leaves free.
enum class Free {
  kNone,        // not a page
  kOnePage,     // enough for the start of the file
  kPageShort,   // one page less than the new file needs
  kJustEnough,  // exactly the pages the new file needs: the save succeeds
};

long FreePages(Free free, long needed) {
  switch (free) {
    case Free::kNone:
      return 0;
    case Free::kOnePage:
      return 1;
    case Free::kPageShort:
      return needed - 1;
    case Free::kJustEnough:
      return needed;
  }
  return 0;
}

const char* FreeName(Free free) {
  switch (free) {
    case Free::kNone:
      return "no space free";
    case Free::kOnePage:
      return "one page free";
    case Free::kPageShort:
      return "a page short";
    case Free::kJustEnough:
      return "just enough";
  }
  return "";
}

}  // namespace

class FullDiskTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void SaveOntoAFullDisk_data();
  void SaveOntoAFullDisk();
  void SettingsOntoAFullDisk_data();
  void SettingsOntoAFullDisk();
  void RecentFilesOntoAFullDisk();
};

void FullDiskTest::SaveOntoAFullDisk_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("templates");
  QTest::addColumn<int>("free_level");
  QTest::addColumn<bool>("target_exists");
  // 20 templates fit one page and the file device's buffer; 180 fill a few
  // pages but still sit in the buffer until the flush; 450 are written
  // past the buffer, where the kernel cuts the write short.
  struct Level {
    int templates;
    Free free;
  };
  const Level levels[] = {
      {20, Free::kNone},        {180, Free::kNone},
      {180, Free::kOnePage},    {180, Free::kPageShort},
      {450, Free::kNone},       {450, Free::kOnePage},
      {450, Free::kPageShort},  {20, Free::kJustEnough},
      {450, Free::kJustEnough},
  };
  for (int m = 0; m < 4; ++m) {
    for (const Level& level : levels) {
      QTest::addRow("%s, %d templates, %s", kModes[m].name, level.templates,
                    FreeName(level.free))
          << m << level.templates << static_cast<int>(level.free) << true;
    }
    if (kModes[m].menu_key == nullptr) continue;
    // A new file that does not fit must not appear at all.
    QTest::addRow("%s to a new file, 20 templates, no space free",
                  kModes[m].name)
        << m << 20 << static_cast<int>(Free::kNone) << false;
    QTest::addRow("%s to a new file, 450 templates, a page short",
                  kModes[m].name)
        << m << 450 << static_cast<int>(Free::kPageShort) << false;
  }
}

void FullDiskTest::SaveOntoAFullDisk() {
  QFETCH(int, mode);
  QFETCH(int, templates);
  QFETCH(int, free_level);
  const auto free = static_cast<Free>(free_level);
  QFETCH(bool, target_exists);
  const ModeEntry& entry = kModes[mode];
  Program program;
  const TmpfsMount mount(program.folder.path());
  if (!Usable(mount)) return;
  MainWindow& window = program.Start();

  // The library lives on the small disk. Appended last, its file is the
  // remembered one, and the library and the list order both differ from it.
  const QByteArray original = Library(templates);
  const QString loaded = program.WriteDna("dna.txt", original);
  program.LoadFile(program.WriteDna("more.txt", DnaLine("Dee", 512, 7)));
  program.LoadFile(loaded, true);
  QCOMPARE(program.state.library.TemplateCount(), templates + 1);
  program.ClickHeader(2);
  const QString caption = window.windowTitle();
  QVERIFY2(caption.contains(loaded), qPrintable(caption));

  const QString target = target_exists || entry.menu_key == nullptr
                             ? loaded
                             : program.Path("new.txt");
  const QByteArray whole = QByteArray::fromStdString(FormatDnaFile(
      program.state.library, entry.format,
      entry.displayed_order ? DisplayedIndices(program) : std::vector<int>{}));
  const long page = FreeSpace(program.folder.path()).page;
  QVERIFY(page > 0);
  const QString filler = program.Path("filler");
  FillDisk(filler, FreePages(free, PagesFor(whole.size(), page)));
  if (QTest::currentTestFailed()) return;
  const QStringList entries = Entries(program.folder.path());

  const int questions = SaveIn(program, entry, target);

  const QList<ScriptedDialogs::Message>& messages = program.dialogs.messages;
  if (entry.menu_key != nullptr) {
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages[0].kind, QStringLiteral("ask"));
  }
  if (free == Free::kJustEnough) {
    QCOMPARE(ReadBytes(target), whole);
    QCOMPARE(messages.size(), std::max(questions, 1));
    if (entry.menu_key == nullptr)
      QCOMPARE(messages[0].title, QStringLiteral("Saved"));
    return;
  }

  // Nothing on the disk changed: the old file whole, no new or temporary
  // file, and the caption still shows the file that was loaded.
  if (target_exists) {
    QCOMPARE(QFileInfo(target).size(), qint64(original.size()));
    QCOMPARE(ReadBytes(target), original);
  } else {
    QVERIFY2(!QFileInfo::exists(target), qPrintable(target));
  }
  QCOMPARE(Entries(program.folder.path()), entries);
  QCOMPARE(window.windowTitle(), caption);

  // Told once, in a warning that names the file and the full disk.
  QCOMPARE(messages.size(), questions + 1);
  for (const ScriptedDialogs::Message& message : messages) {
    QVERIFY2(message.title != QLatin1String("Saved"), qPrintable(message.text));
  }
  const ScriptedDialogs::Message& told = messages.last();
  QCOMPARE(told.kind, QStringLiteral("warn"));
  QCOMPARE(told.title, QStringLiteral("Not saved"));
  const QString opening = QStringLiteral("Your file could not be saved as ") +
                          target + QStringLiteral(": the disk is full.");
  QVERIFY2(told.text.startsWith(opening), qPrintable(told.text));
  const QString kept =
      target_exists ? QStringLiteral(
                          "The previous version of the file is kept unchanged.")
                    : QStringLiteral("No file was written.");
  QVERIFY2(told.text.contains(kept), qPrintable(told.text));

  // With space again, the same save writes the whole file.
  QVERIFY(QFile::remove(filler));
  program.dialogs.messages.clear();
  const int asked_again = SaveIn(program, entry, target);
  QCOMPARE(ReadBytes(target), whole);
  QCOMPARE(messages.size(), std::max(asked_again, 1));
  QCOMPARE(messages[0].kind, entry.menu_key == nullptr
                                 ? QStringLiteral("inform")
                                 : QStringLiteral("ask"));
}

void FullDiskTest::SettingsOntoAFullDisk_data() {
  QTest::addColumn<bool>("file_exists");
  QTest::addColumn<long>("free_pages");
  QTest::newRow("over an old settings file, no space free") << true << 0L;
  QTest::newRow("no settings file yet, no space free") << false << 0L;
  // The settings take well under a page.
  QTest::newRow("over an old settings file, a page free") << true << 1L;
}

void FullDiskTest::SettingsOntoAFullDisk() {
  QFETCH(bool, file_exists);
  QFETCH(long, free_pages);
  Program program;
  const TmpfsMount mount(program.folder.path());
  if (!Usable(mount)) return;
  const QString settings = program.Path(QStringLiteral("crelix.cfg"));
  // A line the program never writes, so that a rewrite would show.
  const QByteArray old_settings = "Kept from before\r\nExp\r\n 3 \r\n";
  if (file_exists) WriteBytes(settings, old_settings);
  MainWindow& window = program.Start();
  QCOMPARE(window.SettingsPath(), settings);
  window.Options().Open();
  QWidget* options = Program::Window(QStringLiteral("Form3"));
  QVERIFY(options != nullptr && options->isVisible());
  FillDisk(program.Path("filler"), free_pages);
  if (QTest::currentTestFailed()) return;
  const QStringList entries = Entries(program.folder.path());

  // The program ends whatever the disk says.
  QVERIFY(window.close());
  QVERIFY(!window.isVisible());
  QVERIFY(!options->isVisible());

  const QList<ScriptedDialogs::Message>& messages = program.dialogs.messages;
  if (free_pages > 0) {
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).text));
    const QByteArray written = ReadBytes(settings);
    QVERIFY2(written != old_settings && written.contains("Exp\r\n"),
             written.constData());
    return;
  }
  if (file_exists) {
    QCOMPARE(ReadBytes(settings), old_settings);
  } else {
    QVERIFY(!QFileInfo::exists(settings));
  }
  QCOMPARE(Entries(program.folder.path()), entries);
  QCOMPARE(messages.size(), 1);
  QCOMPARE(messages[0].kind, QStringLiteral("warn"));
  QCOMPARE(messages[0].title, QStringLiteral("Settings not saved"));
  const QString opening =
      QStringLiteral("The settings could not be saved as ") + settings +
      QStringLiteral(": the disk is full.");
  QVERIFY2(messages[0].text.startsWith(opening), qPrintable(messages[0].text));
  const QString kept =
      file_exists
          ? QStringLiteral("The previous settings file is kept unchanged.")
          : QStringLiteral("No settings file was written.");
  QVERIFY2(messages[0].text.contains(kept), qPrintable(messages[0].text));
}

// The recent files are rewritten at each load: on a full disk the load
// still counts, the old list stays whole and the status line says why it
// was not kept.
void FullDiskTest::RecentFilesOntoAFullDisk() {
  Program program;
  const TmpfsMount mount(program.folder.path());
  if (!Usable(mount)) return;
  const QString recent = program.Path(QStringLiteral("crelix-recent.cfg"));
  const QByteArray old_recent = "Crelix recent files 1\r\n/dna/old.txt\r\n";
  WriteBytes(recent, old_recent);
  const QString library = program.WriteDna("lib.txt", Library(3));
  program.Start();
  FillDisk(program.Path("filler"), 0);
  if (QTest::currentTestFailed()) return;
  const QStringList entries = Entries(program.folder.path());

  program.LoadFile(library);
  QCOMPARE(program.state.library.TemplateCount(), 3);
  QVERIFY(program.dialogs.messages.isEmpty());
  const QString status =
      program.Find<QStatusBar>(QStringLiteral("StatusBar1"))->currentMessage();
  QVERIFY2(status.startsWith(QStringLiteral("Loaded 3 templates from %1; the "
                                            "recent files could not be saved "
                                            "as %2: the disk is full")
                                 .arg(library, recent)),
           qPrintable(status));
  QCOMPARE(ReadBytes(recent), old_recent);
  QCOMPARE(Entries(program.folder.path()), entries);
}

}  // namespace crelix::ui::testing

int main(int argc, char** argv) {
  crelix::ui::testing::EnterOwnMountNamespace();
  QApplication app(argc, argv);
  QApplication::setAttribute(Qt::AA_Use96Dpi, true);
  crelix::ui::testing::FullDiskTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "full_disk_test.moc"
