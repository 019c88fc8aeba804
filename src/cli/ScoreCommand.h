#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace beamlab::cli {

/// `score ROOT --out DIR [--pick NAME.sug] [--threads N]` (args[0] is "score"): runs every
/// participant's program files as the jury does and writes DIR/scores.csv, DIR/report.html and
/// DIR/<participant>/evaluation.jpg. Exit 0 when everything was written, 1 when some picture could
/// not be, 2 for bad arguments or when the results could not be written.
int runScore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace beamlab::cli
