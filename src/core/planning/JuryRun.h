#pragma once
#include <array>
#include <vector>

#include "core/app/Simulation.h"
#include "core/evaluation/Criteria.h"

namespace beamlab::planning {

/// A program run as the jury runs it: a copy of the started simulation (an unirradiated patient),
/// jury mode, every step's minutes in one tick; the accumulated dose judged by JudgeDose.
struct JuryOutcome {
    DoseGrid dose;
    std::array<CriterionVerdict, 5> verdicts;
    bool allMet() const { return CriteriaMet(verdicts) == int(verdicts.size()); }
};
JuryOutcome RunAsJury(const Simulation& started, const std::vector<TProgramStep>& program,
                      const DoseCriteriaSet& criteria);

/// The field each step of a jury run irradiates with. A field depends on the set-ups of the steps
/// before it (the source placement keeps history) but not on any step's minutes; every step must
/// have at least one minute, or the run skips it.
std::vector<DoseGrid> JuryStepFields(const Simulation& started, const std::vector<TProgramStep>& program);

}  // namespace beamlab::planning
