/*
 * Checks a state machine that calls the current state's handler on each Run and counts the runs
 * spent in that state. A handler sees 0 on its first call, which lets it do entry work, so the
 * tests look closely at when a state change resets the counter, from inside a handler and from
 * outside. Recorder registers a handler for each state that notes the state and the counter. The
 * last tests cover copying and the handler table on its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/SimpleStateMachine.h"

namespace {

enum class STATE : int { IDLE, RUN, STOP };

// A machine whose handlers record (state, counter) of every call.
struct Recorder {
    SimpleStateMachine sm;
    std::vector<std::pair<STATE, int>> calls;
    Recorder() {
        // The state is captured by value because the loop variable changes. The counter is read
        // while the handler runs, so the value recorded is the one a handler sees.
        for (STATE s : {STATE::IDLE, STATE::RUN, STATE::STOP})
            sm.SetAction(s, [this, s] { calls.emplace_back(s, sm.CurrentCounter()); });
    }
};

}  // namespace

TEST(SimpleStateMachineTest, NewMachineIsInNoStateAndRunOnlyCounts) {
    Recorder r;
    // With no state set the number is -1, and Run still counts although there is no handler to
    // call.
    EXPECT_EQ(r.sm.CurrentState(), -1);
    EXPECT_EQ(r.sm.CurrentCounter(), 0);
    r.sm.Run();
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.sm.CurrentCounter(), 1);
}

TEST(SimpleStateMachineTest, HandlerSeesCounterFromZero) {
    Recorder r;
    r.sm.SetState(STATE::RUN);
    for (int i = 0; i < 3; ++i) r.sm.Run();
    using C = std::vector<std::pair<STATE, int>>;
    // The counter goes up after the handler returns: three runs see 0, 1 and 2, and leave 3.
    EXPECT_EQ(r.calls, (C{{STATE::RUN, 0}, {STATE::RUN, 1}, {STATE::RUN, 2}}));
    EXPECT_EQ(r.sm.CurrentCounter(), 3);
    EXPECT_EQ(r.sm.CurrentState(), static_cast<int>(STATE::RUN));
}

TEST(SimpleStateMachineTest, ChangeInsideRunTakesEffectAtNextRunWithCounterZero) {
    Recorder r;
    r.sm.SetAction(STATE::IDLE, [&] {
        r.calls.emplace_back(STATE::IDLE, r.sm.CurrentCounter());
        r.sm.SetState(STATE::STOP);
    });
    r.sm.SetState(STATE::IDLE);
    r.sm.Run();
    EXPECT_TRUE(r.sm.IsStateEq(STATE::STOP));
    // The Run that made the change must not count for the new state, or STOP would see 1 on its
    // first call and miss its entry work.
    EXPECT_EQ(r.sm.CurrentCounter(), 0);
    ASSERT_EQ(r.calls.size(), 1u);   // STOP's handler is not called in the same Run
    r.sm.Run();
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1], std::make_pair(STATE::STOP, 0));
}

TEST(SimpleStateMachineTest, ReenteringSameStateInsideRunDoesNotRestartEntryWork) {
    Recorder r;
    r.sm.SetAction(STATE::RUN, [&] { r.sm.SetState(STATE::RUN); });
    r.sm.SetState(STATE::RUN);
    r.sm.Run();
    // If the inner SetState reset the counter for good, the handler would see 0 on each Run and
    // repeat its entry work every time.
    EXPECT_EQ(r.sm.CurrentCounter(), 1);
}

TEST(SimpleStateMachineTest, ReenteringSameStateFromOutsideRestartsIt) {
    Recorder r;
    r.sm.SetState(STATE::RUN);
    for (int i = 0; i < 57; ++i) r.sm.Run();
    ASSERT_EQ(r.sm.CurrentCounter(), 57);
    r.sm.SetState(STATE::RUN);
    r.calls.clear();
    r.sm.Run();
    // From outside, setting the same state is a real restart: the counter goes from 57 back to 0.
    EXPECT_EQ(r.calls, (std::vector<std::pair<STATE, int>>{{STATE::RUN, 0}}));
}

TEST(SimpleStateMachineTest, SecondSetActionReplacesFirst) {
    SimpleStateMachine sm;
    int first = 0, second = 0;
    sm.SetAction(STATE::RUN, [&] { ++first; });
    sm.SetAction(static_cast<int>(STATE::RUN), [&] { ++second; });   // the integer form meets the typed one
    sm.SetState(STATE::RUN);
    sm.Run();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(SimpleStateMachineTest, IsStateEqIn) {
    SimpleStateMachine sm;
    sm.SetState(STATE::STOP);
    // The type is spelled out because empty braces give the compiler nothing to deduce it from.
    EXPECT_FALSE(sm.IsStateEqIn<STATE>({}));
    EXPECT_FALSE(sm.IsStateEqIn({STATE::IDLE, STATE::RUN}));
    EXPECT_TRUE(sm.IsStateEqIn({STATE::IDLE, STATE::STOP}));
    const STATE active[] = {STATE::RUN, STATE::STOP};
    EXPECT_TRUE(sm.IsStateEqIn(active));
    EXPECT_FALSE(sm.IsStateEq(STATE::IDLE));
}

TEST(SimpleStateMachineTest, StateActionReportsWhetherAHandlerRan) {
    StateAction<int> table;
    int calls = 0;
    EXPECT_FALSE(table.Action(4));
    table.SetAction(4, [&] { ++calls; });
    EXPECT_TRUE(table.Action(4));
    EXPECT_FALSE(table.Action(5));
    EXPECT_EQ(calls, 1);
}

TEST(SimpleStateMachineTest, ACopyCarriesStateAndCounterButNotTheOriginalsHandlers) {
    Recorder r;
    r.sm.SetState(STATE::RUN);
    r.sm.Run();
    r.sm.Run();
    // The recorder's handlers hold a pointer to r, so a copy that ran them would write into
    // r.calls.
    SimpleStateMachine copy = r.sm;
    EXPECT_EQ(copy.CurrentState(), static_cast<int>(STATE::RUN));
    EXPECT_EQ(copy.CurrentCounter(), 2);
    copy.Run();   // no handler of its own yet: only counts
    EXPECT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(copy.CurrentCounter(), 3);
    int own = 0;
    copy.SetAction(STATE::RUN, [&] { ++own; });
    copy.Run();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(r.calls.size(), 2u);

    r.sm = copy;   // assignment takes the state and keeps the recorder's handlers
    // The copy took over 2 and ran twice, which makes 4.
    EXPECT_EQ(r.sm.CurrentCounter(), 4);
    r.sm.Run();
    EXPECT_EQ(r.calls.back(), std::make_pair(STATE::RUN, 4));
    EXPECT_EQ(own, 1);
}

TEST(SimpleStateMachineTest, StatesWithoutAHandlerOnlyCount) {
    StateAction<int> table;
    table.SetAction(-1, [] { FAIL(); });   // a negative state never has a handler
    EXPECT_FALSE(table.Action(-1));
    table.SetAction(40, [] {});
    // Registering 40 must not make the lower numbers look handled.
    EXPECT_FALSE(table.Action(39));
    EXPECT_TRUE(table.Action(40));
}
