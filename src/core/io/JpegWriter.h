#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/data/TextTable.h"
#include "core/util/Picture.h"
#include "core/util/Result.h"

namespace beamlab {

/// Encodes a picture as a baseline (sequential) colour JPEG of the given quality (0..100).
std::vector<unsigned char> EncodeJpeg(const Picture& picture, int quality = 90);

/// Encodes and writes through a temporary file renamed into place (WriteFileAtomically).
Result<void> WriteJpeg(const std::filesystem::path& path, const Picture& picture, int quality = 90,
                       const TextTable& texts = EnglishTexts());

}  // namespace beamlab
