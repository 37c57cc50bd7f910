#include "engine/platform/Haptics.h"

#include <atomic>

#ifdef SPEAR_WEB
#include <emscripten.h>
#endif

namespace engine {

namespace {
// The device's one vibration motor, whichever game asks; counted across threads.
std::atomic<bool> g_enabled{true};
std::atomic<std::uint64_t> g_requests{0};
constexpr int kLastCapacity = 16;
std::atomic<int> g_last[kLastCapacity];
std::atomic<int> g_last_count{0};

#ifdef SPEAR_WEB
// The pattern is read straight from the wasm heap; no JS array is kept.
EM_JS(void, WebVibrate, (const int* pattern, int count), {
    if (!navigator.vibrate) return;
    var list = [];
    for (var i = 0; i < count; ++i) list.push(HEAP32[(pattern >> 2) + i]);
    try { navigator.vibrate(list); } catch (e) {}
});
#endif
}  // namespace

void Haptics::Vibrate(const int* pattern_ms, int count) {
    if (!g_enabled || !pattern_ms || count <= 0) return;
    ++g_requests;
    const int kept = count < kLastCapacity ? count : kLastCapacity;
    for (int i = 0; i < kept; ++i) g_last[i] = pattern_ms[i];
    g_last_count = kept;
#ifdef SPEAR_WEB
    WebVibrate(pattern_ms, count);
#endif
}

void Haptics::SetEnabled(bool b_enabled) { g_enabled = b_enabled; }
bool Haptics::Enabled() { return g_enabled; }
std::uint64_t Haptics::Requests() { return g_requests; }

int Haptics::LastPattern(int* out_ms, int capacity) {
    const int count = g_last_count;
    for (int i = 0; i < count && i < capacity; ++i) out_ms[i] = g_last[i];
    return count;
}

}  // namespace engine
