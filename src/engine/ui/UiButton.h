#pragma once
// A button: raises its click event when the pointer is pressed and released on it (on this
// node or on a raycast target below it whose nearest button this is).
//
// Two kinds of handlers: persistent ones belong to the scene's design (they are cloned with
// the node and survive RemoveAllListeners); run-time ones are attached by code and are
// neither cloned nor kept by RemoveAllListeners. On a click persistent handlers run first,
// each kind in the order added. Handlers may add or remove handlers, deactivate or destroy
// nodes: the click runs the handlers that were present when it began.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class UiButton : public Cloneable<UiButton> {
public:
    using Handler = std::function<void()>;

    UiButton() = default;
    UiButton(const UiButton& other);   // copies the persistent handlers only

    bool interactable = true;

    void AddPersistentListener(Handler handler);
    void AddListener(Handler handler);
    void RemoveAllListeners();   // run-time handlers only
    int PersistentListenerCount() const { return static_cast<int>(persistent_.size()); }
    int ListenerCount() const { return static_cast<int>(runtime_.size()); }

    // Active, enabled and interactable: a click would be raised.
    bool CanClick() const;
    // Raises the click event if CanClick(); true when raised.
    bool Click();
    int ClickCount() const { return click_count_; }   // clicks raised so far
    // Clicks raised by every button of the current game since it began (for presentation, e.g.
    // a click sound).
    static std::uint64_t TotalClicks();

private:
    std::vector<Handler> persistent_;
    std::vector<Handler> runtime_;
    int click_count_ = 0;
};

}  // namespace engine
