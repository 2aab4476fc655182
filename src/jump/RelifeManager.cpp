/*
 * Runs the revive dialog and its countdown. EnableHud shows it and starts the clock, and Update
 * ticks it until time runs out or RelifeAction hands over to a rewarded video. Both ways go
 * through Close, and BlockManager then carries out the outcome.
 */
#include "jump/RelifeManager.h"

#include <cmath>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/MessageManager.h"
#include "jump/BlockManager.h"
#include "jump/FailedManager.h"
#include "jump/JumpText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdPlacements.h"
#include "services/VoboAdManager.h"

namespace meadow {

void RelifeManager::RefreshLanguage() {
    if (Text* t = uiManager.title.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_continueRelife, "Continue?"));
    if (Text* t = uiManager.line1.Get())
        t->SetText(JumpText::Or(ApplicationLanguage::Text_label_relifeDes, "Watch a video to revive and keep jumping!"));
    if (Text* t = uiManager.primaryLabel.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_watch_ads, "Watch Video"));
}

void RelifeManager::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    isEnable = true;
    ++opened;
    RefreshLanguage();
    uiManager.Show(true);
    UpdateTimeProcess(3);
}

void RelifeManager::DisableHud() {
    beginCal = false;
    isEnable = false;
    uiManager.Show(false);
}

// Starts a full countdown: both times get the same value, and beginCal is set last, once they and
// the ring are ready for SkillTimeCalculator.
void RelifeManager::UpdateTimeProcess(float seconds) {
    maxTime = currentTime = seconds;
    uiManager.ShowCountdown(seconds, seconds);
    beginCal = true;
}

void RelifeManager::Close() {
    Log::Info("RelifeManager.Instance.DisableHud(); close");
    // The dialog is unregistered here and not in DisableHud, so calling DisableHud alone hides it
    // but leaves it registered with the application.
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    DisableHud();
}

void RelifeManager::Update() { SkillTimeCalculator(); }

void RelifeManager::SkillTimeCalculator() {
    // A true result from TickCountdown is taken as time up. Close clears beginCal, so the branch
    // below runs once per countdown.
    if (!beginCal || !uiManager.TickCountdown(currentTime, maxTime)) return;
    Close();
    if (BlockManager* blocks = BlockManager::Instance()) {
        blocks->AdjustBestScore();
        if (FailedManager* failed = FailedManager::Instance()) failed->EnableHud();
    }
    beginCal = false;
}

void RelifeManager::RelifeAction() {
    // Closing clears isEnable, so a late press on the button cannot request a second video.
    if (!isEnable) return;
    VoboAdManager* ads = VoboAdManager::Instance();
    if (!ads || !ads->IsRewardedAdReady()) {
        MessageManagerExtension::ShowMessage(this, JumpText::Or(ApplicationLanguage::Text_description_no_more_ads,
                                                               "No videos right now. Please try again later!"));
        return;
    }
    // Stops the clock before the video is requested, so that time running out cannot open the
    // failure dialog over it. The return above leaves the clock running.
    StopProcess();
    ads->ShowRewardedAd(this, AdPlacements::JumpRelife, [] {
        // BlockManager is looked up when the video ends, not captured beforehand, since it may be
        // gone by then.
        if (BlockManager* blocks = BlockManager::Instance()) blocks->RelifeAdsComplete();
    }, [] {
        if (BlockManager* blocks = BlockManager::Instance()) blocks->SkipRelifeAds();
    });
    Close();
}

}  // namespace meadow
