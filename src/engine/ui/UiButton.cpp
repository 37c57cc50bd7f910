/*
 * Holds a button's two handler lists and raises its clicks. Click asks CanClick, counts the click
 * for the button and for its game, then runs the persistent handlers before the run-time ones.
 */
#include "engine/ui/UiButton.h"

#include "engine/scene/GameContext.h"

namespace engine {

UiButton::UiButton(const UiButton& other)
    : Cloneable(other), interactable(other.interactable), persistent_(other.persistent_) {}

void UiButton::AddPersistentListener(Handler handler) {
    // An empty std::function throws when called, so it is never stored.
    if (handler) persistent_.push_back(std::move(handler));
}

void UiButton::AddListener(Handler handler) {
    if (handler) runtime_.push_back(std::move(handler));
}

void UiButton::RemoveAllListeners() { runtime_.clear(); }

bool UiButton::CanClick() const { return interactable && IsActiveAndEnabled(); }

namespace {
const ContextLocal<std::uint64_t> g_total_clicks;
}  // namespace

std::uint64_t UiButton::TotalClicks() { return *g_total_clicks; }

bool UiButton::Click() {
    if (!CanClick()) return false;
    // Counted before the handlers run, so a handler that reads ClickCount already sees this click.
    ++click_count_;
    ++g_total_clicks.In(Context());
    // Handlers may change the lists (or clear the one they live in): run copies.
    const std::vector<Handler> persistent = persistent_;
    const std::vector<Handler> runtime = runtime_;
    for (const Handler& h : persistent) h();
    for (const Handler& h : runtime) h();
    return true;
}

}  // namespace engine
