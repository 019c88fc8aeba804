/*
 * Scores every participant's program files, in parallel where there are several. PlannedRows lays
 * out the rows first; worker threads then claim the rows to run through a shared atomic counter,
 * score each file, write the evaluation picture for a counted row and report progress under a
 * mutex. Ranks are assigned once every worker has finished.
 */
#include "core/scoring/CompetitionScoring.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "core/scoring/Ranking.h"

namespace beamlab::scoring {

std::filesystem::path EvaluationPicturePath(const std::string& participant) {
    return std::filesystem::path(participant) / "evaluation.jpg";
}

namespace {

/// The rows before any file has run: one per program file, or one that says what is missing.
std::vector<ProgramScore> PlannedRows(const std::vector<Participant>& participants) {
    std::vector<ProgramScore> rows;
    for (const Participant& p : participants) {
        for (std::size_t k = 0; k < p.programs.size(); ++k) {
            ProgramScore s;
            s.participant = p.name;
            s.path = p.programs[k];
            s.file = s.path.filename().string();
            s.counted = int(k) == p.counted;
            rows.push_back(std::move(s));
        }
        // A participant with no counted file still gets one counted row, carrying noCountedFile as
        // its error.
        if (p.counted < 0) {
            ProgramScore s;
            s.participant = p.name;
            s.counted = true;
            s.error = p.noCountedFile;
            rows.push_back(std::move(s));
        }
    }
    return rows;
}

}  // namespace

std::vector<ProgramScore> ScoreParticipants(const std::vector<Participant>& participants, const Picture& patient,
                                            const ScoringOptions& options) {
    std::vector<ProgramScore> rows = PlannedRows(participants);
    // Indices of the rows ran() accepts; only these are scored in place, the rest keep what
    // PlannedRows gave them.
    std::vector<std::size_t> work;
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k].ran()) work.push_back(k);

    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    std::size_t done = 0;
    auto worker = [&] {
        // fetch_add gives each index to exactly one thread, and a thread stops once the counter
        // passes work.size().
        for (std::size_t w; (w = next.fetch_add(1)) < work.size();) {
            ProgramScore& row = rows[work[w]];
            // After a cancel the loop keeps claiming, so every remaining row is marked rather than
            // left blank.
            if (options.cancel && options.cancel->load()) {
                row.error = row.path.string() + ": not scored, the scoring was cancelled";
                continue;
            }
            // Each worker writes only its own row, so the rows need no lock.
            try {
                ProgramScore score = ScoreProgramFile(patient, row.path);
                score.participant = row.participant;
                score.counted = row.counted;
                // The returned score replaces the whole row, which is why participant and counted
                // are copied across first.
                row = std::move(score);
            } catch (const std::exception& e) {
                row.error = row.path.string() + ": " + e.what();
            }
            // A failure while writing the picture lands in pictureError and leaves the score
            // intact.
            if (row.counted && row.ran() && options.writePicture) {
                try {
                    row.pictureError = options.writePicture(row).message();
                } catch (const std::exception& e) {
                    row.pictureError = e.what();
                }
            }
            if (options.progress) {
                const std::lock_guard lock(progressMutex);
                // done is raised under the lock, so progress sees 1, 2, … work.size() in order and
                // one call at a time.
                options.progress(++done, work.size(), row);
            }
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Threads are capped by the work: 8 cores and 3 rows give 3 threads; no rows gives 0, and the
    // inline worker returns at once.
    const std::size_t threads = std::min<std::size_t>(options.threads ? options.threads : cores, work.size());
    if (threads <= 1) {
        worker();
    } else {
        // The jthreads join when pool leaves this block, so AssignRanks sees every row filled.
        std::vector<std::jthread> pool;
        for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    }
    AssignRanks(rows);
    return rows;
}

}  // namespace beamlab::scoring
