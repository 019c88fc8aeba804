#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/util/Picture.h"

namespace beamlab {

/// Encodes a picture as a baseline (sequential) colour JPEG of the given quality (0..100).
std::vector<unsigned char> EncodeJpeg(const Picture& picture, int quality = 90);

/// Encodes and writes through a temporary file renamed into place; empty string on success.
std::string WriteJpeg(const std::filesystem::path& path, const Picture& picture, int quality = 90);

}  // namespace beamlab
