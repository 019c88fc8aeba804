#pragma once
#include <span>
#include <string_view>

namespace beamlab::assets {
/// The bytes of a built-in data file by its file name ("patient.bmp"); empty if unknown.
std::span<const unsigned char> file(std::string_view name);
}  // namespace beamlab::assets
