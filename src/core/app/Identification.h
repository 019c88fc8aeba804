#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/app/JuryCode.h"

namespace beamlab {

/// Longest folder name made from a participant code, in bytes; file systems accept 255.
inline constexpr std::size_t kMaxFolderNameBytes = 100;

/// The folder name made from a participant code: the trimmed code with path separators, the drive
/// colon, the other characters Windows forbids (* ? " < > |), control characters and leading dots
/// replaced by "_". A longer name than kMaxFolderNameBytes is cut, without splitting a UTF-8
/// sequence, and ends in "~" and 16 hex digits of the whole code's SHA-256, so it stays unique.
/// Empty when the code is empty or only dots: the participant then works in the program's folder.
std::string ParticipantFolderName(std::string_view participantCode);

/// Who identified, as the identification dialog's text decides it.
struct Identification {
    std::string participantCode;  ///< the typed text without leading and trailing blanks
    bool juryMode = false;        ///< the typed text, untrimmed, is exactly the jury code
    bool juryAccess = false;      ///< the trimmed code is the jury code: jury menus and buttons
};

/// Decides the identification from the typed text; without a jury code everyone is a participant.
Identification Identify(std::string_view typedText, const std::optional<JuryCodeSetting>& juryCode);

/// The window title: `prefix` (text 104) alone for the jury, else prefix, one blank and the code.
std::string IdentificationTitle(const Identification& id, std::string_view prefix);

/// The folders a participant works in.
struct ParticipantFolder {
    std::string path;     ///< ProgramFolder + folder name + separator, or ProgramFolder itself
    bool usable = false;  ///< it exists (created if needed) as a real folder directly in the program's folder
};

/// Builds and, when missing, creates the participant's folder inside `programFolder` (which ends
/// with a separator). Never creates or accepts anything outside that folder: a name that would
/// leave it, or an existing entry that is not a plain folder there, makes the result unusable.
ParticipantFolder PrepareParticipantFolder(const std::string& programFolder, std::string_view participantCode);

/// The folder of an executable with a trailing separator.
std::string FolderWithSeparator(const std::filesystem::path& folder);

}  // namespace beamlab
