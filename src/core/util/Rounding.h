#pragma once
#include <cmath>
#include <cstdint>

namespace beamlab {

/// Nearest integer, exact halves to the even neighbour (independent of the FPU rounding mode).
inline double roundHalfEvenD(double x) {
    const double f = std::floor(x);
    const double diff = x - f;
    if (diff > 0.5) return f + 1.0;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

inline int roundHalfEven(double x) {
    return static_cast<int>(roundHalfEvenD(x));
}

/// Toward zero.
inline int truncToInt(double x) {
    return static_cast<int>(x);
}

}  // namespace beamlab
