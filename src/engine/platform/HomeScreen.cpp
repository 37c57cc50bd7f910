/*
 * Passes install and saved-progress calls to hooks on the page's Module object in the browser
 * build; other builds keep just the test offer and the count of installs asked for. Both are
 * atomics shared by the whole process.
 */
#include "engine/platform/HomeScreen.h"

#include <atomic>

#ifdef SPEAR_WEB
#include <emscripten.h>
#endif

namespace engine {

namespace {
// The device's, whichever game asks.
std::atomic<bool> g_offered_for_tests{false};
std::atomic<int> g_installs{0};

#ifdef SPEAR_WEB
EM_JS(int, WebInstallOffered, (), { return Module["installOffer"] ? 1 : 0; });
// The offer is cleared before it is prompted, so a second call finds none; a rejected prompt is
// swallowed.
EM_JS(void, WebInstall, (), {
    var offer = Module["installOffer"];
    Module["installOffer"] = null;
    if (offer) Promise.resolve(offer["prompt"]()).catch(function() {});
});
EM_JS(void, WebProgressSaved, (int map_index, int japanese), {
    if (Module["onProgressSaved"]) Module["onProgressSaved"](map_index, !!japanese);
});
#endif
}  // namespace

bool HomeScreen::InstallOffered() {
#ifdef SPEAR_WEB
    if (WebInstallOffered()) return true;
#endif
    return g_offered_for_tests;
}

void HomeScreen::Install() {
    ++g_installs;
    g_offered_for_tests = false;
#ifdef SPEAR_WEB
    WebInstall();
#endif
}

void HomeScreen::ProgressSaved(int map_index, bool b_japanese) {
#ifdef SPEAR_WEB
    WebProgressSaved(map_index, b_japanese ? 1 : 0);
#else
    (void)map_index;
    (void)b_japanese;
#endif
}

void HomeScreen::OfferForTests(bool b_offered) { g_offered_for_tests = b_offered; }
int HomeScreen::InstallsAsked() { return g_installs; }

}  // namespace engine
