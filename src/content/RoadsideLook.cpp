#include "content/RoadsideLook.h"

#include "content/RoadPieceBend.h"
#include "engine/render/StaticMerge.h"
#include "engine/scene/Node.h"

namespace content {

void BuildRoadTemplates(engine::Node* sources, const ROADSIDE& look) {
    engine::Node* road = BuildRoadPiece(sources, "road", look);
    engine::MergeStaticMeshes(road);
    road->AddComponent<RoadPieceBend>();
    engine::MergeStaticMeshes(BuildRoadStartPiece(sources, "road_start", look));
}

void DressRoad(engine::Node* stage_root, const ROADSIDE& look) {
    engine::Node* sources = stage_root ? stage_root->Find("Roads/Sources") : nullptr;
    if (!sources) return;
    // The old templates leave the sources at once (the course is cloned from whatever is found
    // there by name) and go at the end of the frame.
    for (const char* name : {"road", "road_start"}) {
        if (engine::Node* old = sources->Find(name)) {
            old->SetActive(false);
            old->SetParent(nullptr);
            old->Destroy();
        }
    }
    BuildRoadTemplates(sources, look);
}

}  // namespace content
