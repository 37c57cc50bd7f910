/*
 * Loads text files from a temporary folder and checks when a load becomes ready, which file a path
 * resolves to and which paths are refused. The asset root, overrides and pending loads are shared
 * by the whole process, so the fixture sets the root before a test and restores it afterwards. A
 * load has to be requested before the Poll that completes it; the tests poll by hand, except the
 * one that runs whole frames through FrameLoop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Scene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string TextOf(const AssetLoad& load) {
    auto text = std::dynamic_pointer_cast<const TextAsset>(load.Get());
    return text ? text->Text() : "<none>";
}

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("assets_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        Assets::SetRoot(root_.string());
    }
    void TearDown() override {
        // Completes loads that are still pending while their root and files are in place; the loop
        // ends after four polls even if something stays pending.
        for (int i = 0; i < 4 && Assets::PendingCount() > 0; ++i) Assets::Poll();
        Assets::ClearOverrides();
        Assets::SetRoot(SPEAR_ASSET_DIR);
        fs::remove_all(root_);
    }
    void Write(const std::string& relative, const std::string& bytes) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a load can ask for it; binary mode keeps line ends as given.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Requests `path` and completes it with one Poll.
    std::string LoadNow(const std::string& path) {
        auto load = Assets::LoadAsync(path);
        Assets::Poll();
        EXPECT_TRUE(load->IsReady()) << path;
        return TextOf(*load);
    }

    fs::path root_;
};

// Starts a load from Update in a chosen frame and records the frame in which the routine
// resumes, and on which thread.
class Requester : public Cloneable<Requester> {
public:
    void Update() override {
        ++frame;
        if (frame != request_frame) return;
        for (const std::string& path : paths) GetNode()->GetScene()->StartRoutine(GetNode(), Load(path));
    }
    // The path is taken by value because the routine outlives the call that starts it: the copy
    // lives in the coroutine's own state across the wait, as does `load`.
    Routine Load(std::string path) {
        auto load = Assets::LoadAsync(path);
        co_await *load;
        // `frame` is read after the wait, so it holds the frame of resumption, not that of the
        // request.
        done.push_back({path, TextOf(*load), frame, std::this_thread::get_id()});
    }
    struct Done {
        std::string path;
        std::string text;
        int frame;
        std::thread::id thread;
    };
    int frame = 0;
    int request_frame = 3;
    std::vector<std::string> paths;
    std::vector<Done> done;
};

}  // namespace

TEST_F(AssetsTest, RoutinesResumeOnTheMainThreadInRequestOrderTheFrameAfterTheRequest) {
    Write("big.txt", std::string(8 << 20, 'b'));   // slow to read: must not let the small ones pass it
    Write("small.json", "s");
    Scene scene;
    FrameLoop loop(scene);
    auto* requester = scene.CreateNode("r")->AddComponent<Requester>();
    requester->paths = {"big", "missing", "small"};
    for (int i = 0; i < 3; ++i) loop.RunFrame(1, 1 / 30.f);
    EXPECT_TRUE(requester->done.empty());   // requested in frame 3, not resumed in it
    loop.RunFrame(1, 1 / 30.f);
    ASSERT_EQ(requester->done.size(), 3u);
    const char* order[] = {"big", "missing", "small"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requester->done[i].path, order[i]);
        // Update raises the counter at its start, so a 4 here means that the routines resumed in
        // the fourth frame after Update had run.
        EXPECT_EQ(requester->done[i].frame, 4);
        EXPECT_EQ(requester->done[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(requester->done[0].text.size(), 8u << 20);
    EXPECT_EQ(requester->done[1].text, "<none>");
    EXPECT_EQ(requester->done[2].text, "s");
}

TEST_F(AssetsTest, ReadinessChangesOnlyInPollAndOnlyForEarlierFrames) {
    Write("a.txt", "A");
    Write("b.txt", "B");
    auto first = Assets::LoadAsync("a");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));   // the worker has long read it
    EXPECT_FALSE(first->IsReady());
    EXPECT_EQ(first->Get(), nullptr);
    Assets::Poll();
    EXPECT_TRUE(first->IsReady());
    EXPECT_EQ(first->Get()->Path(), "a");

    auto second = Assets::LoadAsync("b");   // requested after this frame's Poll
    EXPECT_FALSE(second->IsReady());
    Assets::Poll();
    EXPECT_TRUE(second->IsReady());
    EXPECT_EQ(TextOf(*second), "B");
    EXPECT_EQ(Assets::PendingCount(), 0);

    auto unsafe = Assets::LoadAsync("../x");   // completes with nothing, still a frame later
    EXPECT_FALSE(unsafe->IsReady());
    Assets::Poll();
    EXPECT_TRUE(unsafe->IsReady());
}

TEST_F(AssetsTest, ExtensionsAreTriedInOrderAndOnlyReadableFilesCount) {
    Write("both.json", "json");
    Write("both.txt", "txt");
    Write("text.txt", "txt");
    Write("text.bytes", "bytes");
    // The length is given because the text starts with a NUL byte, at which a plain C string would
    // end.
    Write("raw.bytes", std::string("\0\xFF\r\n", 4));
    Write("plain", "no extension");
    fs::create_directories(root_ / "dir.json");   // a folder is not a file
    Write("dir.txt", "file beside folder");
    Write("sub/deeper/leaf.json", "leaf");

    // json beats txt here and txt beats bytes on the next line, which fixes the order of the
    // three.
    EXPECT_EQ(LoadNow("both"), "json");
    EXPECT_EQ(LoadNow("text"), "txt");
    EXPECT_EQ(LoadNow("raw"), std::string("\0\xFF\r\n", 4));   // bytes unchanged
    EXPECT_EQ(LoadNow("plain"), "<none>");
    EXPECT_EQ(LoadNow("both.json"), "<none>");   // paths carry no extension
    EXPECT_EQ(LoadNow("dir"), "file beside folder");
    EXPECT_EQ(LoadNow("sub/deeper/leaf"), "leaf");
    EXPECT_EQ(LoadNow("sub/deeper"), "<none>");
}

TEST_F(AssetsTest, UnsafePathsFindNothingEvenWhenTheFileExists) {
    Write("secret.txt", "secret");
    const std::string absolute = (root_ / "secret").string();
    const std::string escaping = "../" + root_.filename().string() + "/secret";
    ASSERT_TRUE(fs::exists(root_ / (escaping + ".txt")));
    const std::string cases[] = {"", absolute, escaping, "a/../secret", "..", "sub\\..\\secret",
                                 std::string("secret\0.x", 9)};
    for (const std::string& path : cases) {
        EXPECT_FALSE(Assets::IsSafePath(path)) << path;
        EXPECT_EQ(LoadNow(path), "<none>") << path;
    }
    // Two dots count against a path as a whole component, not as part of a longer name.
    for (const char* path : {"secret", "./secret", "a..b/c", "..x", "x.."}) EXPECT_TRUE(Assets::IsSafePath(path)) << path;
    EXPECT_EQ(LoadNow("./secret"), "secret");
}

TEST_F(AssetsTest, OverrideReplacesOnePathWithAFileUntilCleared) {
    Write("mapdata/mapdata.json", "packaged");
    const fs::path outside = root_ / "elsewhere" / "my maps.data";
    Write("elsewhere/my maps.data", "override");

    // The override is a full file path with its own extension, so neither the root nor the
    // extension search applies to it.
    Assets::SetOverride("mapdata/mapdata", outside.string());
    EXPECT_EQ(LoadNow("mapdata/mapdata"), "override");
    EXPECT_EQ(LoadNow("mapdata/other"), "<none>");

    Assets::SetOverride("mapdata/mapdata", (root_ / "missing.json").string());
    EXPECT_EQ(LoadNow("mapdata/mapdata"), "<none>");   // no silent fall-back to the packaged one

    Assets::ClearOverrides();
    EXPECT_EQ(LoadNow("mapdata/mapdata"), "packaged");
    // The new root ends in a slash and already includes the folder, so "mapdata" alone now leads
    // to mapdata/mapdata.json.
    Assets::SetRoot(root_.string() + "/mapdata/");
    EXPECT_EQ(LoadNow("mapdata"), "packaged");
}
