// The jury settings: parsed settings are written and read back the same; a code that can be
// stored matches its own setting, and one that cannot carries a control or edge blank.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "core/app/JuryCode.h"
#include "core/data/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace beamlab;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<JuryCodeSetting> setting = ParseJuryCodeSettings(text);
    if (setting) {
        fuzz::require(IsValidJuryCodeSetting(*setting), "a parsed setting is usable");
        const Result<JuryCodeSetting> again = ParseJuryCodeSettings(FormatJuryCodeSettings(*setting));
        fuzz::require(again.ok() && *again == *setting, "a setting is written and read back the same");
        (void)MatchesJuryCode(*setting, text);
    }
    const std::array<std::uint8_t, 4> salt = {1, 2, 3, 4};
    if (CheckJuryCode(text)) {
        fuzz::require(trimBlanks(text).size() == text.size(), "a storable code has no blanks at its ends");
        for (const char c : text) fuzz::require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control");
        fuzz::require(MatchesJuryCode(MakeJuryCode(text, salt), text), "a code matches its own setting");
    } else {
        fuzz::require(fuzz::oneLine(CheckJuryCode(text).message()), "a refused code gives a one-line message");
    }
    return 0;
}
