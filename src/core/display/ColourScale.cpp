/*
 * Maps dose values onto a 256-entry colour table and paints dose grids, the legend bar and blended
 * overlays into pictures. The table is parsed from text and replaced only when every line is
 * valid. PaintGrid scales each grid to its own positive minimum and maximum and reports that scale
 * back to the caller.
 */
#include "core/display/ColourScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/util/EmbeddedAssets.h"
#include "core/util/Rounding.h"

namespace beamlab {

std::string_view builtInColourTable() {
    const auto bytes = assets::file("colour_table.txt");
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Each of the first 256 lines must hold exactly three comma-separated integers from 0 to 255, with
// an optional trailing CR. Lines beyond 256 are ignored.
bool ColourTable::load(std::string_view text) {
    std::array<std::uint8_t, 256> r{}, g{}, b{};
    std::size_t pos = 0;
    for (int i = 0; i < 256; ++i) {
        // Text with fewer lines fails here or at the empty line parsed past the end.
        if (pos > text.size()) return false;
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = nl + 1;
        int v[3];
        const char* p = line.data();
        const char* end = line.data() + line.size();
        for (int k = 0; k < 3; ++k) {
            auto [next, ec] = std::from_chars(p, end, v[k]);
            if (ec != std::errc() || v[k] < 0 || v[k] > 255) return false;
            p = next;
            if (k < 2) {
                if (p == end || *p != ',') return false;
                ++p;
            }
        }
        if (p != end) return false;
        r[i] = std::uint8_t(v[0]);
        g[i] = std::uint8_t(v[1]);
        b[i] = std::uint8_t(v[2]);
    }
    // The members change only after all 256 lines are valid, so a failed load keeps the previous
    // table.
    m_red = r;
    m_green = g;
    m_blue = b;
    return true;
}

int ColourTable::indexOf(double value, double min, double max) {
    const double d = max - min;
    if (!(d > 0)) return 0;
    // With min 0 and max 126, the value 63 gives 127.5, truncated to index 127. A range of zero or
    // NaN gives 0.
    const double idx = (value - min) * 255 / d;
    if (!(idx > 0)) return 0;
    if (idx >= 255) return 255;
    return int(idx);
}

ColourRef ColourTable::DoseToColour(double value, double min, double max) const {
    const int i = indexOf(value, min, max);
    return RGB(m_red[i], m_green[i], m_blue[i]);
}

void ColourToBytes(ColourRef colour, std::uint8_t bytes[3]) {
    // The low byte goes first, matching how RGB packs red.
    bytes[0] = colour & 255;
    bytes[1] = (colour / 256) & 255;
    bytes[2] = (colour / 65536) & 255;
}

void BlendBitmapRect(Picture& dest, PixelRect dr, const Picture& src, double weight, PixelRect sr) {
    // Only the overlap of the two rectangle sizes is blended.
    const int w = std::min(dr.right - dr.left, sr.right - sr.left);
    const int h = std::min(dr.bottom - dr.top, sr.bottom - sr.top);
    if (w <= 0 || h <= 0) return;
    // One table of all source/destination byte pairs keeps the exact per-byte rounding
    // while the 640 000 bytes of an overlay need only a look-up each.
    std::vector<std::uint8_t> lut(256 * 256);
    for (int sb = 0; sb < 256; ++sb)
        for (int db = 0; db < 256; ++db)
            lut[sb * 256 + db] = std::uint8_t(roundHalfEven(weight * sb + (1 - weight) * db));
    for (int r = 0; r < h; ++r) {
        std::uint8_t* dp = dest.row(dr.top + r) + dr.left * 3;
        const std::uint8_t* sp = src.row(sr.top + r) + sr.left * 3;
        for (int c = 0; c < w * 3; ++c) dp[c] = lut[sp[c] * 256 + dp[c]];
    }
}

void DrawLegendBar(Picture& legend, const ColourTable& table) {
    legend.fill({255, 255, 255});
    // 252 rows for the values 0 to 125.5 on a 0–126 scale, drawn from y 270 up to y 19 in columns
    // 10 to 29.
    for (int i = 0; i <= 251; ++i) {
        std::uint8_t rgb[3];
        ColourToBytes(table.DoseToColour(i / 2.0, 0, 126), rgb);
        const int y = 270 - i;
        if (y < 0 || y >= legend.height()) continue;
        for (int x = 10; x < 30 && x < legend.width(); ++x) legend.setPixel(x, y, {rgb[0], rgb[1], rgb[2]});
    }
}

std::array<int, 6> LegendLabelValues(int scaleMin, int scaleMax) {
    std::array<int, 6> v{};
    // Six labels step by a fifth of the range from scaleMin, each truncated to an int.
    for (int k = 0; k < 6; ++k) v[k] = truncToInt(k * 0.2 * (scaleMax - scaleMin) + scaleMin);
    return v;
}

void ClearDoseMap(Picture& map) {
    map.fill({255, 255, 255});
    // The ellipse drawn with a one-pixel border and flood-filled black is a filled ellipse:
    // every pixel whose centre lies inside the box's inscribed ellipse.
    const double cx = (10 + 455) / 2.0, cy = (8 + 450) / 2.0;
    // The box spans 10–455 by 8–450, so the centre is (232.5, 229) and the semi-axes are 222.5 and
    // 221. On row 228 the pixels from 10 to 454 are black.
    const double a = (455 - 10) / 2.0, b = (450 - 8) / 2.0;
    for (int y = 8; y < 450 && y < map.height(); ++y) {
        const double ny = (y + 0.5 - cy) / b;
        const double span = 1.0 - ny * ny;
        if (span < 0) continue;
        const double half = a * std::sqrt(span);
        const int x0 = std::max(0, int(std::ceil(cx - 0.5 - half)));
        const int x1 = std::min(map.width() - 1, int(std::floor(cx - 0.5 + half)));
        for (int x = x0; x <= x1; ++x) map.setPixel(x, y, {0, 0, 0});
    }
}

PaintResult PaintGrid(const DoseGrid& grid, const ColourTable& table, Picture& map, int& scaleMin, int& scaleMax) {
    // min starts huge so that the first positive cell replaces it; zero and negative cells never
    // affect the scale.
    double max = 0, min = 1e125;
    for (double v : grid.cells()) {
        if (v > 0) {
            if (v > max) max = v;
            if (v < min) min = v;
        }
    }
    // Cells at or below 2% of the range above min keep the background: with min 10 and max 110
    // only values above 12 are painted. When max equals min, no cell is painted.
    const double threshold = min + (max - min) * 0.02;
    const int w = std::min(map.width(), DoseGrid::kWidth), h = std::min(map.height(), DoseGrid::kHeight);
    for (int i = 0; i < w; ++i) {
        // The grid is read column by column, x first.
        const double* col = grid.column(i);
        for (int j = 0; j < h; ++j) {
            const double v = col[j];
            if (v > threshold) {
                std::uint8_t rgb[3];
                ColourToBytes(table.DoseToColour(v, min, max), rgb);
                map.setPixel(i, j, {rgb[0], rgb[1], rgb[2]});
            }
        }
    }
    PaintResult res;
    // Without a positive cell, min stays above max, so the default result is returned and the
    // scale references are left unchanged.
    if (min <= max) {
        res = {true, min, max};
        scaleMin = roundHalfEven(min);
        scaleMax = roundHalfEven(max);
    }
    return res;
}

}  // namespace beamlab
