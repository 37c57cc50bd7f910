#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Random.h"
#include "engine/scene/GameContext.h"
#include "engine/scene/Object.h"

using engine::ContextLocal;
using engine::GameContext;
using engine::Handle;
using engine::Object;

namespace {
const ContextLocal<int> g_counter;
}  // namespace

// What one context holds is its own: values, the generator and the object table; scopes nest
// and restore the context that was current before.
TEST(GameContextTest, EachContextKeepsItsOwnStateAndScopesNest) {
    GameContext a, b;
    {
        GameContext::Scope in_a(a);
        *g_counter = 5;
        engine::Random::Seed(7);
        {
            GameContext::Scope in_b(b);
            EXPECT_EQ(&GameContext::Current(), &b);
            EXPECT_EQ(*g_counter, 0);   // made with the context, default value
            engine::Random::Seed(7);
            engine::Random::NextU32();
        }
        EXPECT_EQ(&GameContext::Current(), &a);
        EXPECT_EQ(*g_counter, 5);
        GameContext::Scope in_b(b);
        const std::uint32_t second_of_b = engine::Random::NextU32();
        GameContext::Scope back_in_a(a);
        engine::Random::NextU32();
        EXPECT_EQ(engine::Random::NextU32(), second_of_b);   // a's stream was not advanced by b
    }
    EXPECT_EQ(g_counter.In(a), 5);
    EXPECT_EQ(g_counter.In(b), 0);
}

// An object gives its slot back to the context it was made in, whichever is current when it
// goes; its handle then resolves to null there, and the other context's table is untouched.
TEST(GameContextTest, AnObjectLivesAndDiesInItsOwnContext) {
    GameContext a, b;
    std::unique_ptr<Object> object;
    Handle<Object> handle;
    std::uint32_t slot = 0;
    {
        GameContext::Scope in_a(a);
        object = std::make_unique<Object>();
        handle = Handle<Object>(object.get());
        EXPECT_EQ(handle.Get(), object.get());
        EXPECT_EQ(&object->Context(), &a);
        slot = object->SlotIndex();
    }
    {
        GameContext::Scope in_b(b);
        object.reset();
        EXPECT_TRUE(b.object_slots.empty());
    }
    GameContext::Scope in_a(a);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(handle.IsNull());
    ASSERT_EQ(a.free_object_slots.size(), 1u);
    const Object reused;   // takes the freed slot with a new generation
    EXPECT_EQ(reused.SlotIndex(), slot);
    EXPECT_EQ(handle.Get(), nullptr);
}
