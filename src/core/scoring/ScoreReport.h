#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/evaluation/Criteria.h"
#include "core/scoring/ProgramScore.h"
#include "core/util/Result.h"

namespace beamlab::scoring {

struct ReportInfo {
    std::string date;              ///< when the scoring ran, as it should be shown
    std::string command;           ///< the command line that produced the report
    std::filesystem::path root;    ///< the competition folder
    std::filesystem::path outDir;  ///< where the report lies: links are relative to it
    DoseCriteriaSet criteria = kDoseCriteria;
};

/// report.html: one self-contained page (inline style, no script, nothing fetched) with the ranking
/// table, met criteria green and failed ones red with their margins, links to each counted
/// evaluation picture and to every program file, the ranking rule, the date and the command.
std::string ReportHtml(const std::vector<ProgramScore>& scores, const ReportInfo& info);

/// Writes outDir/scores.csv and outDir/report.html as one set (WriteFilesAtomically): both are
/// replaced, or neither.
Result<void> WriteScoreTables(const std::vector<ProgramScore>& scores, const ReportInfo& info);

/// The `beamlab-eval` command line of `args` as it can be typed again: arguments with shell
/// characters single-quoted.
std::string ReportCommandLine(const std::vector<std::string>& args);

/// The current time as the report shows it ("2026-01-31 12:00:00 UTC").
std::string ReportDateNow();

}  // namespace beamlab::scoring
