#pragma once
// Class-level operations around the social-login SDK. The game initialises it at start-up
// and never logs in; every handler is a no-op.
namespace engine {
struct SocialLoginResult;
}

class FaceBookHelper {
public:
    static void Init();
    // Only when the SDK is initialised and a user is logged in; nothing calls it.
    static void Login();

    static void OnInitComplete() {}
    static void OnHideGame(bool /*is_game_shown*/) {}
    static void HandleResult(const engine::SocialLoginResult& /*result*/) {}
};
