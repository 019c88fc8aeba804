#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/data/TextTable.h"
#include "core/scoring/ProgramScore.h"
#include "core/scoring/ScoreReport.h"
#include "core/util/Result.h"

namespace beamlab::render {

/// Writes a counted file's evaluation picture to outDir/<participant>/evaluation.jpg, drawn as the
/// window's Save evaluation draws it. Safe to call from several threads; needs a QGuiApplication.
std::function<Result<void>(const scoring::ProgramScore&)> EvaluationPictureWriter(const std::filesystem::path& outDir,
                                                                                  const TextTable& texts);

/// Everything the score command writes for `scores`, written after the scoring: scores.csv,
/// report.html and the evaluation picture of every counted file that ran (English texts, as the
/// command draws them). Returns one message per file that could not be written.
std::vector<std::string> WriteScoreResults(const std::vector<scoring::ProgramScore>& scores,
                                           const scoring::ReportInfo& info);

}  // namespace beamlab::render
