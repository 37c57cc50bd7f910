/*
 * Turns an animation event, given as an operation name and a text, into one of three actions: the
 * relay's own callback, the command callback shared within a context, or switching off the node.
 * OnEvent matches the name exactly and returns false for one it does not know.
 */
#include "core/AnimCallbackEvent.h"

#include "engine/scene/Node.h"

namespace {
const TextCallback& IgnoreText() {
    static const TextCallback ignore = [](const std::string&) {};
    return ignore;
}
}  // namespace

const engine::ContextLocal<TextCallback> AnimCallbackEvent::callback_cmd;

AnimCallbackEvent::AnimCallbackEvent() : callback(IgnoreText()) {}

AnimCallbackEvent::AnimCallbackEvent(const AnimCallbackEvent& other)
    : engine::Cloneable<AnimCallbackEvent>(other), callback(IgnoreText()) {}

void AnimCallbackEvent::SetCallback(TextCallback _callback) {
    // An empty callable is swapped for the do-nothing one, because CallEvent invokes the callback
    // without testing it.
    callback = _callback ? std::move(_callback) : IgnoreText();
}

void AnimCallbackEvent::CallEvent(const std::string& n) { callback(n); }

void AnimCallbackEvent::CallCommand(const std::string& cmd) {
    if (const TextCallback& relay = callback_cmd.In(Context())) relay(cmd);
}

void AnimCallbackEvent::CloseSelf() {
    if (engine::Node* node = GetNode()) node->SetActive(false);
}

bool AnimCallbackEvent::OnEvent(std::string_view operation, std::string_view text) {
    if (operation == "CallEvent") {
        CallEvent(std::string(text));
    } else if (operation == "CallCommand") {
        CallCommand(std::string(text));
    } else if (operation == "CloseSelf") {
        CloseSelf();
    } else {
        return false;
    }
    return true;
}
