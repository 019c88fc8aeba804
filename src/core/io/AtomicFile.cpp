#include "core/io/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace beamlab {

FileWriteResult WriteFileSafely(const std::filesystem::path& path, std::string_view bytes) {
    FileWriteResult res;
    res.fileName = path.string();
    std::filesystem::path tmp = path;
    tmp += ".tmp~";
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) {
            res.problem = WriteProblem::CannotCreate;
            res.reason = std::strerror(errno);
            return res;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        const bool flushed = std::fflush(f) == 0;
        const bool closed = std::fclose(f) == 0;
        if (!written || !flushed || !closed) {
            std::error_code ignore;
            std::filesystem::remove(tmp, ignore);
            res.problem = WriteProblem::CannotWrite;
            return res;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignore;
        std::filesystem::remove(tmp, ignore);
        res.problem = WriteProblem::CannotReplace;
        res.reason = ec.message();
    }
    return res;
}

std::string FileWriteMessage(const FileWriteResult& r, const TextTable& texts) {
    switch (r.problem) {
        case WriteProblem::None:
            return {};
        case WriteProblem::CannotCreate:
            return r.fileName + ": " + FillIn(texts, TextId::FileCannotCreate, {r.reason});
        case WriteProblem::CannotWrite:
            return r.fileName + ": " + FillIn(texts, TextId::FileCannotWrite, {});
        case WriteProblem::CannotReplace:
            return r.fileName + ": " + FillIn(texts, TextId::FileCannotReplace, {r.reason});
    }
    return {};
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return FileWriteMessage(WriteFileSafely(path, bytes), EnglishTexts());
}

}  // namespace beamlab
