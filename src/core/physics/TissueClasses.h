#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace beamlab {

/// Patient picture size, pixels; one pixel is 0.08 cm square.
inline constexpr int kPatientWidth = 462;
inline constexpr int kPatientHeight = 461;

/// The five evaluation regions, always in this order.
enum Region : int { kTumour1 = 0, kTumour2 = 1, kOrganAtRisk1 = 2, kOrganAtRisk2 = 3, kOtherTissue = 4 };
inline constexpr int kRegionCount = 5;

struct RegionColour {
    std::uint8_t r, g, b;
};
/// Exact painted colours of the first four regions.
inline constexpr std::array<RegionColour, 4> kRegionColours = {
    {{255, 127, 39}, {255, 127, 50}, {34, 177, 76}, {34, 177, 100}}};

/// English region names, as the evaluation's output files use them.
inline constexpr std::array<std::string_view, 5> kRegionNamesEnglish = {"Tumor#1", "Tumor#2", "OrganAtRisk#1",
                                                                        "OrganAtRisk#2", "Other tissue"};

/// Outside the body for the contour, the evaluation and the filter:
/// exact white, or R ≤ 20 and G ≤ 120 and B ≤ 20.
inline bool IsOutside(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (r == 255 && g == 255 && b == 255) || (r <= 20 && g <= 120 && b <= 20);
}

/// Outside the body for the dose field: strict dark bounds, or near-white above 220.
inline bool IsOutsideForDose(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (r < 20 && g < 120 && b < 20) || (r > 220 && g > 220 && b > 220);
}

/// Region of a pixel that is not outside: exact colour match, else other tissue.
inline Region RegionOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int k = 0; k < 4; ++k)
        if (kRegionColours[k].r == r && kRegionColours[k].g == g && kRegionColours[k].b == b) return Region(k);
    return kOtherTissue;
}

}  // namespace beamlab
