#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/TextTable.h"
#include "core/io/AtomicFile.h"
#include "core/treatment/ProgramStep.h"
#include "core/util/Result.h"
#include "core/util/VisibleText.h"

namespace beamlab {

/// The text of a program file: one line per step, eight integers separated by TAB, CR LF ends.
std::string FormatProgramFile(const std::vector<TProgramStep>& steps);

/// Limits of what is read as a program file: far beyond any real program, small enough that a
/// wrong file is refused before it fills memory and the grid.
inline constexpr std::uintmax_t kMaxProgramFileBytes = 1'000'000;
inline constexpr std::size_t kMaxProgramSteps = 10'000;

/// Parses program-file text. A leading UTF-8 byte-order mark and blank lines are skipped; a line
/// with other than eight integers, a non-integer, a value outside its control's range, or more
/// than kMaxProgramSteps steps fails with "FILE:LINE: what" in the language of `texts`.
Result<std::vector<TProgramStep>> ParseProgramFile(std::string_view text, const std::string& fileName,
                                                   const TextTable& texts = EnglishTexts());

/// Reads a whole file; nothing is returned unless all of it was read and valid. Only an ordinary
/// file is read (a folder, device or pipe is refused without blocking), and one larger than
/// kMaxProgramFileBytes is refused before it is read.
Result<std::vector<TProgramStep>> ReadProgramFile(const std::filesystem::path& path,
                                                  const TextTable& texts = EnglishTexts());

/// Writes `steps` to `path` through WriteFileAtomically, so a failed write never leaves a
/// truncated file.
Result<void> WriteProgramFile(const std::filesystem::path& path, const std::vector<TProgramStep>& steps,
                              const TextTable& texts = EnglishTexts());

/// The proposed name for the next program file: N + 101 without its first digit, + ".sug".
std::string ProposedProgramFileName(int existingProgramFiles);
/// Ordinary, non-hidden files matching *.sug (case-insensitive extension) in a folder.
int CountProgramFiles(const std::filesystem::path& folder);

/// Whether a file name is a program file's: the extension in any case, not hidden.
bool IsProgramFileName(const std::string& name);

}  // namespace beamlab
