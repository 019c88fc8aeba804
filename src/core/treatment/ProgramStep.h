#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace beamlab {

/// One step of an irradiation program: the raw positions of the beam controls and the minutes.
/// The field order is the order of the numbers on a program-file line.
struct TProgramStep {
    std::int32_t BeamType = 0;        ///< 0 = 6 MV, 1 = 15 MV, 2 = proton
    std::int32_t CrossXPos = 225;     ///< horizontal crosshair bar, 0..450 (225 = centre)
    std::int32_t CrossYPos = 225;     ///< vertical crosshair bar, 0..450 (0 = top)
    std::int32_t AnglePos = 0;        ///< angle bar, −180..180
    std::int32_t Slit = 5;            ///< mm, 5..30
    std::int32_t ProtonEnergy = 150;  ///< MeV, 50..240
    std::int32_t Spread = 2;          ///< 0.5 % steps, 0..4
    std::int32_t Minutes = 0;         ///< 0..100

    std::array<std::int32_t, 8> fields() const {
        return {BeamType, CrossXPos, CrossYPos, AnglePos, Slit, ProtonEnergy, Spread, Minutes};
    }
    static TProgramStep fromFields(const std::array<std::int32_t, 8>& f) {
        return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
    }
    bool operator==(const TProgramStep&) const = default;
};

/// The range of each field, in field order: the ranges of the controls the values come from.
struct FieldRange {
    std::string_view name;
    std::int32_t min, max;
};
inline constexpr std::array<FieldRange, 8> kStepFieldRanges = {{{"beam type", 0, 2},
                                                                {"crosshair x", 0, 450},
                                                                {"crosshair y", 0, 450},
                                                                {"angle", -180, 180},
                                                                {"slit", 5, 30},
                                                                {"proton energy", 50, 240},
                                                                {"energy spread", 0, 4},
                                                                {"minutes", 0, 100}}};

}  // namespace beamlab
