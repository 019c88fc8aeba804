#pragma once
#include <array>
#include <atomic>
#include <vector>

#include "core/app/Simulation.h"
#include "core/planning/PlanPixels.h"

namespace beamlab::planning {

/// Dose rates of candidate beams at the plan's pixels, one column per candidate.
struct CandidateColumns {
    std::vector<TProgramStep> steps;
    std::vector<std::vector<float>> values;          ///< Gy/min at PlanPixels::cells
    std::vector<std::array<double, 5>> regionMeans;  ///< Gy/min, mean over every counted pixel
};

/// The field the first step of a jury run irradiates with: a copy of the started simulation
/// (`work = started`) loads the step. The result is work.beam().DoseRate().
void FirstStepField(const Simulation& started, Simulation& work, const TProgramStep& step);

/// One column from a field: its values at the pixels and its regional means.
void AppendColumn(const DoseGrid& field, const PlanPixels& pixels, CandidateColumns& columns);

/// The fields of all steps, computed on `threads` copies of the started simulation (0: one per core).
/// When `cancel` is set the computation stops early and the columns not computed stay empty.
CandidateColumns ComputeCandidateColumns(const Simulation& started, const PlanPixels& pixels,
                                         const std::vector<TProgramStep>& steps, int threads,
                                         const std::atomic<bool>* cancel = nullptr);

}  // namespace beamlab::planning
