#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace beamlab {

// Numbers in files and on screen always use "." as decimal separator, whatever the locale.

/// Shortest decimal form with at most 15 significant digits, "." as separator ("2.08", "-0.4", "0").
std::string formatGeneral(double value);
/// printf-style fixed notation in a field: formatFixed(5, 10, 1) == "       5.0".
std::string formatFixed(double value, int width, int decimals);
/// Full round-trip form used by the data files (as "%.17g" in the C locale).
std::string formatExact(double value);
/// The whole text as a decimal number ("12", "-0.5", "+1e3", "inf"); nothing on any other text.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace beamlab
