#pragma once
// Makes the campaign's chapter of the coming stage the map data: before every stage build
// the stored "mapdata" text becomes the document of chapter ChapterOfMap(map_index). The
// stage reads whatever is stored there, exactly as with a single document.
//
// Loading: a run that starts beyond the first chapter queues that chapter beside start-up's
// own load, so the first stage finds it; every other chapter is queued once start-up is
// done, one load at a time, so no frame waits for them. The loaded chapters stay with the
// resource store of "SystemCore", which survives scene loads.
#include <string_view>

#include "content/ChapterNotes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}

class RoadSceneBuilder;
class ResourceLoader;
class ResourceManager;

namespace content {

class CampaignChapters : public engine::Cloneable<CampaignChapters> {
public:
    void OnStart() override;
    void Update() override;

    // Stores the chapter of `map_index` as "mapdata" (when it is loaded) and gives the stage
    // the chapter's look. Called by the stage builder before it reads the map data.
    void SelectChapter(int map_index);
    // The notes of the chapter last selected.
    const CHAPTER_NOTES& Notes() const { return notes_; }

private:
    ResourceManager* Store() const;
    ResourceLoader* Loader() const;
    void KeepFirstChapter(ResourceManager& store);

    engine::Handle<RoadSceneBuilder> builder_;
    bool b_rest_queued_ = false;
    int notes_chapter_ = -1;   // the chapter whose notes `notes_` holds
    std::string_view dressed_;                 // the look the road's templates are in
    engine::Handle<engine::Node> dressed_root_;   // below that stage root
    CHAPTER_NOTES notes_;
};

}  // namespace content
