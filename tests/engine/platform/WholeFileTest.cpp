#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/platform/WholeFile.h"

namespace {

std::uint64_t ReadCharCount() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// Bytes this process reads through read() and its kin while it lives (Linux's own count),
// less what looking at the count itself reads.
class ReadCounter {
public:
    ReadCounter() {
        const std::uint64_t first = ReadCharCount();
        look_ = ReadCharCount() - first;
        start_ = ReadCharCount();
    }
    std::uint64_t Read() const { return ReadCharCount() - start_ - look_; }

private:
    std::uint64_t look_ = 0, start_ = 0;
};

std::string TempFile(const std::string& name) {
    return ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
}

}  // namespace

// A file beyond its role's cap is refused by its size before a byte of it is read; a sparse
// 2 GB file takes no time and no memory.
TEST(WholeFileTest, FileBeyondTheCapIsRefusedWithoutReadingIt) {
    const std::string path = TempFile("sparse_2g");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, std::int64_t(2) << 30), 0);
    ::close(fd);

    constexpr std::size_t kCap = 1 << 20;
    std::string text = "old", reason;
    std::uint64_t too_large = 0;
    const ReadCounter counter;
    EXPECT_FALSE(engine::ReadWholeFile(path, text, reason, kCap, &too_large));
    EXPECT_LE(counter.Read(), kCap);
    EXPECT_EQ(reason, "it is 2147483648 bytes, at most 1048576");
    EXPECT_EQ(too_large, std::uint64_t(2) << 30);
    EXPECT_TRUE(text.empty());
    ::unlink(path.c_str());
}

// At the cap a file is read whole; one byte more is refused; a file whose size says nothing
// (it grows as it is read, as /proc's files do) is refused once the cap has arrived, having
// read no more than one byte past it.
TEST(WholeFileTest, CapIsExactAndHoldsForFilesThatGrow) {
    const std::string path = TempFile("cap");
    std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    std::string text, reason;
    std::uint64_t too_large = 0;
    {
        const ReadCounter whole;   // the count sees the reader's reads
        EXPECT_TRUE(engine::ReadWholeFile(path, text, reason, 100, &too_large));
        EXPECT_EQ(whole.Read(), 100u);
    }
    EXPECT_EQ(text, std::string(100, 'x'));
    EXPECT_EQ(too_large, 0u);
    EXPECT_FALSE(engine::ReadWholeFile(path, text, reason, 99, &too_large));
    EXPECT_EQ(reason, "it is 100 bytes, at most 99");
    EXPECT_EQ(too_large, 100u);
    ::unlink(path.c_str());

    const ReadCounter counter;
    EXPECT_FALSE(engine::ReadWholeFile("/proc/self/status", text, reason, 16, &too_large));
    EXPECT_LE(counter.Read(), 17u);
    EXPECT_EQ(reason, "it holds more than 16 bytes");
    EXPECT_GT(too_large, 16u);
    EXPECT_TRUE(engine::ReadWholeFile("/proc/self/status", text, reason, 1 << 20));
    EXPECT_NE(text.find("Name:"), std::string::npos);
}

// Never blocks on a FIFO or a device, and says what is wrong with other files.
TEST(WholeFileTest, OnlyRegularFilesAreRead) {
    const std::string fifo = TempFile("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    for (const Case& c : {Case{fifo, "not a regular file"}, Case{"/dev/zero", "not a regular file"},
                          Case{::testing::TempDir(), "it is a directory"},
                          Case{TempFile("missing"), "No such file or directory"}}) {
        std::string text, reason;
        EXPECT_FALSE(engine::ReadWholeFile(c.path, text, reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    ::unlink(fifo.c_str());
}
