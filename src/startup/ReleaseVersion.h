/*
 * Holds static constexpr members only, views over string literals and 32-bit integers, so it can
 * be included anywhere without a definition in a source file.
 */
#pragma once
// Release constants; nothing reads them at run time.
#include <cstdint>
#include <string_view>

struct ReleaseVersion {
    static constexpr std::string_view VERSION = "1.0.0";
    static constexpr std::int32_t BUNDLE_VERSION_CODE = 1;
    static constexpr std::int32_t IOS_BUILD_NUMBER = 1;
    static constexpr std::string_view BUNDLE_ID = "com.smallstudio.spearrun";
    static constexpr std::string_view APP_NAME_Android = "Spear Run";
    static constexpr std::string_view APP_NAME_iOS = "Spear Run";
};
