#include "engine/platform/SavedData.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

// Reads errno, so it must run before another call can overwrite it.
std::string Reason() { return std::strerror(errno); }

// Holds an exclusive lock on a file beside the save for as long as it lives. The save itself
// cannot carry the lock: every write replaces it with a new file.
class SaveLock {
public:
    SaveLock() = default;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);   // closing releases the lock
    }

    bool Take(const std::string& path, std::string& error) {
        // Never through a link someone planted, and never a device or a pipe.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            error = "cannot lock " + path + ": " + (fd_ < 0 ? Reason() : std::string("not a regular file"));
            return false;
        }
        // Another run holds it only while it merges and writes (milliseconds); a run that
        // keeps it longer is stuck, and this one gives up rather than stall its frames.
        const auto give_up = std::chrono::steady_clock::now() + kWait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = "cannot lock " + path + ": " + Reason();
                return false;
            }
            if (std::chrono::steady_clock::now() >= give_up) {
                error = path + " is held by another run";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    static constexpr std::chrono::seconds kWait{3};
    int fd_ = -1;
};

class FileSavedData : public SavedData {
public:
    explicit FileSavedData(std::string path) : path_(std::move(path)) {}

    ReadResult Read(std::string& text, std::string& error) override {
        // A pipe would block the game before its first frame and a device never ends: only a
        // regular file is opened as a save.
        struct stat info {};
        if (::stat(path_.c_str(), &info) != 0) {
            if (errno == ENOENT) return ReadResult::MISSING;
            error = "cannot read " + path_ + ": " + Reason();
            return ReadResult::FAILED;
        }
        if (!S_ISREG(info.st_mode)) {
            error = path_ + " is not a regular file";
            return ReadResult::FAILED;
        }
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT) return ReadResult::MISSING;
            error = "cannot read " + path_ + ": " + Reason();
            return ReadResult::FAILED;
        }
        // Checked again on what was opened: the name may have been replaced in between.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            error = path_ + " is not a regular file";
            return ReadResult::FAILED;
        }
        std::string content;
        char buffer[4096];
        bool b_failed = false;
        while (content.size() <= kMaxBytes) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) b_failed = true;
            if (n <= 0) break;
            content.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string why = b_failed ? Reason() : std::string();
        ::close(fd);
        if (b_failed) {
            error = "cannot read " + path_ + ": " + why;
            return ReadResult::FAILED;
        }
        if (content.size() > kMaxBytes) {
            error = path_ + " is larger than a save can be";
            return ReadResult::FAILED;
        }
        text = std::move(content);
        return ReadResult::OK;
    }

    bool Update(const Merge& merge, std::string& error) override {
        // Refused before anything is created beside it (no lock file next to /dev/null).
        struct stat info {};
        if (::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            error = path_ + " is not a regular file";
            return false;
        }
        const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "cannot create " + folder.string() + ": " + ec.message();
            return false;
        }
        SaveLock lock;
        if (!lock.Take(path_ + ".lock", error)) return false;
        std::string current, next;
        const ReadResult read = Read(current, error);
        if (read == ReadResult::FAILED) return false;
        if (!merge(read, current, next, error)) return false;
        return WriteFileAtomically(path_, next, error, {.b_durable = true, .b_special_target = false});
    }

    std::string Where() const override { return path_; }

private:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    std::string path_;
};

}  // namespace

std::unique_ptr<SavedData> MakeFileSavedData(std::string path) {
    return std::make_unique<FileSavedData>(std::move(path));
}

std::string UserDataFolder(std::string_view folder) {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over, as its meaning would change with the working directory.
    if (data_home && data_home[0] == '/') return (std::filesystem::path(data_home) / folder).string();
    const char* home = std::getenv("HOME");
    // With HOME at /home/u and the folder "game" this gives /home/u/.local/share/game.
    if (home && home[0] == '/') return (std::filesystem::path(home) / ".local" / "share" / folder).string();
    return "";
}

#ifndef SPEAR_WEB
std::unique_ptr<SavedData> MakeBrowserSavedData(std::string) { return nullptr; }
#endif

std::unique_ptr<SavedData> OpenUserSavedData(std::string_view game, std::string_view name) {
#ifdef SPEAR_WEB
    return MakeBrowserSavedData(std::string(game) + "." + std::string(name));
#else
    const std::string folder = UserDataFolder(game);
    if (folder.empty()) return nullptr;
    return MakeFileSavedData(folder + "/" + std::string(name) + ".json");
#endif
}

}  // namespace engine
