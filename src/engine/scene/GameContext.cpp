/*
 * Builds a context from the process-wide list of value makers, and gives a thread without a Scope
 * its own default context.
 */
#include "engine/scene/GameContext.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/platform/Random.h"

namespace engine {

namespace {

struct LOCAL_REGISTRY {
    std::mutex mutex;
    std::vector<GameContext::LocalMaker> makers;   // by id
};
LOCAL_REGISTRY& Registry() {
    static LOCAL_REGISTRY registry;
    return registry;
}

}  // namespace

GameContext::GameContext() {
    Random::SeedState(random_state, 0);
    std::vector<LocalMaker> makers;
    {
        LOCAL_REGISTRY& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Copied so the makers run unlocked: a value's constructor that registers another local
        // would otherwise block on this mutex.
        makers = r.makers;
    }
    for (std::size_t id = 0; id < makers.size(); ++id) makers[id](*this, id);
}

GameContext::~GameContext() {
    while (!local_owned_.empty()) local_owned_.pop_back();
}

std::size_t GameContext::RegisterLocal(LocalMaker make) {
    LOCAL_REGISTRY& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const std::size_t id = r.makers.size();
    r.makers.push_back(make);
    // Ids index a fixed array of 128: the 128th registration gets 127 and fits, the 129th gets 128
    // and aborts.
    if (id >= kMaxLocals) {
        std::fprintf(stderr, "engine: more than %zu context-local values; raise GameContext::kMaxLocals\n", kMaxLocals);
        std::abort();
    }
    return id;
}

GameContext& GameContext::ThreadDefault() {
    // Never destroyed: objects a program leaves alive at exit may still name it.
    static thread_local GameContext* context = new GameContext();
    // Later Current() calls then find the pointer set and skip this path.
    t_current_ = context;
    return *context;
}

}  // namespace engine
