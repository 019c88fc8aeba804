#pragma once
// Readers for what the program writes: CSV grids and JPEG headers.
#include <jpeglib.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace beamlab::test {

/// A number as the program writes it, read without the process locale (a Hungarian one reads
/// "1.5" as 1).
inline double parseNumber(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) throw std::invalid_argument("not a number: " + text);
    return value;
}

/// The rows of a comma-separated grid file, as numbers.
inline std::vector<std::vector<double>> readCsvGrid(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');) row.push_back(parseNumber(cell));
        rows.push_back(row);
    }
    return rows;
}

/// The whole content of a file.
inline std::vector<unsigned char> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A file's bytes as a string ("" when it cannot be read), for comparing written files whole.
inline std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// What a JPEG's header says about its encoding.
struct JpegHeader {
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    unsigned short luminance[8] = {};  ///< first row of the luminance quantisation table
};

inline JpegHeader readJpegHeader(const std::vector<unsigned char>& bytes) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    JpegHeader h;
    h.width = int(cinfo.image_width);
    h.height = int(cinfo.image_height);
    h.components = cinfo.num_components;
    h.progressive = cinfo.progressive_mode;
    h.space = cinfo.jpeg_color_space;
    for (int k = 0; k < 8; ++k) h.luminance[k] = cinfo.quant_tbl_ptrs[0]->quantval[k];
    jpeg_destroy_decompress(&cinfo);
    return h;
}

}  // namespace beamlab::test
