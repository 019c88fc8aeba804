#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/physics/DoseGrid.h"
#include "core/util/Picture.h"

namespace beamlab {

/// A platform colour value: red in the lowest byte, then green, then blue (0x00BBGGRR).
using ColourRef = std::uint32_t;
inline constexpr ColourRef RGB(int r, int g, int b) {
    return ColourRef(r) | (ColourRef(g) << 8) | (ColourRef(b) << 16);
}

/// The 256-entry dose colour scale (dark navy through magenta and orange to pale yellow).
class ColourTable {
public:
    /// Reads 256 lines "red,green,blue"; returns false (table unchanged) if the text is malformed.
    bool load(std::string_view text);
    std::uint8_t red(int i) const { return m_red[i]; }
    std::uint8_t green(int i) const { return m_green[i]; }
    std::uint8_t blue(int i) const { return m_blue[i]; }

    /// Index trunc((value − min) × 255 / (max − min)), 0 for an empty range, clamped to 0..255.
    static int indexOf(double value, double min, double max);
    /// Colour of a dose between min and max.
    ColourRef DoseToColour(double value, double min, double max) const;

private:
    std::array<std::uint8_t, 256> m_red{}, m_green{}, m_blue{};
};

/// The built-in table text.
std::string_view builtInColourTable();

/// Splits a colour into red, green, blue (red first).
void ColourToBytes(ColourRef colour, std::uint8_t bytes[3]);

struct PixelRect {
    int left, top, right, bottom;  ///< right and bottom exclusive
};

/// dest byte = weight × source byte + (1 − weight) × dest byte, rounded halves to even, over the
/// overlap of the two rectangles' sizes, anchored at both top-left corners.
void BlendBitmapRect(Picture& dest, PixelRect destRect, const Picture& src, double weight, PixelRect srcRect);

/// Legend picture size.
inline constexpr int kLegendWidth = 105;
inline constexpr int kLegendHeight = 287;
/// The legend's colour bar: white picture, 252 rows of the scale from y = 270 up to y = 19, x = 10..29.
void DrawLegendBar(Picture& legend, const ColourTable& table);
/// The six legend values: trunc(k × 0.2 × (max − min) + min), k = 0..5 (bottom to top).
std::array<int, 6> LegendLabelValues(int scaleMin, int scaleMax);

/// The dose map's background: white with a black filled ellipse in the box (10, 8)–(455, 450).
void ClearDoseMap(Picture& doseMap);

/// Result of painting a grid into the dose map.
struct PaintResult {
    bool anyPositive = false;
    double min = 0, max = 0;  ///< smallest and largest positive cell
};
/// Paints every cell above min + 2 % of the positive range with its colour; other pixels keep
/// what the map holds. Updates scaleMin/scaleMax (rounded, halves to even) when a cell was positive.
PaintResult PaintGrid(const DoseGrid& grid, const ColourTable& table, Picture& doseMap, int& scaleMin, int& scaleMax);

}  // namespace beamlab
