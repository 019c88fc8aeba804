#pragma once
#include <vector>

#include "core/planning/CandidateFields.h"
#include "core/planning/MinutesLp.h"

namespace beamlab::planning {

/// A few beams out of many, with the minutes the linear program gives them.
struct ReducedBeams {
    std::vector<int> beams;    ///< candidate numbers, most dose to the tumours first
    std::vector<int> pool;     ///< a larger set on the way, the smallest with at least poolSize beams
    MinutesSolution solution;  ///< of the last solve, minutes per entry of `beams`
    int solves = 0;
};

/// Drops the beams that give the tumours least dose, a few at a time, re-solving the minutes over
/// the rest, until at most `maxBeams` carry minutes. `problem` gives criteria, safety and limits;
/// its beams are replaced and problem.seconds bounds the whole reduction. `minutes` is a solution
/// over all candidates.
ReducedBeams ReduceBeams(const CandidateColumns& columns, MinutesProblem problem, const std::vector<double>& minutes,
                         int maxBeams, int poolSize);

/// The problem over a subset of the candidates.
void UseBeams(MinutesProblem& problem, const CandidateColumns& columns, const std::vector<int>& beams);

}  // namespace beamlab::planning
