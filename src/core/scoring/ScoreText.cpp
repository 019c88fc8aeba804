/*
 * Text helpers shared by the CSV and HTML output: numbers via to_chars independent of the locale,
 * CSV quoting, HTML escaping and URL encoding of paths.
 */
#include "core/scoring/ScoreText.h"

#include <charconv>

namespace beamlab::scoring {

std::string ExactNumber(double value) {
    if (value == 0) return "0";  // no "-0"
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string FixedNumber(double value, int decimals) {
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s(buf, result.ptr);
    // A result made only of minus, zeros and the point is a negative value that rounded to zero,
    // e.g. -0.004 with 2 decimals gives -0.00, so its minus is dropped.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string CsvField(std::string_view text) {
    // Text without a comma, quote or line break goes out unchanged; otherwise it is wrapped in
    // quotes with each quote doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string s = "\"";
    for (char c : text) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + '"';
}

std::string HtmlEscape(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                s += "&amp;";
                break;
            case '<':
                s += "&lt;";
                break;
            case '>':
                s += "&gt;";
                break;
            case '"':
                s += "&quot;";
                break;
            case '\'':
                s += "&#39;";
                break;
            default:
                s += c;
        }
    }
    return s;
}

std::string UrlOfPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            s += c;
        } else {
            // Each other byte becomes % and two uppercase hex digits, e.g. a space (0x20) becomes
            // %20; the bytes of multi-byte characters are encoded one by one.
            s += '%';
            s += kHex[u >> 4];
            s += kHex[u & 15];
        }
    }
    return s;
}

}  // namespace beamlab::scoring
