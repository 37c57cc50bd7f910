#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file of a fresh name in the
// target's folder, created exclusively (never through a link or over a file someone planted
// there); every write and the close are checked; only then is it renamed over the target. On
// any failure the temporary file is removed and the target is left as it was.
//
// A target that already exists and is neither a regular file nor a folder (a terminal, a
// pipe, /dev/null, /dev/full) cannot be replaced by a rename: it is written directly, every
// write and the close checked, unless the caller refuses such targets.
#include <string>
#include <string_view>

namespace engine {

struct ATOMIC_FILE_OPTIONS {
    bool b_durable = false;        // flush the file and the rename to the disk (saved data)
    bool b_special_target = true;  // false: a target that is not a regular file is refused
    const char* what = "";         // names the file in errors: "cannot write picture P: ..."
};

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();   // without a successful Commit: the temporary file is removed

    // False with one line in `error` (naming the path) when nothing can be written there.
    bool Open(const std::string& path, std::string& error, ATOMIC_FILE_OPTIONS options = {});
    // Appends; a failure is kept and reported by Commit, so a stream of writes checks once.
    bool Write(std::string_view bytes);
    // Flushes, closes and renames over the target. False with one line in `error`; the
    // target is then untouched (a special target may have had some bytes written).
    bool Commit(std::string& error);
    bool IsOpen() const { return fd_ >= 0; }

private:
    void Abandon();
    std::string Failed(const std::string& reason) const;   // "cannot write [what ]PATH: reason"

    std::string path_;
    std::string temp_;   // "" when writing the target directly
    ATOMIC_FILE_OPTIONS options_;
    int fd_ = -1;
    int write_errno_ = 0;
};

// Open, one Write and Commit.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         ATOMIC_FILE_OPTIONS options = {});

}  // namespace engine
