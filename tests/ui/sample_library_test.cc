// The sample library that comes with the program: found where the program
// looks for it, read whole by "Load", and in the program's own format, so
// that "Save As" writes it back byte for byte.
#include "ui/common/sample_library.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QtTest>

#include "ui_test_support.h"

namespace crelix::ui::testing {

class SampleLibraryTest : public QObject {
  Q_OBJECT

 private slots:
  void FoundBesideTheProgram();
  void LoadsWholeAndSavesBackUnchanged();
};

namespace {

QString SamplePath() {
  return QDir(SampleLibraryFolder())
      .filePath(QLatin1String(kSampleLibraryFileName));
}

}  // namespace

void SampleLibraryTest::FoundBesideTheProgram() {
  QCOMPARE(SampleLibraryFolder(), QDir(QCoreApplication::applicationDirPath())
                                      .filePath(QStringLiteral("samples")));
  const QByteArray shipped = ReadBytes(SamplePath());
  QCOMPARE(shipped, ReadBytes(QStringLiteral(CRELIX_SAMPLE_SOURCE)));
  // Every line of a DNA file ends in CR LF, the last one too.
  QVERIFY(shipped.endsWith("\r\n"));
  QCOMPARE(shipped.count("\r\n"), shipped.count('\n'));
  QCOMPARE(shipped.count("\r\n"), shipped.count('\r'));
}

void SampleLibraryTest::LoadsWholeAndSavesBackUnchanged() {
  const QByteArray shipped = ReadBytes(SamplePath());
  const int lines = static_cast<int>(shipped.count("\r\n"));
  QVERIFY(lines >= 10);

  Program program;
  MainWindow& window = program.Start();
  program.LoadFile(SamplePath());
  QCOMPARE(program.state.library.TemplateCount(), lines);
  QCOMPARE(program.state.current_file, SamplePath().toStdString());
  QVERIFY(window.windowTitle().contains(SamplePath()));
  // Each template can be told apart by its name in the list.
  const QStringList names = program.Column(kColName);
  QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), lines);
  QVERIFY(program.dialogs.messages.isEmpty());

  // Five of them fill the slots and make a pet to experiment on.
  const char* items[] = {"m_phys", "m_prow", "m_ment", "m_psych", "m_aggro"};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    program.state.library.Select(slot + 1, slot + 1);
    program.Find<QAction>(QLatin1String(items[slot]))->trigger();
  }
  QVERIFY(
      program.Find<QAbstractButton>(QStringLiteral("Command7"))->isEnabled());

  const QString copy = program.Path(QStringLiteral("copy.txt"));
  program.dialogs.save_names = {copy};
  program.dialogs.answers = {true};
  program.Find<QAction>(QStringLiteral("t_saveas"))->trigger();
  QCOMPARE(ReadBytes(copy), shipped);
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::SampleLibraryTest)
#include "sample_library_test.moc"
