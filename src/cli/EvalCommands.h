#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace beamlab::cli {

/// Runs the command-line tool with its arguments (without the program name); returns the exit code.
int runEval(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace beamlab::cli
