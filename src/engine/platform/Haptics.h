#pragma once
// Vibration on devices that have it (the browser's navigator.vibrate); nothing elsewhere.
#include <cstdint>

namespace engine {

class Haptics {
public:
    // Alternating on and off times in milliseconds, starting with on. Replaces a running one.
    static void Vibrate(const int* pattern_ms, int count);
    static void SetEnabled(bool b_enabled);
    static bool Enabled();
    static std::uint64_t Requests();   // patterns asked for while enabled (on any platform)
    // The last pattern asked for while enabled (what the motor plays now), on any platform:
    // copies at most `capacity` times and returns its length.
    static int LastPattern(int* out_ms, int capacity);
};

}  // namespace engine
