/*
 * Checks how the run hash and the stage hash respond to their input, using snapshots built by hand
 * instead of a played game. Each test feeds snapshots in order to a fresh hash and compares the
 * results only with each other, so no expected hash value is written down here. One sample
 * snapshot is the base for the change tests and the stage test, which alter copies of it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/RunHash.h"
#include "app/StageHash.h"
#include "app/TraceWriter.h"

namespace {

// The change list below indexes members[1] and enemies[0] and assigns values that must differ from
// these. Setting live to 2 here, for example, would make the "live" change a no-op and fail its
// EXPECT_NE.
TraceSnapshot Sample() {
    TraceSnapshot s;
    s.step = 7;
    s.phase = "RUN";
    s.center_t = 12.5f;
    s.live = 3;
    s.banner = "";
    s.members = {{"MOVE", 0, 0, 1, 0, 2}, {"HOLD", -1, 0, 3, 0, 40}};
    s.enemies = {{"WAIT", -1, 4, -3, 0, 60}};
    s.has_boss = true;
    s.boss_state = "NONE";
    return s;
}

std::uint64_t HashOf(const std::vector<TraceSnapshot>& run) {
    RunHash hash;
    for (const TraceSnapshot& s : run) hash.Add(s);
    return hash.Value();
}

}  // namespace

// The fingerprint follows every traced field, and only them.
TEST(RunHashTest, EveryTracedFieldChangesTheHash) {
    const std::uint64_t base = HashOf({Sample(), Sample()});
    // Equal input must give an equal hash, or the inequalities below would prove nothing.
    EXPECT_EQ(HashOf({Sample(), Sample()}), base);
    // Some changes are deliberately slight. 12.500001f rounds to the float just above 12.5f, and
    // -0.0f compares equal to 0.0f though its sign bit differs. "member becomes enemy" keeps the
    // order MOVE, HOLD, WAIT and shifts only the border between the lists; the last entry still
    // spells RUN across phase and banner.
    const std::pair<const char*, std::function<void(TraceSnapshot&)>> changes[] = {
        {"step", [](TraceSnapshot& s) { s.step = 8; }},
        {"phase", [](TraceSnapshot& s) { s.phase = "FAIL"; }},
        {"phase_cnt", [](TraceSnapshot& s) { s.phase_cnt = 1; }},
        {"center_t", [](TraceSnapshot& s) { s.center_t = 12.500001f; }},
        {"steer_x", [](TraceSnapshot& s) { s.steer_x = -0.0f; }},
        {"map_index", [](TraceSnapshot& s) { s.map_index = 1; }},
        {"live", [](TraceSnapshot& s) { s.live = 2; }},
        {"boss_hp", [](TraceSnapshot& s) { s.boss_hp = 1; }},
        {"boss_hp_max", [](TraceSnapshot& s) { s.boss_hp_max = 1; }},
        {"boss_step", [](TraceSnapshot& s) { s.boss_step = 1; }},
        {"fog_near", [](TraceSnapshot& s) { s.fog_near = 1; }},
        {"fog_far", [](TraceSnapshot& s) { s.fog_far = 1; }},
        {"banner", [](TraceSnapshot& s) { s.banner = "FAILED"; }},
        {"member state", [](TraceSnapshot& s) { s.members[1].state = "MOVE"; }},
        {"member slot", [](TraceSnapshot& s) { s.members[1].slot = 1; }},
        {"member x", [](TraceSnapshot& s) { s.members[0].x = 1.5f; }},
        {"member z", [](TraceSnapshot& s) { s.members[1].z = 41; }},
        {"member gone", [](TraceSnapshot& s) { s.members.pop_back(); }},
        {"members swapped", [](TraceSnapshot& s) { std::swap(s.members[0], s.members[1]); }},
        {"enemy hp", [](TraceSnapshot& s) { s.enemies[0].hp = 3; }},
        {"enemy y", [](TraceSnapshot& s) { s.enemies[0].y = 0.25f; }},
        {"member becomes enemy", [](TraceSnapshot& s) { s.enemies.insert(s.enemies.begin(), s.members.back()); s.members.pop_back(); }},
        {"no boss", [](TraceSnapshot& s) { s.has_boss = false; }},
        {"boss state", [](TraceSnapshot& s) { s.boss_state = "EAT"; }},
        {"spears", [](TraceSnapshot& s) { s.spears_flying = 5; }},
        {"text moved between fields", [](TraceSnapshot& s) { s.phase = "RU"; s.banner = "N"; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A new copy each time keeps one change from hiding another.
        TraceSnapshot changed = Sample();
        change(changed);
        EXPECT_NE(HashOf({Sample(), changed}), base);
        EXPECT_NE(HashOf({changed, Sample()}), base);   // early steps count as much as late ones
    }
}

// A name never set (an empty view without data) is the empty name.
TEST(RunHashTest, UnsetNamesHashAsEmptyNames) {
    // The resize adds a member whose state was never set, so the nested name is covered too.
    TraceSnapshot unset;
    unset.members.resize(1);
    TraceSnapshot empty = unset;
    empty.phase = "";
    empty.banner = "";
    empty.boss_state = "";
    empty.members[0].state = "";
    EXPECT_EQ(HashOf({unset}), HashOf({empty}));
}

// A stage's hash counts its steps from its INIT: the same stage later in a run hashes the same,
// and a stage begun afresh forgets the one before.
TEST(RunHashTest, AStageHashCountsStepsFromTheStagesStart) {
    const auto stage_hash = [](std::uint64_t first_step, int steps, bool b_after_another) {
        StageHash hash;
        if (b_after_another) {
            hash.Add(Sample());
            hash.Begin();
        }
        for (int i = 0; i < steps; ++i) {
            TraceSnapshot s = Sample();
            s.step = first_step + static_cast<std::uint64_t>(i);
            hash.Add(s);
        }
        return hash.Value();
    };
    const std::uint64_t first = stage_hash(1, 3, false);
    // Steps 3001 to 3003 must hash as 1 to 3 do.
    EXPECT_EQ(stage_hash(3001, 3, false), first);
    EXPECT_EQ(stage_hash(57, 3, true), first);
    // A fourth step must still count, so ignoring the absolute step cannot mean ignoring length.
    EXPECT_NE(stage_hash(1, 4, false), first);
}
