#include "render/ScoreFiles.h"

#include "core/io/JpegWriter.h"
#include "core/scoring/CompetitionScoring.h"
#include "render/EvaluationPicture.h"

namespace beamlab::render {
namespace fs = std::filesystem;

std::function<std::string(const scoring::ProgramScore&)> EvaluationPictureWriter(const fs::path& outDir,
                                                                                 const TextTable& texts) {
    return [outDir, &texts](const scoring::ProgramScore& s) {
        const fs::path file = outDir / scoring::EvaluationPicturePath(s.participant);
        std::error_code dirError;
        fs::create_directories(file.parent_path(), dirError);
        if (dirError) return file.parent_path().string() + ": cannot create the folder (" + dirError.message() + ")";
        const QImage picture = RenderEvaluationPicture(&s.evaluation, texts, kDoseCriteria);
        return WriteJpeg(file, ToPicture(picture), 90);
    };
}

std::vector<std::string> WriteScoreResults(const std::vector<scoring::ProgramScore>& scores,
                                           const scoring::ReportInfo& info) {
    std::vector<std::string> errors;
    std::error_code ec;
    fs::create_directories(info.outDir, ec);
    if (!fs::is_directory(info.outDir, ec)) return {info.outDir.string() + ": cannot create the output folder"};
    TextTable texts;
    texts.choose(int(Language::English));
    const auto writePicture = EvaluationPictureWriter(info.outDir, texts);
    for (const scoring::ProgramScore& s : scores)
        if (s.counted && s.ran())
            if (std::string error = writePicture(s); !error.empty()) errors.push_back(std::move(error));
    if (std::string error = scoring::WriteScoreTables(scores, info); !error.empty()) errors.push_back(std::move(error));
    return errors;
}

}  // namespace beamlab::render
