#pragma once
#include <string>

namespace beamlab {

/// Shortest decimal form with at most 15 significant digits, "." as separator ("2.08", "-0.4", "0").
std::string formatGeneral(double value);
/// printf-style fixed notation in a field: formatFixed(5, 10, 1) == "       5.0".
std::string formatFixed(double value, int width, int decimals);
/// Full round-trip form used by the data files ("%.17g").
std::string formatExact(double value);

}  // namespace beamlab
