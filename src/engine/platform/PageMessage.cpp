/*
 * Hands a kind and a text to a function on the browser page, and does nothing in other builds.
 */
#include "engine/platform/PageMessage.h"

#include <string>

#ifdef SPEAR_WEB
#include <emscripten.h>

namespace {

EM_JS(void, PostToPage, (const char* kind, const char* text), {
    if (window["spearMessage"]) window["spearMessage"](UTF8ToString(kind), UTF8ToString(text));
});

}  // namespace
#endif

namespace engine {

void PostPageMessage(std::string_view kind, std::string_view text) {
#ifdef SPEAR_WEB
    // A string_view need not end in a null, which UTF8ToString relies on, hence the copies.
    PostToPage(std::string(kind).c_str(), std::string(text).c_str());
#else
    (void)kind;
    (void)text;
#endif
}

bool HasPage() {
#ifdef SPEAR_WEB
    return true;
#else
    return false;
#endif
}

}  // namespace engine
