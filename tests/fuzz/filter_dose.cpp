// The filter's numbers: a dose is accepted only as a finite, non-negative number, and a filter
// validation of any cells ends in a fault naming a real cell or in usable conditions.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "core/display/DoseFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace beamlab;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Result<double> dose = ParseFilterDose(text);
    if (dose) fuzz::require(std::isfinite(*dose) && *dose >= 0, "a dose is finite and not negative");

    // The ten cells of the grid, separated by NUL bytes.
    std::array<FilterRowCells, 5> cells;
    std::size_t at = 0;
    for (std::size_t k = 0; k < 10; ++k) {
        const std::size_t end = std::min(text.find('\0', at), text.size());
        std::string& cell = k % 2 == 0 ? cells[k / 2].op : cells[k / 2].dose;
        cell = at < text.size() ? text.substr(at, end - at) : std::string();
        at = end + 1;
    }
    std::array<FilterCondition, 5> conditions{};
    const std::optional<FilterError> fault = ValidateFilter(cells, conditions);
    if (fault) {
        fuzz::require(fault->row >= 0 && fault->row < 5 && (fault->column == 1 || fault->column == 2),
                      "a fault names a cell of the grid");
        return 0;
    }
    for (const FilterCondition& c : conditions)
        if (c.Op != FilterOp::None) fuzz::require(std::isfinite(c.Value) && c.Value >= 0, "usable conditions");
    return 0;
}
