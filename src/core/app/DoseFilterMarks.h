#pragma once
#include <array>
#include <optional>

#include "core/display/DoseFilter.h"
#include "core/physics/DoseGrid.h"
#include "core/util/Picture.h"

namespace beamlab {

/// The patient picture in its two forms and the dose filter between them: `Regions` stays
/// untouched (fields and statistics read it), `shownPatient` is what the view shows, `Regions`
/// plus the filter's white marks.
class DoseFilterMarks {
public:
    explicit DoseFilterMarks(const Picture& patient);

    const Picture& shownPatient() const { return m_shownPatient; }
    const Picture& Regions() const { return m_regions; }
    const std::array<FilterCondition, 5>& FilterConditions() const { return m_conditions; }

    /// Reads the filter grid's cells into the conditions (cells are normalised in place).
    std::optional<FilterError> validate(std::array<FilterRowCells, 5>& cells) {
        return ValidateFilter(cells, m_conditions);
    }
    /// Whitens the pixels whose dose meets their region's condition; returns how many.
    int mark(const DoseGrid& dose) { return MarkFilteredPixels(dose, m_regions, m_conditions, m_shownPatient); }
    void clearMarks() { m_shownPatient = m_regions; }

private:
    Picture m_shownPatient;
    Picture m_regions;
    std::array<FilterCondition, 5> m_conditions;
};

}  // namespace beamlab
