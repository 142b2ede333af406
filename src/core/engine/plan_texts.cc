/*
 * Turns the finder's choices into planner options, and the planner's result into the lines the
 * simulator section shows. PlanForSection converts the choices, runs PlanExperiment and words that
 * one result; PlanInputsOf goes through the same conversion, so what is compared for staleness is
 * what the planner was given. State and session are only read here. AddPlayStoppedNote works
 * later, on texts already built.
 */
#include "core/engine/plan_texts.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/domain/index.h"
#include "core/domain/reference_tables.h"
#include "core/engine/finder.h"
#include "core/files/numbers.h"

namespace crelix {

namespace {

bool IsSingle(const FinderChoices& choices) {
  return choices.single_figure.has_value();
}

std::string Points(int count) {
  return std::to_string(count) + (count == 1 ? " point" : " points");
}

// "level 30 or below", "levels 10 to 30", "level 10 or above", "any level".
std::string RangeText(const LevelCap& cap) {
  if (cap.max_level && cap.min_level) {
    return "levels " + std::to_string(*cap.min_level) + " to " +
           std::to_string(*cap.max_level);
  }
  if (cap.max_level)
    return "level " + std::to_string(*cap.max_level) + " or below";
  if (cap.min_level)
    return "level " + std::to_string(*cap.min_level) + " or above";
  return "any level";
}

}  // namespace

LevelEquation CapEquationOf(const FinderChoices& choices,
                            const SettingsFlags& flags) {
  // A chosen equation wins; without one the flags decide, so a change in Options can move the
  // level range to another equation while the choices stay the same.
  return choices.equation.value_or(DefaultCapEquation(flags));
}

PlanOptions PlanOptionsFrom(const FinderChoices& choices,
                            const SettingsFlags& flags) {
  static_assert(FinderChoices::kFigureCount == kPetFigureCount,
                "the kept choices have a weight for every figure");
  PlanOptions options;
  // A single figure takes precedence: weights kept beside it are ignored, not mixed in.
  if (IsSingle(choices)) {
    options.objective = Objective::Single(*choices.single_figure);
  } else {
    options.objective.weights = choices.weights;
  }
  options.cap.equation = CapEquationOf(choices, flags);
  options.cap.max_level = choices.max_level;
  options.cap.min_level = choices.min_level;
  return options;
}

std::string WeightText(std::int64_t millionths) {
  // The sign comes off first because integer division drops it for small values: -500000 / 1000000
  // is 0, which would lose the minus of "-0.5".
  const std::int64_t size = millionths < 0 ? -millionths : millionths;
  std::string text = millionths < 0 ? "-" : "";
  text += std::to_string(size / kWeightScale);
  std::string fraction = std::to_string(size % kWeightScale);
  // The remainder has lost its leading zeros: 1 millionth leaves "1", which must become "000001"
  // or it would read as 0.1. Trailing zeros go next, and a whole weight ends up with no fraction
  // and no dot.
  fraction.insert(0, 6 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

std::string WeightsText(const FinderChoices& choices) {
  std::string text;
  for (int figure = 0; figure < kPetFigureCount; ++figure) {
    const std::int64_t weight = choices.weights[AsIndex(figure)];
    if (weight == 0) continue;
    // Testing the text instead of the index keeps a comma from leading when the first figures have
    // weight 0.
    if (!text.empty()) text += ',';
    text += PetFigureName(static_cast<PetFigure>(figure));
    text += '=';
    text += WeightText(weight);
  }
  return text;
}

PlanInputs PlanInputsOf(const AppState& state) {
  // Comparing converted options means that editing the weights while a single figure is chosen
  // leaves the inputs equal, while a new default equation makes them differ.
  const PlanOptions options =
      PlanOptionsFrom(state.finder_choices, state.settings_flags);
  PlanInputs inputs;
  inputs.pet = state.Pet().stats;
  inputs.ceilings = state.blended_stats;
  inputs.flags = state.settings_flags;
  inputs.objective = options.objective;
  inputs.equation = options.cap.equation;
  inputs.max_level = options.cap.max_level;
  inputs.min_level = options.cap.min_level;
  return inputs;
}

BestPlan PlanForSection(const AppState& state, const ExperimentSession& session,
                        int loaded_budget) {
  const FinderChoices& choices = state.finder_choices;
  const PlanOptions options = PlanOptionsFrom(choices, state.settings_flags);
  BestPlan result;
  result.plan = PlanExperiment(state, session, options);
  const ExperimentPlan& plan = result.plan;
  BestPlanTexts& texts = result.texts;

  const std::string figure =
      IsSingle(choices) ? PetFigureCaption(*choices.single_figure) : "score";
  const std::string equation = LevelEquationCaption(options.cap.equation);
  const std::string range = RangeText(options.cap);
  const auto gives = [&](const PlanOutcome& outcome) {
    return figure + " " + ScoreText(outcome.score) + " at level " +
           FormatSingle(outcome.level) + " (" + equation + ")";
  };

  // Without a plan found, `best` is empty, so its score and level must not be worded. A found plan
  // of 0 points is a real result: keeping the pet as it is ranks best.
  if (!plan.found) {
    texts.plan = "Plan: none keeps the pet at " + range + " (" + equation + ")";
  } else if (plan.best.Points() == 0) {
    texts.plan = "Plan: no points\nKeeps " + gives(plan.best);
  } else {
    texts.plan = "Plan: " + PlanCountsText(plan.best.counts) +
                 "\nIn this order: " + PlanOrderText(plan.best.order) +
                 "\nGives " + gives(plan.best);
  }
  texts.now = "Now: " + gives(plan.now);
  if (!plan.now_within_cap) texts.now += ", outside " + range;
  texts.current = plan.current_texts;
  if (plan.found) texts.planned = plan.planned_texts;
  // A found plan with an empty order has nothing to run, so it is not playable even when a placed
  // point would be taken back.
  texts.playable = plan.found && !plan.best.order.empty();

  std::string& note = texts.note;
  const auto say = [&note](const std::string& line) {
    if (!note.empty()) note += '\n';
    note += line;
  };
  const std::string pending_name(
      kCategoryNames[AsIndex(plan.pending_category)]);
  if (plan.pending == PendingPoint::kTakenBack) {
    say("The point placed on " + pending_name +
        " is taken back first and planned with the rest.");
  } else if (plan.pending == PendingPoint::kRunFirst) {
    say("The point placed on " + pending_name +
        " is the last one and cannot be taken back: " +
        (plan.found && !plan.best.order.empty()
             ? std::string("the plan runs it first.")
             : std::string("the plan leaves it placed, not run.")));
  }
  // Only the first matching reason is told, so the order counts. A session opened without a budget
  // also has no points to plan, and with no points `nothing_to_run` can be set too. A last placed
  // point that the plan leaves placed gives `unspent` 1 but skips the final branch, because the
  // line above has already told of it.
  if (loaded_budget <= 0) {
    say("No experimentation points: the budget comes from Options.");
  } else if (plan.budget == 0) {
    say("Every point is spent: nothing is left to plan.");
  } else if (plan.nothing_to_run) {
    say("Nothing to plan: every category is at its ceiling or its runs "
        "change nothing.");
  } else if (plan.found && plan.unspent > 0 &&
             !(plan.pending == PendingPoint::kRunFirst &&
               plan.best.order.empty())) {
    // Whether the level range is what holds the points back.
    PlanOptions open = options;
    // Only the limits go; objective and equation stay, so the two scores and levels can be
    // compared. This costs a second whole search, made only when points are left over.
    open.cap.max_level.reset();
    open.cap.min_level.reset();
    const ExperimentPlan uncapped = PlanExperiment(state, session, open);
    std::string why = IsSingle(choices)
                          ? "more would not raise " + figure + "."
                          : std::string("more would not raise the score.");
    if (uncapped.found && uncapped.best.score > plan.best.score) {
      // With a maximum of 30, an open best at level 32 gives "pass the cap"; with a minimum of 10
      // and an open best at level 8, the range wording is used.
      why = options.cap.max_level &&
                    uncapped.best.rounded_level >
                        static_cast<float>(*options.cap.max_level)
                ? "more would pass the cap."
                : "more would take the level out of range.";
    }
    say(Points(plan.unspent) + " left unspent: " + why);
  }
  if (!plan.found) {
    say("No plan keeps the pet at " + range + " (" + equation +
        "): it is at level " + FormatSingle(plan.now.level) + " now.");
  }
  if (!plan.exact) {
    say("Not every plan could be searched: some stats keep changing with "
        "every run, so each category was tried up to " +
        std::to_string(plan.runs_searched) + " runs.");
  }
  if (options.objective.IsEmpty()) {
    say("Every weight is 0: every plan scores 0.");
  }
  return result;
}

void AddPlayStoppedNote(BestPlanTexts& texts) {
  const std::string line =
      "\"Play plan\" stopped where the simulator refused a point: the plan "
      "shown is for the stage as it is now.";
  // Goes ahead of the plan's own notes, which stay below it.
  texts.note = texts.note.empty() ? line : line + "\n" + texts.note;
}

}  // namespace crelix
