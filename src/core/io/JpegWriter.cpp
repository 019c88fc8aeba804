/*
 * Encodes a Picture as a baseline JPEG in memory with libjpeg, then saves the bytes through
 * WriteFileAtomically, so the target is replaced only by a complete encoding.
 */
#include "core/io/JpegWriter.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>

#include "core/io/AtomicFile.h"

namespace beamlab {

std::vector<unsigned char> EncodeJpeg(const Picture& pic, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size as compression finishes; the caller owns
    // it, so destroying the compressor leaves it to the free below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(pic.width());
    cinfo.image_height = JDIMENSION(pic.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to baseline-compatible values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // jpeg_set_defaults already chooses a sequential (baseline) Huffman scan; keep it that way.
    cinfo.optimize_coding = FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> rgb(std::size_t(pic.width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = pic.row(int(cinfo.next_scanline));
        for (int x = 0; x < pic.width(); ++x) {
            // Each pixel's three stored bytes are reversed: the third becomes the JPEG's red and
            // the first its blue.
            rgb[3 * x] = src[3 * x + 2];
            rgb[3 * x + 1] = src[3 * x + 1];
            rgb[3 * x + 2] = src[3 * x];
        }
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

Result<void> WriteJpeg(const std::filesystem::path& path, const Picture& picture, int quality, const TextTable& texts) {
    const std::vector<unsigned char> bytes = EncodeJpeg(picture, quality);
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               texts);
}

}  // namespace beamlab
