#pragma once
#include <array>
#include <optional>
#include <string>

#include "core/data/TextId.h"
#include "core/physics/DoseGrid.h"
#include "core/util/Picture.h"
#include "core/util/Result.h"

namespace beamlab {

/// How a region's dose is compared with the filter's value; None marks nothing.
enum class FilterOp { None, Equal, Greater, Less };

/// A dose condition of the filter; Value in Gy.
struct FilterCondition {
    FilterOp Op = FilterOp::None;
    double Value = 0.0;
};

/// The filter grid's editable cells of one region row: the operator and the dose (Gy).
struct FilterRowCells {
    std::string op;
    std::string dose;
};

/// The first fault found by a validation: its row, its column (1 operator, 2 dose) and the
/// message (empty operator, operator not allowed, invalid number).
struct FilterError {
    int row = 0;
    int column = 0;
    TextId text = TextId::InvalidNumber;
};

/// Reads the rows in order into the conditions, stopping at the first fault. The operator cell is
/// cut to its first character; rows before a fault keep their new conditions, rows after it their
/// old ones, and a faulty dose leaves its row with the new operator and the old value.
std::optional<FilterError> ValidateFilter(std::array<FilterRowCells, 5>& cells,
                                          std::array<FilterCondition, 5>& conditions);

/// A non-negative decimal number with "." and an optional exponent ("1e1" = 10); fails otherwise.
Result<double> ParseFilterDose(const std::string& text);

/// Whitens in `patient` every counted pixel whose dose meets its region's condition; returns how many.
int MarkFilteredPixels(const DoseGrid& patientDose, const Picture& regions,
                       const std::array<FilterCondition, 5>& conditions, Picture& patient);

}  // namespace beamlab
