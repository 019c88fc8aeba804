#pragma once
// What the fuzz targets share: a failed property stops the run with the reason, which libFuzzer
// then reports together with the input that broke it.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace beamlab::fuzz {

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

/// A message the user reads must be one line.
inline bool oneLine(std::string_view message) {
    return !message.empty() && message.find('\n') == std::string_view::npos &&
           message.find('\r') == std::string_view::npos;
}

}  // namespace beamlab::fuzz
