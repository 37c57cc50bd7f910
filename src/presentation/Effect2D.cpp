/*
 * Shows banners and a black screen by switching prepared nodes below the canvas on and off. Init
 * hides the banners; a Show call hands its callback to the banner's AnimCallbackEvent and
 * activates the node, without hiding another banner.
 */
#include "presentation/Effect2D.h"

#include "core/AnimCallbackEvent.h"
#include "core/NodeChecker.h"
#include "engine/scene/Node.h"

void Effect2D::Init() { HideAll(); }

engine::Node* Effect2D::Area() const {
    // Looked up on first use, and again for as long as the handle is empty.
    if (!area) area = GetNode()->Find("Canvas/Area");
    return area.Get();
}

void Effect2D::HideAll() {
    NodeChecker::run_children(Area(), [](engine::Node* banner) {
        banner->SetActive(false);
        return true;
    });
}

void Effect2D::ShowBlack() {
    if (engine::Node* black = GetNode()->Find("Canvas/Black")) black->SetActive(true);
}

void Effect2D::HideBlack() {
    if (engine::Node* black = GetNode()->Find("Canvas/Black")) black->SetActive(false);
}

void Effect2D::Show_READY_START(TextCallback callback) { ShowBanner("Canvas/Area/READY_START", std::move(callback)); }
void Effect2D::Show_FAILED(TextCallback callback) { ShowBanner("Canvas/Area/FAILED", std::move(callback)); }
void Effect2D::Show_COMPLETE(TextCallback callback) { ShowBanner("Canvas/Area/COMPLETE", std::move(callback)); }

void Effect2D::ShowBanner(std::string_view path, TextCallback callback) {
    engine::Node* banner = GetNode()->Find(path);
    if (!banner) return;
    // Set before the banner is activated, so an event at its very start finds the callback.
    // Without a banner or a relay the callback is dropped uncalled.
    if (auto* relay = banner->GetComponent<AnimCallbackEvent>()) relay->SetCallback(std::move(callback));
    banner->SetActive(true);
}

std::string_view Effect2D::ShownBanner() const {
    engine::Node* shown_area = Area();
    if (!shown_area) return {};
    for (int i = 0; i < shown_area->ChildCount(); ++i) {
        engine::Node* banner = shown_area->Child(i);
        // The first active child in order wins; under an inactive parent none counts as shown.
        if (banner && banner->ActiveInHierarchy()) return banner->Name();
    }
    return {};
}
