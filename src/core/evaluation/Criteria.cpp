/*
 * Judges an accumulated dose against per-region criteria. SortedRegionDoses gathers each region's
 * pixel doses through RegionDoseLists and sorts them. JudgeRegion turns one sorted list into a
 * verdict, reading the minimum for tumours and DoseAtVolume's value for other regions, and
 * CriteriaMet counts the met verdicts. The functions that read a list rely on it being in
 * ascending order.
 */
#include "core/evaluation/Criteria.h"

#include <algorithm>
#include <cmath>

#include "core/evaluation/RegionStats.h"
#include "core/physics/TissueClasses.h"

namespace beamlab {

CriterionSense SenseOfRegion(int region) {
    return region == kTumour1 || region == kTumour2 ? CriterionSense::AtLeast : CriterionSense::AtMost;
}

double DoseAtVolume(const std::vector<double>& doses, double volumePercent) {
    const std::size_t n = doses.size();
    if (n == 0) return 0;
    // E.g. 10 doses at 75 %: at = 7.5 gives the midpoint of doses[7] and doses[8]; at 90 %, at = 9
    // = n − 1 returns the last dose.
    const double at = volumePercent * double(n) / 100.0;  // position in the ascending list
    if (at <= 0) return doses.front();
    if (at >= double(n - 1)) return doses.back();
    const auto below = std::size_t(std::floor(at));
    const double fraction = at - double(below);
    if (fraction == 0) return doses[below];
    return doses[below] + fraction * (doses[below + 1] - doses[below]);
}

CriterionVerdict JudgeRegion(int region, const std::vector<double>& doses, DoseCriterion criterion) {
    CriterionVerdict v;
    v.limit = criterion.first;
    if (doses.empty()) {
        v.empty = true;
        // An empty region counts as met, so it adds to CriteriaMet's count.
        v.met = true;
        return v;
    }
    if (SenseOfRegion(region) == CriterionSense::AtLeast) {
        // Tumours read their minimum, the front of the ascending list, and ignore the criterion's
        // volume.
        v.value = doses.front();
        v.margin = v.value - v.limit;
    } else {
        v.value = DoseAtVolume(doses, criterion.second);
        v.margin = v.limit - v.value;
    }
    v.met = v.margin >= 0;
    return v;
}

std::array<std::vector<double>, 5> SortedRegionDoses(const DoseGrid& patientDose, const Picture& regions) {
    std::array<std::vector<double>, 5> lists = RegionDoseLists(patientDose, regions);
    for (auto& list : lists) std::sort(list.begin(), list.end());
    return lists;
}

std::array<CriterionVerdict, 5> JudgeDose(const DoseGrid& patientDose, const Picture& regions,
                                          const DoseCriteriaSet& criteria) {
    const auto lists = SortedRegionDoses(patientDose, regions);
    std::array<CriterionVerdict, 5> verdicts;
    for (int r = 0; r < kRegionCount; ++r) verdicts[r] = JudgeRegion(r, lists[r], criteria[r]);
    return verdicts;
}

int CriteriaMet(const std::array<CriterionVerdict, 5>& verdicts) {
    return int(std::count_if(verdicts.begin(), verdicts.end(), [](const CriterionVerdict& v) { return v.met; }));
}

}  // namespace beamlab
