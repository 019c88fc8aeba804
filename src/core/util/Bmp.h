#pragma once
#include <span>
#include <string>
#include <vector>

#include "core/util/Picture.h"
#include "core/util/Result.h"

namespace beamlab {

/// Decodes an uncompressed 24-bit BMP (bottom-up or top-down); anything else fails.
Result<Picture> decodeBmp(std::span<const unsigned char> bytes);
/// Encodes a picture as a bottom-up 24-bit BMP.
std::vector<unsigned char> encodeBmp(const Picture& picture);

}  // namespace beamlab
