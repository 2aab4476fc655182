/*
 * Works out and pays the coins of an endless run that ended in a fall, and drives the dialog that
 * shows them. EnableHud opens the dialog with the reward already saved at the current scale.
 * BackMain sets the final scale and leaves for the meadow, and FadeOutBack then calculates and
 * saves the reward again before the dialog is released. The two savings do not add up, because
 * both start from the pending coins read in OnSingletonAwake. The leaving flag lets only the first
 * way out count.
 */
#include "jump/FailedManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/Helper.h"
#include "core/ItemNodeData.h"
#include "core/PlayerData.h"
#include "jump/BlockManager.h"
#include "jump/Jump.h"
#include "jump/JumpScore.h"
#include "jump/JumpText.h"
#include "jump/VictoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "services/AdPlacements.h"
#include "services/VoboAdManager.h"

namespace meadow {
namespace {

bool Endless() {
    BlockManager* blocks = BlockManager::Instance();
    return blocks && blocks->mode == InstanceMode::Infinite;
}

// A missing block manager, player or score component counts as a score of 0, which also makes the
// reward 0.
int PlayerScore() {
    BlockManager* blocks = BlockManager::Instance();
    Jump* jump = blocks ? blocks->PlayerJump() : nullptr;
    return jump && jump->jumpScore ? jump->jumpScore->score : 0;
}

}  // namespace

void FailedManager::OnSingletonAwake() {
    // Coins of an earlier run that the meadow has not paid yet stay pending.
    double v = PlayerData::Read<float>(std::string(Global::s_endlessCoins), 0.0f);
    int u = PlayerData::Read<int>(std::string(Global::s_endlessCoinUnits), 0);
    // Stored values are taken only when they form a finite positive amount with a unit from 0 to
    // 399. Otherwise the pending amount keeps its zero default and the next endless reward is
    // saved without it.
    if (std::isfinite(v) && v > 0 && u >= 0 && u < 400) {
        pendingCoins = v;
        pendingUnit = u;
    }
}

// Runs twice per endless run, on opening and on leaving. It overwrites the saved coins instead of
// adding to them, so it can be repeated with another scale. Outside endless mode it returns before
// touching runCoins or the saved values.
void FailedManager::CalReward() {
    if (!Endless()) return;
    // L is at least 1, which keeps the level factor below from dropping under 1. The record lookup
    // is also capped at the highest item level, while the factor uses L uncapped.
    int L = std::max(1, PlayerData::LastLevelUnlocked);
    const ItemNodeData* data = nullptr;
    if (ApplicationManager* app = ApplicationManager::Instance())
        data = app->GetItemData(std::clamp(L, 1, GameConfig::_MaxLevelItem));
    float profit = data ? data->ProfitPerSec : 0.0f;
    int unit = data ? data->ProfitPerSecUnit : 0;
    int score = PlayerScore();
    // With a profit of 2, a score of 10 and L = 5, the level factor is 4 * 0.5 + 1 = 3 and the
    // reward is 60. At L = 1 the factor is 1.
    float coinsF = profit * float(score) * (float(L - 1) * 0.5f + 1.0f);
    double coins = double(coinsF);
    char line[200];
    std::snprintf(line, sizeof line,
                  "jump score:%d * data.ProfitPerSec %g * PlayerData.LastLevelUnlocked %d = curCoins:%g", score,
                  double(profit), L, coins);
    Log::Info(line);
    // The scale goes in before the unit is fixed, so a tripled amount is brought into its proper
    // unit too. The 60 above becomes 180 with a scale of 3.
    coins *= double(scale);
    Helper::FixUnit(coins, unit);
    Log::Info(" final coins:" + std::to_string(coins) + ", units:" + std::to_string(unit));
    runCoins = coins;
    runCoinUnit = unit;
    // The sum starts from the pending coins as loaded, not from the value saved last. Reading the
    // saved value here would count this run twice when FadeOutBack calls again.
    double total = pendingCoins;
    int totalUnit = pendingUnit;
    Helper::AddValue(total, totalUnit, coins, unit);
    PlayerData::Save<float>(std::string(Global::s_endlessCoins), float(total));
    PlayerData::Save<int>(std::string(Global::s_endlessCoinUnits), totalUnit);
}

void FailedManager::RefreshLanguage() {
    bool endless = Endless();
    BlockManager* blocks = BlockManager::Instance();
    int level = blocks ? blocks->level : PlayerData::curLevel;
    if (Text* t = uiManager.title.Get())
        t->SetText(endless ? JumpText::Or(ApplicationLanguage::Text_label_InfinitMode, "Endless Mode")
                           : JumpText::Or(ApplicationLanguage::Text_label_ChallengeLv, "Lv.") + std::to_string(level));
    if (Text* t = uiManager.line1.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_des_opps, "Oops! So close. Try again!"));
    if (Text* t = uiManager.line2.Get())
        t->SetText(JumpText::Format(JumpText::Or(ApplicationLanguage::Text_label_chara_curScore, "Score: {0:G}"),
                                    PlayerScore()));
    if (Text* t = uiManager.line3.Get())
        t->SetText(JumpText::Format(JumpText::Or(ApplicationLanguage::Text_label_chara_bestScore, "Best score: {0:G}"),
                                    PlayerData::bestScore));
    if (Text* t = uiManager.reward.Get()) {
        std::string amount = std::to_string(int(runCoins));
        // Without the application manager the amount stays a plain whole number with no unit sign.
        if (ApplicationManager* app = ApplicationManager::Instance()) amount = app->AppendFromUnit(runCoins, runCoinUnit, true);
        t->SetText("x" + amount);
    }
    if (Image* i = uiManager.rewardIcon.Get()) {
        i->SetIcon(Icon::Coin);
        // The icon's parent is switched, so whatever else sits under that parent disappears with
        // it outside endless mode.
        i->gameObject()->transform()->parent()->gameObject()->SetActive(endless);
    }
    if (Button* b = uiManager.primary.Get()) b->gameObject()->SetActive(endless);
    if (Text* t = uiManager.secondaryLabel.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_back, "Back"));
    if (Text* t = uiManager.primaryLabel.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_reward3, "Claim x3"));
    if (Text* t = uiManager.secondarySub.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_watch_ads, "Watch Video"));
}

void FailedManager::EnableHud() {
    if (VictoryManager* victory = VictoryManager::Instance(); victory && victory->IsEnable()) return;
    if (IsEnable() || leaving) return;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    ++opened;
    // The reward and the best score are settled before RefreshLanguage, because the texts print
    // runCoins and PlayerData::bestScore.
    CalReward();
    if (BlockManager* blocks = BlockManager::Instance()) blocks->AdjustBestScore();
    RefreshLanguage();
    uiManager.Show(true);
}

void FailedManager::DisableHud() { uiManager.Show(false); }

// The scale must be set before the exit starts, since FadeOutBack recalculates the reward with it.
// Setting leaving here makes later presses do nothing and keeps EnableHud from opening the dialog
// again.
void FailedManager::BackMain(float s) {
    if (leaving) return;
    scale = s;
    leaving = true;
    JumpExit::LeaveToMerge(this, [this] { FadeOutBack(); });
}

void FailedManager::FadeOutBack() {
    CalReward();
    PlayerData::relifeCount = 1;
    PlayerData::SaveRelifeCount();
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    DisableHud();
    if (VoboAdManager* ads = VoboAdManager::Instance()) ads->ShowInterstitialAd();
}

// Nothing is marked as leaving until the video completes. If the player has left by the plain
// control meanwhile, the check in BackMain drops the late triple.
void FailedManager::BackWithRewardx3() {
    if (leaving) return;
    VoboAdManager* ads = VoboAdManager::Instance();
    if (!ads) return;
    ads->ShowRewardedAd(this, AdPlacements::EndlessRewardx3, [this] { BaceAdsCompleted(); });
}

void FailedManager::BaceAdsCompleted() { BackMain(3); }

}  // namespace meadow
