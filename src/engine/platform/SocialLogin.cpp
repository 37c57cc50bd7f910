/*
 * Answers each request before returning, and remembers only whether Init has run.
 */
#include "engine/platform/SocialLogin.h"

namespace engine {
namespace {
bool g_initialized = false;
}

void SocialLogin::Init(InitHandler on_init_complete, VisibilityHandler /*on_visibility_change*/) {
    // Set before the handler runs, so a handler that asks IsInitialized gets true.
    g_initialized = true;
    if (on_init_complete) on_init_complete();
}
bool SocialLogin::IsInitialized() { return g_initialized; }
bool SocialLogin::IsLoggedIn() { return false; }
void SocialLogin::LogInWithReadPermissions(const std::vector<std::string>& /*permissions*/, ResultHandler on_result) {
    if (on_result) on_result(SocialLoginResult{});
}

}  // namespace engine
