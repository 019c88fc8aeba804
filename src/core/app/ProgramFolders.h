#pragma once
#include <filesystem>
#include <string>

namespace beamlab {

/// The system's jury settings, read before the file beside the program. Only the system folder
/// counts (not the user's ~/.config): a participant must not be able to set the jury code.
inline constexpr const char* kSystemSettingsFile = "/etc/xdg/BeamLab/beamlab.ini";

/// True when files can be made in `folder` (it exists and this user may write into it).
bool FolderWritable(const std::filesystem::path& folder);

/// True when the program's own folder may take participants' folders and settings: it is
/// writable and is no system folder (/usr, /bin, /sbin), which root could write into but where
/// an installed program's data never belongs.
bool ProgramFolderWritable(const std::filesystem::path& folder);

/// Where the participants' folders are made.
struct ParticipantRoot {
    std::string path;           ///< with a trailing separator
    bool besideProgram = true;  ///< the program's folder itself
    std::string error;          ///< not empty: the data folder could not be made (path is then unusable)
};

/// The program's folder when it is writable (a copy run from its build or unpacked folder);
/// otherwise the user's data folder `dataFolder`, made when missing. Nothing is written into a
/// program folder that is not writable.
ParticipantRoot ChooseParticipantRoot(const std::filesystem::path& programFolder,
                                      const std::filesystem::path& dataFolder, bool programFolderWritable);

/// The settings file the window reads the jury code from: `systemFile` when it exists, else
/// beamlab.ini beside the program.
std::filesystem::path JurySettingsFile(const std::filesystem::path& programFolder,
                                       const std::filesystem::path& systemFile);

/// The settings file a new jury code is stored in, so that the window reads it: `systemFile` when
/// it exists or the program's folder is read-only; else beamlab.ini beside the program.
std::filesystem::path JurySettingsTarget(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& systemFile, bool programFolderWritable);

}  // namespace beamlab
