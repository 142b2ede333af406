// The simulator's "Best plan" section on the real windows: the plan it shows
// for the stage as it stands, "Play plan" through the window's own clicks and
// runs, its notes, and the choices it shares with the finder.
//
// The window's plan is checked against the planner run on a stage of its own
// (the same shared records, a session given the same clicks), so that what
// the window shows and where "Play plan" leaves it can be compared with what
// the planner says.

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "core/engine/experiment_session.h"
#include "core/engine/objective.h"
#include "core/engine/pet_values.h"
#include "core/engine/planner.h"
#include "core/files/numbers.h"
#include "ui/common/text_convert.h"
#include "ui/finder/best_pet_window.h"
#include "ui_test_support.h"

namespace crelix::ui::testing {
namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

constexpr std::array<const char*, kSlotCount> kSlotItems = {
    "m_phys", "m_prow", "m_ment", "m_psych", "m_aggro"};

// How the main window opens the simulator: "Simulate Exp. Session" over five
// slots holding one template (ceilings its stats, values their start
// values), or "E" on one template (ceilings 1000, values its stats).
enum class Opening { kSlots, kAlone };

QByteArray TemplateLine(int number, const Stats& stats) {
  QByteArray line;
  for (std::int16_t stat : stats) line += QByteArray::number(stat) + ',';
  return line + "P" + QByteArray::number(number) + ",10,1,0,2\r\n";
}

Stats Every(std::int16_t value) {
  Stats stats;
  stats.fill(value);
  return stats;
}

void SetPair(Stats& stats, int category, int first, int second) {
  stats[At(FirstStatOf(category))] = static_cast<std::int16_t>(first);
  stats[At(SecondStatOf(category))] = static_cast<std::int16_t>(second);
}

QChar Letter(BoxState state) {
  switch (state) {
    case BoxState::kHidden:
      return QLatin1Char('-');
    case BoxState::kEmpty:
      return QLatin1Char('W');
    case BoxState::kFilled:
      return QLatin1Char('Y');
    case BoxState::kPending:
      return QLatin1Char('G');
  }
  return QLatin1Char('?');
}

// One letter per box as the window paints it: W white, Y yellow, G green,
// - hidden.
QChar Letter(const QFrame* box) {
  if (box->isHidden()) return QLatin1Char('-');
  const QColor colour = box->palette().color(QPalette::Window);
  if (colour == QColor(255, 255, 255)) return QLatin1Char('W');
  if (colour == QColor(255, 255, 0)) return QLatin1Char('Y');
  if (colour == QColor(0, 255, 0)) return QLatin1Char('G');
  return QLatin1Char('?');
}

QStringList Texts(const std::array<std::string, kPetRowCount>& texts) {
  QStringList lines;
  for (const std::string& text : texts) lines << FromAscii(text);
  return lines;
}

// The simulator as the planner sees it: the shared records and a session
// given the same clicks and runs as the window.
struct Stage {
  AppState state;
  ExperimentSession session;
};

// What a stage shows: value lines, pet panel, percentages, box rows, gauge
// and "Run Experiment!", line by line so that a difference reads at once.
QStringList StageLines(const SimulatorView& view,
                       const ExperimentSession& session) {
  QStringList lines;
  for (const std::string& line : view.value_lines) {
    lines << QStringLiteral("value ") + FromAscii(line);
  }
  for (const std::string& text : view.attributes) {
    lines << QStringLiteral("pet ") + FromAscii(text);
  }
  for (int c = 0; c < kCategoryCount; ++c) {
    QString row;
    for (BoxState box : session.Boxes()[At(c)]) row += Letter(box);
    lines << QStringLiteral("row %1 %2 %3")
                 .arg(c)
                 .arg(FromAscii(view.current_percent[At(c)]), row);
  }
  const PointsGauge gauge = session.Gauge();
  QString column;
  for (bool yellow : gauge.yellow) {
    column += yellow ? QLatin1Char('Y') : QLatin1Char('W');
  }
  lines << QStringLiteral("gauge %1 %2").arg(column, FromAscii(gauge.number));
  lines << QStringLiteral("run %1").arg(session.RunEnabled() ? 1 : 0);
  return lines;
}

// The options of the planner, written out from the choices as the user
// made them.
struct Choice {
  std::optional<int> figure;  // else the weights
  Objective weights;
  int equation = 0;
  int max_level = 50;
  std::optional<int> min_level;

  PlanOptions Options() const {
    PlanOptions options;
    options.objective =
        figure ? Objective::Single(static_cast<PetFigure>(*figure)) : weights;
    options.cap.equation = static_cast<LevelEquation>(equation);
    options.cap.max_level = max_level;
    options.cap.min_level = min_level;
    return options;
  }
};

float LevelOf(const Stats& pet, int equation) {
  const auto eq = static_cast<LevelEquation>(equation);
  return LevelAtIndex(eq, LevelIndexOf(pet, eq, LevelVariant::kPet)).rounded;
}

// The main window with a library of pets to try, and the simulator it opens.
class Rig {
 public:
  explicit Rig(const std::vector<Stats>& templates) : templates_(templates) {
    program_.Start();
    QByteArray file;
    for (std::size_t i = 0; i < templates.size(); ++i) {
      file += TemplateLine(static_cast<int>(i + 1), templates[i]);
    }
    program_.LoadFile(program_.WriteDna(QStringLiteral("pets.txt"), file));
  }

  Program& program() { return program_; }
  AppState& state() { return program_.state; }

  // Puts template `row` (0 for the first) into the five slots, or makes it
  // the current template, then opens the simulator as the user does. The
  // stage returned is what the planner is given for the window.
  Stage Open(Opening opening, int row) {
    Prepare(opening, row);
    Stage stage;
    stage.state = state();
    if (opening == Opening::kAlone) {
      stage.state.blended_stats.fill(1000);
      stage.state.Pet().stats = templates_[At(row)];
    }
    ClickOpening(opening);
    stage.session.Load(stage.state);
    return stage;
  }

  // The main window changes the shared records under the open simulator:
  // another template into the Physique slot, or another one sent alone, and
  // the opening pressed again, which brings the simulator to the front
  // without loading it.
  void ChangeRecords(Stage& stage, Opening opening, int row) {
    ClickRow(row);
    if (opening == Opening::kSlots) {
      program_.Find<QAction>(QLatin1String(kSlotItems[0]))->trigger();
    }
    ClickOpening(opening);
    stage.state.blended_stats = state().blended_stats;
    stage.state.Pet().stats = state().Pet().stats;
  }

  // A click on a row of the list, scrolled into view first.
  void ClickRow(int row) {
    QTreeView* list = program_.List();
    list->scrollTo(list->model()->index(row, 1));
    program_.ClickRow(row);
  }

  void Prepare(Opening opening, int row) {
    ClickRow(row);
    if (opening == Opening::kSlots) {
      for (const char* item : kSlotItems) {
        program_.Find<QAction>(QLatin1String(item))->trigger();
      }
    }
  }

  void ClickOpening(Opening opening) {
    QTest::mouseClick(
        program_.Find<QPushButton>(opening == Opening::kSlots
                                       ? QStringLiteral("Command7")
                                       : QStringLiteral("Command8")),
        Qt::LeftButton);
  }

  static QWidget* Simulator() {
    return Program::Window(QStringLiteral("Form5"));
  }

  template <typename T>
  static T* In(const QString& name) {
    T* found = Simulator()->findChild<T*>(name);
    if (found == nullptr) qFatal("no simulator control %s", qPrintable(name));
    return found;
  }
  static QString Text(const QString& name) { return In<QLabel>(name)->text(); }

  static QFrame* Box(int category, int box) {
    return In<QFrame>(
        QStringLiteral("Picture%1_%2").arg(5 + category).arg(box));
  }

  // A click on the first empty box of a row, in the window and on the
  // planner's stage; false when the row shows none.
  static bool Place(Stage& stage, int category) {
    for (int k = 0; k < kBoxesPerCategory; ++k) {
      if (Letter(Box(category, k)) != QLatin1Char('W')) continue;
      QTest::mouseClick(Box(category, k), Qt::LeftButton);
      stage.session.ClickBox(category, k);
      return true;
    }
    return false;
  }

  static bool PlaceAndRun(Stage& stage, int category) {
    if (!Place(stage, category)) return false;
    auto* run = In<QPushButton>(QStringLiteral("Command2"));
    if (!run->isEnabled()) return false;
    QTest::mouseClick(run, Qt::LeftButton);
    stage.session.RunExperiment(stage.state);
    return true;
  }

  // What the window shows of the stage, as StageLines.
  static QStringList WindowLines() {
    QStringList lines;
    for (int s = 0; s < kStatCount; ++s) {
      lines << QStringLiteral("value ") +
                   Text(QStringLiteral("Label14_%1").arg(s));
    }
    for (int r = 0; r < kPetRowCount; ++r) {
      lines << QStringLiteral("pet ") +
                   Text(QStringLiteral("Label23_%1").arg(r));
    }
    for (int c = 0; c < kCategoryCount; ++c) {
      QString row;
      for (int k = 0; k < kBoxesPerCategory; ++k) row += Letter(Box(c, k));
      lines << QStringLiteral("row %1 %2 %3")
                   .arg(c)
                   .arg(Text(QStringLiteral("Label42_%1").arg(c)), row);
    }
    QString column;
    for (int i = 0; i < kGaugeBoxes; ++i) {
      column += Letter(In<QFrame>(QStringLiteral("PointsGauge_%1").arg(i)));
    }
    lines << QStringLiteral("gauge %1 %2")
                 .arg(column, Text(QStringLiteral("PointsLeft")));
    lines << QStringLiteral("run %1").arg(
        In<QPushButton>(QStringLiteral("Command2"))->isEnabled() ? 1 : 0);
    return lines;
  }

  // The section's pet table, one column.
  static QStringList TableColumn(int column) {
    auto* table = In<QTableWidget>(QStringLiteral("PlanPetTable"));
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
      texts << table->item(row, column)->text();
    }
    return texts;
  }

  static QPushButton* Play() {
    return In<QPushButton>(QStringLiteral("PlayPlanButton"));
  }

  // The user's choices in the section's own controls.
  static void Choose(const Choice& choice) {
    auto* objective = In<QComboBox>(QStringLiteral("PlanObjectiveBox"));
    if (choice.figure) {
      objective->setCurrentIndex(*choice.figure);
    } else {
      QStringList weights;
      for (int f = 0; f < kPetFigureCount; ++f) {
        const std::int64_t w = choice.weights.weights[At(f)];
        if (w == 0) continue;
        weights << QStringLiteral("%1=%2")
                       .arg(FromAscii(PetFigureName(static_cast<PetFigure>(f))))
                       .arg(static_cast<double>(w) / kWeightScale);
      }
      auto* edit = In<QLineEdit>(QStringLiteral("PlanWeightsEdit"));
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, weights.join(QStringLiteral(", ")));
      QTest::keyClick(edit, Qt::Key_Return);
    }
    In<QComboBox>(QStringLiteral("PlanEquationBox"))
        ->setCurrentIndex(choice.equation);
    In<QSpinBox>(QStringLiteral("PlanMaxLevelBox"))->setValue(choice.max_level);
    In<QSpinBox>(QStringLiteral("PlanMinLevelBox"))
        ->setValue(choice.min_level.value_or(-1000));
  }

  static void Close() {
    QTest::mouseClick(In<QPushButton>(QStringLiteral("Command1")),
                      Qt::LeftButton);
  }

 private:
  Program program_;
  std::vector<Stats> templates_;
};

// What the window must show of the planner's plan.
void ExpectSectionShows(const ExperimentPlan& plan) {
  const QString text = Rig::Text(QStringLiteral("PlanText"));
  if (!plan.found) {
    QVERIFY2(text.startsWith(QLatin1String("Plan: none")), qPrintable(text));
  } else if (plan.best.Points() == 0) {
    QVERIFY2(text.startsWith(QLatin1String("Plan: no points")),
             qPrintable(text));
  } else {
    for (const std::string& part :
         {PlanCountsText(plan.best.counts), PlanOrderText(plan.best.order),
          ScoreText(plan.best.score) + " at level " +
              FormatSingle(plan.best.level)}) {
      QVERIFY2(text.contains(FromAscii(part)),
               qPrintable(text + QStringLiteral(" lacks ") + FromAscii(part)));
    }
  }
  const QString now = Rig::Text(QStringLiteral("PlanNowText"));
  const QString now_value = FromAscii(ScoreText(plan.now.score) + " at level " +
                                      FormatSingle(plan.now.level));
  QVERIFY2(now.contains(now_value), qPrintable(now));
  QCOMPARE(now.contains(QLatin1String("outside")), !plan.now_within_cap);
  QCOMPARE(Rig::TableColumn(0), Texts(plan.current_texts));
  QCOMPARE(Rig::TableColumn(1),
           plan.found ? Texts(plan.planned_texts) : Texts(PetTexts{}));
  QCOMPARE(Rig::Play()->isEnabled(), plan.found && !plan.best.order.empty());
}

// Presses "Play plan" and compares the window with the planner's own play of
// the same plan on the stage.
void ExpectPlayEndsWhereThePlanSays(Rig& rig, Stage& stage,
                                    const ExperimentPlan& plan) {
  const bool playable = Rig::Play()->isEnabled();
  const QStringList before = Rig::WindowLines();
  const Stats pet_before = rig.state().Pet().stats;
  QTest::mouseClick(Rig::Play(), Qt::LeftButton);
  if (!playable) {
    // Nothing to play: the stage stays as it was.
    QCOMPARE(Rig::WindowLines(), before);
    QCOMPARE(rig.state().Pet().stats, pet_before);
    return;
  }
  const PlayResult played =
      PlayPlan(stage.state, stage.session, plan, plan.best);
  QVERIFY(played.completed);
  QVERIFY(played.view.has_value());
  QCOMPARE(Rig::WindowLines(), StageLines(*played.view, stage.session));
  QCOMPARE(rig.state().Pet().stats, plan.best.pet);
  QCOMPARE(Texts(played.view->attributes), Texts(plan.planned_texts));
  QCOMPARE(int{stage.session.PointsLeft()}, plan.unspent);
  // The plan was the best: nothing the points left can do is better.
  if (plan.exact) {
    const QString text = Rig::Text(QStringLiteral("PlanText"));
    QVERIFY2(text.startsWith(QLatin1String("Plan: no points")),
             qPrintable(text));
  }
}

// ---- Generated pets --------------------------------------------------------

// Templates of the kinds that make the simulator's rules matter, for either
// opening.
class PetMaker {
 public:
  explicit PetMaker(unsigned seed) : random_(seed) {}

  int Int(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }

  // One category of a template for five slots: the blend is the template.
  void SlotsCategory(Stats& stats, int c) {
    switch (Int(0, 6)) {
      case 0:  // blends above 850: start values above them
        SetPair(stats, c, Int(851, 1000), Int(700, 1000));
        break;
      case 1:  // blends of -150: start values 0 and 0, a pair adding up to 0
        SetPair(stats, c, -150, -150);
        break;
      case 2:  // one blend below 0
        SetPair(stats, c, Int(-200, 0), Int(0, 700));
        break;
      default:
        SetPair(stats, c, Int(0, 1000), Int(0, 1000));
        break;
    }
  }

  // One category of a template opened alone under ceilings of 1000.
  void AloneCategory(Stats& stats, int c) {
    switch (Int(0, 5)) {
      case 0: {  // a pair adding up to 0
        const int a = Int(-300, 300);
        SetPair(stats, c, a, -a);
        break;
      }
      case 1:  // above the ceilings
        SetPair(stats, c, Int(1001, 1150), Int(800, 1150));
        break;
      default:
        SetPair(stats, c, Int(0, 1000), Int(0, 1000));
        break;
    }
  }

  Stats Template(Opening opening) {
    Stats stats{};
    for (int c = 0; c < kCategoryCount; ++c) {
      if (opening == Opening::kSlots) {
        SlotsCategory(stats, c);
      } else {
        AloneCategory(stats, c);
      }
    }
    // Power below the floor of 113: under its blend, or as the value.
    if (Int(0, 2) == 0) {
      SetPair(stats, kAggressiveness, Int(100, 1000), Int(0, 112));
    }
    return stats;
  }

  Choice AnyChoice(const Stats& pet) {
    Choice choice;
    if (Int(0, 2) < 2) {
      choice.figure = Int(0, kPetFigureCount - 1);
    } else {
      constexpr std::int64_t kWeights[] = {-2'000'000, -500'000, 250'000,
                                           1'000'000, 3'000'000};
      for (int i = Int(2, 3); i > 0; --i) {
        choice.weights.SetWeight(
            static_cast<PetFigure>(Int(0, kPetFigureCount - 1)),
            kWeights[Int(0, 4)]);
      }
    }
    choice.equation = Int(0, kLevelEquationCount - 1);
    const int level = static_cast<int>(LevelOf(pet, choice.equation));
    switch (Int(0, 3)) {
      case 0:
        choice.max_level = 9999;
        break;
      case 1:
        choice.max_level = level + Int(-1, 4);
        break;
      default:
        choice.max_level = level + Int(0, 6);
        if (Int(0, 1) == 1) choice.min_level = level + Int(0, 2);
        break;
    }
    return choice;
  }

 private:
  std::mt19937 random_;
};

}  // namespace

class BestPlanTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void PlaysThePlannersPlanOnGeneratedPets();
  void SectionNotes_data();
  void SectionNotes();
  void PendingPointWhenPlaying_data();
  void PendingPointWhenPlaying();
  void RecordsChangedUnderTheOpenSimulator();
  void ChoicesSharedWithTheFinder();
  void SectionBesideTheStage();
};

void BestPlanTest::cleanup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
}

void BestPlanTest::PlaysThePlannersPlanOnGeneratedPets() {
  constexpr int kPets = 64;
  PetMaker maker(20261219);
  std::vector<Stats> templates;
  std::vector<Opening> openings;
  for (int i = 0; i < kPets; ++i) {
    // Every third pet opened alone ("E"), the rest from the slots.
    const Opening opening = i % 3 == 1 ? Opening::kAlone : Opening::kSlots;
    openings.push_back(opening);
    templates.push_back(maker.Template(opening));
  }
  Rig rig(templates);
  for (int i = 0; i < kPets; ++i) {
    const Opening opening = openings[At(i)];
    const int budget = i % 8 == 0 ? 12 : (i % 13 == 5 ? 15 : maker.Int(1, 12));
    rig.state().exp_points = static_cast<std::int16_t>(budget);
    Stage stage = rig.Open(opening, i);
    if (opening == Opening::kSlots) {
      QCOMPARE(QString::fromStdString(
                   rig.state().slot_templates[kAggressiveness].name),
               QStringLiteral("P%1").arg(i + 1));
    }
    QCOMPARE(rig.state().blended_stats, stage.state.blended_stats);
    QCOMPARE(rig.state().Pet().stats, stage.state.Pet().stats);

    // What the user did before asking for the plan.
    QString how = QStringLiteral("fresh");
    bool place_last = false;
    switch (i % 7) {
      case 1:
        if (Rig::PlaceAndRun(stage, maker.Int(0, kCategoryCount - 1))) {
          how = QStringLiteral("one run");
        }
        break;
      case 2:
        if (Rig::PlaceAndRun(stage, kAggressiveness) &&
            Rig::PlaceAndRun(stage, maker.Int(0, kCategoryCount - 1))) {
          how = QStringLiteral("two runs");
        }
        break;
      case 3:
        Rig::PlaceAndRun(stage, maker.Int(0, kCategoryCount - 1));
        if (Rig::Place(stage, maker.Int(0, kCategoryCount - 1))) {
          how = QStringLiteral("a point placed");
        }
        break;
      case 4:
        rig.ChangeRecords(stage, opening, (i + 7) % kPets);
        how = QStringLiteral("records changed");
        break;
      case 5:
        // The last point placed: the window cannot take it back.
        for (int tries = 0; tries < 40 && stage.session.PointsLeft() > 1;
             ++tries) {
          Rig::PlaceAndRun(stage, maker.Int(0, kCategoryCount - 1));
        }
        place_last = stage.session.PointsLeft() == 1;
        break;
      default:
        break;
    }
    const Choice choice = maker.AnyChoice(stage.state.Pet().stats);
    Rig::Choose(choice);
    if (place_last) {
      // Mostly where the plan would run it next.
      const ExperimentPlan before =
          PlanExperiment(stage.state, stage.session, choice.Options());
      const int category =
          before.found && !before.best.order.empty() && i % 2 == 0
              ? before.best.order.front()
              : maker.Int(0, kCategoryCount - 1);
      if (Rig::Place(stage, category))
        how = QStringLiteral("the last point placed");
    }
    const ExperimentPlan plan =
        PlanExperiment(stage.state, stage.session, choice.Options());

    const QByteArray what =
        QStringLiteral("pet %1 (%2, budget %3, %4): %5")
            .arg(i)
            .arg(opening == Opening::kAlone ? QStringLiteral("E")
                                            : QStringLiteral("slots"))
            .arg(budget)
            .arg(how, Rig::Text(QStringLiteral("PlanText")))
            .toLocal8Bit();
    ExpectSectionShows(plan);
    if (QTest::currentTestFailed()) qWarning("%s", what.constData());
    QVERIFY(!QTest::currentTestFailed());
    ExpectPlayEndsWhereThePlanSays(rig, stage, plan);
    if (QTest::currentTestFailed()) qWarning("%s", what.constData());
    QVERIFY(!QTest::currentTestFailed());
    Rig::Close();
  }
}

// ---- What the section says -------------------------------------------------

void BestPlanTest::SectionNotes_data() {
  QTest::addColumn<Stats>("stats");
  QTest::addColumn<int>("opening");  // Opening
  QTest::addColumn<int>("budget");
  QTest::addColumn<int>("runs_first");  // Physique points run before planning
  QTest::addColumn<int>(
      "levels_above");  // the cap above the pet as it is; -1 none
  QTest::addColumn<bool>(
      "every_stat");  // the sum of the ten stats, else Health
  QTest::addColumn<QString>("plan");
  QTest::addColumn<QString>("note");

  Stats deep = Every(1000);
  for (int c : {kPhysique, kProwess, kMental}) SetPair(deep, c, -9999, -9999);

  QTest::newRow("budget 0") << Every(500) << int(Opening::kSlots) << 0 << 0
                            << -1 << false << "Plan: no points"
                            << "No experimentation points: the budget comes "
                               "from Options.";
  QTest::newRow("every point spent")
      << Every(500) << int(Opening::kSlots) << 1 << 1 << -1 << false
      << "Plan: no points"
      << "Every point is spent: nothing is left to plan.";
  QTest::newRow("every category at its ceiling")
      << Every(1000) << int(Opening::kAlone) << 12 << 0 << -1 << false
      << "Plan: no points"
      << "Nothing to plan: every category is at its ceiling or its runs change "
         "nothing.";
  QTest::newRow("points over the cap unspent")
      << Every(500) << int(Opening::kSlots) << 12 << 0 << 1 << false
      << "Plan: Physique"
      << "left unspent: more would pass the cap.";
  // Start values of 945 under blends of 900: every run lowers two stats.
  QTest::newRow("runs that only lower the stats")
      << Every(900) << int(Opening::kSlots) << 5 << 0 << -1 << true
      << "Plan: no points"
      << "5 points left unspent: more would not raise the score.";
  QTest::newRow("a budget too large to search")
      << deep << int(Opening::kAlone) << 1000 << 0 << -1 << false
      << "Plan: Physique"
      << "Not every plan could be searched: some stats keep changing with "
         "every "
         "run, so each category was tried up to 36 runs.";
}

void BestPlanTest::SectionNotes() {
  QFETCH(Stats, stats);
  QFETCH(int, opening);
  QFETCH(int, budget);
  QFETCH(int, runs_first);
  QFETCH(int, levels_above);
  QFETCH(bool, every_stat);
  QFETCH(QString, plan);
  QFETCH(QString, note);
  Rig rig({stats});
  rig.state().exp_points = static_cast<std::int16_t>(budget);
  rig.state().finder_choices.max_level = 9999;
  Stage stage = rig.Open(static_cast<Opening>(opening), 0);
  for (int k = 0; k < runs_first; ++k)
    QVERIFY(Rig::PlaceAndRun(stage, kPhysique));
  Choice choice;
  if (every_stat) {
    for (int f = static_cast<int>(PetFigure::kHardiness); f < kPetFigureCount;
         ++f) {
      choice.weights.SetWeight(static_cast<PetFigure>(f), kWeightScale);
    }
  } else {
    choice.figure = static_cast<int>(PetFigure::kHealth);
  }
  choice.equation =
      static_cast<int>(DefaultCapEquation(rig.state().settings_flags));
  choice.max_level = levels_above < 0
                         ? 9999
                         : static_cast<int>(LevelOf(stage.state.Pet().stats,
                                                    choice.equation)) +
                               levels_above;
  Rig::Choose(choice);

  const ExperimentPlan expected =
      PlanExperiment(stage.state, stage.session, choice.Options());
  ExpectSectionShows(expected);
  QVERIFY2(Rig::Text(QStringLiteral("PlanText")).startsWith(plan),
           qPrintable(Rig::Text(QStringLiteral("PlanText"))));
  const QString shown = Rig::Text(QStringLiteral("PlanNote"));
  QVERIFY2(shown.contains(note), qPrintable(shown));
  if (note.contains(QLatin1String("pass the cap"))) {
    QVERIFY(expected.unspent > 0);
    QVERIFY2(
        shown.startsWith(
            QStringLiteral("%1 points left unspent").arg(expected.unspent)),
        qPrintable(shown));
  }
  ExpectPlayEndsWhereThePlanSays(rig, stage, expected);
}

// ---- A point placed when "Play plan" is pressed ----------------------------

void BestPlanTest::PendingPointWhenPlaying_data() {
  QTest::addColumn<int>("budget");
  QTest::addColumn<int>("figure");
  QTest::addColumn<bool>("capped");  // a cap the placed point's run would pass
  QTest::addColumn<QString>("note");
  QTest::addColumn<bool>("playable");
  const int health = static_cast<int>(PetFigure::kHealth);
  const int intellect = static_cast<int>(PetFigure::kIntellect);
  QTest::newRow("points left: taken back first")
      << 3 << health << false
      << "The point placed on Mental is taken back first and planned with the "
         "rest."
      << true;
  QTest::newRow("the last point: run first")
      << 1 << intellect << false
      << "The point placed on Mental is the last one and cannot be taken back: "
         "the plan runs it first."
      << true;
  QTest::newRow("the last point under a cap: left placed")
      << 1 << intellect << true
      << "The point placed on Mental is the last one and cannot be taken back: "
         "the plan leaves it placed, not run."
      << false;
}

// Every ceiling 500 and values 325: a Mental run adds nothing to Health and
// takes the New1 level from 25.16 to 25.63, from 25 to 26 as the cap counts.
void BestPlanTest::PendingPointWhenPlaying() {
  QFETCH(int, budget);
  QFETCH(int, figure);
  QFETCH(bool, capped);
  QFETCH(QString, note);
  QFETCH(bool, playable);
  Rig rig({Every(500)});
  rig.state().exp_points = static_cast<std::int16_t>(budget);
  Stage stage = rig.Open(Opening::kSlots, 0);
  Choice choice;
  choice.figure = figure;
  choice.equation = static_cast<int>(LevelEquation::kNew1);
  choice.max_level = 9999;
  if (capped) {
    Stage after = stage;
    after.session.ClickBox(kMental, 3);
    after.session.RunExperiment(after.state);
    choice.max_level =
        static_cast<int>(LevelOf(stage.state.Pet().stats, choice.equation));
    QVERIFY(LevelOf(after.state.Pet().stats, choice.equation) >
            static_cast<float>(choice.max_level));
  }
  Rig::Choose(choice);
  QVERIFY(Rig::Place(stage, kMental));
  QCOMPARE(Rig::Text(QStringLiteral("PointsLeft")),
           QString::number(budget - 1));

  const ExperimentPlan plan =
      PlanExperiment(stage.state, stage.session, choice.Options());
  QCOMPARE(plan.pending,
           budget > 1 ? PendingPoint::kTakenBack : PendingPoint::kRunFirst);
  ExpectSectionShows(plan);
  QVERIFY2(Rig::Text(QStringLiteral("PlanNote")).contains(note),
           qPrintable(Rig::Text(QStringLiteral("PlanNote"))));
  QCOMPARE(Rig::Play()->isEnabled(), playable);
  ExpectPlayEndsWhereThePlanSays(rig, stage, plan);
  if (budget > 1) {
    // Taken back, the point went where Health gains, not on Mental.
    QCOMPARE(plan.best.counts[kMental], 0);
    QCOMPARE(Rig::Text(QStringLiteral("Label42_2")), QStringLiteral("32%"));
    QCOMPARE(Rig::Text(QStringLiteral("PointsLeft")), QStringLiteral("0"));
  } else if (playable) {
    QCOMPARE(plan.best.order, std::vector<int>{kMental});
    QCOMPARE(Rig::Text(QStringLiteral("Label14_4")),
             QStringLiteral("395 [500]"));
  } else {
    // Left placed: still green, still to be run.
    QVERIFY(Rig::In<QPushButton>(QStringLiteral("Command2"))->isEnabled());
    QCOMPARE(Letter(Rig::Box(kMental, 3)), QLatin1Char('G'));
  }
}

// ---- The main window changes the records under the open simulator ---------

void BestPlanTest::RecordsChangedUnderTheOpenSimulator() {
  Stats strong = Every(900);
  Rig rig({Every(500), strong});
  rig.state().exp_points = 4;
  Stage stage = rig.Open(Opening::kSlots, 0);
  Choice choice;
  choice.figure = static_cast<int>(PetFigure::kArmor);
  choice.max_level = 9999;
  Rig::Choose(choice);
  QVERIFY(Rig::PlaceAndRun(stage, kPhysique));
  const QString before = Rig::Text(QStringLiteral("PlanNowText"));

  // Another template into the Physique slot: the main window recalculates
  // the shared records and tells the open simulator, which plans again at
  // once, before the user comes back to it.
  rig.ClickRow(1);
  rig.program().Find<QAction>(QStringLiteral("m_phys"))->trigger();
  stage.state.blended_stats = rig.state().blended_stats;
  stage.state.Pet().stats = rig.state().Pet().stats;
  QVERIFY(stage.state.blended_stats[kFortitude] > 500);
  QVERIFY(Rig::Text(QStringLiteral("PlanNowText")) != before);
  ExpectSectionShows(
      PlanExperiment(stage.state, stage.session, choice.Options()));
  // The user comes back to the simulator: nothing has changed since.
  rig.program().window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(rig.program().window.get()));
  Rig::Simulator()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Rig::Simulator()));

  const ExperimentPlan plan =
      PlanExperiment(stage.state, stage.session, choice.Options());
  QVERIFY(Rig::Text(QStringLiteral("PlanNowText")) != before);
  ExpectSectionShows(plan);
  ExpectPlayEndsWhereThePlanSays(rig, stage, plan);

  // "Reset": the start values of the new blend and the whole budget again.
  QTest::mouseClick(Rig::In<QPushButton>(QStringLiteral("Command3")),
                    Qt::LeftButton);
  stage.session.Reset(stage.state);
  QCOMPARE(rig.state().Pet().stats, stage.state.Pet().stats);
  const ExperimentPlan fresh =
      PlanExperiment(stage.state, stage.session, choice.Options());
  QCOMPARE(fresh.budget, 4);
  ExpectSectionShows(fresh);
  ExpectPlayEndsWhereThePlanSays(rig, stage, fresh);
}

// ---- The choices the finder and the simulator share ------------------------

void BestPlanTest::ChoicesSharedWithTheFinder() {
  Rig rig({Every(500)});
  rig.state().exp_points = 6;
  Program& program = rig.program();
  const auto open_finder = [&program] {
    QTest::keySequence(program.window.get(),
                       QKeySequence(Qt::CTRL | Qt::Key_F));
    return qobject_cast<BestPetWindow*>(
        Program::Window(QStringLiteral("BestPetWindow")));
  };

  // Set in the finder, the simulator opens with it.
  BestPetWindow* finder = open_finder();
  QVERIFY(finder != nullptr);
  auto* objective =
      finder->findChild<QComboBox*>(QStringLiteral("ObjectiveBox"));
  objective->setFocus();
  QTest::keyClick(objective, Qt::Key_Down);
  QTest::keyClick(objective, Qt::Key_Down);
  QCOMPARE(objective->currentText(), QStringLiteral("Armor"));
  finder->findChild<QSpinBox*>(QStringLiteral("MaxLevelBox"))->setValue(31);
  finder->findChild<QSpinBox*>(QStringLiteral("MinLevelBox"))->setValue(4);
  auto* equation = finder->findChild<QComboBox*>(QStringLiteral("EquationBox"));
  equation->setFocus();
  QTest::keyClick(equation, Qt::Key_Down);
  QCOMPARE(equation->currentText(), QStringLiteral("New1"));
  finder->close();

  rig.Open(Opening::kSlots, 0);
  QCOMPARE(
      Rig::In<QComboBox>(QStringLiteral("PlanObjectiveBox"))->currentText(),
      QStringLiteral("Armor"));
  QCOMPARE(Rig::In<QSpinBox>(QStringLiteral("PlanMaxLevelBox"))->value(), 31);
  QCOMPARE(Rig::In<QSpinBox>(QStringLiteral("PlanMinLevelBox"))->value(), 4);
  QCOMPARE(Rig::In<QComboBox>(QStringLiteral("PlanEquationBox"))->currentText(),
           QStringLiteral("New1"));
  QVERIFY2(Rig::Text(QStringLiteral("PlanNowText"))
               .startsWith(QLatin1String("Now: Armor ")),
           qPrintable(Rig::Text(QStringLiteral("PlanNowText"))));

  // Set in the simulator, the finder opens with it.
  Choice choice;
  choice.weights.SetWeight(PetFigure::kHealth, 1'000'000);
  choice.weights.SetWeight(PetFigure::kToHit, -500'000);
  choice.equation = 2;
  choice.max_level = 40;
  choice.min_level = 2;
  Rig::Choose(choice);
  QCOMPARE(
      Rig::In<QComboBox>(QStringLiteral("PlanObjectiveBox"))->currentText(),
      QStringLiteral("Weighted score"));
  QCOMPARE(Rig::In<QLineEdit>(QStringLiteral("PlanWeightsEdit"))->text(),
           QStringLiteral("health=1,to-hit=-0.5"));
  Rig::Close();
  finder = open_finder();
  QVERIFY(finder != nullptr);
  QCOMPARE(finder->findChild<QComboBox*>(QStringLiteral("ObjectiveBox"))
               ->currentText(),
           QStringLiteral("Weighted score"));
  auto* weights =
      finder->findChild<QTableWidget*>(QStringLiteral("WeightsTable"));
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    const QString expected =
        figure == static_cast<int>(PetFigure::kHealth)  ? "1"
        : figure == static_cast<int>(PetFigure::kToHit) ? "-0.5"
                                                        : "0";
    QCOMPARE(weights->item(figure, 1)->text(), expected);
  }
  QCOMPARE(finder->findChild<QSpinBox*>(QStringLiteral("MaxLevelBox"))->value(),
           40);
  QCOMPARE(finder->findChild<QSpinBox*>(QStringLiteral("MinLevelBox"))->value(),
           2);
  QCOMPARE(finder->findChild<QComboBox*>(QStringLiteral("EquationBox"))
               ->currentText(),
           QStringLiteral("New2"));

  // Both open: the simulator follows a choice made in the finder as soon as
  // the user comes back to it.
  Stage stage = rig.Open(Opening::kSlots, 0);
  objective = finder->findChild<QComboBox*>(QStringLiteral("ObjectiveBox"));
  finder->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(finder));
  objective->setFocus();
  QTest::keyClick(objective, Qt::Key_Home);
  QCOMPARE(objective->currentText(), QStringLiteral("Health"));
  Rig::Simulator()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Rig::Simulator()));
  QCOMPARE(
      Rig::In<QComboBox>(QStringLiteral("PlanObjectiveBox"))->currentText(),
      QStringLiteral("Health"));
  choice = Choice();
  choice.figure = 0;
  choice.equation = 2;
  choice.max_level = 40;
  choice.min_level = 2;
  ExpectSectionShows(
      PlanExperiment(stage.state, stage.session, choice.Options()));

  // A weight that cannot be read is refused, and the choice stays.
  auto* edit = Rig::In<QLineEdit>(QStringLiteral("PlanWeightsEdit"));
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("health=lots"));
  QTest::keyClick(edit, Qt::Key_Return);
  QVERIFY2(Rig::Text(QStringLiteral("PlanNote"))
               .contains(QLatin1String("not taken")),
           qPrintable(Rig::Text(QStringLiteral("PlanNote"))));
  QVERIFY(rig.state().finder_choices.single_figure == PetFigure::kHealth);
  QCOMPARE(
      Rig::In<QComboBox>(QStringLiteral("PlanObjectiveBox"))->currentText(),
      QStringLiteral("Health"));
}

// ---- Layout ----------------------------------------------------------------

// The section stands right of every control of the stage, and its texts fit
// it even with several notes.
void BestPlanTest::SectionBesideTheStage() {
  Stats deep = Every(1000);
  for (int c : {kPhysique, kProwess, kMental}) SetPair(deep, c, -9999, -9999);
  Rig rig({deep});
  rig.state().exp_points = 1000;
  Stage stage = rig.Open(Opening::kAlone, 0);
  QVERIFY(Rig::Place(stage, kPhysique));
  QWidget* simulator = Rig::Simulator();
  QVERIFY(QTest::qWaitForWindowExposed(simulator));
  auto* section = Rig::In<QGroupBox>(QStringLiteral("BestPlan"));
  QWidget* content = ContentArea(*simulator);
  QVERIFY(content->rect().contains(section->geometry()));
  for (QWidget* control :
       content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == section) continue;
    QVERIFY2(!control->geometry().intersects(section->geometry()),
             qPrintable(control->objectName()));
  }
  // Laid out, every control of the section stays inside it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (QWidget* control :
       section->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QVERIFY2(section->contentsRect().contains(control->geometry()),
             qPrintable(control->objectName()));
  }
  const QString note = Rig::Text(QStringLiteral("PlanNote"));
  QVERIFY2(note.count(QLatin1Char('\n')) >= 2, qPrintable(note));
  for (const char* name : {"PlanText", "PlanNowText", "PlanNote"}) {
    const QLabel* label = Rig::In<QLabel>(QLatin1String(name));
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), name);
  }
}

}  // namespace crelix::ui::testing

QTEST_MAIN(crelix::ui::testing::BestPlanTest)
#include "best_plan_test.moc"
