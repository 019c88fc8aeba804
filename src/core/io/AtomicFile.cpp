#include "core/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace beamlab {
namespace fs = std::filesystem;
namespace {

Failure fileFailure(const fs::path& path, const TextTable& texts, TextId text, const std::string& reason = {}) {
    return Failure{path.string() + ": " + FillIn(texts, text, {reason})};
}

/// A written temporary waiting for its rename; removed unless committed.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }
    StagedFile& operator=(StagedFile&& other) noexcept {
        std::swap(target, other.target);
        std::swap(temporary, other.temporary);
        return *this;
    }
    ~StagedFile() {
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }

    fs::path target;     ///< the file replaced: the link's file when the path names a link
    fs::path temporary;  ///< empty once renamed
};

/// The file a save replaces: the path itself, or the file a symbolic link names.
Result<fs::path> replacedFile(const fs::path& path, const TextTable& texts) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return fileFailure(path, texts, TextId::FileCannotCreate, ec.message());
    fs::path target = path;
    if (fs::is_symlink(link)) {
        target = fs::canonical(path, ec);
        if (ec) return Failure{path.string() + ": " + FillIn(texts, TextId::DanglingLink, {})};
    }
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return Failure{path.string() + ": " + FillIn(texts, TextId::NotOrdinaryFile, {})};
    return target;
}

/// Makes a new file beside `target` whose name nobody else holds; O_EXCL refuses any name that
/// exists, a planted link included.
int createTemporary(const fs::path& target, fs::path& made) {
    std::random_device random;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int k = 0; k < 12; ++k) suffix += kDigits[random() % 36];
        fs::path name = target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            made = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

Result<StagedFile> stage(const FileContent& file, const TextTable& texts) {
    Result<fs::path> target = replacedFile(file.path, texts);
    if (!target) return target.failure();
    StagedFile staged;
    staged.target = std::move(target).value();
    const int fd = createTemporary(staged.target, staged.temporary);
    if (fd < 0) return fileFailure(file.path, texts, TextId::FileCannotCreate, std::strerror(errno));
    struct stat old {};
    // A replaced file keeps who may read it (a 640 file must not become 644).
    const bool keepMode = ::stat(staged.target.c_str(), &old) == 0;
    const bool written =
        writeAll(fd, file.bytes) && (!keepMode || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) return fileFailure(file.path, texts, TextId::FileCannotWrite);
    return staged;
}

/// Flushes a folder's entries, so a rename survives a power cut.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename has happened; a folder that cannot be flushed leaves it to the system's own
    // write-back, which is all that can be done.
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

Result<void> WriteFilesAtomically(const std::vector<FileContent>& files, const TextTable& texts) {
    std::vector<StagedFile> staged;
    staged.reserve(files.size());
    for (const FileContent& file : files) {
        Result<StagedFile> s = stage(file, texts);
        if (!s) return s.failure();
        staged.push_back(std::move(s).value());
    }
    for (std::size_t k = 0; k < staged.size(); ++k) {
        StagedFile& s = staged[k];
        if (::rename(s.temporary.c_str(), s.target.c_str()) != 0)
            return fileFailure(files[k].path, texts, TextId::FileCannotReplace, std::strerror(errno));
        s.temporary.clear();
        syncFolder(s.target.parent_path());
    }
    return {};
}

Result<void> WriteFileAtomically(const fs::path& path, std::string_view bytes, const TextTable& texts) {
    return WriteFilesAtomically({FileContent{path, std::string(bytes)}}, texts);
}

}  // namespace beamlab
