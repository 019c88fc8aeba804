#pragma once
#include <algorithm>
#include <vector>

#include "core/physics/TissueClasses.h"

namespace beamlab {

/// One value per patient pixel, indexed [column x][row y] (x outer), 462 × 461 cells.
class DoseGrid {
public:
    static constexpr int kWidth = kPatientWidth;
    static constexpr int kHeight = kPatientHeight;

    DoseGrid() : m_cells(std::size_t(kWidth) * kHeight, 0.0) {}
    double& at(int x, int y) { return m_cells[std::size_t(x) * kHeight + y]; }
    double at(int x, int y) const { return m_cells[std::size_t(x) * kHeight + y]; }
    /// Cells of column x, rows 0..460 contiguous.
    double* column(int x) { return m_cells.data() + std::size_t(x) * kHeight; }
    const double* column(int x) const { return m_cells.data() + std::size_t(x) * kHeight; }
    void clear() { std::fill(m_cells.begin(), m_cells.end(), 0.0); }
    const std::vector<double>& cells() const { return m_cells; }
    std::vector<double>& cells() { return m_cells; }
    bool operator==(const DoseGrid&) const = default;

private:
    std::vector<double> m_cells;
};

/// Sets every cell to 0.
inline void ClearDoseArray(DoseGrid& grid) {
    grid.clear();
}

}  // namespace beamlab
