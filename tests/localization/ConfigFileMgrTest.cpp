/*
 * Checks the second text table, the XML file in which a node per language holds keyed texts. Load
 * fills one static table from the node for a language, and GetContentByKey reads it, loading it
 * first for the device language if nothing has been loaded yet. Because the table outlives a test,
 * the fixture resets it both before and after.
 */
#include <gtest/gtest.h>

#include "core/ConfigFileMgr.h"
#include "localization/LocalizationTestSupport.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

using testing_l10n::ScopedEnv;
using testing_l10n::ScratchDir;

class ConfigFileMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        ConfigFileMgr::Reset();
    }
    void TearDown() override {
        ConfigFileMgr::Reset();
        Log::SetQuiet(false);
    }
};

TEST_F(ConfigFileMgrTest, DeviceLanguagePicksTheNode) {
    const std::string xml = test::DataRoot() + "/Config/LocalizeXML.xml";
    // French, Simplified Chinese and Unknown give the English text; a device language without its
    // own choice of node is no error.
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::Japanese, "キャンセル"}, {SystemLanguage::Arabic, "إلغاء"},
        {SystemLanguage::French, "Cancel"},      {SystemLanguage::ChineseSimplified, "Cancel"},
        {SystemLanguage::Unknown, "Cancel"},
    };
    for (auto [language, cancel] : cases) {
        // Load replaces the table of the previous pass, so no Reset is needed here.
        ConfigFileMgr::Load(xml, language);
        EXPECT_EQ(ConfigFileMgr::GetContentByKey("cancel"), cancel) << Localization::SystemLanguageName(language);
    }
}

TEST_F(ConfigFileMgrTest, FirstLookupLoadsTheDeviceNodeFromTheDataFolder) {
    ScopedEnv device("LC_ALL", "ja_JP.UTF-8");
    EXPECT_FALSE(ConfigFileMgr::IsLoaded());
    EXPECT_EQ(ConfigFileMgr::GetContentByKey("close"), "閉じる");
    EXPECT_TRUE(ConfigFileMgr::IsLoaded());
}

TEST_F(ConfigFileMgrTest, MissingNodeGivesEmptyTableLoadedOnce) {
    ScratchDir dir;
    // The file holds an English node alone. Arabic asks for its own node and does not fall back to
    // the English one.
    dir.Write("LocalizeXML.xml", "<language><English><ok>OK</ok></English></language>");
    {
        Log::Capture capture;
        ConfigFileMgr::Load(dir.Path() + "/LocalizeXML.xml", SystemLanguage::Arabic);
        EXPECT_TRUE(capture.Contains("no node language/Arabic"));
    }
    // An empty table still counts as loaded; otherwise the lookups below would try to read the
    // file again.
    EXPECT_TRUE(ConfigFileMgr::IsLoaded());
    Log::Capture capture;
    EXPECT_EQ(ConfigFileMgr::GetContentByKey("ok"), "");
    EXPECT_EQ(ConfigFileMgr::GetContentByKey("ok"), "");
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);  // no reload attempt
    // One warning per lookup that finds nothing, so two for the two calls.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
}

TEST_F(ConfigFileMgrTest, MissingFileOrKeyGivesEmptyText) {
    Log::Capture capture;
    ConfigFileMgr::Load(std::string("no-such-folder/LocalizeXML.xml"), SystemLanguage::English);
    EXPECT_TRUE(capture.Contains("Text table missing"));
    EXPECT_EQ(ConfigFileMgr::GetContentByKey("ok"), "");

    // A failed load does not block a later one, which fills the table as usual.
    ConfigFileMgr::Load(test::DataRoot() + "/Config/LocalizeXML.xml", SystemLanguage::English);
    EXPECT_EQ(ConfigFileMgr::GetContentByKey("no_such_key"), "");
    EXPECT_EQ(ConfigFileMgr::GetContentByKey("ok"), "OK");
}

}  // namespace
}  // namespace meadow
