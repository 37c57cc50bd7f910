#pragma once
// Every node and component owns a slot in one table; a Handle names the slot plus the
// generation it saw, so a handle to a destroyed object resolves to null instead of dangling.
// A reference that can outlive its target is a Handle; raw pointers stay inside one object's own subtree.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    Object(const Object&);             // a copy gets a slot of its own
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    std::uint32_t SlotIndex() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }

    // The live object in that slot with that generation, or null.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
        if (slot >= slots_.size() || slots_[slot].generation != generation) return nullptr;
        return slots_[slot].object;
    }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::uint32_t Acquire(Object* object, std::uint32_t& generation);
    // Main-thread only, like the scene tree itself.
    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> free_slots_;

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
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return generation_ == 0; }   // never set, as opposed to "target gone"
    void Reset() { slot_ = generation_ = 0; }

    friend bool operator==(const Handle& a, const Handle& b) {
        return a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;   // 0: null handle; live generations start at 1
};

}  // namespace engine
