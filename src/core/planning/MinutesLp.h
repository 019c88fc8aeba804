#pragma once
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "core/evaluation/Criteria.h"
#include "core/planning/PlanPixels.h"

namespace beamlab::planning {

/// The minutes of a set of beams as a linear (or integer) program over the plan's pixels.
///  - tumours: every pixel's dose ≥ limit + safety;
///  - a region judged at 100 % (organ at risk 2): every pixel's dose ≤ limit − safety;
///  - a region judged at a volume V below 100 %: the mean of its hottest (100 − V) % of pixels
///    (ζ + Σ max(0, D − ζ) / ((1 − V) n), the conditional value at risk) ≤ limit − safety, which
///    implies that the dose read at V is within the limit too.
/// Each criterion may be relaxed by a shortfall that costs kShortfallPenalty per Gy, so the program
/// always has a solution and says which criteria the beams cannot meet and by how much.
/// Objective: the sum of the mean doses of the organs at risk and the other tissue (Gy), plus
/// kMinuteWeight per minute of irradiation.
struct MinutesProblem {
    const PlanPixels* pixels = nullptr;
    std::vector<const std::vector<float>*> rates;     ///< Gy/min of each beam at the pixels
    std::vector<const std::array<double, 5>*> means;  ///< Gy/min of each beam, region means
    DoseCriteriaSet criteria = kDoseCriteria;
    std::array<double, 5> safety{};  ///< Gy, per region
    double minMinutes = 0;           ///< each beam's lower bound
    double maxMinutes = 100;
    bool integer = false;  ///< whole minutes (a mixed-integer program)
    int maxBeams = 0;      ///< whole minutes only: at most this many beams get minutes (0: any number)
    /// Minimise the per-pixel criteria's shortfalls alone (volume bounds may give way): a positive
    /// one proves that those criteria conflict for these beams.
    bool shortfallOnly = false;
    double seconds = 10;   ///< solver time limit
    int pointStride = 1;   ///< first round: every n-th pixel of a per-pixel criterion; violated ones follow
    int volumeStride = 1;  ///< every n-th pixel of a volume criterion enters its bound
    /// Set from another thread: no further round starts and the integer search ends at its next node.
    const std::atomic<bool>* cancel = nullptr;
};

inline constexpr double kShortfallPenalty = 1000;
inline constexpr double kMinuteWeight = 0.001;

struct MinutesSolution {
    bool solved = false;                ///< the solver returned a solution
    std::vector<double> minutes;        ///< per beam
    double objective = 0;               ///< healthy-tissue objective without the penalties
    std::array<double, 5> shortfall{};  ///< Gy each criterion had to be relaxed by (0: met)
    std::array<double, 5> price{};      ///< objective change per Gy of each criterion's limit (LP duals)
    int rows = 0;                       ///< constraint rows of the last solve
    int rounds = 0;                     ///< solves, with the rows added between them
    bool complete = false;              ///< every per-pixel row holds (else time ran out first)
    bool feasible() const;
};

MinutesSolution SolveMinutes(const MinutesProblem& problem);

/// Frees the solver's environment of the calling thread (GLPK keeps one per thread until told);
/// the next solve makes a new one.
void ReleaseSolverMemory();

/// Whether the criterion bounds every pixel (tumours; regions judged at 100 %) rather than a volume.
bool JudgedPerPixel(int region, const DoseCriterion& criterion);

/// "organ at risk 1 (6 Gy at 90 %)" and the like, for messages.
std::string CriterionName(int region, const DoseCriterion& criterion);

}  // namespace beamlab::planning
