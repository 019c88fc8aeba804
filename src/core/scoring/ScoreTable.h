#pragma once
#include <string>
#include <vector>

#include "core/scoring/ProgramScore.h"

namespace beamlab::scoring {

/// scores.csv: a header, then one row per program file. Per region its mean, standard deviation,
/// minimum and maximum (Gy), then per region the criterion value (Gy), met (yes/no) and margin
/// (Gy), then the criteria met, the smallest relative margin and the rank. A file that did not run
/// has its error and empty numbers; an empty region has no value or margin and is met.
std::string ScoresCsv(const std::vector<ProgramScore>& scores);

}  // namespace beamlab::scoring
