#pragma once

namespace crelix {

// Which pet of five templates is meant.
enum class PetChoice {
  kAsItComes,          // every category at its start values
  kFullyExperimented,  // every category held at its blend ("+" on all five)
  kPlanned,            // after the best plan for the experimentation points,
                       // as a freshly opened simulator plans it
};

}  // namespace crelix
