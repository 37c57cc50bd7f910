/*
 * Exercises the save store made by MakeFileSavedData on real files, plus the environment lookup in
 * UserDataFolder. The fixture gives each test its own path in the temporary folder, and the tests
 * then write, read and clear through data_ while using std::filesystem and streams to stage
 * leftovers, blocked paths and oversized files behind its back. Results are judged by the returned
 * status, the error text and what is left on disk. The folder lookup test has no fixture and
 * changes the process environment, which it puts back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/SavedData.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SavedDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs in parallel processes from sharing a folder.
        folder_ = fs::temp_directory_path() /
                  ("saved_data_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run may have left files under the same name. Removing a folder that does not
        // exist is not an error.
        fs::remove_all(folder_);
        // Neither folder_ nor "deep" is created here, so a first Write has two levels of folders
        // to make.
        path_ = (folder_ / "deep" / "progress.json").string();
        data_ = MakeFileSavedData(path_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void; after a failed
    // read the caller's comparison still runs on whatever text holds.
    std::string ReadBack() {
        std::string text, error;
        EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::OK) << error;
        return text;
    }

    fs::path folder_;
    std::string path_;
    std::unique_ptr<SavedData> data_;
};

}  // namespace

TEST_F(SavedDataTest, MissingUntilWrittenThenReadsBackAndClears) {
    std::string text, error;
    EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::MISSING);
    ASSERT_TRUE(data_->Write("first", error)) << error;   // creates the folders
    EXPECT_EQ(ReadBack(), "first");
    ASSERT_TRUE(data_->Write("second, longer than the first", error)) << error;
    EXPECT_EQ(ReadBack(), "second, longer than the first");
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    ASSERT_TRUE(data_->Clear(error)) << error;
    EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::MISSING);
    EXPECT_TRUE(data_->Clear(error)) << "clearing nothing is fine";
}

// A write killed before its rename leaves a truncated temporary file beside the save: the
// save itself is still the previous one, and the next write replaces the leftover.
TEST_F(SavedDataTest, WriteKilledBeforeTheRenameLeavesThePreviousSaveWhole) {
    std::string error;
    const std::string previous = R"({"version":1,"map_index":3,"stage":4})";
    ASSERT_TRUE(data_->Write(previous, error)) << error;
    {
        std::ofstream leftover(path_ + ".tmp", std::ios::binary | std::ios::trunc);
        leftover << R"({"version":1,"map_in)";
    }
    EXPECT_EQ(ReadBack(), previous);
    ASSERT_TRUE(data_->Write("next", error)) << error;
    EXPECT_EQ(ReadBack(), "next");
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(SavedDataTest, UnreadableOrUnwritablePlacesFailWithAReason) {
    std::string text, error;
    fs::create_directories(path_);   // a folder where the file should be
    EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::FAILED);
    EXPECT_NE(error.find(path_), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(data_->Write("x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(path_ + ".tmp")) << "a failed write leaves no temporary file";

    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The unnamed stream closes at the end of the statement, so "deep" is a complete regular file
    // before Write tries to use it as a folder.
    std::ofstream(folder_ / "deep") << "a file where the folder should be";
    error.clear();
    EXPECT_FALSE(data_->Write("x", error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST_F(SavedDataTest, OversizedSaveIsRefused) {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << std::string(200 * 1024, 'x');
    // The preset value shows that a refused read leaves the caller's text alone.
    std::string text = "kept", error;
    EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::FAILED);
    EXPECT_EQ(text, "kept");
}

TEST(SavedDataFolderTest, DataHomeThenHomeThenNothing) {
    struct Case {
        const char* name;
        const char* data_home;   // null: unset
        const char* home;
        std::string want;
    };
    const Case cases[] = {
        {"data home wins", "/x/data", "/home/u", "/x/data/game"},
        {"relative data home is ignored", "rel/data", "/home/u", "/home/u/.local/share/game"},
        {"home alone", nullptr, "/home/u", "/home/u/.local/share/game"},
        {"neither", nullptr, nullptr, ""},
    };
    const char* saved_data_home = std::getenv("XDG_DATA_HOME");
    const char* saved_home = std::getenv("HOME");
    // Copied before the loop, because setenv and unsetenv may invalidate the pointers getenv
    // returned.
    const std::string keep_data_home = saved_data_home ? saved_data_home : "";
    const std::string keep_home = saved_home ? saved_home : "";
    for (const Case& c : cases) {
        c.data_home ? ::setenv("XDG_DATA_HOME", c.data_home, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(UserDataFolder("game"), c.want) << c.name;
    }
    // The old pointer is tested only for null, which tells an unset variable from an empty one;
    // the value itself comes from the copy.
    saved_data_home ? ::setenv("XDG_DATA_HOME", keep_data_home.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    saved_home ? ::setenv("HOME", keep_home.c_str(), 1) : ::unsetenv("HOME");
}
