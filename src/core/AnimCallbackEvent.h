#pragma once
// Relay on an animated node: the animation's events call CallEvent, CallCommand or CloseSelf
// by name with one text, and the relay passes them on to what game code installed.
#include <string>
#include <string_view>

#include "core/Callbacks.h"
#include "engine/scene/Component.h"

class AnimCallbackEvent : public engine::Cloneable<AnimCallbackEvent> {
public:
    AnimCallbackEvent();
    // A copy starts with the do-nothing callback: the installer's callable belongs to the
    // original's owner, never to the copy's.
    AnimCallbackEvent(const AnimCallbackEvent& other);

    void SetCallback(TextCallback _callback);
    void CallEvent(const std::string& n);
    void CallCommand(const std::string& cmd);
    void CloseSelf();   // deactivates the relay's node, which also stops its animation

    // "CallEvent", "CallCommand" and "CloseSelf" by name; other operations are not handled.
    bool OnEvent(std::string_view operation, std::string_view text) override;

    // Receives every CallCommand of every relay of a game; does nothing unless set.
    static const engine::ContextLocal<TextCallback> callback_cmd;

private:
    TextCallback callback;
};
