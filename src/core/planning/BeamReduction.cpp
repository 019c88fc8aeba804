/*
 * Reduces many candidate beams to at most maxBeams by ranking them on minutes times mean tumour
 * dose rate, cutting from the weakest end, and re-solving the minutes over what remains.
 * ByTumourDose ranks beams and drops those under a thousandth of a minute. UseBeams points the
 * problem at the chosen columns. ReduceBeams repeats cut, solve and re-rank under one shared
 * deadline.
 */
#include "core/planning/BeamReduction.h"

#include <algorithm>
#include <chrono>

#include "core/physics/TissueClasses.h"

namespace beamlab::planning {
namespace {

constexpr double kUsedMinutes = 1e-3;  // fewer minutes than this count as an unused beam

// Beams with minutes, the largest tumour dose first.
std::vector<int> ByTumourDose(const CandidateColumns& columns, const std::vector<int>& beams,
                              const std::vector<double>& minutes) {
    std::vector<std::pair<double, int>> ranked;
    for (std::size_t k = 0; k < beams.size(); ++k) {
        if (minutes[k] < kUsedMinutes) continue;
        const auto& m = columns.regionMeans[std::size_t(beams[k])];
        // The key is negated so that the ascending sort puts the largest dose first, with ties
        // going to the lower candidate number; 2 minutes at tumour means of 0.3 and 0.1 Gy/min
        // give the key −0.8.
        ranked.emplace_back(-minutes[k] * (m[kTumour1] + m[kTumour2]), beams[k]);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<int> out;
    for (const auto& r : ranked) out.push_back(r.second);
    return out;
}

}  // namespace

void UseBeams(MinutesProblem& problem, const CandidateColumns& columns, const std::vector<int>& beams) {
    problem.rates.clear();
    problem.means.clear();
    for (int j : beams) {
        // The problem keeps pointers into columns, so columns must outlive every solve made with
        // it.
        problem.rates.push_back(&columns.values[std::size_t(j)]);
        problem.means.push_back(&columns.regionMeans[std::size_t(j)]);
    }
}

ReducedBeams ReduceBeams(const CandidateColumns& columns, MinutesProblem problem, const std::vector<double>& minutes,
                         int maxBeams, int poolSize) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(long(problem.seconds * 1000));
    std::vector<int> all(columns.steps.size());
    for (std::size_t j = 0; j < all.size(); ++j) all[j] = int(j);
    ReducedBeams out;
    out.beams = ByTumourDose(columns, all, minutes);
    out.pool = out.beams;
    maxBeams = std::max(1, maxBeams);
    bool solvedOnce = false;
    // The loop always solves at least once, so a ranking that already fits still gets minutes over
    // exactly those beams.
    while (!solvedOnce || int(out.beams.size()) > maxBeams) {
        if (int(out.beams.size()) > maxBeams) {
            // Half the excess is cut, rounded up and at least one: 10 beams with maxBeams 4 drop
            // 3, then 7 survivors drop 2, then 1.
            const int drop = std::max(1, (int(out.beams.size()) - maxBeams + 1) / 2);
            out.beams.resize(out.beams.size() - std::size_t(drop));
        }
        UseBeams(problem, columns, out.beams);
        // Every solve draws on the one deadline, so each gets only the time the earlier ones left.
        problem.seconds = std::chrono::duration<double>(deadline - Clock::now()).count();
        out.solution = SolveMinutes(problem);
        ++out.solves;
        solvedOnce = true;
        if (!out.solution.solved) return out;
        // Unused beams leave the set; the rest stay ordered by their tumour dose, minutes alongside.
        const std::vector<int> kept = ByTumourDose(columns, out.beams, out.solution.minutes);
        std::vector<double> keptMinutes;
        for (int j : kept) {
            // kept is drawn from out.beams, so the search always finds the beam; this carries its
            // minutes into kept's order.
            const auto at = std::find(out.beams.begin(), out.beams.end(), j) - out.beams.begin();
            keptMinutes.push_back(out.solution.minutes[std::size_t(at)]);
        }
        out.solution.minutes = keptMinutes;
        out.beams = kept;
        // pool ends as the last, and so the smallest, set with at least poolSize beams; if no
        // solve keeps that many, it stays the first ranking.
        if (int(kept.size()) >= poolSize) out.pool = kept;
    }
    return out;
}

}  // namespace beamlab::planning
