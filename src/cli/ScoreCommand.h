#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/data/TextTable.h"
#include "core/scoring/ProgramScore.h"

namespace beamlab::cli {

/// Writes a counted file's evaluation picture to outDir/<participant>/evaluation.jpg, drawn as the
/// window's Save evaluation draws it; safe to call from several threads. Needs a HeadlessGui.
std::function<std::string(const scoring::ProgramScore&)> EvaluationPictureWriter(const std::filesystem::path& outDir,
                                                                                 const TextTable& texts);

/// `score ROOT --out DIR [--pick NAME.sug] [--threads N]` (args[0] is "score"): runs every
/// participant's program files as the jury does and writes DIR/scores.csv, DIR/report.html and
/// DIR/<participant>/evaluation.jpg. Exit 0 when everything was written, 1 when some picture could
/// not be, 2 for bad arguments or when the results could not be written.
int runScore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace beamlab::cli
