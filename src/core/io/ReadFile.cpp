/*
 * Opens the path without blocking and uses fstat to check that it is a regular file no larger than
 * maxBytes. It then reads the file to the end, failing if more than maxBytes bytes arrive. Each
 * failure reads "path: message", with the message filled in from the text table, and Descriptor
 * closes the file on every return.
 */
#include "core/io/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace beamlab {
namespace {

/// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        // A negative fd means open failed, so there is nothing to close.
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result<std::string> ReadOrdinaryFile(const std::filesystem::path& path, std::size_t maxBytes, const TextTable& texts,
                                     TextId tooLargeText) {
    const auto failure = [&](TextId text, const std::string& detail = {}) {
        return Failure{path.string() + ": " + FillIn(texts, text, {detail})};
    };
    // With O_NONBLOCK, open returns at once on a FIFO that has no writer, so the S_ISREG check can
    // refuse it instead of hanging.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return failure(TextId::FileCannotOpen, std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return failure(TextId::FileCannotRead);
    if (!S_ISREG(info.st_mode)) return failure(TextId::NotOrdinaryFile);
    const std::string limit = std::to_string(maxBytes);
    if (std::uintmax_t(info.st_size) > maxBytes) return failure(tooLargeText, limit);
    // Read to the end, up to one byte past the limit: the file may have grown since its size was taken.
    std::string text(std::size_t(info.st_size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        // Example with maxBytes 100 and a 60-byte file that keeps growing: the 61-byte buffer
        // fills and grows to min(122, 101) = 101, then fills again, and 101 > 100 fails.
        if (have == text.size()) {
            if (have > maxBytes) return failure(tooLargeText, limit);
            text.resize(std::min(have * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(file.fd, text.data() + have, text.size() - have);
        // An interrupted read has moved no data, so it is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failure(TextId::FileCannotRead);
        if (n == 0) break;
        have += std::size_t(n);
    }
    text.resize(have);
    return text;
}

}  // namespace beamlab
