// The game binary copied to another folder plays from the assets beside it. Its runs see the
// build tree (with its assets/) gone: each runs in a private mount namespace with an empty
// folder mounted over the tree, so the tree that other tests read at the same time stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../support/ShellRun.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) { return test_support::ReadAll(path.string()); }

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

struct RUN {
    int exit_code = -1;
    std::string summary;   // the last line of standard output
    std::string err;
};

// Runs `binary` headless for a while, its outputs to files beside it; with `b_hide_tree`, as
// if the build tree were renamed away.
RUN Play(const fs::path& binary, bool b_hide_tree, const std::string& map_data = "") {
    const fs::path out = binary.parent_path() / "out.txt", err = binary.parent_path() / "err.txt";
    std::string game = binary.string() + " --headless --frames 900 --seed 3";
    if (!map_data.empty()) game += " --map-data " + map_data;
    std::string cmd = game;
    if (b_hide_tree) {
        // Root may unshare the mount namespace itself; anyone else through a user namespace.
        const std::string unshare = ::geteuid() == 0 ? "unshare --mount" : "unshare --map-root-user --mount";
        cmd = unshare + " sh -c 'mount -t tmpfs none " + SPEAR_SOURCE_DIR + " && exec " + game + "'";
    }
    cmd += " >" + out.string() + " 2>" + err.string();
    RUN run;
    run.exit_code = test_support::RunShell(cmd).exit_code;
    std::istringstream lines(ReadAll(out));
    for (std::string line; std::getline(lines, line);) run.summary = line;
    run.err = ReadAll(err);
    return run;
}

class PackagedAssetDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("packaged_asset_dir_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "elsewhere");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path CopyTo(const fs::path& folder) {
        const fs::path binary = folder / "spearsquad";
        fs::copy_file(SPEAR_GAME_BINARY, binary);
        return binary;
    }

    fs::path dir;
};

}  // namespace

TEST_F(PackagedAssetDirTest, ACopyElsewherePlaysFromTheAssetsBesideIt) {
    const RUN original = Play(SPEAR_GAME_BINARY, false);
    ASSERT_EQ(original.exit_code, 0) << original.err;
    const fs::path copy = CopyTo(dir / "elsewhere");

    // No assets beside it and the tree hidden: it says so in one line and plays without map
    // data. (This also shows that the tree's folder is out of its reach.)
    const RUN bare = Play(copy, true);
    ASSERT_EQ(bare.exit_code, 0) << "could not hide the build tree: " << bare.err;
    EXPECT_EQ(bare.err, "spearsquad: no assets folder beside the program (" + (dir / "elsewhere" / "assets").string() +
                            ") or at " + SPEAR_SOURCE_DIR + "/assets; the game runs without its assets\n");
    EXPECT_NE(bare.summary, original.summary);

    // The assets beside it: the same game as the original's.
    fs::copy(fs::path(SPEAR_SOURCE_DIR) / "assets", dir / "elsewhere" / "assets", fs::copy_options::recursive);
    const RUN beside = Play(copy, true);
    EXPECT_EQ(beside.exit_code, 0) << beside.err;
    EXPECT_EQ(beside.summary, original.summary);

    // Its own changed map data (weaker enemies) is the one it plays, also while the tree's is
    // there: the original's game given that file, not the original's own.
    const fs::path map_data = dir / "elsewhere" / "assets" / "mapdata" / "mapdata.json";
    std::string text = ReadAll(map_data);
    int changed = 0;
    for (std::size_t at = text.find("敵2"); at != std::string::npos; at = text.find("敵2", at)) {
        text.replace(at, std::string("敵2").size(), "敵1");
        ++changed;
    }
    ASSERT_GT(changed, 0);
    WriteAll(map_data, text);
    const RUN own = Play(copy, false);
    const RUN original_given_it = Play(SPEAR_GAME_BINARY, false, map_data.string());
    EXPECT_EQ(own.exit_code, 0) << own.err;
    EXPECT_EQ(own.summary, original_given_it.summary);
    EXPECT_NE(own.summary, original.summary);
}
