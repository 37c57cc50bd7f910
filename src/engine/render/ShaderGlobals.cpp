/*
 * Keeps named colours and floats in one process-wide list and hands out the index of each name as
 * its slot. Setters go through Slot, which adds an unknown name, while getters go through FindSlot
 * and leave the list alone. Entries are appended but not removed or reordered, so a slot found
 * once keeps meaning the same name. There is no locking, so calls have to come from one thread at
 * a time.
 */
#include "engine/render/ShaderGlobals.h"

namespace engine {
namespace {

struct Entry {
    std::string name;
    Vec4 value{0.0f};
    ShaderGlobals::Kind kind = ShaderGlobals::Kind::NONE;
    std::uint64_t set_count = 0;
};

struct Store {
    std::vector<Entry> entries;   // a handful of names: a linear scan beats hashing
    std::uint64_t version = 0;
};

Store& GetStore() {
    static Store store;
    return store;
}

int FindSlot(std::string_view name) {
    const auto& entries = GetStore().entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return static_cast<int>(i);
    return -1;
}

// Both typed setters end here. The last call decides the kind, and the counters rise even when the
// value is unchanged. The returned reference lasts only until a new name makes the vector grow.
Entry& Set(std::string_view name, ShaderGlobals::Kind kind, const Vec4& value) {
    Entry& e = GetStore().entries[static_cast<std::size_t>(ShaderGlobals::Slot(name))];
    e.kind = kind;
    e.value = value;
    ++e.set_count;
    ++GetStore().version;
    return e;
}

}  // namespace

int ShaderGlobals::Slot(std::string_view name) {
    const int found = FindSlot(name);
    if (found >= 0) return found;
    auto& entries = GetStore().entries;
    entries.push_back(Entry{std::string(name)});
    return static_cast<int>(entries.size() - 1);
}

void ShaderGlobals::SetColor(std::string_view name, const ColorRGBA& c) {
    Set(name, Kind::COLOR, Vec4(c.r, c.g, c.b, c.a));
}

void ShaderGlobals::SetFloat(std::string_view name, float value) { Set(name, Kind::FLOAT, Vec4(value, 0, 0, 0)); }

ColorRGBA ShaderGlobals::GetColor(std::string_view name, const ColorRGBA& fallback) {
    const int slot = FindSlot(name);
    // The kind has to match: after SetFloat("x", 2), GetColor("x") returns the fallback, not (2,
    // 0, 0, 0).
    if (slot < 0 || SlotKind(slot) != Kind::COLOR) return fallback;
    const Vec4 v = SlotValue(slot);
    return ColorRGBA(v.x, v.y, v.z, v.w);
}

float ShaderGlobals::GetFloat(std::string_view name, float fallback) {
    const int slot = FindSlot(name);
    if (slot < 0 || SlotKind(slot) != Kind::FLOAT) return fallback;
    return SlotValue(slot).x;
}

bool ShaderGlobals::Has(std::string_view name) {
    const int slot = FindSlot(name);
    // Slot alone creates an entry of kind NONE, so a name that was looked up but not yet set still
    // counts as absent.
    return slot >= 0 && SlotKind(slot) != Kind::NONE;
}

std::uint64_t ShaderGlobals::SetCount(std::string_view name) {
    const int slot = FindSlot(name);
    return slot < 0 ? 0 : GetStore().entries[static_cast<std::size_t>(slot)].set_count;
}

std::uint64_t ShaderGlobals::Version() { return GetStore().version; }

Vec4 ShaderGlobals::SlotValue(int slot) {
    const auto& entries = GetStore().entries;
    return slot >= 0 && slot < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(slot)].value
                                                                : Vec4(0.0f);
}

ShaderGlobals::Kind ShaderGlobals::SlotKind(int slot) {
    const auto& entries = GetStore().entries;
    return slot >= 0 && slot < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(slot)].kind
                                                                : Kind::NONE;
}

const char* ShaderGlobals::SlotName(int slot) {
    const auto& entries = GetStore().entries;
    // The pointer goes into the entry's own string, so use it before a new name is added: growth
    // of the vector may move short strings.
    return slot >= 0 && slot < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(slot)].name.c_str()
                                                                : nullptr;
}

void ShaderGlobals::Reset() {
    // Slots stay valid (the renderer may hold them); only values and counts go.
    for (auto& e : GetStore().entries) {
        e.kind = Kind::NONE;
        e.value = Vec4(0.0f);
        e.set_count = 0;
    }
    GetStore().version = 0;
}

}  // namespace engine
