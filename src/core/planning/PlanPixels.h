#pragma once
#include <array>
#include <vector>

#include "core/physics/DoseGrid.h"
#include "core/util/Picture.h"

namespace beamlab::planning {

/// The pixels the plan's programs speak about, as cells of a DoseGrid (x × height + y).
/// Every tumour and organ pixel is kept; other tissue is thinned to every n-th pixel in scan order,
/// which is plenty for a volume criterion read at 75 % and keeps the programs small.
struct PlanPixels {
    std::vector<int> cells;                      ///< region by region, each in scan order (x outer)
    std::array<int, 6> regionStart{};            ///< cells of region r: [regionStart[r], regionStart[r + 1])
    std::array<int, 5> regionCount{};            ///< pixels of each region in the whole picture
    std::array<double, 5> centreX{}, centreY{};  ///< centroid of each region, patient px
    std::vector<signed char> regionOfCell;       ///< every cell's region, −1 where nothing is counted

    int begin(int region) const { return regionStart[std::size_t(region)]; }
    int end(int region) const { return regionStart[std::size_t(region) + 1]; }
    int size() const { return int(cells.size()); }
};

/// Classifies the untouched region picture as the evaluation counts it (outside pixels skipped,
/// exact colours for tumours and organs, the rest other tissue).
PlanPixels SelectPlanPixels(const Picture& regions, int otherTissueStride);

}  // namespace beamlab::planning
