/*
 * Gives each Object a slot in its context's table on construction and takes it back on
 * destruction, raising the slot's generation so that older handles stop resolving.
 */
#include "engine/scene/Object.h"

namespace engine {

std::uint32_t Object::Acquire(GameContext& context, Object* object, std::uint32_t& generation) {
    auto& slots = context.object_slots;
    auto& free_slots = context.free_object_slots;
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
    return index;
}

// Acquire also fills generation_, which has no initializer that would overwrite it.
Object::Object() : context_(&GameContext::Current()), slot_(Acquire(*context_, this, generation_)) {}
Object::Object(const Object&) : context_(&GameContext::Current()), slot_(Acquire(*context_, this, generation_)) {}

Object::~Object() {
    GameContext::ObjectSlot& slot = context_->object_slots[slot_];
    slot.object = nullptr;
    // Wraps to 1, since generation 0 marks a null handle.
    if (++slot.generation == 0) slot.generation = 1;
    context_->free_object_slots.push_back(slot_);
}

}  // namespace engine
