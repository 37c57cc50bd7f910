#pragma once
// The state machine of every phased object: one handler per state and a step counter.
// A handler does its entry work when the counter is 0 and measures time with it; a state
// change made during Run takes effect at the next Run, where the new state sees counter 0.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Callbacks.h"

// Handler table indexed by state (states are small non-negative numbers). Handlers are bound
// to their owner, so a copy of a table starts empty: the copy's owner registers its own.
template <class STATE>
class StateAction {
public:
    StateAction() = default;
    StateAction(const StateAction&) {}
    StateAction& operator=(const StateAction&) { return *this; }   // keeps its own handlers
    StateAction(StateAction&&) noexcept = default;
    StateAction& operator=(StateAction&&) noexcept = default;

    // A negative state has no handler.
    void SetAction(STATE state, Callback action) {
        const auto index = static_cast<std::ptrdiff_t>(state);
        if (index < 0) return;
        const auto i = static_cast<std::size_t>(index);
        if (i >= actions.size()) actions.resize(i + 1);
        actions[i] = std::move(action);
    }
    // Invokes the handler of `state` once; false when none is registered.
    bool Action(STATE state) {
        const auto index = static_cast<std::ptrdiff_t>(state);
        if (index < 0 || static_cast<std::size_t>(index) >= actions.size()) return false;
        Callback& action = actions[static_cast<std::size_t>(index)];
        if (!action) return false;
        action();
        return true;
    }

private:
    std::vector<Callback> actions;
};

// A state enumeration usable with the typed forms: its members are 32-bit integers.
template <class T>
concept StateEnum = std::is_enum_v<T> && std::same_as<std::underlying_type_t<T>, std::int32_t>;

// Copying carries the state and its counter; the handlers stay with their owner (see StateAction).
class SimpleStateMachine {
public:
    SimpleStateMachine() = default;

    void SetAction(int _state, Callback fnc_action) { action.SetAction(_state, std::move(fnc_action)); }
    template <StateEnum T>
    void SetAction(T _state, Callback fnc_action) {
        SetAction(static_cast<int>(_state), std::move(fnc_action));
    }

    void SetState(int _state) {
        state = _state;
        state_cnt = 0;
    }
    template <StateEnum T>
    void SetState(T _state) {
        SetState(static_cast<int>(_state));
    }

    // One tick: the handler of the current state, then the counter advances, or restarts at 0
    // when the handler moved to another state.
    void Run() {
        const int s = state;
        action.Action(s);
        if (state == s)   // wraps at the 32-bit limit instead of overflowing
            state_cnt = static_cast<std::int32_t>(static_cast<std::uint32_t>(state_cnt) + 1u);
        else
            state_cnt = 0;
    }

    template <StateEnum T>
    bool IsStateEq(T _state) const {
        return static_cast<int>(_state) == state;
    }
    template <StateEnum T>
    bool IsStateEqIn(std::initializer_list<T> _states) const {
        for (T s : _states)
            if (static_cast<int>(s) == state) return true;
        return false;
    }
    template <StateEnum T, std::size_t N>
    bool IsStateEqIn(const T (&_states)[N]) const {
        for (T s : _states)
            if (static_cast<int>(s) == state) return true;
        return false;
    }

    int CurrentState() const { return state; }
    int CurrentCounter() const { return state_cnt; }

private:
    std::int32_t state = -1;
    std::int32_t state_cnt = 0;
    StateAction<int> action;
};
