#include "core/data/TextTable.h"

#include <cstring>

#include "core/util/EmbeddedAssets.h"

namespace beamlab {

std::string_view builtInTextTable(Language language) {
    const auto bytes = assets::file(language == Language::Hungarian ? "text_hu.ini" : "text_en.ini");
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void TextTable::choose(int languageIndex) {
    auto table = std::make_shared<IniFile>();
    m_languageIndex = languageIndex;
    if (languageIndex == 0) table->load(builtInTextTable(Language::Hungarian));
    else if (languageIndex == 1) table->load(builtInTextTable(Language::English));
    m_table = std::move(table);
}

std::string TextTable::textOf(int n) const {
    if (!m_table) return "no file";
    char key[16];
    // n + 10000 without its first digit: 7 -> "S0007".
    std::snprintf(key, sizeof key, "S%04d", (n + 10000) % 10000);
    return m_table->value("General", key).value_or("None");
}

const char* TextTable::textOfZ(int n) {
    const std::string t = textOf(n);
    const std::size_t len = std::min(t.size(), kBufferSize);
    std::memcpy(m_lookupBuffer.data(), t.data(), len);
    m_lookupBuffer[len] = '\0';
    return m_lookupBuffer.data();
}

}  // namespace beamlab
