/*
 * Computes per-region dose statistics and dose-volume curves. RegionDoseLists splits the grid's
 * doses by the region picture's colours. EvaluateDose sums each list in scan order into mean,
 * standard deviation, minimum and maximum, then sorts the lists and turns them into curves with
 * BuildCurve, whose averaging width comes from CurveStep.
 */
#include "core/evaluation/RegionStats.h"

#include <algorithm>
#include <cmath>

#include "core/physics/TissueClasses.h"
#include "core/util/Rounding.h"

namespace beamlab {

int CurveStep(int n) {
    // E.g. 250 doses give 2.5, rounded to 2; 350 give 4; fewer than 50 give 1.
    return std::max(1, roundHalfEven(n / 100.0));
}

std::vector<std::pair<double, double>> BuildCurve(const std::vector<double>& doses) {
    std::vector<std::pair<double, double>> pts;
    const int n = int(doses.size());
    const int step = CurveStep(n);
    double sum = 0;
    int m = 0;
    for (int k = 0; k < n; ++k) {
        sum += doses[k];
        m += 1;
        // The first point is dose 0 alone; later points average the doses since the previous
        // point, and doses after the last multiple of step add no point.
        if (k % step == 0) {
            pts.emplace_back(k * 100.0 / n, sum / m);
            sum = 0;
            m = 0;
        }
    }
    return pts;
}

std::array<std::vector<double>, 5> RegionDoseLists(const DoseGrid& dose, const Picture& regions) {
    std::array<std::vector<double>, 5> lists;
    for (int x = 0; x < DoseGrid::kWidth; ++x) {
        for (int y = 0; y < DoseGrid::kHeight; ++y) {
            const Picture::Rgb c = regions.pixel(x, y);
            // The region picture must cover the grid's kWidth × kHeight.
            if (IsOutside(c.r, c.g, c.b)) continue;
            lists[RegionOf(c.r, c.g, c.b)].push_back(dose.at(x, y));
        }
    }
    return lists;
}

Evaluation EvaluateDose(const DoseGrid& dose, const Picture& regions) {
    Evaluation ev;
    // Each region's sums take its doses in scan order, as one scan over the grid would.
    std::array<std::vector<double>, 5> lists = RegionDoseLists(dose, regions);
    for (int r = 0; r < kRegionCount; ++r) {
        TRegionStats& s = ev.stats[r];
        for (const double d : lists[r]) {
            s.Sum += d;
            s.SumSq += d * d;
            s.Count += 1;
            if (d > s.Max) s.Max = d;
            if (d > ev.maxRegionDose) ev.maxRegionDose = d;
            // Min starts at 1e123, so the first dose always sets it.
            if (d < s.Min) s.Min = d;
        }
    }
    for (TRegionStats& s : ev.stats) {
        if (s.Count > 0) {
            s.Mean = s.Sum / s.Count;
            // Mean square minus squared mean can come out just below zero by rounding, and it is
            // then taken as 0.
            const double variance = s.SumSq / s.Count - s.Mean * s.Mean;
            s.StdDev = variance > 0 ? std::sqrt(variance) : 0.0;
        } else {
            s.Mean = s.StdDev = s.Min = 0;
        }
        // Max starts at 0, so a region with no positive dose also reports Min 0.
        if (s.Max == 0) s.Min = 0;
    }
    // maxRegionDose starts at 0 and only rises, so curves are built just when some region dose is
    // positive; otherwise they stay empty.
    if (ev.maxRegionDose / 100 != 0) {
        for (int r = 0; r < 5; ++r) {
            // Sorting after the sums keeps the sums in scan order, and BuildCurve needs ascending
            // doses.
            std::sort(lists[r].begin(), lists[r].end());
            ev.curves[r] = BuildCurve(lists[r]);
        }
    }
    return ev;
}

}  // namespace beamlab
