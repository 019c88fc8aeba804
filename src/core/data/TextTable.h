#pragma once
#include <initializer_list>
#include <memory>
#include <string>

#include "core/data/IniFile.h"
#include "core/data/TextId.h"

namespace beamlab {

enum class Language { Hungarian = 0, English = 1 };

/// The chosen interface text table and the lookup of a text by number.
class TextTable {
public:
    /// Loads the built-in table of `index` (0 Hungarian, 1 English; any other index gives an empty table).
    void choose(int languageIndex);
    bool chosen() const { return m_table != nullptr; }
    int languageIndex() const { return m_languageIndex; }

    /// Text n: "no file" before a language is chosen, "None" for a missing number.
    std::string textOf(int n) const;
    /// The text `id` stands for; the program looks its texts up this way.
    std::string textOf(TextId id) const { return textOf(int(id)); }

private:
    // Shared and never changed once loaded, so copies of a simulation share one table.
    std::shared_ptr<const IniFile> m_table;
    int m_languageIndex = 0;
};

/// The built-in text of the table of a language (INI text).
std::string_view builtInTextTable(Language language);

/// The built-in English table, for messages of tools that have no chosen language.
const TextTable& EnglishTexts();
/// Text n of the table with %1, %2, … replaced by the arguments.
std::string FillIn(const TextTable& texts, TextId id, std::initializer_list<std::string> args);

}  // namespace beamlab
