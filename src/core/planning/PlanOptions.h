#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <string>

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

    /// Set from another thread to end the search early: it stops at its next check (between field
    /// computations, solver rounds and branch-and-bound nodes) and reports what it has so far.
    const std::atomic<bool>* cancel = nullptr;
    /// Called with each line of the search's log as it is written, from the searching thread.
    std::function<void(const std::string&)> progress;
};

}  // namespace beamlab::planning
