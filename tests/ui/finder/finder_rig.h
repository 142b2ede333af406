#pragma once

// The window fixture of the finder tests: a program started in a folder of
// its own with a library loaded, the finder opened by its key as the user
// opens it, and the finder's controls and tables read as the user sees them.

#include <QAbstractItemModel>
#include <QByteArray>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "ui/finder/best_pet_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {

// A library that looks like gathered samples: a few creature kinds, each
// with its own stat profile, plus noise, and mixed qualities.
inline QByteArray GeneratedLibrary(int count, unsigned seed) {
  unsigned state = seed;
  const auto next = [&state](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<unsigned>(range));
  };
  QByteArray file;
  for (int i = 0; i < count; ++i) {
    const int kind = i % 7;
    QByteArray line;
    for (int stat = 0; stat < kStatCount; ++stat) {
      const int base = 150 + (kind * 173 + stat * 97) % 650;
      line += QByteArray::number(base + next(161) - 80) + ',';
    }
    line += "Sample " + QByteArray::number(i + 1) + ',' +
            QByteArray::number(10 + next(40)) + ",1,0," +
            QByteArray::number(next(6)) + "\r\n";
    file += line;
  }
  return file;
}

// One template line with every stat at `stat`.
inline QByteArray EvenLine(const QString& name, int stat, int quality) {
  QByteArray line;
  for (int s = 0; s < kStatCount; ++s) line += QByteArray::number(stat) + ',';
  return line + name.toLatin1() + ",10,1,0," + QByteArray::number(quality) +
         "\r\n";
}

// One template line with the stats of the sample template but one.
inline QByteArray ExtremeLine(int stat, int value) {
  const int stats[kStatCount] = {612, 437, 358, 701, 245,
                                 519, 683, 390, 274, 566};
  QByteArray line;
  for (int s = 0; s < kStatCount; ++s)
    line += QByteArray::number(s == stat ? value : stats[s]) + ',';
  return line + "Extreme,30,1,0,2\r\n";
}

// A results table as the user reads it.
inline int Rows(const QTableView* table) { return table->model()->rowCount(); }
inline int Columns(const QTableView* table) {
  return table->model()->columnCount();
}
inline QString Cell(const QTableView* table, int row, int column) {
  return table->model()->index(row, column).data().toString();
}
inline QString Header(const QTableView* table, int column) {
  return table->model()->headerData(column, Qt::Horizontal).toString();
}

// The level a panel's level text (a single equation) stands for as a whole
// number, halves to even; for a level cell ("50.43 (50)"), its two-decimal
// level's.
inline int WholeLevel(const QString& text) {
  return static_cast<int>(
      std::nearbyint(text.section(QLatin1Char(' '), 0, 0).toDouble()));
}

class FinderRig {
 public:
  Program program;

  // Writes the settings file the program starts with.
  void Settings(const QByteArray& bytes) const {
    WriteBytes(program.Path(QStringLiteral("crelix.cfg")), bytes);
  }

  // Starts the program, with `library` loaded unless it is empty.
  void Start(const QByteArray& library = QByteArray()) {
    program.Start();
    if (!library.isEmpty()) {
      program.LoadFile(
          program.WriteDna(QStringLiteral("library.txt"), library));
    }
  }

  // The finder opened by its key, as the user opens it.
  BestPetWindow* Open() {
    QTest::keySequence(program.window.get(),
                       QKeySequence(Qt::CTRL | Qt::Key_F));
    finder_ = Window();
    return finder_;
  }

  // The finder window, wherever it was opened from.
  static BestPetWindow* Window() {
    return qobject_cast<BestPetWindow*>(
        Program::Window(QStringLiteral("BestPetWindow")));
  }

  template <typename T>
  T* Control(const QString& name) const {
    T* control = finder_ == nullptr ? nullptr : finder_->findChild<T*>(name);
    if (control == nullptr)
      qWarning("no finder control named %s", qPrintable(name));
    return control;
  }

  QString Text(const QString& name) const {
    return Control<QLabel>(name)->text();
  }

  QTableView* Results() const {
    return Control<QTableView>(QStringLiteral("ResultsTable"));
  }
  QTableView* Levels() const {
    return Control<QTableView>(QStringLiteral("PerLevelTable"));
  }

  void SetCap(int level) const {
    Control<QSpinBox>(QStringLiteral("MaxLevelBox"))->setValue(level);
  }

  void ClickFind() const {
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("FindButton")),
                      Qt::LeftButton);
  }
  void ClickCancel() const {
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("CancelButton")),
                      Qt::LeftButton);
  }
  void ClickSend() const {
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("SendToSlotsButton")),
                      Qt::LeftButton);
  }

  // "Find", and the wait for its result.
  void RunSearch() const {
    ClickFind();
    BestPetWindow* finder = finder_;
    QVERIFY(QTest::qWaitFor([finder] { return !finder->Searching(); }, 60000));
  }

  // A click on a row of the ten best.
  void SelectResult(int row) const {
    QTableView* table = Results();
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {},
        table->visualRect(table->model()->index(row, 0)).center());
  }

  // The finder's pet panel, and the main window's panels it stands for.
  QStringList Panel() const {
    QStringList texts;
    for (int row = 0; row < kPetRowCount; ++row) {
      texts << Text(QStringLiteral("PetAttribute_%1").arg(row));
    }
    for (int line = 0; line <= kStatCount; ++line) {
      texts << Text(QStringLiteral("PetStat_%1").arg(line));
    }
    for (int category = 0; category < kCategoryCount; ++category) {
      texts << Text(QStringLiteral("PetPercentage_%1").arg(category));
    }
    return texts;
  }

  QStringList MainPanel() const {
    QStringList texts;
    for (int row = 0; row < kPetRowCount; ++row) {
      texts << Label(QStringLiteral("Label23_%1").arg(row));
    }
    for (int line = 0; line <= kStatCount; ++line) {
      texts << Label(QStringLiteral("Label14_%1").arg(line));
    }
    for (int category = 0; category < kCategoryCount; ++category) {
      texts << Label(QStringLiteral("Label42_%1").arg(category));
    }
    return texts;
  }

  QStringList SlotNames() const {
    QStringList names;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      auto* box =
          program.Find<QListWidget>(QStringLiteral("List1_%1").arg(slot));
      names << (box->count() > 0 ? box->item(0)->text() : QString());
    }
    return names;
  }

 private:
  QString Label(const QString& name) const {
    return program.Find<QLabel>(name)->text();
  }

  BestPetWindow* finder_ = nullptr;
};

}  // namespace crelix::ui::testing
