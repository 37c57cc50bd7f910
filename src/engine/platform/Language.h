#pragma once
// The system language: set from --lang, else from the environment (LANGUAGE, LC_ALL, LANG).
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage { ENGLISH, JAPANESE, OTHER };

class Language {
public:
    static SystemLanguage Get();
    static void Set(SystemLanguage language);
    // "ja", "en" (and locale names such as "ja_JP.UTF-8"); false for text it cannot read.
    static bool Parse(std::string_view text, SystemLanguage& out);
    static void InitFromEnvironment();
};

}  // namespace engine
