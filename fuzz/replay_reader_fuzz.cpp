// libFuzzer target: any bytes as a replay file, as its text form, and (with the closing check
// made to fit, so that the fuzzer gets past it) as a replay's body. What reads as a replay must
// write back to a replay that reads the same. Built by fuzz/run.sh.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "session/Replay.h"

namespace {

bool Same(const session::Replay& a, const session::Replay& b) {
    if (a.version != b.version || a.map_data_hash != b.map_data_hash || a.map_index != b.map_index ||
        std::memcmp(a.random_state, b.random_state, sizeof a.random_state) != 0 || a.language != b.language ||
        a.text_size != b.text_size || a.b_press_at_init != b.b_press_at_init ||
        (a.b_press_at_init && std::memcmp(&a.press_x_at_init, &b.press_x_at_init, 4) != 0) ||
        a.b_held_before != b.b_held_before || a.b_touch_before != b.b_touch_before ||
        std::memcmp(&a.carry, &b.carry, sizeof a.carry) != 0 || a.stage_hash != b.stage_hash ||
        a.screens.size() != b.screens.size() || a.frames.size() != b.frames.size())
        return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const session::REPLAY_FRAME& x = a.frames[i];
        const session::REPLAY_FRAME& y = b.frames[i];
        if (x.steps != y.steps || x.b_held != y.b_held || x.b_touch != y.b_touch || x.side != y.side ||
            x.b_exact != y.b_exact || (x.b_exact && (std::memcmp(&x.x, &y.x, 4) != 0 || std::memcmp(&x.y, &y.y, 4) != 0)))
            return false;
    }
    return true;
}

void Read(const std::string& bytes) {
    session::Replay replay;
    std::string error;
    if (!session::DecodeReplay(bytes, replay, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();   // one line, always
        return;
    }
    const std::string again = session::EncodeReplay(replay);
    session::Replay back;
    if (!session::DecodeReplay(again, back, error) || !Same(replay, back)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Read(bytes);
    std::uint32_t h = 0x811c9dc5u;
    for (const char c : bytes) h = (h ^ static_cast<std::uint8_t>(c)) * 0x01000193u;
    std::string checked = bytes;
    for (int i = 0; i < 4; ++i) checked.push_back(static_cast<char>((h >> (8 * i)) & 0xFF));
    Read(checked);
    std::string decoded, error;
    if (session::ReplayFromText(bytes, decoded, error)) Read(decoded);
    return 0;
}
