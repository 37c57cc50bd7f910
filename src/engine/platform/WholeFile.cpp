#include "engine/platform/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool TooLarge(std::uint64_t bytes, std::size_t max_bytes, std::string& reason, std::uint64_t* too_large) {
    reason = "it is " + std::to_string(bytes) + " bytes, at most " + std::to_string(max_bytes);
    if (too_large) *too_large = bytes;
    return false;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason, std::size_t max_bytes,
                   std::uint64_t* too_large) {
    text.clear();
    if (too_large) *too_large = 0;
    // Opened without blocking and then examined, so a FIFO put in the file's place between a
    // check and the open cannot hang the reader.
    FileDescriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "it is a directory";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {   // a device such as /dev/zero would never end
        reason = "not a regular file";
        return false;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_bytes) return TooLarge(size, max_bytes, reason, too_large);

    // One byte more than the cap tells a file that grew past it from one that ends there.
    text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (got > max_bytes) break;
            text.resize(std::min(text.size() * 2 + 4096, max_bytes + 1));
        }
        const ssize_t n = ::read(file.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            text.clear();
            reason = "read error";
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > max_bytes) {   // grew while it was read: its whole size is unknown
        text.clear();
        TooLarge(got, max_bytes, reason, too_large);
        reason = "it holds more than " + std::to_string(max_bytes) + " bytes";
        return false;
    }
    text.resize(got);
    return true;
}

}  // namespace engine
