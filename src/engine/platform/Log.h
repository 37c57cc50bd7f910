#pragma once
// The one log line API. Lines go to standard output unless a test installs a sink.
#include <functional>
#include <string_view>

namespace engine {

void LogLine(std::string_view line);
// A problem the user should see (bad data that the game works around): standard error, or
// the installed sink.
void LogError(std::string_view line);
// Replaces the output (null restores standard output). Returns the previous sink.
using LogSink = std::function<void(std::string_view)>;
LogSink SetLogSink(LogSink sink);

}  // namespace engine
