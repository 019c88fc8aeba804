#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "core/util/Result.h"

namespace beamlab::cli {

/// `beamlab-eval plan --out DIR [--max-steps N] [--beams 6mv,15mv,proton] [--seconds S]`.
/// Exit code 0: the jury's run of DIR/plan.sug meets all five criteria; 1: no program within the
/// limits does (the best found is written). Bad arguments or unwritable results fail.
Result<int> commandPlan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace beamlab::cli
