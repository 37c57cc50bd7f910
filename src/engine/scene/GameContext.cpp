#include "engine/scene/GameContext.h"

#include "engine/platform/Random.h"

namespace engine {

GameContext::GameContext() { Random::SeedState(random_state, 0); }

GameContext::~GameContext() {
    while (!locals_.empty()) locals_.pop_back();
}

GameContext& GameContext::ThreadDefault() {
    // Never destroyed: objects a program leaves alive at exit may still name it.
    static thread_local GameContext* context = new GameContext();
    t_current_ = context;
    return *context;
}

}  // namespace engine
