/*
 * Sends each line to the installed sink, or to the standard streams when there is none.
 */
#include "engine/platform/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogSink& Sink() {
    // Built on first use, so a line logged during another file's static initialisation still finds
    // it constructed.
    static LogSink sink;
    return sink;
}
}  // namespace

void LogLine(std::string_view line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void LogError(std::string_view line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

LogSink SetLogSink(LogSink sink) {
    LogSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

}  // namespace engine
