/*
 * Converts between uncompressed 24-bit BMP bytes and Picture, whose rows run top to bottom with no
 * padding. decodeBmp checks the fixed header fields, then copies each row without its padding,
 * reversing the row order of a bottom-up file; encodeBmp writes a 54-byte header and then the rows
 * bottom-up, each padded to four bytes. The le and put helpers read and write the little-endian
 * fields.
 */
#include "core/util/Bmp.h"

#include <cstdint>
#include <cstring>

namespace beamlab {
namespace {
std::uint32_t le32(const unsigned char* p) {
    // The top byte is widened to 32 bits before its shift, because an unsigned char promotes to
    // int and a value of 0x80 or more shifted into bit 31 of an int overflows.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
void put32(std::vector<unsigned char>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}
void put16(std::vector<unsigned char>& v, std::uint16_t x) {
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}
}  // namespace

Result<Picture> decodeBmp(std::span<const unsigned char> b) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header whose fields are read
    // below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return Failure{"not a BMP picture"};
    const std::uint32_t offset = le32(&b[10]);
    const std::int32_t width = std::int32_t(le32(&b[18]));
    const std::int32_t rawHeight = std::int32_t(le32(&b[22]));
    if (le16(&b[28]) != 24 || le32(&b[30]) != 0) return Failure{"not an uncompressed 24-bit BMP picture"};
    if (width <= 0 || width > 20000 || rawHeight == 0 || rawHeight > 20000 || rawHeight < -20000)
        return Failure{"the BMP picture's size is out of range"};
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    // The offset is checked first, so that b.size() - offset cannot wrap around below zero.
    if (offset > b.size() || b.size() - offset < stride * height) return Failure{"the BMP picture is cut short"};
    Picture pic(width, height);
    for (int y = 0; y < height; ++y) {
        const int srcRow = bottomUp ? height - 1 - y : y;
        std::memcpy(pic.row(y), &b[offset + stride * srcRow], std::size_t(width) * 3);
    }
    return pic;
}

std::vector<unsigned char> encodeBmp(const Picture& pic) {
    const std::size_t stride = (std::size_t(pic.width()) * 3 + 3) & ~std::size_t(3);
    const std::uint32_t imageSize = std::uint32_t(stride * pic.height());
    std::vector<unsigned char> v;
    v.reserve(54 + imageSize);
    v.push_back('B');
    v.push_back('M');
    put32(v, 54 + imageSize);
    put32(v, 0);
    put32(v, 54);
    put32(v, 40);
    put32(v, std::uint32_t(pic.width()));
    put32(v, std::uint32_t(pic.height()));
    put16(v, 1);
    put16(v, 24);
    put32(v, 0);
    put32(v, imageSize);
    put32(v, 2835);
    put32(v, 2835);
    put32(v, 0);
    put32(v, 0);
    for (int y = pic.height() - 1; y >= 0; --y) {
        const std::uint8_t* r = pic.row(y);
        v.insert(v.end(), r, r + pic.stride());
        // Zero bytes up to the padded row length, since Picture rows have no padding.
        v.insert(v.end(), stride - pic.stride(), 0);
    }
    return v;
}

}  // namespace beamlab
