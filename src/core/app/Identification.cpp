#include "core/app/Identification.h"

#include "core/data/IniFile.h"

namespace beamlab {
namespace fs = std::filesystem;

std::string ParticipantFolderName(std::string_view participantCode) {
    std::string name(trimBlanks(participantCode));
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            c = '_';
    }
    const std::size_t firstOther = name.find_first_not_of('.');
    if (firstOther == std::string::npos) return {};
    // A leading dot hides the folder from the jury's file dialog.
    name.replace(0, firstOther, firstOther, '_');
    if (name.size() > kMaxFolderNameBytes) {
        // Long codes with the same beginning must not share a folder: the cut name carries a
        // digest of the whole code.
        const std::string digest = "~" + ToHex(Sha256(trimBlanks(participantCode))).substr(0, 16);
        std::size_t cut = kMaxFolderNameBytes - digest.size();
        // Back up to the first byte of a UTF-8 sequence so the cut never splits a character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
        name += digest;
    }
    return name;
}

Identification Identify(std::string_view typedText, const std::optional<JuryCodeSetting>& juryCode) {
    Identification id;
    id.participantCode = std::string(trimBlanks(typedText));
    id.juryMode = juryCode && MatchesJuryCode(*juryCode, typedText);
    id.juryAccess = juryCode && MatchesJuryCode(*juryCode, id.participantCode);
    return id;
}

std::string IdentificationTitle(const Identification& id, std::string_view prefix) {
    if (id.juryAccess) return std::string(prefix);
    return std::string(prefix) + " " + id.participantCode;
}

std::string FolderWithSeparator(const fs::path& folder) {
    std::string s = folder.string();
    if (s.empty() || s.back() != fs::path::preferred_separator) s += fs::path::preferred_separator;
    return s;
}

ParticipantFolder PrepareParticipantFolder(const std::string& programFolder, std::string_view participantCode) {
    const std::string name = ParticipantFolderName(participantCode);
    ParticipantFolder result;
    std::error_code ec;
    if (name.empty()) {
        result.path = programFolder;
        result.usable = fs::is_directory(programFolder, ec);
        return result;
    }
    result.path = programFolder + name + char(fs::path::preferred_separator);
    fs::path base = fs::path(programFolder).lexically_normal();
    if (!base.has_filename()) base = base.parent_path();
    const fs::path folder = (base / fs::path(name)).lexically_normal();
    // The name holds no separator, so this only guards the rules above against a future change.
    if (folder.parent_path() != base || folder.filename() != fs::path(name)) return result;
    if (!fs::exists(fs::symlink_status(folder, ec))) {
        fs::create_directory(folder, ec);
        if (ec) return result;
    }
    // A symbolic link or a file of that name is not the participant's folder.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return result;
    const fs::path realFolder = fs::canonical(folder, ec);
    if (ec) return result;
    const fs::path realBase = fs::canonical(base, ec);
    if (ec || realFolder.parent_path() != realBase) return result;
    result.usable = true;
    return result;
}

}  // namespace beamlab
