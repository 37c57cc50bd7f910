/*
 * Keeps an install button in step with the saved progress and the browser's offer.
 * BuildInstallEntry makes the button hidden and puts the component on its parent; from then on
 * Show, run at start, on each update and after a press, decides whether the button is active.
 */
#include "session/InstallEntry.h"

#include "session/ProgressStore.h"
#include "engine/platform/HomeScreen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "hud/UiBuilding.h"

namespace content {

using engine::ColorRGBA;
using engine::Node;

void InstallEntry::OnStart() {
    Node* button = GetNode()->Find("ButtonInstall");
    if (auto* b = button ? button->GetComponent<engine::UiButton>() : nullptr)
        b->AddListener([this] {
            engine::HomeScreen::Install();
            Show();
        });
    Show();
}

void InstallEntry::Update() { Show(); }

// True only if the button's parents are active too, so it is false while the panel is hidden.
bool InstallEntry::Shown() const {
    const Node* button = GetNode()->Find("ButtonInstall");
    return button && button->ActiveInHierarchy();
}

void InstallEntry::Show() {
    const ProgressStore* store = GetScene()->FindSubsystem<ProgressStore>();
    // Without a store the button stays hidden; with one, a saved map_index of 2 is too early and 3
    // is enough if the offer stands.
    const bool b_show = store && store->Progress().map_index >= kFromMapIndex && engine::HomeScreen::InstallOffered();
    Node* button = GetNode()->Find("ButtonInstall");
    if (button && button->ActiveSelf() != b_show) button->SetActive(b_show);
}

Node* BuildInstallEntry(Node* panel) {
    Node* entry = panel->CreateChild("Install");
    // Hangs below the panel's bottom edge, whatever rows the panel grows.
    hud::Layout(entry, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -30}, {700, 150});
    Node* button = entry->CreateChild("ButtonInstall");
    hud::Layout(button, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    button->AddComponent<engine::UiImage>(ColorRGBA(0.15f, 0.55f, 0.6f, 0.97f));
    button->AddComponent<engine::UiButton>();
    hud::Text(button, "Label-EN", "INSTALL", 58, ColorRGBA(1, 1, 1, 1));
    hud::Text(button, "Label-JP", "インストール", 58, ColorRGBA(1, 1, 1, 1));
    button->SetActive(false);
    entry->AddComponent<InstallEntry>();
    return entry;
}

}  // namespace content
