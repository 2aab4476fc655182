/*
 * Tests where saved data goes and where shipped files are read from. The DataFolder tests steer
 * the path with environment variables and SetOverride; the override outlasts a test, so both
 * finish by setting it to an empty string. The ResourcesTest fixture builds a small data tree in a
 * scratch folder and points MEADOW_DATA_DIR at it, so lookups, refusals and log counts run against
 * known files. The last test unsets that variable and expects the source tree's data folder to be
 * found.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Resources.h"
#include "storage/StorageTestSupport.h"

namespace meadow {
namespace {

using test::ScopedEnv;
using test::TempFolder;
using test::WriteFile;

TEST(DataFolderTest, PathFollowsOverrideThenXdgThenHome) {
    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"xdg set", "/x/data", "/home/p", "/x/data/meadow"},
        {"xdg relative is ignored", "rel/data", "/home/p", "/home/p/.local/share/meadow"},
        {"xdg empty", "", "/home/p", "/home/p/.local/share/meadow"},
        {"xdg unset", nullptr, "/home/p", "/home/p/.local/share/meadow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null value unsets the variable, so unset and empty are separate cases; the old value
        // returns at the end of each turn.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::Path(), c.expected);
    }

    // Stays set to the end of the test, so the last check can show that an empty override brings
    // the environment's path back.
    ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
    // A relative override is resolved against the current folder and its dots are folded: from /w
    // it gives /w/some/chosen, with no "meadow" appended.
    DataFolder::SetOverride("some/dir/../chosen");
    EXPECT_EQ(DataFolder::Path(), (std::filesystem::current_path() / "some/chosen").string());
    DataFolder::SetOverride("/abs/dir");
    EXPECT_EQ(DataFolder::Path(), "/abs/dir");
    DataFolder::SetOverride("");
    EXPECT_EQ(DataFolder::Path(), "/x/data/meadow");
}

TEST(DataFolderTest, EnsureCreatesTheFolderOrSaysWhyNot) {
    TempFolder temp;
    std::string reason = "stale";
    DataFolder::SetOverride(temp / "a/b/meadow");
    EXPECT_TRUE(DataFolder::Ensure(reason));
    EXPECT_EQ(reason, "");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "a/b/meadow"));

    WriteFile(temp / "file", "x");
    DataFolder::SetOverride(temp / "file");
    EXPECT_FALSE(DataFolder::Ensure(reason));
    EXPECT_NE(reason.find("not a folder"), std::string::npos) << reason;

    // The parent here is a regular file, so the folder cannot be created.
    DataFolder::SetOverride(temp / "file/meadow");
    {
        Log::Capture capture;
        Log::SetQuiet(true);
        EXPECT_FALSE(DataFolder::Ensure());
        Log::SetQuiet(false);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(temp / "file/meadow"));
    }
    DataFolder::SetOverride("");
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_temp / "data/Config");
        WriteFile(_temp / "data/RandomLevels.txt", "{\"roomsIndexes\":[3,0,7]}\n");
        WriteFile(_temp / "data/Config/LocalizeXML.xml", "<language/>");
        WriteFile(_temp / "data/a..b", "dots in a name");
        // Sits beside the data root, so "../secret.txt" names a file that exists and its refusal
        // cannot be mistaken for a missing file.
        WriteFile(_temp / "secret.txt", "outside the data root");
        Log::SetQuiet(true);
    }
    void TearDown() override { Log::SetQuiet(false); }

    // Must be declared before _root, whose initializer reads it; destruction runs the other way,
    // so the variable is restored before the folder goes.
    TempFolder _temp;
    ScopedEnv _root{"MEADOW_DATA_DIR", (_temp / "data").c_str()};
};

TEST_F(ResourcesTest, LoadsByPathWithOrWithoutExtension) {
    Log::Capture capture;
    EXPECT_EQ(Resources::Root(), _temp / "data");
    std::string text;
    ASSERT_TRUE(Resources::LoadText("RandomLevels", text));
    EXPECT_EQ(text, "{\"roomsIndexes\":[3,0,7]}\n");
    ASSERT_TRUE(Resources::LoadText("Config/LocalizeXML", text));
    EXPECT_EQ(text, "<language/>");
    ASSERT_TRUE(Resources::LoadText("./Config/LocalizeXML.xml", text));
    ASSERT_TRUE(Resources::LoadText("a..b", text));
    EXPECT_TRUE(Resources::Exists("Config/LocalizeXML"));
    EXPECT_FALSE(Resources::Exists("Config/Missing"));
    EXPECT_EQ(capture.Lines().size(), 0u);

    // A failed load clears the text left by the previous one and logs an error, while Exists on
    // the same missing name logged nothing.
    EXPECT_FALSE(Resources::LoadText("Config/Missing", text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

// Resource paths stay inside the data root, whether or not the target exists.
TEST_F(ResourcesTest, PathsLeavingTheRootAreRefused) {
    const std::string refused[] = {"../secret.txt", "../secret",   "Config/../../secret.txt", "..",
                                   "Config/..",     "/etc/passwd", _temp / "secret.txt",      ""};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        Log::Capture capture;
        std::string text = "stale";
        EXPECT_FALSE(Resources::IsSafeRelativePath(path));
        EXPECT_FALSE(Resources::LoadText(path, text));
        EXPECT_EQ(text, "");
        EXPECT_FALSE(Resources::Exists(path));
        EXPECT_EQ(capture.Count(LogLevel::Error), 2);  // one per refused call
    }
}

// Without the variable the root is found from the executable, as long as the
// test program sits in a build folder at most three levels below the source tree.
TEST(ResourcesRootTest, FoundNextToTheExecutable) {
    ScopedEnv unset("MEADOW_DATA_DIR", nullptr);
    const std::filesystem::path data = std::filesystem::canonical(MEADOW_SOURCE_DIR) / "data";
    std::filesystem::path folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    bool reachable = false;
    std::error_code ec;
    // Tries the executable's own folder, then its four nearest ancestors. The error_code overload
    // yields false for a missing folder instead of throwing.
    for (int up = 0; up <= 4 && !reachable; ++up, folder = folder.parent_path())
        reachable = std::filesystem::equivalent(folder / "data", data, ec);
    if (!reachable) GTEST_SKIP() << "build folder too far from the source tree";
    ASSERT_FALSE(Resources::Root().empty());
    // Both sides are canonical, so symbolic links in either path do not matter.
    EXPECT_EQ(std::filesystem::canonical(Resources::Root()), data);
}

}  // namespace
}  // namespace meadow
