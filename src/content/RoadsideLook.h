#pragma once
// The road's templates in a look: the piece every course segment is cloned from (baked, bent
// to its segment once placed) and the start plaza. Dressing a stage in another look replaces
// both templates before the next course is built; what is already placed keeps its look.
#include <string_view>

#include "content/Models.h"

namespace engine {
class Node;
}

namespace content {

// Builds the templates "road" and "road_start" under `sources` ("Roads/Sources").
void BuildRoadTemplates(engine::Node* sources, const ROADSIDE& look);
// Replaces them below the stage root `stage_root` (nothing without its "Roads/Sources").
void DressRoad(engine::Node* stage_root, const ROADSIDE& look);

}  // namespace content
