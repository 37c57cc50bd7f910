#pragma once
// The game as an app on a phone's home screen. In the browser the page keeps the install
// offer the browser makes (beforeinstallprompt) and answers the calls below; elsewhere
// nothing is offered and progress needs no asking (tests may make an offer themselves).
namespace engine {

class HomeScreen {
public:
    static bool InstallOffered();   // the browser offered to install the game as an app
    static void Install();          // the browser's own install prompt (the offer is used up)
    // Progress was saved (`map_index`: the stage reached): the page asks once that its storage
    // be kept, and on iOS Safari, which offers no prompt, from the fourth stage on shows its
    // "Share, then Add to Home Screen" hint once, in the game's language.
    static void ProgressSaved(int map_index, bool b_japanese);

    // ---- tests
    static void OfferForTests(bool b_offered);
    static int InstallsAsked();
};

}  // namespace engine
