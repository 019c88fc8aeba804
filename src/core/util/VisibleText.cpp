/*
 * Escapes text for one-line messages: decodeUtf8 splits it into code points, and VisibleText
 * copies each visible one as it stands, writes control bytes and undecodable bytes as \xNN, and
 * writes the code points that invisible() lists as <U+XXXX>.
 */
#include "core/util/VisibleText.h"

#include <cstdio>

namespace beamlab {

namespace {

/// The length of the UTF-8 sequence at `s[i]` and its code point; 0 when it is no valid sequence.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // The lead byte gives the length (0xxxxxxx, 110xxxxx, 1110xxxx or 11110xxx); a continuation
    // byte or any other lead starts no sequence.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, such as C0 80 for code point 0, values above the Unicode range, and
    // surrogates.
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool invisible(char32_t cp) {
    return (cp >= 0x80 && cp <= 0xA0) || cp == 0xAD || cp == 0x034F || cp == 0x061C || cp == 0x180E ||
           (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) ||
           cp == 0x3000 || cp == 0xFEFF || (cp >= 0xFFF0 && cp <= 0xFFFB);
}

}  // namespace

std::string VisibleText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t n = decodeUtf8(text, i, cp);
        // Only the first byte is escaped and consumed, so a bad lead byte does not swallow valid
        // text after it; a tab comes out as \x09.
        if (n == 0 || cp < 0x20 || cp == 0x7F) {
            const auto u = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
            ++i;
            continue;
        }
        if (invisible(cp)) {
            char code[16];
            std::snprintf(code, sizeof code, "<U+%04X>", unsigned(cp));
            out += code;
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

}  // namespace beamlab
