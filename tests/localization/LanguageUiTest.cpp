/*
 * Plays a language change through the user interface: a click on a panel button or a direct
 * ChangeLanguage call loads the table, and a RefreshLanguage post makes keyed labels and the panel
 * redraw. StartScene builds the objects this needs, Label adds a text with an i18n component, and
 * OpenPanel builds and shows the language panel. Preferences must be set and scratch tables
 * written before StartScene, since the manager loads its language there. Labels may also take
 * their text from the second table, which follows the device instead of the choice.
 */
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/ConfigFileMgr.h"
#include "core/PlayerData.h"
#include "core/UILanguageManager.h"
#include "core/i18n.h"
#include "localization/LocalizationTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

using testing_l10n::ScopedEnv;
using testing_l10n::ScratchDir;

// Counts the RefreshLanguage posts.
class RefreshCounter : public Component {
public:
    // Registers with the event hub, so the hub has to exist by now; StartScene adds the dispatcher
    // first for that reason.
    void Awake() override {
        ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                    [this](const std::any&) { ++posts; });
    }
    int posts = 0;
};

// The scene a language panel lives in: the event hub, the language manager
// over a text folder, the application manager (dialog slot) and a canvas.
class LanguageUiTest : public ::testing::Test {
protected:
    // Preferences, player data, the second table and the text fields are static and would
    // otherwise carry over from the test before.
    void SetUp() override {
        Log::SetQuiet(true);
        PlayerPrefs::Open(prefsDir.Path());
        PlayerPrefs::DeleteAll();
        PlayerData::ResetToDefaults();
        ConfigFileMgr::Reset();
        for (const auto& field : ApplicationLanguage::Fields()) field.first->clear();
    }
    void TearDown() override {
        ConfigFileMgr::Reset();
        PlayerPrefs::Close();
        Log::SetQuiet(false);
    }

    // The order matters: the hub comes first, and the counter after the manager, so posts made
    // before the counter registers are not counted. The caller chooses the texts, either the real
    // folder or a scratch one.
    void StartScene(Localization& texts) {
        GameObject* app = GameObject::Create("App");
        app->AddComponent<ActionEventDispatcher>();
        app->AddComponent<ApplicationLanguage>(&texts);
        app->AddComponent<ApplicationManager>();
        counter = app->AddComponent<RefreshCounter>();
        canvas = UIFactory::CreateCanvas()->gameObject();
    }
    // The given text stays on the label when the key is empty; with a key, the i18n component
    // replaces it.
    Text* Label(const std::string& text, const std::string& key) {
        Text* label = UIFactory::CreateText("Label", canvas, text, 30, {300, 60});
        label->gameObject()->AddComponent<i18n>(key);
        return label;
    }
    UILanguageManager* OpenPanel() {
        // Build puts the panel under the canvas, so Instance() is read after it. EnableHud then
        // shows the panel and makes it the current dialog.
        UILanguageManager::Build(canvas);
        UILanguageManager* panel = UILanguageManager::Instance();
        panel->EnableHud();
        return panel;
    }

    ScratchDir prefsDir;
    ScopedEnv lcAll{"LC_ALL", "en_US.UTF-8"};
    Localization facility{test::DataRoot()};  // the text folders outlive the engine, which destroys the manager
    ScratchDir scratchTexts;
    // Optional, so that a test can write its files into scratchTexts before the texts are set up
    // over that folder.
    std::optional<Localization> scratch;
    Engine engine;
    GameObject* canvas = nullptr;
    RefreshCounter* counter = nullptr;
};

TEST_F(LanguageUiTest, LabelWithoutKeyKeepsItsTextAndKeyedLabelFollowsTheLanguage) {
    StartScene(facility);
    Text* designed = Label("Designed", "");
    Text* title = Label("", "Text_label_language");
    Text* close = Label("", "close");  // a key of the second table
    EXPECT_EQ(designed->text(), "Designed");
    EXPECT_EQ(title->text(), "Language");
    EXPECT_EQ(close->text(), "Close");

    ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(LanguageEnums::LanguageId::French));
    // Redrawn at once, without a frame, by the one RefreshLanguage post.
    EXPECT_EQ(counter->posts, 1);
    EXPECT_EQ(title->text(), "Langue");
    EXPECT_EQ(designed->text(), "Designed");
    EXPECT_EQ(close->text(), "Close");  // the second table follows the device, not the choice

    Log::Capture capture;
    Text* missing = Label("placeholder", "no_such_key");
    // A key found in neither table blanks the label instead of leaving the placeholder, and the
    // log names the key.
    EXPECT_EQ(missing->text(), "");
    EXPECT_TRUE(capture.Contains("content missing no_such_key"));
}

TEST_F(LanguageUiTest, OnlyArabicDevicesSwitchToTheArabicFont) {
    // Font and text are separate matters: Japanese has its own text but keeps the display font,
    // while Russian and Chinese devices get the English text of the second table.
    const std::tuple<const char*, bool, const char*> devices[] = {
        {"ar_EG.UTF-8", true, "إغلاق"}, {"ja_JP.UTF-8", false, "閉じる"},
        {"ru_RU.UTF-8", false, "Close"}, {"zh_CN.UTF-8", false, "Close"}, {"en_US.UTF-8", false, "Close"}};
    StartScene(facility);
    for (auto [locale, arabic, closeText] : devices) {
        ScopedEnv device("LC_ALL", locale);
        // The second table stays loaded until it is reset, so without this the labels would keep
        // the texts of the previous device.
        ConfigFileMgr::Reset();
        Text* designed = Label("Designed", "");
        Text* close = Label("", "close");
        // Others keep the labels' own (display) font.
        EXPECT_EQ(designed->font == i18n::ArabicFont(), arabic) << locale;
        EXPECT_EQ(close->font == i18n::ArabicFont(), arabic) << locale;
        EXPECT_EQ(designed->text(), "Designed") << locale;
        // Arabic goes on in logical order: the label shapes and orders it when drawn.
        EXPECT_EQ(close->text(), closeText) << locale;
    }
}

TEST_F(LanguageUiTest, PanelMarksTheLanguageInUseAndPickingOneSavesAndNotifiesOnce) {
    // Stored before StartScene, because the manager reads the choice when it starts. The device is
    // English, so the German title proves that the choice won.
    PlayerPrefs::SetString("PlayerLanguage", "de");
    StartScene(facility);
    UILanguageManager* panel = OpenPanel();
    EXPECT_EQ(ApplicationManager::Instance()->CurrentDialog(), panel);
    EXPECT_TRUE(panel->_TransformHub->activeInHierarchy());
    EXPECT_EQ(panel->_LabelLanguage->text(), "Sprache");
    // The title and the names wear the display font of every other panel (bold in every script).
    EXPECT_EQ(panel->_LabelLanguage->font, FontLibrary::Instance().Display());

    ASSERT_EQ(panel->_ListLanguages.size(), 7u);
    // The names are written in their own language whatever language is in use, and they are
    // compared by position, so the order of the buttons is fixed too.
    const char* names[] = {"中文", "English", "Français", "Deutsch", "Русский", "日本語", "한국어"};
    for (size_t i = 0; i < 7; ++i) {
        UILanguageButton* b = panel->_ListLanguages[i];
        EXPECT_EQ(b->label->text(), names[i]);
        EXPECT_EQ(b->label->font, FontLibrary::Instance().Display()) << names[i];
        EXPECT_NE(b->icon->sprite, nullptr) << names[i];
        EXPECT_EQ(b->IsSelected(), b->languageCode == "de") << names[i];
    }

    // One click covers the whole path, and no frame is run before the checks, so saving, posting
    // and redrawing have to happen within the click.
    panel->FindButton("fr")->button->Click();
    EXPECT_EQ(PlayerPrefs::GetString("PlayerLanguage"), "fr");
    EXPECT_EQ(PlayerData::DefaultLanguage, "fr");
    EXPECT_EQ(counter->posts, 1);
    EXPECT_EQ(panel->_LabelLanguage->text(), "Langue");
    // The mark must leave "de" as well as reach "fr".
    for (UILanguageButton* b : panel->_ListLanguages) EXPECT_EQ(b->IsSelected(), b->languageCode == "fr");

    panel->_ButtonClose->Click();
    // Closing frees the dialog slot as well as hiding the panel.
    EXPECT_EQ(ApplicationManager::Instance()->CurrentDialog(), nullptr);
    EXPECT_FALSE(panel->_TransformHub->activeSelf());
}

TEST_F(LanguageUiTest, PickingALanguageWhoseTableIsMissingChangesNothing) {
    // "de" is listed but gets no table file, so its button exists while its load fails.
    scratchTexts.Write("localization/languages.json", R"(["en", "de", "xx"])");
    scratchTexts.Write("localization/en.json", R"({"Text_label_language": "Language"})");
    StartScene(scratch.emplace(scratchTexts.Path()));
    UILanguageManager* panel = OpenPanel();
    ASSERT_EQ(panel->_ListLanguages.size(), 2u);  // "xx" is no language of the game

    Log::Capture capture;
    panel->FindButton("de")->button->Click();
    EXPECT_TRUE(capture.Contains("Failed to load language: de"));
    EXPECT_EQ(counter->posts, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerLanguage"));
    // The mark shows the language in use, not the last button clicked, so it stays on "en" after
    // the failed load.
    EXPECT_TRUE(panel->FindButton("en")->IsSelected());
    EXPECT_FALSE(panel->FindButton("de")->IsSelected());
    EXPECT_EQ(panel->_LabelLanguage->text(), "Language");
}

}  // namespace
}  // namespace meadow
