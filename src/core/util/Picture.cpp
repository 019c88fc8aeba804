/*
 * Fills and copies a Picture's blue-green-red pixel bytes row by row.
 */
#include "core/util/Picture.h"

#include <algorithm>
#include <cstring>

namespace beamlab {

void Picture::fill(Rgb c) {
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t* p = row(y);
        for (int x = 0; x < m_width; ++x, p += 3) {
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
}

void Picture::draw(const Picture& src, int x, int y) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(m_width, x + src.width()), y1 = std::min(m_height, y + src.height());
    // Nothing overlaps horizontally; a vertical miss just leaves the loop empty. With x = -2, a
    // source 5 wide and this picture 10 wide, columns 0..2 get source columns 2..4.
    if (x0 >= x1) return;
    for (int yy = y0; yy < y1; ++yy)
        std::memcpy(row(yy) + x0 * 3, src.row(yy - y) + (x0 - x) * 3, std::size_t(x1 - x0) * 3);
}

}  // namespace beamlab
