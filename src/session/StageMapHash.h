#pragma once
// The fingerprint of the map a stage was built from: its bounds and every cell the builder
// places (position and word), in reading order. What only a designer reads (row labels, notes,
// whitespace, the document's layout) is left out, so the browser's packed copy of a chapter
// and the desktop's document give the same value.
#include <cstdint>

class RoadSceneBuilder;

namespace session {

std::uint64_t StageMapHash(const RoadSceneBuilder& builder);

}  // namespace session
