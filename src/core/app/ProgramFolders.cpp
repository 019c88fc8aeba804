/*
 * Decides where participants' folders and the jury settings go, depending on whether the program's
 * folder may be written.
 */
#include "core/app/ProgramFolders.h"

#include <unistd.h>

#include <algorithm>

#include "core/app/Identification.h"
#include "core/app/JuryCode.h"

namespace beamlab {
namespace fs = std::filesystem;

bool FolderWritable(const fs::path& folder) {
    std::error_code ec;
    // A directory needs both write and search permission before an entry can be created in it.
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool ProgramFolderWritable(const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(folder, ec);
    for (const char* system : {"/usr", "/bin", "/sbin"}) {
        const fs::path top(system);
        // Compares whole path components, so /usr/local matches /usr but /usrdata does not. When
        // canonicalising failed, only the access test decides.
        if (!ec && std::mismatch(top.begin(), top.end(), real.begin(), real.end()).first == top.end()) return false;
    }
    return FolderWritable(folder);
}

ParticipantRoot ChooseParticipantRoot(const fs::path& programFolder, const fs::path& dataFolder,
                                      bool programFolderWritable) {
    ParticipantRoot root;
    if (programFolderWritable) {
        root.path = FolderWithSeparator(programFolder);
        return root;
    }
    root.besideProgram = false;
    root.path = FolderWithSeparator(dataFolder);
    std::error_code ec;
    if (dataFolder.empty()) {
        root.error = "the program's folder " + programFolder.string() + " is read-only and there is no data folder";
    } else if (fs::create_directories(dataFolder, ec); ec || !fs::is_directory(dataFolder, ec)) {
        root.error = "cannot make the data folder " + dataFolder.string() + (ec ? " (" + ec.message() + ")" : "");
    }
    return root;
}

fs::path JurySettingsFile(const fs::path& programFolder, const fs::path& systemFile) {
    std::error_code ec;
    if (!systemFile.empty() && fs::exists(systemFile, ec)) return systemFile;
    return programFolder / kSettingsFileName;
}

fs::path JurySettingsTarget(const fs::path& programFolder, const fs::path& systemFile, bool programFolderWritable) {
    std::error_code ec;
    // With a read-only program folder, the code goes to systemFile even when that file does not
    // exist yet, since JurySettingsFile reads it once it exists.
    if (fs::exists(systemFile, ec) || !programFolderWritable) return systemFile;
    return programFolder / kSettingsFileName;
}

}  // namespace beamlab
