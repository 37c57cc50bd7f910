/*
 * Polls the stage builder on every late update, but calls the store only when the map index
 * differs from the last one seen.
 */
#include "session/ProgressKeeper.h"

#include "session/ProgressStore.h"
#include "engine/scene/Node.h"
#include "stage/RoadSceneBuilder.h"
#include "startup/ScenePaths.h"

namespace content {

void ProgressKeeper::LateUpdate() {
    RoadSceneBuilder* builder = builder_.Get();
    if (!builder) {
        engine::Node* root = GetNode()->Find(scene_path::kStageRootName);
        builder = root ? root->GetComponent<RoadSceneBuilder>() : nullptr;
        if (!builder) return;
        builder_ = engine::Handle<RoadSceneBuilder>(builder);
        seen_map_ = builder->map_index;   // the map the run starts on is saved already
    }
    if (builder->map_index == seen_map_) return;
    // Noted before the store is looked up, so a change that finds no store is not tried again.
    seen_map_ = builder->map_index;
    if (ProgressStore* store = GetScene()->FindSubsystem<ProgressStore>()) store->SetMapIndex(seen_map_);
}

}  // namespace content
