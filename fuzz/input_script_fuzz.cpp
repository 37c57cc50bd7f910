// libFuzzer target: any text as an --input script, read and then polled frame by frame the
// way the frame loop polls it. Built by fuzz/run.sh.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/ScriptedPointer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ScriptedPointer script;
    std::string error;
    const bool ok = script.Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!ok && error.empty()) __builtin_trap();   // a refusal always says why
    engine::PointerState state;
    for (std::uint64_t frame = 0; frame < 64; ++frame) script.Poll(frame * frame, state);
    return 0;
}
