/*
 * Writes the score command's files. EvaluationPictureWriter returns a function that renders one
 * program's evaluation picture and saves it as a JPEG below the output folder. WriteScoreResults
 * creates that folder, runs the writer for each counted program that ran, then writes the score
 * tables, collecting failure messages instead of stopping at the first one.
 */
#include "render/ScoreFiles.h"

#include "core/io/JpegWriter.h"
#include "core/scoring/CompetitionScoring.h"
#include "render/EvaluationPicture.h"

namespace beamlab::render {
namespace fs = std::filesystem;

std::function<Result<void>(const scoring::ProgramScore&)> EvaluationPictureWriter(const fs::path& outDir,
                                                                                  const TextTable& texts) {
    // outDir is captured by value but texts by reference, so the TextTable must outlive the
    // returned function.
    return [outDir, &texts](const scoring::ProgramScore& s) -> Result<void> {
        const fs::path file = outDir / scoring::EvaluationPicturePath(s.participant);
        std::error_code dirError;
        // The picture's own folder is created for each file, because its path goes below outDir. A
        // failure comes back as a message naming the folder, not as an exception.
        fs::create_directories(file.parent_path(), dirError);
        if (dirError)
            return Result<void>(
                Failure{file.parent_path().string() + ": cannot create the folder (" + dirError.message() + ")"});
        const QImage picture = RenderEvaluationPicture(&s.evaluation, texts, kDoseCriteria);
        return WriteJpeg(file, ToPicture(picture), 90);
    };
}

std::vector<std::string> WriteScoreResults(const std::vector<scoring::ProgramScore>& scores,
                                           const scoring::ReportInfo& info) {
    std::vector<std::string> errors;
    std::error_code ec;
    fs::create_directories(info.outDir, ec);
    // Whether the path ends up a folder decides, not the error code, so an existing folder passes.
    // If it fails, nothing at all is written and one message is returned.
    if (!fs::is_directory(info.outDir, ec)) return {info.outDir.string() + ": cannot create the output folder"};
    TextTable texts;
    texts.choose(int(Language::English));
    const auto writePicture = EvaluationPictureWriter(info.outDir, texts);
    // A failed picture only adds a message; the other pictures and the score tables are still
    // written.
    for (const scoring::ProgramScore& s : scores)
        if (s.counted && s.ran())
            if (Result<void> written = writePicture(s); !written) errors.push_back(written.message());
    if (Result<void> written = scoring::WriteScoreTables(scores, info); !written) errors.push_back(written.message());
    return errors;
}

}  // namespace beamlab::render
