#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/util/Result.h"

namespace beamlab {

/// SHA-256 of a byte string (FIPS 180-4).
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
/// Lower-case hexadecimal form of bytes.
std::string ToHex(std::span<const std::uint8_t> bytes);

/// The stored form of the jury code: a salt and the SHA-256 of the salt's bytes followed by the
/// code's bytes, both in lower-case hex. The code itself is never stored.
struct JuryCodeSetting {
    std::string saltHex;
    std::string digestHex;
    bool operator==(const JuryCodeSetting&) const = default;
};

/// Name of the settings file in the program's folder.
inline constexpr std::string_view kSettingsFileName = "beamlab.ini";

/// A setting is usable when the salt is non-empty hex and the digest is 64 hex digits.
bool IsValidJuryCodeSetting(const JuryCodeSetting& setting);

/// Parses the settings text ([Jury] salt=…, digest=…); fails when the entries are missing or malformed.
Result<JuryCodeSetting> ParseJuryCodeSettings(std::string_view text);

/// The settings text for a setting (INI, LF line ends).
std::string FormatJuryCodeSettings(const JuryCodeSetting& setting);

/// Reads the setting from a settings file; fails when the file is missing, unreadable, no ordinary
/// file or malformed. There is no built-in code: a known default would open the jury's menu to
/// anyone who deletes the file.
Result<JuryCodeSetting> LoadJuryCode(const std::filesystem::path& settingsFile);

/// True when `code` is exactly the jury code (letter case and blanks included).
bool MatchesJuryCode(const JuryCodeSetting& setting, std::string_view code);

/// The setting of `code` with the given salt.
JuryCodeSetting MakeJuryCode(std::string_view code, std::span<const std::uint8_t> salt);

/// Whether `code` can serve as a jury code: it must be non-empty, carry no leading or trailing
/// blanks (the identification compares the trimmed code) and no control character (no dialog
/// can type one).
Result<void> CheckJuryCode(std::string_view code);

/// Stores `code` with a fresh random salt in the settings file (WriteFileAtomically).
Result<void> StoreJuryCode(const std::filesystem::path& settingsFile, std::string_view code);

}  // namespace beamlab
