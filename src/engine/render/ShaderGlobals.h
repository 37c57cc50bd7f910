#pragma once
// Shader parameters shared by every scene shader, set by name ("halflight_top", ...). Headless
// they are only stored; the renderer reads them as uniforms each frame. Names are looked up
// once into a slot; the per-frame paths (the renderer, repeated sets) use the slot. Slots are
// the process's, values each game context's own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

class ShaderGlobals {
public:
    enum class Kind : std::uint8_t { NONE, COLOR, FLOAT };

    static void SetColor(std::string_view name, const ColorRGBA& color);
    static void SetFloat(std::string_view name, float value);

    // Values as last set; `fallback` when the name was never set as that kind.
    static ColorRGBA GetColor(std::string_view name, const ColorRGBA& fallback = ColorRGBA(0, 0, 0, 0));
    static float GetFloat(std::string_view name, float fallback = 0.0f);
    static bool Has(std::string_view name);

    // Set calls per name since launch (or the last ResetCounts): lets a test see "set in this frame".
    static std::uint64_t SetCount(std::string_view name);
    // Set calls of all names together; rises on every set.
    static std::uint64_t Version();

    // ---- slot access for the renderer (no string work per frame)
    static int Slot(std::string_view name);   // creates the slot if needed
    static Vec4 SlotValue(int slot);          // colour as rgba, float in x
    static Kind SlotKind(int slot);
    static const char* SlotName(int slot);    // null past the last slot

    // Forgets every value and count (tests).
    static void Reset();
};

}  // namespace engine
