#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/TextTable.h"
#include "core/io/AtomicFile.h"
#include "core/treatment/ProgramStep.h"

namespace beamlab {

/// The text of a program file: one line per step, eight integers separated by TAB, CR LF ends.
std::string FormatProgramFile(const std::vector<TProgramStep>& steps);

/// Limits of what is read as a program file: far beyond any real program, small enough that a
/// wrong file is refused before it fills memory and the grid.
inline constexpr std::uintmax_t kMaxProgramFileBytes = 1'000'000;
inline constexpr std::size_t kMaxProgramSteps = 10'000;

enum class ProgramFileProblem {
    None,
    CannotOpen,
    CannotRead,
    TooLarge,
    TooManySteps,
    WrongCount,
    NotInteger,
    OutOfRange
};

struct ProgramFileResult {
    bool ok = false;
    std::vector<TProgramStep> steps;
    int line = 0;       ///< 1-based line of the error, 0 when the file as a whole failed
    std::string error;  ///< one line in English: "FILE:LINE: what"
    // What went wrong, for the message in the interface's language (ProgramFileMessage).
    ProgramFileProblem problem = ProgramFileProblem::None;
    std::string fileName;
    std::string detail;  ///< the offending text made visible, or the system's reason
    int count = 0;       ///< numbers found on the line (WrongCount)
    int field = 0;       ///< index into kStepFieldRanges (OutOfRange)
    std::int32_t value = 0;
};

/// Parses program-file text. A leading UTF-8 byte-order mark and blank lines are skipped; a line
/// with other than eight integers, a non-integer, a value outside its control's range, or more
/// than kMaxProgramSteps steps is an error naming `fileName` and the line.
ProgramFileResult ParseProgramFile(std::string_view text, const std::string& fileName);

/// Reads a whole file; nothing is returned unless all of it was read and valid. A file larger
/// than kMaxProgramFileBytes is refused before it is read.
ProgramFileResult ReadProgramFile(const std::filesystem::path& path);

/// The error of a failed read in the language of `texts`: "FILE:LINE: what".
std::string ProgramFileMessage(const ProgramFileResult& result, const TextTable& texts);

/// `text` with what cannot be seen made visible: control bytes and bytes that are no UTF-8 as
/// \xNN, invisible or blank-looking characters (byte-order mark, zero-width and no-break
/// spaces, …) as <U+XXXX>.
std::string VisibleText(std::string_view text);

/// Writes `steps` to `path` through a temporary file renamed into place, so a failed write never
/// leaves a truncated file. Returns an empty string on success, else the error.
std::string WriteProgramFile(const std::filesystem::path& path, const std::vector<TProgramStep>& steps);

/// The proposed name for the next program file: N + 101 without its first digit, + ".sug".
std::string ProposedProgramFileName(int existingProgramFiles);
/// Ordinary, non-hidden files matching *.sug (case-insensitive extension) in a folder.
int CountProgramFiles(const std::filesystem::path& folder);

}  // namespace beamlab
