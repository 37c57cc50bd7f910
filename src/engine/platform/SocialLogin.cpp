/*
 * Answers each request inside the call itself, keeping only a per-game flag that Init has run.
 */
#include "engine/platform/SocialLogin.h"

#include "engine/scene/GameContext.h"

namespace engine {
namespace {
struct LOGIN {
    bool b_initialized = false;
};
const ContextLocal<LOGIN> g_login;   // each game initialises its own
}  // namespace

void SocialLogin::Init(InitHandler on_init_complete, VisibilityHandler /*on_visibility_change*/) {
    // Set before the handler runs, so IsInitialized() is already true inside it.
    g_login->b_initialized = true;
    if (on_init_complete) on_init_complete();
}
bool SocialLogin::IsInitialized() { return g_login->b_initialized; }
bool SocialLogin::IsLoggedIn() { return false; }
void SocialLogin::LogInWithReadPermissions(const std::vector<std::string>& /*permissions*/, ResultHandler on_result) {
    // The default result carries cancelled = true and an empty error.
    if (on_result) on_result(SocialLoginResult{});
}

}  // namespace engine
