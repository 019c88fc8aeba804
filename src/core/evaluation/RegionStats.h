#pragma once
#include <array>
#include <vector>

#include "core/physics/DoseGrid.h"
#include "core/util/Picture.h"

namespace beamlab {

/// Dose statistics of one region, Gy.
struct TRegionStats {
    double Sum = 0;
    double SumSq = 0;
    int Count = 0;
    double Mean = 0;
    double StdDev = 0;  ///< population standard deviation
    double Max = 0;
    double Min = 1e123;
};

struct Evaluation {
    std::array<TRegionStats, 5> stats;
    double maxRegionDose = 0;
    /// Dose-volume curve points (x = % of the region below, y = mean dose of the step), per region.
    std::array<std::vector<std::pair<double, double>>, 5> curves;
};

/// Each region's counted doses in scan order (x outer, y inner): pixels that are `IsOutside` in
/// the untouched region picture are not counted; the rest go by exact colour, else other tissue.
std::array<std::vector<double>, 5> RegionDoseLists(const DoseGrid& patientDose, const Picture& regions);

/// Statistics of the accumulated dose per region of the untouched region picture; cells scanned
/// x outer, y inner. Curves are built when maxRegionDose / 100 is not 0.
Evaluation EvaluateDose(const DoseGrid& patientDose, const Picture& regions);

/// The step of a dose-volume curve: n / 100 rounded halves to even, at least 1.
int CurveStep(int n);
/// Curve points of ascending doses: each point the mean of the `step` doses ending at position k.
std::vector<std::pair<double, double>> BuildCurve(const std::vector<double>& sortedDoses);

}  // namespace beamlab
