#include "core/util/NumberFormat.h"

#include <cstdio>
#include <cstring>

namespace beamlab {

// snprintf with the "C" locale semantics: the project never calls setlocale for LC_NUMERIC,
// so "." is always the decimal separator.
std::string formatGeneral(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    if (std::strcmp(buf, "-0") == 0) return "0";
    return buf;
}

std::string formatFixed(double value, int width, int decimals) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
    return buf;
}

std::string formatExact(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return buf;
}

}  // namespace beamlab
