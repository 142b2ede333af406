/*
 * Gives controls of a finished window their hover texts from a fixed table. Each entry pairs an
 * object name with a tip, and one pass looks up each name among the window's descendants and sets
 * the text there. The controls must therefore exist and carry their object names before the call,
 * as controls added later get nothing.
 */
#include "ui/finder/finder_tool_tips.h"

#include <QString>
#include <QWidget>

namespace crelix::ui {
namespace {

// Both pointers refer to string literals, which live as long as the program, so entries own
// nothing.
struct ToolTip {
  const char* control;  // its object name
  const char* tip;
};

// Each name must equal the control's object name exactly, case included; "PerLevelChart", for one,
// is set in the LevelChart constructor. Keep the texts within Latin-1, since they are decoded as
// such below.
constexpr ToolTip kToolTips[] = {
    {"ObjectiveBox",
     "What the best pet has the most of: one figure, or a weighted score of "
     "several"},
    {"WeightsTable",
     "Each figure's weight in the weighted score: a number from -1000 to 1000 "
     "with at most six decimals; 0 leaves the figure out"},
    {"MaxLevelBox",
     "Highest level: the pet's level in the chosen equation, rounded to a "
     "whole level (half to even), is at most this"},
    {"MinLevelBox",
     "Lowest level: the pet's rounded level is at least this; None for no "
     "lowest level"},
    {"EquationBox",
     "The level equation whose level the highest and lowest levels compare"},
    {"PetChoiceBox",
     "Which pet of the five templates is ranked: as it comes from the slots, "
     "fully experimented, or after the best plan for the experimentation "
     "points set in Options"},
    {"UsedOnceCheck",
     "Templates used once: no template fills two slots of the same pet"},
    {"CorrectLevelCheck",
     "Level prediction must be correct: leave out pets whose quality is above "
     "the level equations' range"},
    {"SearchScopeBox",
     "Which templates are searched: all of the library, or only those the "
     "filter shows (offered while Filter On is down)"},
    {"FindButton",
     "Search the library for the ten best pets and the best per level"},
    {"CancelButton", "Stop the search: the window keeps the best found so far"},
    {"ProgressBar", "How far the search has come"},
    {"ResultsTable",
     "The ten best pets in the level range; click a row to see its pet"},
    {"PerLevelTable",
     "The best pet at each whole level, and the best at or below it; click a "
     "row to see its pet"},
    {"PerLevelChart",
     "The best value per level; rest on a point to read its best, click it "
     "to see its pet"},
    {"SendToSlotsButton",
     "Put the chosen pet's five templates into the main window's slots"},
    {"SendAndPlanButton",
     "Put the chosen pet's five templates into the slots and open the "
     "simulator with its plan ready to play"},
};

}  // namespace

void SetFinderToolTips(QWidget* finder) {
  for (const ToolTip& entry : kToolTips) {
    // The search goes through nested children too, so the layout of the window does not matter.
    auto* control = finder->findChild<QWidget*>(QLatin1String(entry.control));
    // A name that is not found is passed over silently: after a renaming the control just goes
    // without its tip.
    if (control != nullptr) control->setToolTip(QString::fromLatin1(entry.tip));
  }
}

}  // namespace crelix::ui
