#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/treatment/ProgramStep.h"

namespace beamlab {

/// The text of a program file: one line per step, eight integers separated by TAB, CR LF ends.
std::string FormatProgramFile(const std::vector<TProgramStep>& steps);

struct ProgramFileResult {
    bool ok = false;
    std::vector<TProgramStep> steps;
    int line = 0;        ///< 1-based line of the error, 0 when the file as a whole failed
    std::string error;   ///< one line: "FILE:LINE: what"
};

/// Parses program-file text. Blank lines are skipped; a line with other than eight integers, a
/// non-integer, or a value outside its control's range is an error naming `fileName` and the line.
ProgramFileResult ParseProgramFile(std::string_view text, const std::string& fileName);

/// Reads a whole file; nothing is returned unless all of it was read and valid.
ProgramFileResult ReadProgramFile(const std::filesystem::path& path);

/// Writes `steps` to `path` through a temporary file renamed into place, so a failed write never
/// leaves a truncated file. Returns an empty string on success, else the error.
std::string WriteProgramFile(const std::filesystem::path& path, const std::vector<TProgramStep>& steps);

/// Writes bytes to `path` through a temporary file in the same folder and a rename.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// The proposed name for the next program file: N + 101 without its first digit, + ".sug".
std::string ProposedProgramFileName(int existingProgramFiles);
/// Ordinary, non-hidden files matching *.sug (case-insensitive extension) in a folder.
int CountProgramFiles(const std::filesystem::path& folder);

}  // namespace beamlab
