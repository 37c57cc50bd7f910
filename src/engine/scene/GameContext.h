#pragma once
// One game's mutable state: everything a game changes while it plays lives here, never in a
// process-wide variable, so that two games in one process (in turns on one thread, or each on
// its own thread) each play exactly as if alone.
//
// What it holds: the object slot table behind every Handle, the random generator, the step and
// frame counters, and any number of context-local values declared elsewhere (ContextLocal<T>:
// pointer state, cameras, shader globals, asset loads and overrides, UI and game-wide caches).
// A context survives scene loads, as the objects that survive them do.
//
// Which context is current: a thread-local pointer, set by a Scope. A thread that never opens
// one has its own default context, created on first use; a program that plays one game per
// process (the game binary) never needs to name a context at all. Objects remember the context
// they were created in, so destroying them under another current context is harmless; handles
// resolve in the current context.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Object;

class GameContext {
public:
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    [[gnu::always_inline]] static GameContext& Current() {
        if (GameContext* c = t_current_) [[likely]]
            return *c;
        return ThreadDefault();
    }

    // Makes `context` current on this thread until the scope ends (scopes nest).
    class Scope {
    public:
        explicit Scope(GameContext& context) : previous_(t_current_) { t_current_ = &context; }
        ~Scope() { t_current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GameContext* previous_;
    };

    // ---- object slots: a slot index plus a generation names one object's lifetime
    struct ObjectSlot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<ObjectSlot> object_slots;
    std::vector<std::uint32_t> free_object_slots;

    // ---- the generator's state (engine::Random)
    std::uint32_t random_state[4] = {};

    // ---- counts every change of a node's active-in-hierarchy flag or a component's enabled
    // flag: what depends only on those (the main camera) may keep an answer while it stands
    std::uint64_t activity_changes = 0;

    // ---- clocks (engine::Time): since the context began
    std::uint64_t fixed_steps = 0;
    std::uint64_t frames = 0;
    float frame_delta = 0.0f;

    // ---- context-local values (see ContextLocal)
    // Ids are below kMaxLocals (RegisterLocal stops the program otherwise): one load finds a
    // value. A context makes every value registered so far when it is made, so a game's steps
    // never allocate one; a value registered later is made on its first use.
    static constexpr std::size_t kMaxLocals = 128;
    template <class T>
    [[gnu::always_inline]] T& Local(std::size_t id) {
        if (void* value = local_values_[id]) [[likely]]
            return *static_cast<T*>(value);
        return MakeLocal<T>(id);
    }
    using LocalMaker = void (*)(GameContext& context, std::size_t id);
    static std::size_t RegisterLocal(LocalMaker make);

private:
    struct LocalBox {
        virtual ~LocalBox() = default;
    };
    template <class T>
    struct LocalValue final : LocalBox {
        T value{};
    };
    template <class T>
    [[gnu::noinline, gnu::cold]] T& MakeLocal(std::size_t id) {
        auto box = std::make_unique<LocalValue<T>>();
        T& value = box->value;
        local_owned_.push_back(std::move(box));
        local_values_[id] = &value;
        return value;
    }
    [[gnu::cold]] static GameContext& ThreadDefault();

    static inline thread_local GameContext* t_current_ = nullptr;
    void* local_values_[kMaxLocals] = {};   // by id: the value, or null before its first use
    // In order of first use; destroyed in reverse, so a later value may refer to an earlier one.
    std::vector<std::unique_ptr<LocalBox>> local_owned_;
};

// A value of which each game context has its own copy (default-constructed on first use):
// declare one where a process-wide variable would otherwise be, and read it through `*`.
//   static engine::ContextLocal<int> lock;   ...   ++*lock;
template <class T>
class ContextLocal {
public:
    ContextLocal() : id_(GameContext::RegisterLocal(&Make)) {}
    ContextLocal(const ContextLocal&) = delete;
    ContextLocal& operator=(const ContextLocal&) = delete;

    T& operator*() const { return GameContext::Current().Local<T>(id_); }
    T* operator->() const { return &**this; }
    T& In(GameContext& context) const { return context.Local<T>(id_); }

private:
    static void Make(GameContext& context, std::size_t id) { context.Local<T>(id); }
    std::size_t id_;
};

}  // namespace engine
