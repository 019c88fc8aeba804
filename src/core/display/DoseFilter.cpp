/*
 * Turns the dose filter's five edited rows into conditions and applies them to the picture.
 * ValidateFilter checks each row's operator and dose text, reading the dose with ParseFilterDose,
 * and writes into the caller's conditions. MarkFilteredPixels then walks the dose grid, finds each
 * pixel's region from the region picture's colour, and whitens the patient picture where that
 * region's condition holds. Conditions are indexed by region number, so condition r governs region
 * r.
 */
#include "core/display/DoseFilter.h"

#include <cmath>
#include <cstdlib>

#include "core/data/IniFile.h"
#include "core/physics/TissueClasses.h"
#include "core/util/NumberFormat.h"

namespace beamlab {

Result<double> ParseFilterDose(const std::string& s) {
    const Failure notADose{"'" + s + "' is not a dose: a non-negative number with \".\" is expected"};
    std::size_t i = 0;
    // The whole text must be an optional sign, digits, an optional "." with digits, then an
    // optional exponent; anything left over fails the end check.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // Digits before and after "." count together, so ".5" and "5." pass but "." and "+" fail.
    if (digits == 0) return notADose;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        // An exponent needs a digit: "2e" and "2e+" fail, while "2.5e1" reads 25.
        if (expDigits == 0) return notADose;
    }
    if (i != s.size()) return notADose;
    const std::optional<double> v = parseDecimal(s);
    // A leading "-" passes the syntax check, so negatives are refused here, as are non-finite
    // values.
    if (!v || !std::isfinite(*v) || *v < 0) return notADose;
    return *v;
}

std::optional<FilterError> ValidateFilter(std::array<FilterRowCells, 5>& cells, std::array<FilterCondition, 5>& conds) {
    for (int r = 0; r < 5; ++r) {
        FilterRowCells& row = cells[r];
        if (row.op.empty()) return FilterError{r, 1, TextId::EmptyField};
        // The caller's cell is cut in place, so "<=" is stored back as "<".
        row.op = row.op.substr(0, 1);
        const char op = row.op[0];
        if (op != '<' && op != '=' && op != '>') return FilterError{r, 1, TextId::AllowedOperators};
        conds[r].Op = op == '=' ? FilterOp::Equal : op == '>' ? FilterOp::Greater : FilterOp::Less;
        const std::string dose(trimBlanks(row.dose));
        // A blank dose turns the row off even when its operator is valid; Value keeps its old
        // number.
        if (dose.empty()) {
            conds[r].Op = FilterOp::None;
            continue;
        }
        const Result<double> v = ParseFilterDose(dose);
        if (!v) return FilterError{r, 2, TextId::InvalidNumber};
        conds[r].Value = *v;
    }
    return std::nullopt;
}

int MarkFilteredPixels(const DoseGrid& dose, const Picture& regions, const std::array<FilterCondition, 5>& conds,
                       Picture& patient) {
    int marked = 0;
    for (int x = 0; x < DoseGrid::kWidth; ++x) {
        for (int y = 0; y < DoseGrid::kHeight; ++y) {
            const Picture::Rgb c = regions.pixel(x, y);
            // The region picture must cover kWidth × kHeight; outside pixels are skipped and the
            // rest take their region's condition.
            if (IsOutside(c.r, c.g, c.b)) continue;
            const FilterCondition& f = conds[RegionOf(c.r, c.g, c.b)];
            const double d = dose.at(x, y);
            // Equal compares exact doubles; None matches no branch, so its region is never marked.
            const bool meets = (f.Op == FilterOp::Equal && d == f.Value) ||
                               (f.Op == FilterOp::Greater && d > f.Value) || (f.Op == FilterOp::Less && d < f.Value);
            if (meets) {
                patient.setPixel(x, y, {255, 255, 255});
                ++marked;
            }
        }
    }
    return marked;
}

}  // namespace beamlab
