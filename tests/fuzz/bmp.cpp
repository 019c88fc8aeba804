// The BMP reader: any bytes are refused or decoded, and a decoded picture encodes and decodes
// to the same pixels.
#include "core/util/Bmp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace beamlab;
    const Result<Picture> picture = decodeBmp({data, size});
    if (!picture) return 0;
    const std::vector<unsigned char> bytes = encodeBmp(*picture);
    const Result<Picture> again = decodeBmp(bytes);
    fuzz::require(again.ok(), "an encoded picture decodes");
    fuzz::require(again->width() == picture->width() && again->height() == picture->height(), "the size survives");
    for (int y = 0; y < picture->height(); ++y)
        fuzz::require(std::memcmp(again->row(y), picture->row(y), std::size_t(picture->width()) * 3) == 0,
                      "the pixels survive");
    return 0;
}
