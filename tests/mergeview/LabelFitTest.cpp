// Every label of every panel in all seven languages stays inside its box and
// on the screen: the HUD (with its folded-out challenge menu, the free-offer
// badge and the other states shown at once), the offline, speed-up and
// diamond-shop panels, the coin header and any other canvas of the scene.
#include <functional>
#include <string>
#include <vector>

#include "core/AnimalModels.h"
#include "core/ApplicationLanguage.h"
#include "merge/MergeViews.h"
#include "merge/OfflineManager.h"
#include "merge/RandomRewardManager.h"
#include "merge/UIDiamondManager.h"
#include "merge/UIGameManager.h"
#include "merge/UIOfflineManager.h"
#include "merge/UISpeedUpManager.h"
#include "mergeview/MergeViewFixture.h"
#include "support/LabelFit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

class LabelFitTest : public MergeViewFixture {
protected:
    void TearDown() override {
        Screen::SetSize(0, 0);
        MergeViewFixture::TearDown();
    }
    // Shows every hidden part under `root` for one frame and reports the labels that leave their box or the screen.
    std::vector<std::string> Misfits(GameObject* root) {
        return test::LabelMisfits(root, [this] { engine->RunFrames(1); });
    }
};

TEST_F(LabelFitTest, EveryLabelOfEveryPanelFitsInEveryLanguage) {
    // Long numbers: the coin counter, the quick-buy price and the offline amount at their widest.
    PlayerData::Coins = 923.23;
    PlayerData::CoinUnit = 5;
    PlayerData::LastLevelUnlocked = 24;
    PlayerData::Diamonds = 99999;
    LoadScene();
    UIGameManager* hud = UIGameManager::Instance();
    ASSERT_NE(hud, nullptr);
    auto* offline = static_cast<UIOfflineManager*>(MergeViews::offline.Get());
    auto* speedUp = static_cast<UISpeedUpManager*>(MergeViews::speedUp.Get());
    auto* shop = static_cast<UIDiamondManager*>(MergeViews::diamondShop.Get());
    ASSERT_TRUE(offline && speedUp && shop);

    struct Panel {
        const char* name;
        std::function<GameObject*()> open;
        std::function<void()> close;
    };
    const std::vector<Panel> panels = {
        {"hud", [&] { return hud->gameObject(); }, [] {}},
        {"offline",
         [&] {
             PlayerData::hadTimeOnline = true;
             PlayerData::_LastTimeOnline = "01/01/2000 00:00:00";
             if (OfflineManager* m = OfflineManager::Instance()) m->EnableOfflineProfit(923.23, 5);
             return offline->_TransformBonusHud;
         },
         [&] { offline->Close(); }},
        {"speedup",
         [&] {
             hud->OpenSpeedUp();
             return speedUp->_TransformSpeedUpHud;
         },
         [&] { speedUp->Close(); }},
        {"diamonds",
         [&] {
             hud->OpenDiamondsShop();
             return shop->_TransformDiamondHud;
         },
         [&] { shop->Close(); }},
        {"coin header",
         [&] {
             hud->EnableHudCoins();
             return hud->_TransformHubCoin->gameObject();
         },
         [&] { hud->EnableHudLevel(); }},
    };
    for (const char* size : {"720x1280", "720x1560", "960x1280", "1280x720"}) {
        int w = 0, h = 0;
        std::sscanf(size, "%dx%d", &w, &h);
        Screen::SetSize(w, h);
        for (const std::string& language : ApplicationLanguage::GetSupportLanguage()) {
            ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(language)) << language;
            engine->RunFrames(2);
            for (const Panel& panel : panels) {
                GameObject* root = panel.open();
                ASSERT_NE(root, nullptr) << panel.name;
                for (const std::string& misfit : Misfits(root))
                    ADD_FAILURE() << size << " " << language << " " << panel.name << ": " << misfit;
                panel.close();
                engine->RunFrames(1);
            }
        }
    }
}

// The offline panel's line over the coin keeps a gap above the coin's glow in every language.
TEST_F(LabelFitTest, TheOfflineLineKeepsClearOfTheCoinsGlow) {
    LoadScene();
    auto* offline = static_cast<UIOfflineManager*>(MergeViews::offline.Get());
    ASSERT_TRUE(offline && offline->_LabelEarned);
    Transform* glow = offline->_TransformBonusHud->transform()->FindDeep("Glow");
    ASSERT_NE(glow, nullptr);
    for (const std::string& language : ApplicationLanguage::GetSupportLanguage()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(language));
        offline->EnableHud();
        engine->RunFrames(1);
        Text* line = offline->_LabelEarned;
        RectTransform* rt = line->rectTransform();
        Rect box = rt->canvasBounds();
        ASSERT_EQ(line->alignV, TextAlignV::Middle);
        float drawn = line->layout().preferredHeight() * box.height / std::max(1.0f, rt->size().y);
        float bottom = box.y + (box.height + drawn) * 0.5f;  // canvas pixels, y down
        Rect ring = glow->gameObject()->GetComponent<RectTransform>()->canvasBounds();
        EXPECT_GE(ring.y - bottom, 12.0f) << "\"" << line->text() << "\"";
        offline->Close();
        engine->RunFrames(1);
    }
}

// The lines on the video buttons of the offline panel and the diamond shop
// keep clear of their play icons in every language.
TEST_F(LabelFitTest, TheVideoButtonsLinesKeepClearOfTheirPlayIcons) {
    LoadScene();
    auto* offline = static_cast<UIOfflineManager*>(MergeViews::offline.Get());
    auto* shop = static_cast<UIDiamondManager*>(MergeViews::diamondShop.Get());
    ASSERT_TRUE(offline && offline->_WatchAds && shop && shop->_TextWatchFree);
    // The icon beside a line: the other child of the line's button.
    auto iconBeside = [](Text* line) -> RectTransform* {
        for (Transform* c : line->transform()->parent()->children())
            if (c->gameObject()->name() != "Label") return c->gameObject()->GetComponent<RectTransform>();
        return nullptr;
    };
    for (const std::string& language : ApplicationLanguage::GetSupportLanguage()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(language));
        auto check = [&](Text* line) {
            RectTransform* icon = iconBeside(line);
            ASSERT_NE(icon, nullptr);
            const Rect play = icon->canvasBounds();
            RectTransform* rt = line->rectTransform();
            Rect box = rt->canvasBounds();
            ASSERT_EQ(line->alignH, TextAlignH::Center);
            float drawn = line->layout().preferredWidth() * box.width / std::max(1.0f, rt->size().x);
            EXPECT_GE(box.x + (box.width - drawn) * 0.5f - (play.x + play.width), 6.0f) << "\"" << line->text() << "\"";
        };
        offline->EnableHud();
        engine->RunFrames(1);
        check(offline->_LabelGetDoubleReward);
        check(offline->_LabelWatchAds);
        offline->Close();
        engine->RunFrames(1);
        UIGameManager::Instance()->OpenDiamondsShop();
        engine->RunFrames(1);
        check(shop->_TextWatchFree);
        shop->Close();
        engine->RunFrames(1);
    }
}

// The OK buttons of the offline earnings and of the field gift speak the player's language.
TEST_F(LabelFitTest, TheOkButtonsSpeakThePlayersLanguage) {
    LoadScene();
    auto* offline = static_cast<UIOfflineManager*>(MergeViews::offline.Get());
    RandomRewardManager* gifts = RandomRewardManager::Instance();
    ASSERT_TRUE(offline && gifts && gifts->_UI_RandomRewardManager);
    UI_RandomRewardManager* gift = gifts->_UI_RandomRewardManager;
    auto okOf = [](GameObject* panel) -> std::string {
        std::vector<Button*> buttons;
        panel->GetComponentsInChildren<Button>(buttons);
        for (Button* b : buttons)
            if (b->gameObject()->name() == "Collect")
                if (Text* t = b->gameObject()->GetComponentInChildren<Text>()) return t->text();
        return "(no Collect button)";
    };
    for (const char* language : {"zh-CHS", "ko", "en"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(language));
        engine->RunFrames(1);
        std::string ok;
        ASSERT_TRUE(ApplicationLanguage::TryGetText("Text_label_ok", ok));
        offline->EnableHud();
        gift->Show(0, "coin", "100");
        engine->RunFrames(1);
        EXPECT_EQ(okOf(offline->_TransformBonusHud), ok);
        EXPECT_EQ(okOf(gift->panel), ok);
        offline->Close();
        gift->Hide();
        engine->RunFrames(1);
    }
}

}  // namespace
// The name the shop and the unlock panel give a level is the animal its model shows.
TEST_F(LabelFitTest, EveryLevelIsNamedForTheAnimalItsModelShows) {
    LoadScene();
    ASSERT_TRUE(ApplicationLanguage::ChangeLanguage("en"));
    for (int level = 1; level <= 30; ++level) {
        std::string name;
        ASSERT_TRUE(ApplicationLanguage::TryGetText("Text_animal_name_" + std::to_string(level), name));
        EXPECT_EQ(name, AnimalModels::Look(level).name) << "level " << level;
    }
}

}  // namespace meadow
