#pragma once
// Stand-in for a social-network login SDK: it initialises (calling the init handler) and
// never has a logged-in user, so a login request is answered as cancelled.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct SocialLoginResult {
    bool cancelled = true;
    std::string error;
    std::string raw_result;
};

class SocialLogin {
public:
    using InitHandler = std::function<void()>;
    using VisibilityHandler = std::function<void(bool game_shown)>;
    using ResultHandler = std::function<void(const SocialLoginResult&)>;

    static void Init(InitHandler on_init_complete, VisibilityHandler on_visibility_change);
    static bool IsInitialized();
    static bool IsLoggedIn();
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions, ResultHandler on_result);
};

}  // namespace engine
