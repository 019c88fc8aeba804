#pragma once
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/scoring/Participants.h"
#include "core/scoring/ProgramScore.h"
#include "core/util/Picture.h"
#include "core/util/Result.h"

namespace beamlab::scoring {

struct ScoringOptions {
    /// Programs run at once, each on its own simulation; 0 uses every core.
    unsigned threads = 0;
    /// Called after each program file, from whichever thread ran it, one call at a time.
    std::function<void(std::size_t done, std::size_t total, const ProgramScore&)> progress;
    /// Writes the evaluation picture of a counted file that ran. Called from the thread that ran
    /// the file, possibly several at once for different participants.
    std::function<Result<void>(const ProgramScore&)> writePicture;
    /// Set from another thread to stop: no further file starts, the files under way finish, and
    /// every file not run says so in its error.
    const std::atomic<bool>* cancel = nullptr;
};

/// Every program file of every participant, run and judged, with the counted files ranked. Rows
/// come by participant, then by file name; a participant without the counted file gets a row
/// that says so. A file's failure is its row's error and never stops the others.
std::vector<ProgramScore> ScoreParticipants(const std::vector<Participant>& participants, const Picture& patient,
                                            const ScoringOptions& options = {});

/// Where a participant's evaluation picture goes, relative to the output folder.
std::filesystem::path EvaluationPicturePath(const std::string& participant);

}  // namespace beamlab::scoring
