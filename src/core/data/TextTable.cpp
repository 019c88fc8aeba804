/*
 * Picks one of the embedded INI tables by language and looks texts up under "General" by key "S"
 * plus four digits. choose builds a new IniFile and swaps the shared pointer, so copies still
 * holding the old table keep it. FillIn then substitutes numbered placeholders.
 */
#include "core/data/TextTable.h"

#include <cstdint>
#include <cstdio>

#include "core/util/EmbeddedAssets.h"

namespace beamlab {

std::string_view builtInTextTable(Language language) {
    const auto bytes = assets::file(language == Language::Hungarian ? "text_hu.ini" : "text_en.ini");
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void TextTable::choose(int languageIndex) {
    auto table = std::make_shared<IniFile>();
    m_languageIndex = languageIndex;
    // Any other index leaves an empty table that still counts as chosen, so lookups return "None"
    // rather than "no file".
    if (languageIndex == 0)
        table->load(builtInTextTable(Language::Hungarian));
    else if (languageIndex == 1)
        table->load(builtInTextTable(Language::English));
    m_table = std::move(table);
}

std::string TextTable::textOf(int n) const {
    if (!m_table) return "no file";
    char key[16];
    // The last four digits of n: 7 -> "S0007", and no overflow for any int.
    std::snprintf(key, sizeof key, "S%04d", int((std::int64_t(n) % 10000 + 10000) % 10000));
    return m_table->value("General", key).value_or("None");
}

const TextTable& EnglishTexts() {
    // The English table is loaded once, on the first call.
    static const TextTable english = [] {
        TextTable t;
        t.choose(int(Language::English));
        return t;
    }();
    return english;
}

std::string FillIn(const TextTable& texts, TextId id, std::initializer_list<std::string> args) {
    std::string out = texts.textOf(id);
    int k = 1;
    for (const std::string& a : args) {
        const std::string mark = "%" + std::to_string(k++);
        // The search resumes after the inserted argument, so text inside an argument is never
        // replaced. For "%1 and %1" with "x" the result is "x and x".
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + a.size()))
            out.replace(at, mark.size(), a);
    }
    return out;
}

}  // namespace beamlab
