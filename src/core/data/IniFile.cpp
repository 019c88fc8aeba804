/*
 * Parses INI text into sections of name=value pairs, both kept under ASCII-lower-cased names.
 * value() folds its arguments the same way, so lookups ignore case.
 */
#include "core/data/IniFile.h"

namespace beamlab {

std::string_view trimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

std::string IniFile::fold(std::string_view s) {
    std::string out(s);
    // Only ASCII letters are folded; every other byte is kept as it is.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

void IniFile::load(std::string_view text) {
    m_sections.clear();
    std::string current;
    std::size_t pos = 0;
    // `<=` reads a last line that has no newline. For "a=1" the line ends at 3, pos becomes 4 and
    // the loop stops.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = trimBlanks(text.substr(pos, nl - pos));
        pos = nl + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = fold(trimBlanks(line.substr(1, line.size() - 2)));
            // A header creates its section even when no entries follow. Entries before any header
            // go into the section named "".
            m_sections[current];
            continue;
        }
        const std::size_t eq = line.find('=');
        // Lines with no '=' are skipped without error.
        if (eq == std::string_view::npos) continue;
        const std::string key = fold(trimBlanks(line.substr(0, eq)));
        auto& section = m_sections[current];
        // The first occurrence of a key wins, as with the platform's INI reader.
        section.try_emplace(key, std::string(trimBlanks(line.substr(eq + 1))));
    }
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const auto s = m_sections.find(fold(section));
    if (s == m_sections.end()) return std::nullopt;
    const auto k = s->second.find(fold(key));
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

}  // namespace beamlab
