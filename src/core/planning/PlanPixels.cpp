/*
 * Builds the plan's pixel set from the region picture: a map of every grid cell's region comes
 * first, then the cells are gathered region by region with each region's start, full count and
 * centroid. A cell is x × height + y, so increasing cell index is scan order with x outer.
 */
#include "core/planning/PlanPixels.h"

#include <algorithm>

#include "core/physics/TissueClasses.h"

namespace beamlab::planning {
namespace {

// Region of every counted pixel in scan order, −1 for pixels the evaluation skips.
std::vector<signed char> RegionMap(const Picture& regions) {
    std::vector<signed char> map(std::size_t(DoseGrid::kWidth) * DoseGrid::kHeight, -1);
    for (int x = 0; x < DoseGrid::kWidth; ++x)
        for (int y = 0; y < DoseGrid::kHeight; ++y) {
            const Picture::Rgb c = regions.pixel(x, y);
            if (!IsOutside(c.r, c.g, c.b))
                map[std::size_t(x) * DoseGrid::kHeight + y] = static_cast<signed char>(RegionOf(c.r, c.g, c.b));
        }
    return map;
}

}  // namespace

PlanPixels SelectPlanPixels(const Picture& regions, int otherTissueStride) {
    PlanPixels p;
    p.regionOfCell = RegionMap(regions);
    const std::vector<signed char>& map = p.regionOfCell;
    // A stride of zero or below keeps every other-tissue pixel.
    const int stride = std::max(1, otherTissueStride);
    std::array<double, 5> sumX{}, sumY{};
    for (int r = 0; r < kRegionCount; ++r) {
        p.regionStart[std::size_t(r)] = int(p.cells.size());
        int seen = 0;
        for (int cell = 0; cell < int(map.size()); ++cell) {
            if (map[std::size_t(cell)] != r) continue;
            sumX[std::size_t(r)] += cell / DoseGrid::kHeight;
            sumY[std::size_t(r)] += cell % DoseGrid::kHeight;
            // Only other tissue is thinned, by its running count: with stride 16 the 1st, 17th,
            // 33rd… are kept, while sumX, sumY and seen still take every pixel, so regionCount and
            // the centroid describe the whole region.
            if (r != kOtherTissue || seen % stride == 0) p.cells.push_back(cell);
            ++seen;
        }
        p.regionCount[std::size_t(r)] = seen;
        if (seen) {
            p.centreX[std::size_t(r)] = sumX[std::size_t(r)] / seen;
            p.centreY[std::size_t(r)] = sumY[std::size_t(r)] / seen;
        }
    }
    // The closing entry makes end(4) the size of cells.
    p.regionStart[5] = int(p.cells.size());
    return p;
}

}  // namespace beamlab::planning
