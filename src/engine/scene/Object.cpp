#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Main-thread only, like the scene tree itself.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free_slots;
    return free_slots;
}
std::uint32_t live_count = 0;

std::uint32_t Acquire(Object* object, std::uint32_t& generation) {
    auto& slots = Slots();
    auto& free_slots = FreeSlots();
    std::uint32_t index;
    if (!free_slots.empty()) {
        index = free_slots.back();
        free_slots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    generation = slots[index].generation;
    ++live_count;
    return index;
}

}  // namespace

Object::Object() : slot_(Acquire(this, generation_)) {}
Object::Object(const Object&) : slot_(Acquire(this, generation_)) {}

Object::~Object() {
    Slot& slot = Slots()[slot_];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(slot_);
    --live_count;
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
    const auto& slots = Slots();
    if (slot >= slots.size() || slots[slot].generation != generation) return nullptr;
    return slots[slot].object;
}

std::uint32_t Object::LiveCount() { return live_count; }

}  // namespace engine
