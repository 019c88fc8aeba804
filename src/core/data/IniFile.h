#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace beamlab {

/// An in-memory INI text: sections of name=value entries, names matched without regard to case.
/// Loading trims every line, skips empty lines and ";" comments, and trims names and values.
class IniFile {
public:
    void clear() { m_sections.clear(); }
    /// Replaces the content with the entries of `text` (LF or CR LF lines).
    void load(std::string_view text);
    /// The value of `key` in `section`, or nullopt when the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    static std::string fold(std::string_view s);
    std::map<std::string, std::map<std::string, std::string>> m_sections;
};

/// Leading and trailing blanks (and control characters up to space) removed.
std::string_view trimBlanks(std::string_view s);

}  // namespace beamlab
