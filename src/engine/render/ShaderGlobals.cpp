#include "engine/render/ShaderGlobals.h"

#include <atomic>
#include <mutex>

#include "engine/scene/GameContext.h"

namespace engine {
namespace {

// Slot names are the process's (a slot means the same name in every game, so the renderer
// may keep slots in statics): published once, never moved, read without a lock.
constexpr int kMaxSlots = 64;
struct NAMES {
    std::string names[kMaxSlots];
    std::atomic<int> count{0};
    std::mutex adding;
};
NAMES& Names() {
    static NAMES names;
    return names;
}

// Values are each game's own.
struct Entry {
    Vec4 value{0.0f};
    ShaderGlobals::Kind kind = ShaderGlobals::Kind::NONE;
    std::uint64_t set_count = 0;
};
struct Store {
    std::vector<Entry> entries;   // by slot; grown to a slot when it is first set
    std::uint64_t version = 0;
};
const ContextLocal<Store> g_store;

int FindSlot(std::string_view name) {
    const NAMES& n = Names();
    const int count = n.count.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (n.names[i] == name) return i;
    return -1;
}

const Entry* FindEntry(int slot) {
    const auto& entries = g_store->entries;
    return slot >= 0 && slot < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(slot)] : nullptr;
}

Entry& Set(std::string_view name, ShaderGlobals::Kind kind, const Vec4& value) {
    const auto slot = static_cast<std::size_t>(ShaderGlobals::Slot(name));
    Store& store = *g_store;
    if (slot >= store.entries.size()) store.entries.resize(slot + 1);
    Entry& e = store.entries[slot];
    e.kind = kind;
    e.value = value;
    ++e.set_count;
    ++store.version;
    return e;
}

}  // namespace

int ShaderGlobals::Slot(std::string_view name) {
    const int found = FindSlot(name);
    if (found >= 0) return found;
    NAMES& n = Names();
    std::lock_guard<std::mutex> lock(n.adding);
    const int count = n.count.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
        if (n.names[i] == name) return i;
    if (count == kMaxSlots) return kMaxSlots - 1;   // a program with this many names is broken
    n.names[count] = std::string(name);
    n.count.store(count + 1, std::memory_order_release);
    return count;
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
    const Entry* e = FindEntry(slot);
    return e ? e->set_count : 0;
}

std::uint64_t ShaderGlobals::Version() { return g_store->version; }

Vec4 ShaderGlobals::SlotValue(int slot) {
    const Entry* e = FindEntry(slot);
    return e ? e->value : Vec4(0.0f);
}

ShaderGlobals::Kind ShaderGlobals::SlotKind(int slot) {
    const Entry* e = FindEntry(slot);
    return e ? e->kind : Kind::NONE;
}

const char* ShaderGlobals::SlotName(int slot) {
    const NAMES& n = Names();
    return slot >= 0 && slot < n.count.load(std::memory_order_acquire) ? n.names[slot].c_str() : nullptr;
}

void ShaderGlobals::Reset() {
    // Slots stay valid (the renderer may hold them); only this game's values and counts go.
    *g_store = Store{};
}

}  // namespace engine
