#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace beamlab::cli {

/// `beamlab-eval plan --out DIR [--max-steps N] [--beams 6mv,15mv,proton] [--seconds S]`.
/// Exit code 0: the jury's run of DIR/plan.sug meets all five criteria; 1: no program within the
/// limits does (the best found is written); bad arguments throw std::invalid_argument.
int commandPlan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace beamlab::cli
