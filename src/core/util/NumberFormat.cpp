#include "core/util/NumberFormat.h"

#include <charconv>

namespace beamlab {
namespace {

// std::to_chars never looks at the locale: the window runs under the user's locale, whose
// decimal separator may be a comma, and every file must read the same everywhere.
std::string toChars(double value, std::chars_format format, int precision) {
    char buf[400];  // %.1f of the largest double has 311 characters
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

std::string formatGeneral(double value) {
    std::string s = toChars(value, std::chars_format::general, 15);
    if (s == "-0") return "0";
    return s;
}

std::string formatFixed(double value, int width, int decimals) {
    std::string s = toChars(value, std::chars_format::fixed, decimals);
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

std::string formatExact(double value) {
    return toChars(value, std::chars_format::general, 17);
}

std::optional<double> parseDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;  // "+-1"
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace beamlab
