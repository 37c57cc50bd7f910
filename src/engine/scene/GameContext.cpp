#include "engine/scene/GameContext.h"

#include <cstdio>
#include <cstdlib>

#include "engine/platform/Random.h"

namespace engine {

GameContext::GameContext() { Random::SeedState(random_state, 0); }

GameContext::~GameContext() {
    while (!local_owned_.empty()) local_owned_.pop_back();
}

std::size_t GameContext::NextLocalId() {
    const std::size_t id = next_local_id_.fetch_add(1, std::memory_order_relaxed);
    if (id >= kMaxLocals) {
        std::fprintf(stderr, "engine: more than %zu context-local values; raise GameContext::kMaxLocals\n", kMaxLocals);
        std::abort();
    }
    return id;
}

GameContext& GameContext::ThreadDefault() {
    // Never destroyed: objects a program leaves alive at exit may still name it.
    static thread_local GameContext* context = new GameContext();
    t_current_ = context;
    return *context;
}

}  // namespace engine
