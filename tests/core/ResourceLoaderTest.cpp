/*
 * Runs the resource loader against a small asset folder written to the temp directory. AddResource
 * puts an entry in the manager and queues its load; each Frame then polls the asset system and
 * advances the scene, which moves the entry from NONE through READING to SUCCESS. The loader and
 * manager sit on the same node, and the tests read results from the manager under a key and a
 * group. Log lines are captured too, since they show when each load starts and ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ResourceLoader.h"
#include "core/ResourceManager.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace fs = std::filesystem;
using RESOURCE = ResourceManager::RESOURCE;

namespace {

// `prefix` then the local date and time, "2024/05/17 09:03:41". (No std::regex: gcc 12 under
// the sanitizers warns inside it, and the builds treat warnings as errors.)
bool IsStamped(const std::string& line, const std::string& prefix) {
    // Each 'd' stands for one digit and other characters must match exactly. Only the shape is
    // checked, so a month of 99 would pass.
    const std::string shape = "dddd/dd/dd dd:dd:dd";
    // The total length is checked first, which keeps the indexing below in range: "Load
    // S[mapdata]:" has 16 characters and the stamp 19, so the line must have 35.
    if (line.size() != prefix.size() + shape.size() || line.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = line[prefix.size() + i];
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    return true;
}

class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("resource_loader_test_" + std::to_string(::getpid()));
        fs::create_directories(root / "mapdata");
        std::ofstream(root / "mapdata" / "mapdata.json") << "{\"map\":1}";
        std::ofstream(root / "mapdata" / "other.txt") << "other text";
        engine::Assets::SetRoot(root.string());
        // The sink writes into this fixture's log, so TearDown has to restore the previous one
        // before the fixture is destroyed.
        previous_sink = engine::SetLogSink([this](std::string_view line) { log.emplace_back(line); });
        node = scene.CreateNode("SystemCore");
        manager = node->AddComponent<ResourceManager>();
        loader = node->AddComponent<ResourceLoader>();
    }
    void TearDown() override {
        engine::SetLogSink(previous_sink);
        // The asset root is shared by the whole process; later tests expect the real asset folder
        // again.
        engine::Assets::SetRoot(SPEAR_ASSET_DIR);
        fs::remove_all(root);
    }
    // Polling comes before the scene update, so a load started in one frame's update is completed
    // by the next frame's poll at the earliest.
    void Frame() {
        engine::Assets::Poll();
        scene.Frame(0, 1 / 30.f);
    }
    // Frames until the loader is idle (bounded); the number of frames it took.
    int FramesUntilIdle() {
        // The cap stops a stuck loader from hanging the test; a result below 20 proves that it
        // went idle.
        int frames = 0;
        while (loader->IsLoading() && frames < 20) Frame(), ++frames;
        return frames;
    }
    std::string Text(const RESOURCE* r) {
        auto text = r ? std::dynamic_pointer_cast<const engine::TextAsset>(r->asset) : nullptr;
        return text ? text->Text() : "<none>";
    }

    fs::path root;
    engine::LogSink previous_sink;
    std::vector<std::string> log;
    engine::Scene scene;
    engine::Node* node = nullptr;
    ResourceManager* manager = nullptr;
    ResourceLoader* loader = nullptr;
};

}  // namespace

TEST_F(ResourceLoaderTest, RequestIsStoredAtOnceAndLoadedLater) {
    EXPECT_FALSE(loader->IsLoading());
    loader->AddResource("mapdata/mapdata", "mapdata", "no group");
    // This pointer is read again after later frames, so the entry must stay at the same address
    // while it loads.
    const RESOURCE* r = manager->GetResource("mapdata", "no group");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->state, RESOURCE::NONE);
    EXPECT_EQ(r->asset, nullptr);
    EXPECT_TRUE(loader->IsLoading());

    Frame();   // the load starts
    EXPECT_EQ(r->state, RESOURCE::READING);
    EXPECT_TRUE(loader->IsLoading());
    Frame();   // and completes
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_EQ(r->state, RESOURCE::SUCCESS);
    EXPECT_EQ(Text(r), "{\"map\":1}");

    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(IsStamped(log[0], "Load S[mapdata]:")) << log[0];
    EXPECT_TRUE(IsStamped(log[1], "Load E[mapdata]:")) << log[1];
}

TEST_F(ResourceLoaderTest, RequestsLoadOneAfterAnotherInOrder) {
    loader->AddResource("mapdata/other", "b", "g");
    loader->AddResource("mapdata/mapdata", "a", "g");
    std::vector<bool> loading;
    for (int i = 0; i < 4; ++i) {
        Frame();
        loading.push_back(loader->IsLoading());
    }
    // Each request takes two frames: "b" starts in the first and ends in the second, "a" starts in
    // the third and ends in the fourth. The order is that of the requests, not of the keys.
    EXPECT_EQ(loading, (std::vector<bool>{true, true, true, false}));
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].substr(0, 10), "Load S[b]:");
    EXPECT_EQ(log[1].substr(0, 10), "Load E[b]:");
    EXPECT_EQ(log[2].substr(0, 10), "Load S[a]:");
    EXPECT_EQ(log[3].substr(0, 10), "Load E[a]:");
    EXPECT_EQ(Text(manager->GetResource("b", "g")), "other text");
    EXPECT_EQ(Text(manager->GetResource("a", "g")), "{\"map\":1}");
}

TEST_F(ResourceLoaderTest, EmptyKeyMeansThePathAndRepeatsAreIgnored) {
    loader->AddResource("mapdata/other", "", "g");
    loader->AddResource("mapdata/other", "", "g");
    loader->AddResource("mapdata/mapdata", "mapdata/other", "g");   // same key, other path: ignored too
    // The first call stores the entry under its path, so the other two find the key taken, and the
    // first path wins.
    EXPECT_EQ(loader->queue_load_info.size(), 1u);
    FramesUntilIdle();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Text(manager->GetResource("mapdata/other", "g")), "other text");

    loader->AddResource("mapdata/other", "", "g");   // even once loaded
    EXPECT_FALSE(loader->IsLoading());
    loader->AddResource("mapdata/other", "", "h");   // another group is another entry
    EXPECT_TRUE(loader->IsLoading());
}

TEST_F(ResourceLoaderTest, UnknownGroupOrKeyYieldsNone) {
    loader->AddResource("mapdata/mapdata", "mapdata", "no group");
    EXPECT_EQ(manager->GetResource("mapdata", "other group"), nullptr);
    EXPECT_EQ(manager->GetResource("other", "no group"), nullptr);
    EXPECT_EQ(manager->GetResource("no group", "mapdata"), nullptr);   // key first, group second
}

TEST_F(ResourceLoaderTest, MissingAssetCompletesWithoutAsset) {
    loader->AddResource("mapdata/absent", "absent", "g");
    FramesUntilIdle();
    const RESOURCE* r = manager->GetResource("absent", "g");
    ASSERT_NE(r, nullptr);
    // SUCCESS means that the load has finished, not that something was found; a caller has to
    // check the asset for null.
    EXPECT_EQ(r->state, RESOURCE::SUCCESS);
    EXPECT_EQ(r->asset, nullptr);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ResourceLoaderTest, EntryRemovedWhileQueuedOrLoadingIsDropped) {
    loader->AddResource("mapdata/mapdata", "a", "g");
    loader->AddResource("mapdata/other", "b", "g");
    Frame();   // "a" under way, "b" queued
    manager->RemoveResource("a", "g");
    manager->RemoveResource("b", "g");
    EXPECT_LT(FramesUntilIdle(), 20);
    EXPECT_EQ(manager->GetResource("a", "g"), nullptr);
    EXPECT_EQ(manager->GetResource("b", "g"), nullptr);
    // Removing an entry does not take its request out of the queue: both still log a start and an
    // end, but their results go nowhere.
    EXPECT_EQ(log.size(), 4u);
    ASSERT_TRUE(manager->resource_map.count("g"));   // the group's map stays
    EXPECT_TRUE(manager->resource_map["g"].empty());

    loader->AddResource("mapdata/mapdata", "a", "g");   // once removed it can be loaded again
    FramesUntilIdle();
    EXPECT_EQ(Text(manager->GetResource("a", "g")), "{\"map\":1}");
}

TEST_F(ResourceLoaderTest, LoaderWithoutManagerIgnoresRequests) {
    // The fixture's manager is in the same scene but on another node, and the loader must not pick
    // it up from there.
    engine::Node* lone = scene.CreateNode("lone");
    auto* lone_loader = lone->AddComponent<ResourceLoader>();
    lone_loader->AddResource("mapdata/mapdata", "mapdata", "g");
    EXPECT_FALSE(lone_loader->IsLoading());
}
