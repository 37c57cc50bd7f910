/*
 * Each fixed step feeds the node's current position to CalcGroundPos and stores the result.
 */
#include "presentation/GroundObj.h"

#include "engine/scene/Node.h"
#include "stage/RoadSceneUtil.h"

void GroundObj::FixedUpdate() { GetNode()->SetPosition(RoadSceneUtil::CalcGroundPos(*GetScene(), GetNode()->Position())); }
