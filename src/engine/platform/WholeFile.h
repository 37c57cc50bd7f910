#pragma once
// Whole-file reads over POSIX calls: the browser build carries no iostreams. A directory, a
// device, a missing file or a read error is a failure with a short reason ("it is a
// directory", ...). Each caller gives the largest file its role takes: a larger one is refused
// by its size before any byte is read, and a file that grows while it is read is refused once
// more than that has arrived, so no read goes further than the cap.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Packaged assets are far smaller; the default for a file of no narrower role.
constexpr std::size_t kMaxWholeFileBytes = std::size_t(16) << 20;

// False with `reason` on failure. A file beyond `max_bytes` fails with the reason "it is N
// bytes, at most M"; then `*too_large` (when given) holds N (at least max_bytes + 1).
bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason,
                   std::size_t max_bytes = kMaxWholeFileBytes, std::uint64_t* too_large = nullptr);

}  // namespace engine
