#pragma once
#include <filesystem>
#include <string>

#include "core/util/Result.h"

namespace beamlab::cli {

/// `--name`'s value as an integer in min..max.
Result<int> ParseIntArgument(const std::string& name, const std::string& text, int min, int max);
/// `--name`'s value as a number in min..max.
Result<double> ParseNumberArgument(const std::string& name, const std::string& text, double min, double max);
/// The output folder `text`, made when missing.
Result<std::filesystem::path> PrepareOutputFolder(const std::string& text);

}  // namespace beamlab::cli
