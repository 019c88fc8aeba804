#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "core/data/TextTable.h"
#include "core/util/Result.h"

namespace beamlab {

/// Reads a whole ordinary file of at most `maxBytes`. A folder, device or pipe is refused without
/// blocking (a pipe planted under the name would hang a plain open), and a larger file is refused
/// before it is read, with the text `tooLargeText` (%1: the limit). Messages in the language of
/// `texts`: "FILE: what".
Result<std::string> ReadOrdinaryFile(const std::filesystem::path& path, std::size_t maxBytes,
                                     const TextTable& texts = EnglishTexts(),
                                     TextId tooLargeText = TextId::FileLargerThan);

}  // namespace beamlab
