#pragma once
#include <string>
#include <string_view>

namespace beamlab {

/// `text` with what cannot be seen made visible: control bytes and bytes that are no UTF-8 as
/// \xNN, invisible or blank-looking characters (byte-order mark, zero-width and no-break
/// spaces, …) as <U+XXXX>. Messages that echo outside text use it, so they stay one line.
std::string VisibleText(std::string_view text);

}  // namespace beamlab
