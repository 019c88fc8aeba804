#pragma once
#include <array>
#include <utility>
#include <vector>

#include "core/physics/DoseGrid.h"
#include "core/util/Picture.h"

namespace beamlab {

/// A region's dose criterion: the dose (Gy) and the volume (% of the region) of its point.
using DoseCriterion = std::pair<double, double>;
using DoseCriteriaSet = std::array<DoseCriterion, 5>;

/// The criteria the evaluation draws: tumours 25 Gy everywhere; organs at risk 6 Gy at 90 % and
/// at 100 %; other tissue 12 Gy at 75 %.
inline constexpr DoseCriteriaSet kDoseCriteria = {{{25, 100}, {25, 100}, {6, 90}, {6, 100}, {12, 75}}};

/// Tumours must get at least their dose in the whole volume; every other region at most its
/// dose at its volume.
enum class CriterionSense { AtLeast, AtMost };
CriterionSense SenseOfRegion(int region);

/// The dose the region's dose-volume curve reaches at `volumePercent`, read from the region's
/// own pixel doses in ascending order (the histogram's curve before it averages doses in steps):
/// dose k is drawn at k × 100 / n %, straight lines join neighbours, and beyond the last dose the
/// curve stays at it, so 100 % reads the maximum and 0 % the minimum. An empty list reads 0.
double DoseAtVolume(const std::vector<double>& sortedDoses, double volumePercent);

/// Whether a region meets its criterion, and by how much.
struct CriterionVerdict {
    bool empty = false;  ///< the region has no pixels: nothing can violate the criterion
    double value = 0;    ///< Gy: the minimum (tumours) or the dose at the criterion's volume
    double limit = 0;    ///< Gy: the criterion's dose
    bool met = false;
    double margin = 0;  ///< Gy: how far the value lies on the good side of the limit (< 0: failed)
    /// The margin as a fraction of the limit (0 for an empty region).
    double relativeMargin() const { return empty || limit == 0 ? 0.0 : margin / limit; }
};

/// The verdict for region `region` (0..4) from its doses in ascending order. A value exactly at
/// the limit meets the criterion.
CriterionVerdict JudgeRegion(int region, const std::vector<double>& sortedDoses, DoseCriterion criterion);

/// Each region's counted doses, in ascending order (counting as the statistics count pixels).
std::array<std::vector<double>, 5> SortedRegionDoses(const DoseGrid& patientDose, const Picture& regions);

/// The five verdicts of an accumulated dose.
std::array<CriterionVerdict, 5> JudgeDose(const DoseGrid& patientDose, const Picture& regions,
                                          const DoseCriteriaSet& criteria = kDoseCriteria);

/// How many of the verdicts are met.
int CriteriaMet(const std::array<CriterionVerdict, 5>& verdicts);

}  // namespace beamlab
