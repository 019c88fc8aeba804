#pragma once
#include <array>

#include "core/evaluation/Criteria.h"

namespace beamlab::planning {

/// What the plan finder may use and how hard it looks.
struct PlanOptions {
    int maxSteps = 10;                                ///< steps of the program, 1..
    std::array<bool, 3> beamKinds{true, true, true};  ///< 6 MV, 15 MV, proton
    double seconds = 60;                              ///< wall-clock budget of the whole search
    DoseCriteriaSet criteria = kDoseCriteria;

    // The candidate grid. The defaults are the ones the shipped patient is planned with; tests
    // use a coarser grid to stay fast.
    int angleStepDegrees = 10;
    int aimOffsets = 1;          ///< aim points beside the centre on each side, across the beam
    int protonLayers = 4;        ///< Bragg peak depths across a tumour per direction
    int otherTissueStride = 16;  ///< every n-th other-tissue pixel enters the programs
    int threads = 0;             ///< field computations in parallel; 0: one per processor core
};

}  // namespace beamlab::planning
