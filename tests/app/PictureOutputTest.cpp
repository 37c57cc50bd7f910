// The picture writers that need no window (--map-preview, --balance-plot) onto places where
// the write fails: one line, exit 1, and no picture or temporary file left behind (a picture
// that was there before stays whole). The screenshot's cases run in a window test.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "../support/FrozenMapData.h"

namespace fs = std::filesystem;

namespace {

struct RUN {
    int exit_code = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PictureOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("picture_output_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pictures");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `limit_kb` > 0: the run may write files of at most that size, as on a nearly full disk
    // (a longer write fails with "File too large" instead of ending the process).
    RUN Game(const std::string& args, int limit_kb = 0) {
        const std::string limit = limit_kb > 0 ? "ulimit -f " + std::to_string(limit_kb) + "; trap '' XFSZ; " : "";
        const std::string cmd = limit + "exec " + SPEAR_GAME_BINARY + " " + args + " >" + (dir_ / "out").string() +
                                " 2>" + (dir_ / "err").string();
        RUN run;
        const int status = std::system(cmd.c_str());
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(dir_ / "out");
        run.err = ReadAll(dir_ / "err");
        return run;
    }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / "pictures")) names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(PictureOutputTest, AFailedWriteIsOneLineExitOneAndLeavesNoPicture) {
    const std::string in_folder = (dir_ / "pictures" / "p.png").string();
    struct Case {
        const char* name;
        std::string flags;   // PICTURE stands for the target
        std::string target;
        int limit_kb;
    };
    const std::string preview = "--map-preview PICTURE", plot = "--balance 1 --map-data " SPEAR_FROZEN_MAP_DATA " --balance-plot PICTURE";
    const Case cases[] = {
        {"preview onto /dev/full", preview, "/dev/full", 0},
        {"preview into a full folder", preview, in_folder, 8},
        {"preview into a missing folder", preview, (dir_ / "missing" / "p.png").string(), 0},
        {"plot onto /dev/full", plot, "/dev/full", 0},
        {"plot into a full folder", plot, in_folder, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir_ / "pictures")) fs::remove(entry.path());
        std::string flags = c.flags;
        flags.replace(flags.find("PICTURE"), 7, c.target);
        const RUN run = Game(flags, c.limit_kb);
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_EQ(run.err.rfind("spearsquad: cannot write picture " + c.target + ": ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out.find("balance plot:"), std::string::npos) << "no claim of a written plot";
        EXPECT_TRUE(Pictures().empty()) << Pictures().front();
    }

    // A picture already there stays whole when its replacement cannot be written.
    std::ofstream(in_folder, std::ios::binary) << "the previous picture";
    EXPECT_EQ(Game(preview.substr(0, preview.find("PICTURE")) + in_folder, 8).exit_code, 1);
    EXPECT_EQ(ReadAll(in_folder), "the previous picture");
    EXPECT_EQ(Pictures(), std::vector<std::string>{"p.png"});

    // And with room, the picture is written whole.
    const RUN ok = Game(preview.substr(0, preview.find("PICTURE")) + in_folder);
    ASSERT_EQ(ok.exit_code, 0) << ok.err;
    const std::string png = ReadAll(in_folder);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    EXPECT_EQ(Pictures(), std::vector<std::string>{"p.png"});
}
