/*
 * Keeps one small text in a file and works out where a user's file belongs. OpenUserSavedData asks
 * UserDataFolder for a folder and hands the resulting path to a FileSavedData, which holds only
 * that path and opens the file anew for each call. Write depends on a fixed order: fill a
 * temporary file, flush it, close it, rename it, then flush the folder. Failures come back as a
 * return value with a line in the error text.
 */
#include "engine/platform/SavedData.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

// Reads errno, so it must run before another call can overwrite it.
std::string Reason() { return std::strerror(errno); }

// Writes all of `text` to `fd`, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A short write leaves the tail to do: of 100 bytes with 60 accepted, the next round
        // offers 40.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The rename is durable only once the folder's entry is on the disk too.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Best effort: the rename has already taken effect, so Write still reports success.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class FileSavedData : public SavedData {
public:
    explicit FileSavedData(std::string path) : path_(std::move(path)) {}

    ReadResult Read(std::string& text, std::string& error) override {
        std::FILE* file = std::fopen(path_.c_str(), "rb");
        if (!file) {
            // No file yet is the normal first run, so the error text stays untouched.
            if (errno == ENOENT) return ReadResult::MISSING;
            error = "cannot read " + path_ + ": " + Reason();
            return ReadResult::FAILED;
        }
        std::string content;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            content.append(buffer, n);
            // A file of exactly 65536 bytes passes; one byte more ends the loop here, so a huge
            // file is not read whole.
            if (content.size() > kMaxBytes) break;
        }
        const bool b_failed = std::ferror(file) != 0;
        std::fclose(file);
        if (b_failed) {
            error = "cannot read " + path_;
            return ReadResult::FAILED;
        }
        if (content.size() > kMaxBytes) {
            error = path_ + " is larger than a save can be";
            return ReadResult::FAILED;
        }
        text = std::move(content);
        return ReadResult::OK;
    }

    bool Write(std::string_view text, std::string& error) override {
        const std::filesystem::path path(path_);
        const std::filesystem::path folder = path.parent_path();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "cannot create " + folder.string() + ": " + ec.message();
            return false;
        }
        const std::string temp = path_ + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = "cannot write " + temp + ": " + Reason();
            return false;
        }
        const bool b_written = WriteAll(fd, text) && ::fsync(fd) == 0;
        // Taken now, because the close below may change errno.
        const std::string why = b_written ? std::string() : Reason();
        if (::close(fd) != 0 || !b_written) {
            // An empty reason means the write and flush succeeded and close failed, so errno is
            // then close's own.
            error = "cannot write " + temp + ": " + (why.empty() ? Reason() : why);
            ::unlink(temp.c_str());
            return false;
        }
        // The temporary file sits in the same folder, because rename cannot move a file across
        // file systems.
        if (std::rename(temp.c_str(), path_.c_str()) != 0) {
            error = "cannot replace " + path_ + ": " + Reason();
            ::unlink(temp.c_str());
            return false;
        }
        SyncFolder(folder);
        return true;
    }

    bool Clear(std::string& error) override {
        // The temporary file goes too, and a name already absent counts as removed.
        for (const std::string& name : {path_, path_ + ".tmp"}) {
            if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
                error = "cannot remove " + name + ": " + Reason();
                return false;
            }
        }
        return true;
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
