/*
 * Hands the SDK static handlers, so no object has to outlive the callbacks, and drops a login
 * request unless the SDK reports both conditions.
 */
#include "startup/FaceBookHelper.h"

#include <string>
#include <vector>

#include "engine/platform/SocialLogin.h"

void FaceBookHelper::Init() { engine::SocialLogin::Init(&OnInitComplete, &OnHideGame); }

void FaceBookHelper::Login() {
    if (!engine::SocialLogin::IsInitialized() || !engine::SocialLogin::IsLoggedIn()) return;
    const std::vector<std::string> permissions{"public_profile", "email", "user_friends"};
    engine::SocialLogin::LogInWithReadPermissions(permissions, &HandleResult);
}
