/*
 * Runs the offer of one more endless run, paid for with a video or with diamonds. Other code
 * reaches it through static hooks installed on awake and removed on destroy. EnableHud and
 * DisableHud keep four things in step: the dialog registration, _isOpen, the view and the field's
 * touch. Both ways of paying end in GrantRun, which stores the run, closes the offer and enters
 * endless mode.
 */
#include "panels/AddEndlessManager.h"

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/ChallengeTrips.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/RewardedAds.h"
#include "panels/AddEndlessUIManager.h"
#include "platform/engine/Log.h"
#include "services/AdPlacements.h"

namespace meadow {

void AddEndlessManager::OnSingletonAwake() {
    // The hooks capture nothing and look the instance up on each call; a false result tells the
    // caller that no offer was opened.
    MergeHooks::openAddEndless = [] {
        AddEndlessManager* offer = Instance();
        if (!offer) return false;
        offer->EnableHud();
        return true;
    };
    ChallengeTrips::offerOpen = [] { return Instance() && Instance()->IsOpen(); };
    ChallengeTrips::answerOffer = [](int control) {
        AddEndlessManager* offer = Instance();
        if (!offer) return;
        // Control 0 is the video, 1 the diamonds, and any other value closes the offer.
        if (control == 0) offer->AddTimeForAds();
        else if (control == 1) offer->AddTimeForDiamond();
        else offer->Close();
    };
}

void AddEndlessManager::OnSingletonDestroy() {
    MergeHooks::openAddEndless = nullptr;
    ChallengeTrips::offerOpen = nullptr;
    ChallengeTrips::answerOffer = nullptr;
}

void AddEndlessManager::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    if (AddEndlessUIManager* view = uIManager.Get()) view->EnableHud();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
}

void AddEndlessManager::DisableHud() {
    // Makes a second close harmless: touch is not enabled again by an offer that is already shut.
    // The flag is cleared before the calls below, so a nested DisableHud would return here too.
    if (!_isOpen) return;
    _isOpen = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (AddEndlessUIManager* view = uIManager.Get()) view->DisableHud();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
}

void AddEndlessManager::Close() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    DisableHud();
}

void AddEndlessManager::AddTimeForAds() {
    if (!_isOpen) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    RewardedAds::ShowRewardedAd(this, AdPlacements::AddEndlessTime, [this] { AddTimeAdsCompleted(); });
}

void AddEndlessManager::AddTimeAdsCompleted() {
    // A late answer after the offer closed (by another dialog) still pays the watched video.
    GrantRun();
}

void AddEndlessManager::AddTimeForDiamond() {
    if (!_isOpen) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // Exactly 10 diamonds are enough. With 9 the alert is requested, nothing is charged and this
    // method leaves the offer open.
    if (PlayerData::Diamonds < DiamondPrice) {
        if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertNoEnoughDiamond();
        return;
    }
    PlayerData::Diamonds -= DiamondPrice;
    PlayerData::SaveDiamonds();
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIDiamonds);
    GrantRun();
}

// The count is raised and saved before OpenInfinite so that the run is there to be used.
// DisableHud comes first to give touch back to the field; after a late video answer it simply does
// nothing.
void AddEndlessManager::GrantRun() {
    PlayerData::endlessCount += 1;
    PlayerData::SaveEndlessCount();
    Log::Info("[AddEndlessManager] one more endless run: " + std::to_string(PlayerData::endlessCount));
    DisableHud();
    if (GameManager* game = GameManager::Instance()) game->OpenInfinite();
}

}  // namespace meadow
