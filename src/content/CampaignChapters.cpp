/*
 * Puts the right chapter's document under the "mapdata" key and matches the stage's look to it.
 * OnStart hooks SelectChapter into the builder's before_read and, for a run starting beyond the
 * first chapter, queues that chapter at once. Update queues the later chapters once the first
 * document is in and the loader is idle. SelectChapter saves the first document under its own key
 * before replacing the shared entry's asset, then applies the theme named in the chapter's notes.
 */
#include "content/CampaignChapters.h"

#include "content/Campaign.h"
#include "content/ChapterNotes.h"
#include "content/RoadsideLook.h"
#include "content/Themes.h"
#include "core/ResourceLoader.h"
#include "core/ResourceManager.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Node.h"
#include "presentation/HalfLightParam.h"
#include "stage/RoadSceneBuilder.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"

namespace content {
namespace {

constexpr const char* kGroup = "no group";
constexpr const char* kMapDataKey = "mapdata";

// Callers use the asset straight after this check, so it asks for a non-null asset as well as the
// success state.
bool Loaded(const ResourceManager::RESOURCE* res) {
    return res && res->state == ResourceManager::RESOURCE::SUCCESS && res->asset;
}

}  // namespace

// Looked up afresh on each call and null while the core object or its component is absent, so
// callers check the result.
ResourceManager* CampaignChapters::Store() const {
    GlobalObject* core = GlobalObject::GetInstance("SystemCore");
    return core && core->GetNode() ? core->GetNode()->GetComponent<ResourceManager>() : nullptr;
}

ResourceLoader* CampaignChapters::Loader() const {
    GlobalObject* core = GlobalObject::GetInstance("SystemCore");
    return core && core->GetNode() ? core->GetNode()->GetComponent<ResourceLoader>() : nullptr;
}

void CampaignChapters::OnStart() {
    engine::Node* root = GetNode()->Find(scene_path::kStageRootName);
    RoadSceneBuilder* builder = root ? root->GetComponent<RoadSceneBuilder>() : nullptr;
    if (!builder) return;
    builder_ = engine::Handle<RoadSceneBuilder>(builder);
    engine::Handle<CampaignChapters> self(this);
    // The hook holds a handle, not a bare this, so it does nothing if the handle no longer yields
    // the component.
    builder->before_read = [self](int map_index) {
        if (CampaignChapters* chapters = self.Get()) chapters->SelectChapter(map_index);
    };
    // The first stage of a run that starts further on needs its chapter before it is built.
    const int chapter = ChapterOfMap(builder->map_index);
    // Chapter 0 needs no request, as it comes from the "mapdata" entry. Starting at map 4 means
    // chapter 2, stored as "chapter03".
    if (chapter != 0)
        if (ResourceLoader* loader = Loader()) loader->AddResource(ChapterAssetPath(chapter), ChapterAccessKey(chapter), kGroup);
}

void CampaignChapters::Update() {
    // Retried on each update until every condition below holds, then never again.
    if (b_rest_queued_) return;
    ResourceManager* store = Store();
    ResourceLoader* loader = Loader();
    if (!store || !loader || loader->IsLoading() || !Loaded(store->GetResource(kMapDataKey, kGroup))) return;
    for (int chapter = 1; chapter < kChapterCount; ++chapter)
        loader->AddResource(ChapterAssetPath(chapter), ChapterAccessKey(chapter), kGroup);
    b_rest_queued_ = true;
}

// Must run before the shared entry is overwritten, or the first document would be lost when the
// campaign wraps round to it at map 20. Once the copy exists, later calls return at once; if the
// document isn't loaded yet, a later call tries again.
void CampaignChapters::KeepFirstChapter(ResourceManager& store) {
    const std::string first = ChapterAccessKey(0);
    if (store.GetResource(first, kGroup)) return;
    const ResourceManager::RESOURCE* map_data = store.GetResource(kMapDataKey, kGroup);
    if (!Loaded(map_data)) return;
    const ResourceManager::RESOURCE copy = *map_data;   // entries may move when one is added
    store.AddEntry(first, kGroup);
    *store.GetResource(first, kGroup) = copy;
}

void CampaignChapters::SelectChapter(int map_index) {
    ResourceManager* store = Store();
    if (!store) return;
    KeepFirstChapter(*store);
    const ResourceManager::RESOURCE* chapter = store->GetResource(ChapterAccessKey(ChapterOfMap(map_index)), kGroup);
    ResourceManager::RESOURCE* map_data = store->GetResource(kMapDataKey, kGroup);
    // A chapter still on its way leaves the stored document and the look as they are.
    if (!Loaded(chapter) || !map_data) return;
    map_data->asset = chapter->asset;
    const int index = ChapterOfMap(map_index);
    // Notes are read once per chapter: maps 2 and 3 share chapter 1, so the second reuses them. An
    // asset that isn't text gives default notes.
    if (notes_chapter_ != index) {
        const auto* text = dynamic_cast<const engine::TextAsset*>(chapter->asset.get());
        notes_ = text ? ReadChapterNotes(text->Text()) : CHAPTER_NOTES{};
        notes_chapter_ = index;
    }
    // A theme name that isn't found falls back to the default theme.
    const THEME* found = FindTheme(notes_.theme);
    const THEME& theme = found ? *found : DefaultTheme();
    engine::Node* light = GetNode()->Find(std::string(scene_path::kStageRootName) + "/Center/HalfLightParam");
    if (HalfLightParam* param = light ? light->GetComponent<HalfLightParam>() : nullptr) ApplyTheme(theme, *param);
    // The roadside is rebuilt only when the look changes (a stage root starts in the default).
    engine::Node* root = GetNode()->Find(scene_path::kStageRootName);
    // A root other than the one last dressed counts as wearing the default, so it is dressed only
    // if the chapter's theme differs from that.
    if (dressed_root_.Get() != root) dressed_ = DefaultTheme().name;
    if (root && dressed_ != theme.name) {
        DressRoad(root, theme.roadside);
        dressed_ = theme.name;
        dressed_root_ = engine::Handle<engine::Node>(root);
    }
}

}  // namespace content
