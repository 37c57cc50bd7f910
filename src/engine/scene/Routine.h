#pragma once
// Resumable routines: C++20 coroutines started on a node, resumed by the scene once per
// frame (after Update) while what they wait for is ready, and stopped with their node.
//
//   engine::Routine Load(...) { auto load = Assets::LoadAsync(path); co_await *load; use(load->Get()); }
//   node->GetScene()->StartRoutine(node, Load(...));   // runs to its first wait at once
#include <exception>
#include <utility>

#include "engine/scene/Coroutine.h"

namespace engine {

// Something a routine waits for. The scene polls IsReady once per frame.
class RoutineWait {
public:
    virtual ~RoutineWait() = default;
    virtual bool IsReady() const = 0;
};

// Waits until the next frame's routine pass.
class NextFrame final : public RoutineWait {
public:
    bool IsReady() const override { return true; }
};

class Routine {
public:
    struct promise_type {
        const RoutineWait* waiting = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct WaitAwaiter {
            promise_type* promise;
            const RoutineWait* wait;
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<promise_type>) noexcept { promise->waiting = wait; }
            void await_resume() noexcept { promise->waiting = nullptr; }
        };
        WaitAwaiter await_transform(const RoutineWait& wait) { return {this, &wait}; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    bool IsReady() const { return handle_ && (!handle_.promise().waiting || handle_.promise().waiting->IsReady()); }
    void Resume() {
        if (handle_ && !handle_.done()) handle_.resume();
    }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

}  // namespace engine
