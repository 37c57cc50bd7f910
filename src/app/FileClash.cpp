/*
 * Collects the files that the flag table says a command line names, then compares them pair by
 * pair and refuses the run at the first pair that is one file with at least one writer.
 */
#include "app/FileClash.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace {

struct NAMED_FILE {
    // Points into the table behind CommandLineFlags(), so that table must outlive the list.
    const FLAG* flag = nullptr;
    std::string path;
    bool b_exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string absent_path;   // for a file not there yet: its path made absolute
};

bool Writes(FILE_ROLE role) { return role == FILE_ROLE::OUTPUT || role == FILE_ROLE::INPUT_OUTPUT; }

bool SameFile(const NAMED_FILE& a, const NAMED_FILE& b) {
    if (a.b_exists != b.b_exists) return false;
    // Device and inode hold only for a file that exists; two absent ones can be told apart by path
    // alone.
    return a.b_exists ? a.device == b.device && a.inode == b.inode : a.absent_path == b.absent_path;
}

}  // namespace

bool CheckFileClashes(const CommandLine& cmd, std::string& error) {
    std::vector<NAMED_FILE> files;
    for (const FLAG& flag : CommandLineFlags()) {
        if (flag.role == FILE_ROLE::NONE) continue;
        NAMED_FILE f;
        f.flag = &flag;
        // Reached only for a row with a file role, so each such row must set its file function.
        f.path = flag.file(cmd);
        if (f.path.empty()) continue;
        struct stat st {};
        if (::stat(f.path.c_str(), &st) == 0) {
            // Writing to a device or a pipe destroys nothing there.
            if (!S_ISREG(st.st_mode)) continue;
            f.b_exists = true;
            f.device = st.st_dev;
            f.inode = st.st_ino;
        } else {
            std::error_code ec;
            // Resolves the part of the path that exists and tidies the rest, so new.png and
            // ./new.png compare equal.
            f.absent_path = std::filesystem::weakly_canonical(std::filesystem::absolute(f.path, ec), ec).string();
            if (ec) continue;
        }
        files.push_back(std::move(f));
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            const NAMED_FILE& a = files[i];
            const NAMED_FILE& b = files[j];
            if (!Writes(a.flag->role) && !Writes(b.flag->role)) continue;   // two readers share a file
            if (!SameFile(a, b)) continue;
            // When both write, the later row of the table is the one reported as the output.
            const NAMED_FILE& output = Writes(b.flag->role) ? b : a;
            const NAMED_FILE& other = &output == &b ? a : b;
            error = std::string(output.flag->name) + " would write " + output.path + ", " +
                    (output.path == other.path ? "" : "which is ") + "the " + other.flag->name + " file" +
                    (output.path == other.path ? "" : " " + other.path) + ": give it another name";
            return false;
        }
    return true;
}
