#pragma once
#include <cstdint>
#include <vector>

namespace beamlab {

/// A 24-bit picture: rows top to bottom, bytes blue, green, red per pixel, no row padding.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height) : m_width(width), m_height(height), m_bytes(std::size_t(width) * height * 3, 0) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    int stride() const { return m_width * 3; }

    std::uint8_t* row(int y) { return m_bytes.data() + std::size_t(y) * stride(); }
    const std::uint8_t* row(int y) const { return m_bytes.data() + std::size_t(y) * stride(); }
    std::uint8_t* data() { return m_bytes.data(); }
    const std::uint8_t* data() const { return m_bytes.data(); }

    struct Rgb {
        std::uint8_t r, g, b;
        bool operator==(const Rgb&) const = default;
    };
    Rgb pixel(int x, int y) const {
        const std::uint8_t* p = row(y) + x * 3;
        return {p[2], p[1], p[0]};
    }
    void setPixel(int x, int y, Rgb c) {
        std::uint8_t* p = row(y) + x * 3;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    void fill(Rgb c);
    /// Copies the whole of `src` with its top-left corner at (x, y), clipped to this picture.
    void draw(const Picture& src, int x, int y);

    bool operator==(const Picture&) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace beamlab
