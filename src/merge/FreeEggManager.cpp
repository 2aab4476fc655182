/*
 * Runs the free animal offer from the opening hook to the reward. FreeEggManager holds the state
 * and the level on offer, while FreeEggUIManager only draws the panel and passes its buttons back
 * through the singleton. Opening registers the dialog and blocks world touch; closing undoes both,
 * then may show an interstitial or another offer. The animal is created only in the ad's reward
 * callback.
 */
#include "merge/FreeEggManager.h"

#include <algorithm>
#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/ItemNodeData.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeViews.h"
#include "merge/OfferTimer.h"
#include "merge/RewardedAds.h"
#include "merge/UIAnimalIcon.h"
#include "merge/UIPanelFx.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace meadow {

void FreeEggUIManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
}

void FreeEggUIManager::Show(int level) {
    if (sprite) sprite->SetLevel(level);
    UIPanelFx::Open(panel);
    RefreshLanguage();
}

void FreeEggUIManager::Hide() { UIPanelFx::Close(panel); }

bool FreeEggUIManager::IsShown() const { return panel && panel->activeSelf(); }

void FreeEggUIManager::RefreshLanguage() {
    if (title) title->SetText(ApplicationLanguage::Text_label_freeEgg);
    if (description) description->SetText(ApplicationLanguage::Text_label_freeEggDescription);
    if (labelFree) labelFree->SetText(ApplicationLanguage::Text_label_free);
    if (labelWatchAds) labelWatchAds->SetText(ApplicationLanguage::Text_label_watch_ads);
}

void FreeEggUIManager::FreeEgg() {
    if (FreeEggManager* m = FreeEggManager::Instance()) m->FreeEgg();
}

void FreeEggUIManager::Close() {
    if (FreeEggManager* m = FreeEggManager::Instance()) m->CloseButton();
}

void FreeEggManager::OnSingletonAwake() {
    // Setting the hook is also what makes the free state possible: GameManager::InitShowCar checks
    // it before showing the button as free. The true result tells MainBuyCar that the panel
    // opened.
    MergeHooks::openFreeEgg = [this] {
        EnableHud();
        return true;
    };
}

// The hook captures this, so it must not outlive the object.
void FreeEggManager::OnSingletonDestroy() { MergeHooks::openFreeEgg = nullptr; }

void FreeEggManager::EnableHud() {
    // The level the buy button shows comes first. When that is 0, the show level of the top
    // unlocked animal is used, or 1 if the table has no entry.
    eggLv = PlayerData::ShowCarLv;
    if (eggLv <= 0) {
        const ItemNodeData* top = GameManager::Items().GetDataItemWithLevel(PlayerData::LastLevelUnlocked);
        eggLv = top ? top->ShowLevel : 1;
    }
    // The inner max keeps the upper bound at 1 or more; std::clamp needs its bounds in order,
    // which an unlock level of 0 would break.
    eggLv = std::clamp(eggLv, 1, std::max(1, PlayerData::LastLevelUnlocked));
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    if (FreeEggUIManager* view = uiManager) view->Show(eggLv);
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
}

void FreeEggManager::DisableHud() {
    // A second close does nothing, so touch, HUD and the follow-up offers are handled once per
    // opening.
    if (!_isOpen) return;
    _isOpen = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (FreeEggUIManager* view = uiManager) view->Hide();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    MergeHooks::ShowInterstitial();
    if (OfferTimer* offers = OfferTimer::Instance()) offers->InvokeRandomOpen();
}

void FreeEggManager::CloseButton() {
    if (GameManager* game = GameManager::Instance()) {
        // The flag must drop before InitShowCar, which then takes its priced branch and cancels
        // the running free-offer timer.
        game->isFree = false;
        game->InitShowCar();
    }
    DisableHud();
}

void FreeEggManager::FreeEgg() {
    if (!_isOpen) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    GameManager* game = GameManager::Instance();
    // No video for an animal that could not be placed.
    if (!game || !game->IsFreeIndexGrid()) {
        if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertNoMorePark();
        return;
    }
    RewardedAds::ShowRewardedAd(this, "FreeEgg", [this] {
        // The level is copied before closing, so nothing that closing sets off can change which
        // animal is handed out.
        int level = eggLv;
        DisableHud();
        if (GameManager* g = GameManager::Instance()) g->SetBoxReward(level);
    });
}

}  // namespace meadow
