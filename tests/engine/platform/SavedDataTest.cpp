/*
 * Checks the file-backed SavedData against a real file system, and UserDataFolder's choice of
 * folder against the environment. The fixture gives each test a private folder and one SavedData
 * bound to a path in it; a test sets up files, links, locks or folders around that path, then goes
 * through Read or Update. Update hands its callback the read result and the current text, and the
 * callback fills in the next text and returns whether to write it. Results are checked through the
 * returned status, the error text and what is left on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/SavedData.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SavedDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running at the same time out of
        // each other's folders.
        folder_ = fs::temp_directory_path() /
                  ("saved_data_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder of the same name once its
        // process id is reused.
        fs::remove_all(folder_);
        // Nothing here creates "deep", so a first write has to make the missing folders itself.
        // Tests that plant files beside the save create it first.
        path_ = (folder_ / "deep" / "progress.json").string();
        data_ = MakeFileSavedData(path_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Replaces the save with `text`, whatever it holds.
    bool Put(const std::string& text, std::string& error) {
        // The read result is ignored, so this also tries to write over a save that cannot be read;
        // a refusal then comes from Update, not from this callback.
        return data_->Update([&](SavedData::ReadResult, std::string_view, std::string& next, std::string&) {
            next = text;
            return true;
        }, error);
    }
    std::string ReadBack() {
        std::string text, error;
        EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::OK) << error;
        return text;
    }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The names in the save's folder other than the save and its lock: leftovers of a write.
    std::vector<std::string> Strays() const {
        std::vector<std::string> names;
        // The iterator throws if the save's folder does not exist, so call this only once a write
        // or the test has created it.
        for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name != "progress.json" && name != "progress.json.lock") names.push_back(name);
        }
        return names;
    }

    fs::path folder_;
    std::string path_;
    std::unique_ptr<SavedData> data_;
};

}  // namespace

TEST_F(SavedDataTest, MissingUntilWrittenThenEachUpdateSeesTheSavedText) {
    std::string text, error;
    EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::MISSING);
    ASSERT_TRUE(Put("first", error)) << error;   // creates the folders
    EXPECT_EQ(ReadBack(), "first");
    std::string seen;
    ASSERT_TRUE(data_->Update([&](SavedData::ReadResult read, std::string_view current, std::string& next, std::string&) {
        EXPECT_EQ(read, SavedData::ReadResult::OK);
        // Copied into a string, so the check after Update does not depend on how long the view
        // stays valid.
        seen = current;
        next = std::string(current) + ", then longer";
        return true;
    }, error)) << error;
    EXPECT_EQ(seen, "first");
    EXPECT_EQ(ReadBack(), "first, then longer");
    EXPECT_TRUE(Strays().empty());

    // Returning false drops `next` even though it is set; Update then returns false and passes the
    // callback's reason on as the error.
    EXPECT_FALSE(data_->Update([](SavedData::ReadResult, std::string_view, std::string& next, std::string& why) {
        next = "never written";
        why = "declined";
        return false;
    }, error));
    EXPECT_EQ(error, "declined");
    EXPECT_EQ(ReadBack(), "first, then longer");
}

// Another user may plant links beside a save in a shared folder: at the old fixed temporary
// name, or at the lock's. Neither is ever followed, and what they point at stays as it was.
TEST_F(SavedDataTest, PlantedLinksBesideTheSaveAreNeverFollowed) {
    fs::create_directories(fs::path(path_).parent_path());
    const fs::path victim = folder_ / "victim.txt";
    std::ofstream(victim) << "someone else's file";
    fs::create_symlink(victim, path_ + ".tmp");
    std::string error;
    ASSERT_TRUE(Put("progress", error)) << error;
    EXPECT_EQ(ReadBack(), "progress");
    EXPECT_EQ(Contents(victim), "someone else's file");
    EXPECT_TRUE(fs::is_symlink(path_ + ".tmp"));

    // The lock file stays after an update, and create_symlink throws if the name is taken.
    fs::remove(path_ + ".lock");
    fs::create_symlink(victim, path_ + ".lock");
    error.clear();
    EXPECT_FALSE(Put("more progress", error));
    EXPECT_NE(error.find("cannot lock"), std::string::npos) << error;
    EXPECT_EQ(Contents(victim), "someone else's file");
    // Reading still works with the lock's name unusable: only the update needs the lock.
    EXPECT_EQ(ReadBack(), "progress");
}

// A device, a pipe or a folder is never opened as a save (a pipe would block the game) and
// never replaced by one.
TEST_F(SavedDataTest, NonRegularSavesAreRefusedAndLeftAsTheyAre) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        fs::file_type kind;   // what stays at the path (links followed)
    };
    const Case cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, fs::file_type::character},
        {"folder", [](const std::string& p) { fs::create_directories(p); }, fs::file_type::directory},
    };
    for (const Case& c : cases) {
        // Clears the previous case's entry. remove_all deletes a link itself, not its target, so
        // /dev/null is unharmed.
        fs::remove_all(folder_);
        fs::create_directories(fs::path(path_).parent_path());
        c.make(path_);
        // The preset text shows that a failed read leaves the caller's string alone.
        std::string text = "kept", error;
        EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::FAILED) << c.name;
        EXPECT_NE(error.find(path_), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(text, "kept") << c.name;
        error.clear();
        EXPECT_FALSE(Put("x", error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(fs::status(path_).type(), c.kind) << c.name;
        EXPECT_TRUE(Strays().empty()) << c.name << ": a refused write leaves nothing beside the save";
    }
}

TEST_F(SavedDataTest, UnwritablePlacesFailWithAReason) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "deep") << "a file where the folder should be";
    std::string error;
    EXPECT_FALSE(Put("x", error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST_F(SavedDataTest, OversizedSaveIsRefused) {
    fs::create_directories(fs::path(path_).parent_path());
    // 200 * 1024 is 204800 bytes, more than Read accepts.
    std::ofstream(path_, std::ios::binary) << std::string(200 * 1024, 'x');
    std::string text = "kept", error;
    EXPECT_EQ(data_->Read(text, error), SavedData::ReadResult::FAILED);
    EXPECT_EQ(text, "kept");
}

// While another run holds the lock, an update waits, then merges into what that run wrote.
TEST_F(SavedDataTest, AnUpdateWaitsForTheLockAndMergesIntoTheOtherRunsWrite) {
    std::string error;
    ASSERT_TRUE(Put("a", error)) << error;
    // Opened without O_CREAT, so this relies on the update above having left its lock file in
    // place.
    const int held = ::open((path_ + ".lock").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    // flock belongs to the open file description, so this descriptor also blocks one that Update
    // opens in the same process. That lets a thread play the other run.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::thread other([&] {
        // Gives the main thread time to reach the lock and wait. An update that did not wait would
        // build "a+mine" from the old "a" and lose one of the two writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream(path_ + ".other", std::ios::binary) << "a+other";
        fs::rename(path_ + ".other", path_);   // the other run's write, under its lock
        ::close(held);
    });
    bool b_done = data_->Update([](SavedData::ReadResult, std::string_view current, std::string& next, std::string&) {
        next = std::string(current) + "+mine";
        return true;
    }, error);
    // Joined before the ASSERT, which returns on failure: destroying a thread that is still
    // joinable ends the whole program.
    other.join();
    ASSERT_TRUE(b_done) << error;
    EXPECT_EQ(ReadBack(), "a+other+mine");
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
    // Copied because later setenv calls may invalidate what getenv returned. The old pointers then
    // serve only to tell an unset variable from an empty one.
    const std::string keep_data_home = saved_data_home ? saved_data_home : "";
    const std::string keep_home = saved_home ? saved_home : "";
    for (const Case& c : cases) {
        c.data_home ? ::setenv("XDG_DATA_HOME", c.data_home, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        // EXPECT rather than ASSERT, so a failing case still reaches the lines that restore the
        // environment for later tests.
        EXPECT_EQ(UserDataFolder("game"), c.want) << c.name;
    }
    saved_data_home ? ::setenv("XDG_DATA_HOME", keep_data_home.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    saved_home ? ::setenv("HOME", keep_home.c_str(), 1) : ::unsetenv("HOME");
}
