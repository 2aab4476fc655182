/*
 * Prepares save data and then drives a running scene to a named panel, calling the managers
 * directly and letting game time pass through the caller's run function. PrepareSave belongs
 * before the scene is built and Open after it; a tutorial name has to go to both, since the lesson
 * needs a new player's save. Open also replaces the static RewardedAds callbacks with ones that
 * succeed at once, and they stay in place after it returns. A name it does not know is no error:
 * the scene just runs on for a moment.
 */
#include "retention/RetentionSupport.h"

#include "core/Helper.h"
#include "core/PlayerData.h"
#include "platform/engine/GameObject.h"
#include "merge/FreeEggManager.h"
#include "merge/RandomRewardManager.h"
#include "merge/RewardedAds.h"
#include "merge/TutorialManager.h"
#include "services/RateScript.h"
#include "merge/UIGameManager.h"
#include "panels/BonusManager.h"
#include "panels/WheelLuckyManager.h"

namespace meadow {

void RetentionSupport::PrepareSave(const std::string& panel) {
    // Every panel but the tutorial's on a player who has learnt the basics.
    if (panel.rfind("tutorial", 0) != 0) {
        // The test above matches a prefix, so "tutorialbuy" counts as a tutorial too. For other
        // panels the animals and levels the caller has set are left alone.
        PlayerData::SaveTutorial(1, true);
    } else {
        // A new player: one animal, nothing learnt.
        PlayerData::animalData.l_animalData = {1};
        PlayerData::LastLevelUnlocked = 1;
        PlayerData::Level = 1;
    }
    // The bonus object shows at once.
    PlayerData::_LastTimeAppearBonusReward = Helper::GetDefaultUTCTimeString();
}

float RetentionSupport::Open(const std::string& panel, const std::function<void(float)>& run) {
    RewardedAds::isReady = [] { return true; };
    RewardedAds::show = [](const std::string&, std::function<void()> done, std::function<void()>) {
        if (done) done();
    };
    // Half a second lets the scene start before a manager is looked up. A manager that is absent
    // is skipped and most waits still run, so the caller must check that the panel really opened.
    run(0.5f);
    if (panel == "wheel" || panel == "spin" || panel == "reward") {
        if (UIGameManager* hud = UIGameManager::Instance()) hud->OpenWheelLucky();
        run(0.4f);
        if (panel != "wheel") {
            if (WheelLuckyManager* m = WheelLuckyManager::Instance()) m->DoSpinLuckyWheel();
            // 1.2 seconds stops while the wheel is still turning; 6.5 leaves time for the turn to
            // end and the reward to show.
            run(panel == "spin" ? 1.2f : 6.5f);
        }
    } else if (panel == "bonus") {
        if (BonusManager* m = BonusManager::Instance()) m->EnableBonusManager();
        run(0.4f);
    } else if (panel == "egg") {
        if (FreeEggManager* m = FreeEggManager::Instance()) m->EnableHud();
        run(0.4f);
    } else if (panel == "gift" || panel == "field") {
        if (RandomRewardManager* m = RandomRewardManager::Instance()) {
            // Asks for a gift directly instead of waiting out its random appearance time. "field"
            // stops with the gift on the meadow, "gift" goes on to touch it.
            m->RandomItem();
            run(2.2f);
            if (panel == "gift")
                if (GameObject* item = m->CurrentItem()) {
                    item->GetComponent<ItemReward>()->TouchItem();
                    run(0.6f);
                }
        }
    } else if (panel == "rate" || panel == "store") {
        if (RateScript* rate = RateScript::Instance()) {
            rate->EnableHud();
            run(0.3f);
            if (panel == "store") rate->ClickOpenRateView();
            run(0.3f);
        }
    } else if (panel == "missions") {
        if (UIGameManager* hud = UIGameManager::Instance()) hud->OpenMission();
        run(0.5f);
    } else if (panel.rfind("tutorial", 0) == 0) {
        // tutorial: the first card; tutorialbuy / tutorialbox / tutorialmerge: tapped on to that step.
        TutorialManager* t = TutorialManager::Instance();
        run(2.5f);
        // "tutorial" has 8 letters, so "tutorialbuy" leaves "buy". The plain name leaves an empty
        // string, which skips the loop and keeps the first card on screen.
        std::string want = panel.size() > 8 ? panel.substr(8) : "";
        // At most 40 rounds of 0.8 seconds, about 32 seconds of game time, so a step that is never
        // reached cannot hang the caller.
        for (int i = 0; i < 40 && t && !want.empty() && t->currentStep != want; ++i) {
            if (t->currentStep == "message") t->PostTapAnyWhere();
            if (t->currentStep == "buy" || t->currentStep == "box") {
                if (t->currentStep == "buy" && UIGameManager::Instance()) UIGameManager::Instance()->MainBuyCar();
                // The buy step goes through the real button handler, but the box step is reported
                // as completed without tapping the box.
                if (t->currentStep == "box") t->PostCompleted(TutorialEnums::TutorialId::HowToPlayGame);
            }
            run(0.8f);
        }
        run(0.6f);
    } else {
        run(1.0f);
    }
    return 0;
}

}  // namespace meadow
