/*
 * Builds the badge's node tree (canvas, fitted area, red box, one label per language), puts UILang
 * on the root above both labels and hands back that root.
 */
#include "session/ReplayBadge.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiImage.h"
#include "hud/UiBuilding.h"
#include "presentation/UILang.h"

namespace content {

engine::Node* BuildReplayBadge(engine::Scene& scene) {
    using engine::ColorRGBA;
    engine::Node* root = scene.CreateNode("ReplayBadge");
    engine::Node* area = hud::FittedArea(hud::ScreenCanvas(root, 55));
    engine::Node* badge = area->CreateChild("Badge");
    hud::Layout(badge, {0, 1}, {0, 1}, {0, 1}, {28, -196}, {300, 110});   // below the boss's bar
    // Not a raycast target, so the box takes no pointer hits from UI it covers.
    badge->AddComponent<engine::UiImage>(ColorRGBA(0.75f, 0.1f, 0.12f, 0.9f))->raycast_target = false;
    hud::Text(badge, "Label-EN", "REPLAY", 64, ColorRGBA(1, 1, 1, 1));
    hud::Text(badge, "Label-JP", "リプレイ", 64, ColorRGBA(1, 1, 1, 1));
    root->AddComponent<UILang>();
    return root;
}

}  // namespace content
