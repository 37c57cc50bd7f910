/*
 * Writes bytes to a hidden temporary file and renames it over the target once every step before
 * has succeeded. Open, Write and Commit run in that order and share fd_, temp_ and write_errno_;
 * an empty temp_ with an open descriptor means the target itself is being written, and then the
 * flushes and the rename are skipped. The destructor, a new Open and a failed Commit clean up
 * through Abandon.
 */
#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string Reason(int error_number) { return std::strerror(error_number); }

// A name nobody can guess ahead: the process, a counter and the clock, mixed. It only has to
// differ between writers; O_EXCL settles any collision, and the caller just tries again.
std::string UniqueSuffix() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x = static_cast<std::uint64_t>(::getpid()) << 40 ^ counter.fetch_add(1) << 20 ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    x += 0x9e3779b97f4a7c15ull;   // splitmix64's finaliser spreads every input bit
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    x ^= x >> 31;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(x));
    return text;
}

// The folder's entry of the rename reaches the disk only when the folder is flushed too.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

std::string AtomicFileWriter::Failed(const std::string& reason) const {
    return std::string("cannot write ") + options_.what + (options_.what[0] ? " " : "") + path_ + ": " + reason;
}

// May run in any state and more than once, since both members are reset. After a successful Commit
// temp_ is empty, so the finished file is not unlinked.
void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool AtomicFileWriter::Open(const std::string& path, std::string& error, ATOMIC_FILE_OPTIONS options) {
    Abandon();
    path_ = path;
    options_ = options;
    write_errno_ = 0;
    if (path.empty()) {
        error = Failed("no file name");
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            error = Failed("it is a folder");
            return false;
        }
        if (!options.b_special_target) {
            error = Failed("not a regular file");
            return false;
        }
        // The target exists already, so O_CREAT is not asked for. O_NOCTTY keeps a terminal from
        // becoming the process's controlling one.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            error = Failed(Reason(errno));
            return false;
        }
        return true;
    }
    const std::filesystem::path target(path);
    const std::string folder = target.parent_path().string();
    // Hidden, beside the target, and short enough for any file system's name limit.
    std::string base = target.filename().string().substr(0, 200);
    // The longest name is 1 + 200 + 1 + 16 + 4 = 222 bytes. Sharing the target's folder keeps both
    // names on one file system, which rename needs.
    const std::string prefix = (folder.empty() ? std::string() : folder + "/") + "." + base + ".";
    int last_errno = EEXIST;
    // Only EEXIST, a name already taken, earns another try; an error such as a missing folder ends
    // the loop at once.
    for (int attempt = 0; attempt < 64 && last_errno == EEXIST; ++attempt) {
        const std::string temp = prefix + UniqueSuffix() + ".tmp";
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ >= 0) {
            temp_ = temp;
            return true;
        }
        last_errno = errno;
    }
    error = Failed(Reason(last_errno));
    return false;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0 || write_errno_) return false;
    while (!bytes.empty()) {
        // A call may take fewer bytes than asked, so the loop drops the part written and goes on;
        // an interrupted call is repeated.
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            write_errno_ = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string& error) {
    if (fd_ < 0) {
        error = Failed("it was not opened");
        return false;
    }
    int failure = write_errno_;
    // Flushed before the rename, so that after a crash the target's name does not stand for data
    // that never reached the disk.
    if (!failure && options_.b_durable && !temp_.empty() && ::fsync(fd_) != 0) failure = errno;
    const int fd = fd_;
    // Cleared before the close, so that Abandon cannot close the same number again, which may by
    // then belong to another file.
    fd_ = -1;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && !temp_.empty() && std::rename(temp_.c_str(), path_.c_str()) != 0) failure = errno;
    if (failure) {
        error = Failed(Reason(failure));
        Abandon();
        return false;
    }
    if (!temp_.empty() && options_.b_durable) SyncFolder(std::filesystem::path(path_).parent_path().string());
    temp_.clear();
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         ATOMIC_FILE_OPTIONS options) {
    AtomicFileWriter writer;
    if (!writer.Open(path, error, options)) return false;
    // The result can be ignored here, because Commit reports the error that Write kept.
    writer.Write(bytes);
    return writer.Commit(error);
}

}  // namespace engine
