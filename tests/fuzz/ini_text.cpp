// The INI reader behind the text tables and the settings: names are found in any letter case,
// values come trimmed, and the first of repeated keys wins whatever follows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "core/data/IniFile.h"
#include "core/data/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace beamlab;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniFile ini;
    ini.load(text);
    for (const char* section : {"General", "GENERAL", "Jury", ""}) {
        for (const char* key : {"S0001", "s0001", "salt", "digest", "E050"}) {
            const std::optional<std::string> value = ini.value(section, key);
            if (value) fuzz::require(trimBlanks(*value).size() == value->size(), "values come trimmed");
        }
    }
    const std::optional<std::string> first = ini.value("General", "S0001");
    IniFile longer;
    longer.load(std::string(text) + "\n[General]\nS0001=appended\n");
    if (first) fuzz::require(longer.value("general", "s0001") == first, "the first of repeated keys wins");
    // A text table's fill-in never fails, whatever the arguments hold.
    const std::string filled = FillIn(EnglishTexts(), TextId::FileCannotOpen, {std::string(text)});
    fuzz::require(filled.size() >= text.size(), "the argument is filled in whole");
    return 0;
}
