#pragma once
#include <vector>

#include "core/app/Simulation.h"
#include "core/planning/PlanOptions.h"
#include "core/planning/PlanPixels.h"

namespace beamlab::planning {

/// Crosshair bar positions that aim at patient pixel (x, y), clamped to the bars' range.
IntPoint CrossPositionsOf(double x, double y);

/// The Bragg peak depth (cm) of every proton energy 50..240 for one spread section.
std::vector<double> ProtonPeakDepths(const DepthDoseCurves& table, int spread);

/// Candidate steps (minutes 0) around every tumour of the picture: for each direction of the
/// angle grid, X-ray beams aimed at the tumour's centre with the slit fitted to its width across
/// the beam, and beside the centre with half the slit; protons aimed at the centre whose Bragg
/// peaks lie at depths spread over the tumour's depth along the beam. `started` is a simulation
/// after its start-up: its outline and source placement give the depths.
std::vector<TProgramStep> GenerateCandidates(const Simulation& started, const PlanPixels& pixels,
                                             const PlanOptions& options);

}  // namespace beamlab::planning
