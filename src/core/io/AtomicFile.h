#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/data/TextTable.h"

namespace beamlab {

enum class WriteProblem { None, CannotCreate, CannotWrite, CannotReplace };

struct FileWriteResult {
    WriteProblem problem = WriteProblem::None;
    std::string fileName;
    std::string reason;  ///< the system's reason, where it gives one
    bool ok() const { return problem == WriteProblem::None; }
};

/// Writes bytes to `path` through a temporary file in the same folder and a rename.
FileWriteResult WriteFileSafely(const std::filesystem::path& path, std::string_view bytes);
/// The error of a failed write in the language of `texts`: "FILE: what"; "" when it succeeded.
std::string FileWriteMessage(const FileWriteResult& result, const TextTable& texts);
/// WriteFileSafely with its error in English ("" on success).
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace beamlab
