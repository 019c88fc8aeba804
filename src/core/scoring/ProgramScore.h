#pragma once
#include <array>
#include <filesystem>
#include <string>

#include "core/evaluation/Criteria.h"
#include "core/evaluation/RegionStats.h"
#include "core/util/Picture.h"

namespace beamlab::scoring {

/// The result of one program file run as the jury runs it.
struct ProgramScore {
    std::string participant;  ///< the participant's folder name
    std::string file;         ///< the program file's name; empty when the participant has none
    std::filesystem::path path;
    bool counted = false;  ///< the file that stands for the participant in the ranking
    std::string error;     ///< "FILE:LINE: what", "FILE: no steps", …; empty when it ran
    int steps = 0;
    int totalMinutes = 0;   ///< the irradiation time of all steps
    Evaluation evaluation;  ///< statistics and curves, as the window's evaluation shows them
    std::array<CriterionVerdict, 5> verdicts{};
    int criteriaMet = 0;
    double smallestRelativeMargin = 0;  ///< over the non-empty regions
    int rank = 0;                       ///< 1-based; 0 when the file takes no part in the ranking
    std::string pictureError;           ///< why the evaluation picture could not be written

    bool ran() const { return error.empty(); }
    bool ranked() const { return rank > 0; }
};

/// Reads `file` and runs it on an unirradiated patient with one tick per step, as the jury's load
/// and run do, then evaluates and judges the dose. A file that cannot be read, or that holds no
/// steps, gives a score with its error and nothing else.
ProgramScore ScoreProgramFile(const Picture& patient, const std::filesystem::path& file);

/// The smallest relative margin of the non-empty regions' verdicts (0 when all are empty).
double SmallestRelativeMargin(const std::array<CriterionVerdict, 5>& verdicts);

}  // namespace beamlab::scoring
