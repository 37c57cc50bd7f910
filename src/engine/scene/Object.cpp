#include "engine/scene/Object.h"

namespace engine {

std::uint32_t Object::Acquire(Object* object, std::uint32_t& generation) {
    std::uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    generation = slots_[index].generation;
    return index;
}

Object::Object() : slot_(Acquire(this, generation_)) {}
Object::Object(const Object&) : slot_(Acquire(this, generation_)) {}

Object::~Object() {
    Slot& slot = slots_[slot_];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    free_slots_.push_back(slot_);
}

}  // namespace engine
