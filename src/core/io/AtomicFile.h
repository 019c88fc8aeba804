#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/TextTable.h"
#include "core/util/Result.h"

namespace beamlab {

/// One file to write: where, and its whole content.
struct FileContent {
    std::filesystem::path path;
    std::string bytes;
};

/// Writes `bytes` to `path` so that the old file stays whole until the new one is on disk: into a
/// fresh temporary (made with O_EXCL, so a planted name is never followed) in the target's folder,
/// flushed, then renamed over the target and the folder flushed. An existing target keeps its
/// permissions; a target that is a symbolic link is written through (the file it names is
/// replaced, the link stays); a folder, device or pipe is refused. Messages are in the language of
/// `texts`: "FILE: what".
Result<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 const TextTable& texts = EnglishTexts());

/// Writes several files as one: every file is first written to its temporary, and only when all
/// of them succeeded are they renamed into place; on a failure no target changes.
Result<void> WriteFilesAtomically(const std::vector<FileContent>& files, const TextTable& texts = EnglishTexts());

}  // namespace beamlab
