#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/util/Result.h"

namespace beamlab::scoring {

/// One participant of a competition: a direct sub-folder of the competition folder.
struct Participant {
    std::string name;  ///< the folder's name, as the window made it
    std::filesystem::path folder;
    std::vector<std::filesystem::path> programs;  ///< its program files, by name
    /// Index into `programs` of the file that counts for the ranking; -1 when none does.
    int counted = -1;
    std::string noCountedFile;  ///< why no file counts: "FOLDER: no program file", "FILE: no such file"
};

/// The participants under `root`, each with its program files (ordinary, non-hidden `*.sug`
/// files, extension in any case). The counted file is the one named `pick` when that is given,
/// else the newest (latest modification; of equal times the later name). `exclude` names a
/// folder that is not a participant even when it lies in `root` (the output folder). Sorted by
/// folder name; fails when `root` is no folder or cannot be read.
Result<std::vector<Participant>> FindParticipants(const std::filesystem::path& root, const std::string& pick,
                                                  const std::filesystem::path& exclude = {});

}  // namespace beamlab::scoring
