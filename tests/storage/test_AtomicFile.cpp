#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "platform/engine/Log.h"
#include "storage/StorageTestSupport.h"

namespace meadow {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    TempFolder _folder;
};

TEST_F(AtomicFileTest, WritesReplaceAndReadBack) {
    Log::Capture capture;
    const std::string path = _folder / "animaldata.xml";
    const std::string binary("\0\x01\xff text\n", 9);
    EXPECT_FALSE(AtomicFile::Exists(path));
    ASSERT_TRUE(AtomicFile::WriteAtomic(path, "first, longer content"));
    ASSERT_TRUE(AtomicFile::WriteAtomic(path, binary));
    std::string out = "stale";
    ASSERT_TRUE(AtomicFile::ReadAll(path, out));
    EXPECT_EQ(out, binary);
    ASSERT_TRUE(AtomicFile::WriteAtomic(path, ""));
    ASSERT_TRUE(AtomicFile::ReadAll(path, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(AtomicFile::Exists(path + ".tmp"));
    EXPECT_EQ(capture.Lines().size(), 0u);

    // A temp file left behind by a killed writer is simply overwritten.
    WriteFile(path + ".tmp", "half of an old wri");
    ASSERT_TRUE(AtomicFile::WriteAtomic(path, "new"));
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_FALSE(AtomicFile::Exists(path + ".tmp"));
}

TEST_F(AtomicFileTest, FailuresLogOneLineAndLeaveNoFile) {
    Log::Capture capture;
    std::string out = "stale";
    EXPECT_FALSE(AtomicFile::ReadAll(_folder / "missing", out));  // a first start: no log line
    EXPECT_EQ(out, "");
    EXPECT_EQ(capture.Lines().size(), 0u);

    EXPECT_FALSE(AtomicFile::WriteAtomic(_folder / "no/such/folder/file", "x"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_FALSE(AtomicFile::Exists(_folder / "no"));

    WriteFile(_folder / "big", std::string(1000, 'b'));
    capture.Clear();
    EXPECT_FALSE(AtomicFile::ReadAll(_folder / "big", out, 999));
    EXPECT_EQ(out, "");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(AtomicFile::ReadAll(_folder / "big", out, 1000));

    capture.Clear();
    EXPECT_FALSE(AtomicFile::ReadAll(_folder.Path(), out));  // a folder is no file
    EXPECT_FALSE(AtomicFile::WriteAtomic(_folder.Path(), "x"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_TRUE(std::filesystem::is_directory(_folder.Path()));
}

TEST_F(AtomicFileTest, FolderHelpers) {
    Log::Capture capture;
    EXPECT_TRUE(AtomicFile::CreateDirectories(_folder / "ImageCache/a/b"));
    EXPECT_TRUE(AtomicFile::CreateDirectories(_folder / "ImageCache/a/b"));  // already there
    EXPECT_TRUE(AtomicFile::WriteAtomic(_folder / "ImageCache/a/b/x.png", "png"));
    EXPECT_EQ(capture.Lines().size(), 0u);
    EXPECT_FALSE(AtomicFile::CreateDirectories(_folder / "ImageCache/a/b/x.png"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);

    EXPECT_TRUE(AtomicFile::Move(_folder / "ImageCache/a/b/x.png", _folder / "x.bad"));
    EXPECT_EQ(ReadFile(_folder / "x.bad"), "png");
    EXPECT_TRUE(AtomicFile::Remove(_folder / "x.bad"));
    EXPECT_TRUE(AtomicFile::Remove(_folder / "x.bad"));  // already gone
    EXPECT_FALSE(AtomicFile::Exists(_folder / "x.bad"));
}

// Version n of the test file: its number, a body whose size depends on n, and a
// trailer, so a torn or mixed file cannot pass for a whole one.
std::string Version(int n) {
    std::string text = "v";
    text += std::to_string(n);
    text += '\n';
    text.append(std::size_t(1000 + (n * 7919) % 200000), char('a' + n % 26));
    text += "\nend ";
    text += std::to_string(n);
    text += '\n';
    return text;
}

// A child rewrites the file in a loop and reports each version after WriteAtomic
// returned; after a kill the file is one whole version, the reported one or the
// one in flight.
TEST_F(AtomicFileTest, KillDuringWritesLeavesAWholeVersion) {
    const std::string path = _folder / "save.xml";
    ASSERT_TRUE(AtomicFile::WriteAtomic(path, Version(0)));
    std::mt19937 random(std::random_device{}());
    int next = 1;
    for (int round = 0; round < 5; ++round) {
        const int wanted = std::uniform_int_distribution<int>(0, 40)(random);
        const int delay = std::uniform_int_distribution<int>(0, 3000)(random);
        test::KilledWriter run = test::KilledWriter::Run(next, wanted, delay, nullptr, [&](int n) {
            return AtomicFile::WriteAtomic(path, Version(n));
        });
        ASSERT_TRUE(run.killed) << "the writer ended on its own";
        const int last = run.last;

        std::string content;
        ASSERT_TRUE(AtomicFile::ReadAll(path, content));
        const int found = std::atoi(content.c_str() + 1);
        EXPECT_TRUE(found == last || found == last + 1) << "round " << round << ": found " << found
                                                        << ", last reported " << last;
        EXPECT_EQ(content, Version(found)) << "round " << round << ": torn file";
        next = found + 1;
    }
}

}  // namespace
}  // namespace meadow
