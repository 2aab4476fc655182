/*
 * Fills and drives the dialog of a won stage and keeps the diamonds it pays in one saved value.
 * Both reward paths go through StoreWinnings, which counts from the amount found at awake, and
 * then Close, which hands the way out to JumpExit. The controls share the flag leaving: once Close
 * has set it, further presses and a late video callback do nothing.
 */
#include "jump/VictoryManager.h"

#include <algorithm>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/PlayerData.h"
#include "jump/BlockManager.h"
#include "jump/FailedManager.h"
#include "jump/Jump.h"
#include "jump/JumpScore.h"
#include "jump/JumpText.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "services/AdPlacements.h"
#include "services/VoboAdManager.h"

namespace meadow {

void VictoryManager::OnSingletonAwake() {
    // An earlier victory's diamonds the meadow has not paid yet stay pending.
    pendingAtStart = std::clamp(PlayerData::Read<int>(Key_JumpReward, 0), 0, 1000000);
}

// The sum starts from pendingAtStart, not from the value saved now, so a later call replaces an
// earlier one: with 4 pending, a call with 2 saves 6, and a following call with 6 saves 10, not
// 12.
void VictoryManager::StoreWinnings(int diamonds) {
    PlayerData::Save<int>(Key_JumpReward, pendingAtStart + diamonds);
}

// Without a block manager the level comes from PlayerData, and without a player's jump or its
// score object the score reads 0. A missing label is skipped.
void VictoryManager::RefreshLanguage() {
    BlockManager* blocks = BlockManager::Instance();
    Jump* jump = blocks ? blocks->PlayerJump() : nullptr;
    int score = jump && jump->jumpScore ? jump->jumpScore->score : 0;
    int level = blocks ? blocks->level : PlayerData::curLevel;
    if (Text* t = uiManager.title.Get())
        t->SetText(JumpText::Or(ApplicationLanguage::Text_label_ChallengeLv, "Lv.") + std::to_string(level));
    if (Text* t = uiManager.line1.Get())
        t->SetText(JumpText::Or(ApplicationLanguage::Text_des_congratuations, "Congratulations! Stage cleared!"));
    if (Text* t = uiManager.line2.Get())
        t->SetText(JumpText::Format(JumpText::Or(ApplicationLanguage::Text_label_chara_curScore, "Score: {0:G}"), score));
    if (Text* t = uiManager.line3.Get())
        t->SetText(JumpText::Format(JumpText::Or(ApplicationLanguage::Text_label_chara_bestScore, "Best score: {0:G}"),
                                    PlayerData::bestScore));
    if (Text* t = uiManager.reward.Get()) t->SetText("x2");
    if (Image* i = uiManager.rewardIcon.Get()) i->SetIcon(Icon::Diamond);
    if (Text* t = uiManager.secondaryLabel.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_back, "Back"));
    if (Text* t = uiManager.primaryLabel.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_reward3, "Claim x3"));
    if (Text* t = uiManager.secondarySub.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_watch_ads, "Watch Video"));
}

// Stays closed while the failed dialog is up. The texts are filled before the view is shown, so it
// opens with the current score and language.
void VictoryManager::EnableHud() {
    if (FailedManager* failed = FailedManager::Instance(); failed && failed->IsEnable()) return;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    RefreshLanguage();
    uiManager.Show(true);
}

void VictoryManager::DisableHud() { uiManager.Show(false); }

void VictoryManager::VictoryReward() {
    if (leaving) return;
    StoreWinnings(2);
    Close();
}

void VictoryManager::VictoryRewardx3() {
    if (leaving) return;
    VoboAdManager* ads = VoboAdManager::Instance();
    if (!ads) return;
    // The 6 diamonds are stored in the completion callback, not here, so a press alone leaves the
    // saved amount as it was.
    ads->ShowRewardedAd(this, AdPlacements::JumpRewardx3, [this] { VictoryRewardx3Complete(); });
}

void VictoryManager::VictoryRewardx3Complete() {
    if (leaving) return;
    Log::Info("VictoryRewardx3");
    StoreWinnings(6);
    Close();
}

void VictoryManager::Close() {
    // Set before the exit begins, so that a second press can neither store diamonds nor leave
    // again.
    leaving = true;
    JumpExit::LeaveToMerge(this, [this] {
        PlayerData::relifeCount = 1;
        PlayerData::SaveRelifeCount();
        if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
        DisableHud();
    });
}

}  // namespace meadow
