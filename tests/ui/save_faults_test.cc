// Saves that fail: targets that cannot be written, files that fail part way
// through their bytes or at the rename, and a settings file that cannot be
// written at close. Whatever fails, the file that was there must survive and
// the user must be told.

#include <QAction>
#include <QDir>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "core/domain/reference_tables.h"
#include "core/files/dna_file.h"
#include "save_test_support.h"
#include "ui/dialogs/options_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

const QString kInjected = QStringLiteral("No space left on the test's disk");

// Lets a number of bytes through to the desktop's own sink and then fails,
// or fails the rename; the real temporary file sees the partial write.
class FaultySink : public FileSink {
 public:
  FaultySink(std::unique_ptr<FileSink> real, qint64 allowance, bool fail_commit)
      : real_(std::move(real)),
        allowance_(allowance),
        fail_commit_(fail_commit) {}

  bool Write(std::string_view bytes) override {
    if (allowance_ < 0) return real_->Write(bytes);
    const auto through =
        std::min(allowance_, static_cast<qint64>(bytes.size()));
    allowance_ -= through;
    if (!real_->Write(bytes.substr(0, static_cast<std::size_t>(through)))) {
      return false;
    }
    if (through == static_cast<qint64>(bytes.size())) return true;
    failed_ = true;
    return false;
  }
  bool Commit() override {
    if (fail_commit_) {
      failed_ = true;
      return false;
    }
    return real_->Commit();
  }
  QString ErrorString() const override {
    return failed_ ? kInjected : real_->ErrorString();
  }

 private:
  std::unique_ptr<FileSink> real_;
  qint64 allowance_;
  bool fail_commit_;
  bool failed_ = false;
};

class FaultySinks : public FileSinks {
 public:
  // Bytes each file may take before its write fails; negative for no limit.
  qint64 allowance = -1;
  bool fail_commit = false;

  std::unique_ptr<FileSink> Open(const QString& path, QString* error) override {
    std::unique_ptr<FileSink> real = desktop_.Open(path, error);
    if (!real) return nullptr;
    return std::make_unique<FaultySink>(std::move(real), allowance,
                                        fail_commit);
  }

 private:
  AtomicFileSinks desktop_;
};

QString Caption(const QString& path) {
  return QStringLiteral("Crelix v0.55 [%1]").arg(path);
}

// The messages a failed save leaves: the question of the dialog modes, then
// one warning that names the file and why, and says whether a file that was
// there is kept.
void CheckTold(const Program& program, const ModeEntry& mode, int questions,
               const QString& target, const QString& reason, bool existed) {
  const QList<ScriptedDialogs::Message>& messages = program.dialogs.messages;
  QCOMPARE(messages.size(), questions + 1);
  if (mode.menu_key != nullptr)
    QCOMPARE(messages[0].kind, QStringLiteral("ask"));
  QCOMPARE(messages.last().kind, QStringLiteral("warn"));
  QCOMPARE(messages.last().title, QStringLiteral("Not saved"));
  QVERIFY2(messages.last().text.contains(target),
           qPrintable(messages.last().text));
  if (!reason.isEmpty()) {
    QVERIFY2(messages.last().text.contains(QStringLiteral(": ") + reason +
                                           QStringLiteral(". ")),
             qPrintable(messages.last().text));
  }
  QVERIFY2(
      messages.last().text.endsWith(
          existed ? QStringLiteral(
                        "The previous version of the file is kept unchanged.")
                  : QStringLiteral("No file was written.")),
      qPrintable(messages.last().text));
}

}  // namespace

class SaveFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void WriteFailingPartWay_data();
  void WriteFailingPartWay();
  void TargetThatCannotBeWritten_data();
  void TargetThatCannotBeWritten();
  void SettingsThatCannotBeWrittenDoNotStopClosing_data();
  void SettingsThatCannotBeWrittenDoNotStopClosing();
};

void SaveFaultsTest::WriteFailingPartWay_data() {
  QTest::addColumn<int>("mode");
  // Where the write fails: a byte count, counted back from the end when
  // negative; the rename when null.
  QTest::addColumn<QVariant>("fails_at");
  for (int m = 0; m < 4; ++m) {
    const char* mode = kModes[m].name;
    QTest::addRow("%s, nothing written", mode) << m << QVariant(0);
    QTest::addRow("%s, one byte written", mode) << m << QVariant(1);
    QTest::addRow("%s, all but the last byte", mode) << m << QVariant(-1);
    QTest::addRow("%s, at the rename", mode) << m << QVariant();
  }
}

void SaveFaultsTest::WriteFailingPartWay() {
  QFETCH(int, mode);
  QFETCH(QVariant, fails_at);
  const ModeEntry& entry = kModes[mode];
  FaultySinks sinks;
  Program program;
  program.sinks = &sinks;
  MainWindow& window = program.Start();
  const QByteArray original = DnaLine("Ama", 400, 5) + DnaLine("Bix", 99, 300) +
                              DnaLine("Cor", 1000, 20);
  const QString path = program.WriteDna("dna.txt", original);
  // Appended last, the file is the remembered one; the library and the
  // list order both differ from it.
  program.LoadFile(program.WriteDna("more.txt", DnaLine("Dee", 512, 7)));
  program.LoadFile(path, true);
  program.ClickHeader(2);
  const QStringList entries = Entries(program.folder.path());

  const std::string whole = FormatDnaFile(
      program.state.library, entry.format,
      entry.displayed_order ? DisplayedIndices(program) : std::vector<int>{});
  if (fails_at.isNull()) {
    sinks.fail_commit = true;
  } else {
    const qint64 at = fails_at.toLongLong();
    sinks.allowance = at < 0 ? static_cast<qint64>(whole.size()) + at : at;
  }
  const int questions = SaveIn(program, entry, path);

  CheckTold(program, entry, questions, path, kInjected, true);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(ReadBytes(path), original);
  QCOMPARE(Entries(program.folder.path()), entries);  // no temporary file left
  // The appended templates are still not saved.
  QCOMPARE(window.windowTitle(), Caption(path) + QLatin1Char('*'));

  // Once the disk is fine again, "Save" writes the remembered file whole.
  sinks.allowance = -1;
  sinks.fail_commit = false;
  program.dialogs.messages.clear();
  program.ClickToolbar(2);
  QCOMPARE(program.dialogs.messages.size(), 1);
  QCOMPARE(program.dialogs.messages[0].title, QStringLiteral("Saved"));
  QCOMPARE(ReadBytes(path), QByteArray::fromStdString(FormatDnaFile(
                                program.state.library, SaveFormat::kNormal)));
  QCOMPARE(Entries(program.folder.path()), entries);
}

void SaveFaultsTest::TargetThatCannotBeWritten_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("parent_is_a_file");
  for (int m = 0; m < 4; ++m) {
    QTest::addRow("%s, parent is a regular file", kModes[m].name) << m << true;
    QTest::addRow("%s, folder does not exist", kModes[m].name) << m << false;
  }
}

void SaveFaultsTest::TargetThatCannotBeWritten() {
  QFETCH(int, mode);
  QFETCH(bool, parent_is_a_file);
  const ModeEntry& entry = kModes[mode];
  Program program;
  MainWindow& window = program.Start();
  QVERIFY(QDir(program.folder.path()).mkdir(QStringLiteral("sub")));
  const QByteArray original = DnaLine("Ama", 1, 2) + DnaLine("Bix", 3, 4);
  const QString loaded = program.WriteDna("sub/dna.txt", original);
  program.LoadFile(program.WriteDna("more.txt", DnaLine("Dee", 5, 6)));
  program.LoadFile(loaded, true);

  // "Save" goes to the remembered file, whose folder has gone since the
  // load; the other modes pick a file in a folder that cannot hold one.
  QString target;
  QString blocker;
  if (entry.menu_key == nullptr) {
    target = loaded;
    blocker = program.Path("sub");
    QVERIFY(QDir(blocker).removeRecursively());
  } else {
    blocker = program.Path("plain.txt");
    target = parent_is_a_file ? blocker + QStringLiteral("/dna.txt")
                              : program.Path("gone/dna.txt");
  }
  if (parent_is_a_file) WriteBytes(blocker, "just a file");
  const QStringList entries = Entries(program.folder.path());

  const int questions = SaveIn(program, entry, target);

  CheckTold(program, entry, questions, target, QString(), false);
  if (QTest::currentTestFailed()) return;
  // The appended templates are still not saved.
  QCOMPARE(window.windowTitle(), Caption(loaded) + QLatin1Char('*'));
  QCOMPARE(Entries(program.folder.path()), entries);
  if (parent_is_a_file) QCOMPARE(ReadBytes(blocker), QByteArray("just a file"));
  if (entry.menu_key != nullptr) QCOMPARE(ReadBytes(loaded), original);
}

void SaveFaultsTest::SettingsThatCannotBeWrittenDoNotStopClosing_data() {
  QTest::addColumn<QString>("fault");
  QTest::newRow("program folder is a regular file") << "folder";
  QTest::newRow("write fails part way") << "write";
  QTest::newRow("rename fails") << "rename";
}

void SaveFaultsTest::SettingsThatCannotBeWrittenDoNotStopClosing() {
  QFETCH(QString, fault);
  QTemporaryDir folder;
  // A line the program never writes, so that a rewrite would show.
  const QByteArray old_settings = "Kept from before\r\nExp\r\n 3 \r\n";
  QString program_folder = folder.path();
  if (fault == QLatin1String("folder")) {
    program_folder = folder.filePath(QStringLiteral("crelix"));
    WriteBytes(program_folder, old_settings);
  } else {
    WriteBytes(folder.filePath(QStringLiteral("crelix.cfg")), old_settings);
  }
  AppState state;
  ScriptedDialogs dialogs;
  FaultySinks sinks;
  sinks.allowance = fault == QLatin1String("write") ? 4 : -1;
  sinks.fail_commit = fault == QLatin1String("rename");
  MainWindow window(state, dialogs, sinks, program_folder);
  window.show();
  window.Options().Open();
  QWidget* options = Program::Window(QStringLiteral("Form3"));
  QVERIFY(options != nullptr && options->isVisible());

  QVERIFY(window.close());
  QVERIFY(!window.isVisible());
  QVERIFY(!options->isVisible());
  if (fault == QLatin1String("folder")) {
    QCOMPARE(ReadBytes(program_folder), old_settings);
  } else {
    QCOMPARE(ReadBytes(folder.filePath(QStringLiteral("crelix.cfg"))),
             old_settings);
    QCOMPARE(Entries(folder.path()), QStringList{"crelix.cfg"});
  }
  // The user is told, once, and the program ends all the same.
  QCOMPARE(dialogs.messages.size(), 1);
  QCOMPARE(dialogs.messages[0].kind, QStringLiteral("warn"));
  QCOMPARE(dialogs.messages[0].title, QStringLiteral("Settings not saved"));
  QVERIFY2(dialogs.messages[0].text.startsWith(
               QStringLiteral("The settings could not be saved as ")),
           qPrintable(dialogs.messages[0].text));
  if (fault != QLatin1String("folder")) {
    QVERIFY2(dialogs.messages[0].text.contains(kInjected),
             qPrintable(dialogs.messages[0].text));
    QVERIFY2(dialogs.messages[0].text.endsWith(QStringLiteral(
                 "The previous settings file is kept unchanged.")),
             qPrintable(dialogs.messages[0].text));
  }
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::SaveFaultsTest)
#include "save_faults_test.moc"
