/*
 * Implements the score command: it parses the arguments, finds the participant folders and creates
 * the output folder. It then scores every program with English texts and an evaluation-picture
 * writer, and reports progress when stderr is a terminal. The score tables are written last, and a
 * summary line goes to stdout. Unlike the other commands, it prints its own errors and returns the
 * exit code directly.
 */
#include "ScoreCommand.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "Arguments.h"
#include "HeadlessGui.h"
#include "core/app/PatientAsset.h"
#include "core/data/TextTable.h"
#include "core/io/AtomicFile.h"
#include "core/io/JpegWriter.h"
#include "core/scoring/CompetitionScoring.h"
#include "core/scoring/ScoreReport.h"
#include "core/scoring/ScoreTable.h"
#include "core/treatment/ProgramFile.h"
#include "core/util/VisibleText.h"
#include "render/ScoreFiles.h"

namespace beamlab::cli {
namespace fs = std::filesystem;

namespace {

// threads stays 0 when --threads is not given, and that 0 is passed on as it is.
struct ScoreArgs {
    fs::path root, out;
    std::string pick;
    unsigned threads = 0;
};

// Takes one positional folder and --out exactly once, while a second --pick replaces the first. A
// valued option at the end of the list fails before any value is read.
Result<ScoreArgs> ParseScoreArgs(const std::vector<std::string>& args) {
    ScoreArgs a;
    bool haveRoot = false, haveOut = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool valued = arg == "--out" || arg == "--pick" || arg == "--threads";
        if (valued && i + 1 >= args.size()) return Failure{arg + " needs a value"};
        if (arg == "--out") {
            if (haveOut) return Failure{"--out is given twice"};
            a.out = args[++i];
            haveOut = true;
        } else if (arg == "--pick") {
            a.pick = args[++i];
            // --pick must be a bare file name that IsProgramFileName accepts, since it picks a
            // file by name in each participant folder.
            if (a.pick.find('/') != std::string::npos || !IsProgramFileName(a.pick))
                return Failure{"--pick: '" + a.pick + "' is not the name of a .sug file"};
        } else if (arg == "--threads") {
            const Result<int> threads = ParseIntArgument("threads", args[++i], 1, 256);
            if (!threads) return threads.failure();
            a.threads = *threads;
        } else if (arg.rfind("--", 0) == 0) {
            return Failure{"unknown option " + arg};
        } else if (haveRoot) {
            return Failure{"unexpected argument '" + arg + "'"};
        } else {
            a.root = arg;
            haveRoot = true;
        }
    }
    if (!haveRoot) return Failure{"score needs the competition folder"};
    if (!haveOut) return Failure{"--out DIR is required"};
    return a;
}

}  // namespace

int runScore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Result<ScoreArgs> parsed = ParseScoreArgs(args);
    if (!parsed) {
        err << "beamlab-eval: " << VisibleText(parsed.message()) << "\n";
        return 2;
    }
    const ScoreArgs& a = *parsed;
    const Result<std::vector<scoring::Participant>> search = scoring::FindParticipants(a.root, a.pick, a.out);
    if (!search) {
        err << "beamlab-eval: " << VisibleText(search.message()) << "\n";
        return 2;
    }
    std::error_code ec;
    // The creation error itself is ignored; what counts is that a folder exists afterwards, so a
    // folder that already exists passes.
    fs::create_directories(a.out, ec);
    if (!fs::is_directory(a.out, ec)) {
        err << "beamlab-eval: " << a.out.string() << ": cannot create the output folder\n";
        return 2;
    }

    // Kept alive through the scoring so the picture writer can draw text.
    const HeadlessGui gui;
    TextTable texts;
    texts.choose(int(Language::English));
    scoring::ScoringOptions options;
    options.threads = a.threads;
    options.writePicture = render::EvaluationPictureWriter(a.out, texts);
    // Progress is for a person watching; a redirected stderr gets only the errors.
    if (&err == &std::cerr && isatty(STDERR_FILENO)) {
        options.progress = [&](std::size_t done, std::size_t total, const scoring::ProgramScore& s) {
            err << "\rscored " << done << "/" << total << ": " << s.participant << "/" << s.file << "\x1b[K"
                << (done == total ? "\n" : "") << std::flush;
        };
    }
    const std::vector<scoring::ProgramScore> scores =
        scoring::ScoreParticipants(*search, LoadPatientPicture(), options);

    scoring::ReportInfo info;
    info.date = scoring::ReportDateNow();
    info.command = scoring::ReportCommandLine(args);
    info.root = a.root;
    info.outDir = a.out;
    int code = 0;
    // A failed table write sets the code to 2. Picture errors below only raise the code to at
    // least 1, and std::max never lowers a 2.
    if (const Result<void> written = scoring::WriteScoreTables(scores, info); !written) {
        err << "beamlab-eval: " << VisibleText(written.message()) << "\n";
        code = 2;
    }
    int ranked = 0, failed = 0;
    for (const scoring::ProgramScore& s : scores) {
        ranked += s.ranked();
        failed += !s.ran();
        if (!s.pictureError.empty()) {
            err << "beamlab-eval: " << VisibleText(s.pictureError) << "\n";
            code = std::max(code, 1);
        }
    }
    // The summary counts the participants found, the result rows, the rows ranked and the rows
    // that did not run.
    out << search->size() << " participants, " << scores.size() << " rows: " << ranked << " ranked, " << failed
        << " not run; results in " << a.out.string() << "\n";
    return code;
}

}  // namespace beamlab::cli
