#pragma once
// Every node and component owns a slot in its game context's table; a Handle names the slot
// plus the generation it saw, so a handle to a destroyed object resolves to null instead of
// dangling. A reference that can outlive its target is a Handle; raw pointers stay inside one
// object's own subtree. Handles resolve in the current context (engine/scene/GameContext.h).
#include <cstddef>
#include <cstdint>

#include "engine/scene/GameContext.h"

namespace engine {

class Object {
public:
    Object();
    Object(const Object&);             // a copy gets a slot of its own
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    std::uint32_t SlotIndex() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }
    // The game context this object was created in.
    GameContext& Context() const { return *context_; }

    // The live object in that slot with that generation of the current context, or null.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
        return ResolveIn(GameContext::Current(), slot, generation);
    }
    // The same in a given context (an object resolving its own references knows it).
    static Object* ResolveIn(const GameContext& context, std::uint32_t slot, std::uint32_t generation) {
        const auto& slots = context.object_slots;
        if (slot >= slots.size() || slots[slot].generation != generation) return nullptr;
        return slots[slot].object;
    }

private:
    static std::uint32_t Acquire(GameContext& context, Object* object, std::uint32_t& generation);

    GameContext* context_;
    std::uint32_t slot_;
    std::uint32_t generation_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {   // a const T* makes a Handle<const T>, which gives const T*
        if (target) {
            slot_ = target->SlotIndex();
            generation_ = target->Generation();
        }
    }

    T* Get() const { return generation_ ? static_cast<T*>(Object::Resolve(slot_, generation_)) : nullptr; }
    T* GetIn(const GameContext& context) const {
        return generation_ ? static_cast<T*>(Object::ResolveIn(context, slot_, generation_)) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return generation_ == 0; }   // never set, as opposed to "target gone"
    // Names this very object (a live one, not null): no lookup in the slot table.
    bool Names(const T& target) const { return target.SlotIndex() == slot_ && target.Generation() == generation_; }
    void Reset() { slot_ = generation_ = 0; }

    friend bool operator==(const Handle& a, const Handle& b) {
        return a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;   // 0: null handle; live generations start at 1
};

}  // namespace engine
