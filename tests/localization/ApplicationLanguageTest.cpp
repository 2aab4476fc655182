/*
 * Runs the language manager component over the real text tables and checks the places where a
 * language choice shows: the static text fields, the stored PlayerLanguage preference and
 * PlayerData::DefaultLanguage. These are process-wide, so the fixture clears them before a test,
 * and tests that start the manager again clear the fields and player data in between. A test sets
 * the device locale or the preference first, then calls Create(), because the manager settles its
 * starting language from them. Results are compared with the facility handed to the manager.
 */
#include <gtest/gtest.h>

#include "core/ApplicationLanguage.h"
#include "core/PlayerData.h"
#include "localization/LocalizationTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

using testing_l10n::ScopedEnv;
using testing_l10n::ScratchDir;
using Id = LanguageEnums::LanguageId;

// The manager over the real text tables, with a scratch preference store and
// a chosen device language.
class ApplicationLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The store is opened on the scratch folder before it is wiped, so the wipe reaches the
        // test's own preferences and no others.
        PlayerPrefs::Open(prefsDir.Path());
        PlayerPrefs::DeleteAll();
        FreshStart();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetQuiet(false);
    }

    // A new process: no working copy of the save, no texts yet.
    static void FreshStart() {
        PlayerData::ResetToDefaults();
        // An entry pairs a pointer to a static string with its table key. Emptying the strings
        // means that a text seen later was filled in by the manager under test.
        for (const auto& field : ApplicationLanguage::Fields()) field.first->clear();
    }

    ApplicationLanguage* Create() {
        return GameObject::Create("ApplicationLanguage")->AddComponent<ApplicationLanguage>(&facility);
    }

    ScratchDir prefsDir;
    // English is the default device. A test that wants another nests its own ScopedEnv, which puts
    // this value back when its scope ends.
    ScopedEnv lcAll{"LC_ALL", "en_US.UTF-8"};
    Localization facility{test::DataRoot()};  // outlives the engine, which destroys the manager
    Engine engine;
};

TEST_F(ApplicationLanguageTest, StartsInDeviceLanguageAndSavesNothing) {
    // Portuguese is not among the game's languages and ends in English; Traditional Chinese shares
    // the zh-CHS table.
    const std::pair<const char*, const char*> devices[] = {
        {"pt_BR.UTF-8", "en"}, {"zh_TW.UTF-8", "zh-CHS"}, {"ja_JP.UTF-8", "ja"}};
    for (auto [locale, code] : devices) {
        ScopedEnv device("LC_ALL", locale);
        FreshStart();
        ApplicationLanguage* manager = Create();
        EXPECT_EQ(facility.CurrentLanguage(), code) << locale;
        EXPECT_EQ(ApplicationLanguage::Text_label_settings, facility.Get("Text_label_settings")) << locale;
        // The device language is not stored as a choice. A stored key would win over the locale of
        // the next pass.
        EXPECT_FALSE(PlayerPrefs::HasKey("PlayerLanguage")) << locale;
        GameObject::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(ApplicationLanguageTest, PickingFrenchFillsFieldsSavesAndNotifiesOnce) {
    Create();
    ASSERT_EQ(facility.CurrentLanguage(), "en");
    int notified = 0;
    // Added after Create(), so the load at start-up is not counted and the 1 below comes from the
    // pick alone.
    facility.AddListener([&] { ++notified; });

    ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(Id::French));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerLanguage"), "fr");
    EXPECT_EQ(PlayerData::DefaultLanguage, "fr");
    EXPECT_EQ(ApplicationLanguage::Text_label_settings, "Paramètres");
    EXPECT_EQ(ApplicationLanguage::Text_description_add_seconds, "Ajoute encore {0} secondes");
    // The one field named apart from its key.
    EXPECT_EQ(ApplicationLanguage::Text_des_notEnoughLevel, facility.Get("Text_notEnoughLevel"));
    EXPECT_FALSE(ApplicationLanguage::Text_des_notEnoughLevel.empty());
    EXPECT_EQ(ApplicationLanguage::GetSupportLanguage(),
              (std::vector<std::string>{"zh-CHS", "en", "fr", "de", "ru", "ja", "ko"}));
    EXPECT_EQ(ApplicationLanguage::GetSizeLanguage(), 7);
}

TEST_F(ApplicationLanguageTest, UnloadableChoiceKeepsTextsAndSavedChoice) {
    Create();
    ASSERT_TRUE(ApplicationLanguage::ChangeLanguage("de"));
    // A copy, since the static field itself is what a language change overwrites.
    const std::string settings = ApplicationLanguage::Text_label_settings;
    Log::Capture capture;
    EXPECT_FALSE(ApplicationLanguage::ChangeLanguage("pt"));
    EXPECT_TRUE(capture.Contains("Failed to load language: pt"));
    EXPECT_EQ(ApplicationLanguage::Text_label_settings, settings);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerLanguage"), "de");
}

TEST_F(ApplicationLanguageTest, SavedChoiceWinsAndUnknownSavedCodeStartsInEnglish) {
    // The device is English here, so "ko" can come from the preference alone.
    PlayerPrefs::SetString("PlayerLanguage", "ko");
    ApplicationLanguage* manager = Create();
    EXPECT_EQ(facility.CurrentLanguage(), "ko");
    GameObject::DestroyImmediate(manager->gameObject());

    for (const char* saved : {"xx", "", "../../etc/passwd"}) {
        PlayerPrefs::SetString("PlayerLanguage", saved);
        FreshStart();
        manager = Create();
        EXPECT_EQ(facility.CurrentLanguage(), "en") << saved;
        EXPECT_EQ(PlayerData::DefaultLanguage, "en") << saved;  // the language in use, not the bad entry
        EXPECT_EQ(ApplicationLanguage::Text_label_back, "Back") << saved;
        GameObject::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(ApplicationLanguageTest, DestroyedManagerStopsListeningAndRefusesChanges) {
    ApplicationLanguage* manager = Create();
    const std::size_t listeners = facility.ListenerCount();
    GameObject::DestroyImmediate(manager->gameObject());
    // The manager accounts for exactly one listener. One left behind would be called after its
    // owner is gone.
    EXPECT_EQ(facility.ListenerCount(), listeners - 1);
    Log::Capture capture;
    // The call is static, so it can be made with no manager alive: it returns false, logs one
    // error and stores nothing.
    EXPECT_FALSE(ApplicationLanguage::ChangeLanguage("fr"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerLanguage"));
}

}  // namespace
}  // namespace meadow
