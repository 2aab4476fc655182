/*
 * Drives the flip mode's panels: menu, progress display, win and fail screens, and the revive
 * offer. The win screen advances the level and stores its coins as soon as it opens; leaving it or
 * watching a video then rewrites that stored reward. Both end screens return to the meadow through
 * one helper and use flags so that opening and leaving take effect once. The revive offer counts
 * down and ends in a video, a refusal or a timeout, with the outcome passed to
 * FlipRelifePosManager.
 */
#include "FlipJump/FlipScreens.h"

#include <algorithm>
#include <cmath>

#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipGameData.h"
#include "FlipJump/FlipRelifePosManager.h"
#include "FlipJump/GamePlayControl.h"
#include "FlipJump/RoomDef.h"
#include "FlipJump/WorldControl.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/AudioEnums.h"
#include "core/GameConfig.h"
#include "core/Helper.h"
#include "core/LoadingManager.h"
#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdPlacements.h"
#include "services/VoboAdManager.h"

namespace meadow {
namespace {

void SetLabel(Text* t, const std::string& s) {
    if (t) t->SetText(s);
}

// The fallback covers both a missing key and an empty translation, so the label is not left blank.
std::string FlipText(const char* key, const char* fallback) {
    std::string s;
    return ApplicationLanguage::TryGetText(key, s) && !s.empty() ? s : fallback;
}

// The fade may finish after the component is gone, so the closure holds a Ref instead of a raw
// pointer. `before` runs after the fade, just ahead of the scene load; without a fade, both run at
// once.
void BackToMeadow(Component* self, bool fade, std::function<void()> before) {
    auto go = [self = Ref<Component>(self), before] {
        if (before) before();
        LoadingManagerExtension::ExecuteLoading(self.Get(), SceneEnums::SceneID::SceneDev);
    };
    FadeInOut* f = fade ? FadeInOut::Instance() : nullptr;
    if (f)
        f->FadeOut(go);
    else
        go();
}

void ShowInterstitial() {
    if (VoboAdManager* ads = VoboAdManager::Instance()) ads->ShowInterstitialAd();
}

}  // namespace

void FlipUI::Show(GameObject* panel, bool show) {
    if (panel) panel->SetActive(show);
}

void Menu::Start() {
    SetLabel(t_start, FlipText("Text_flip_tapToStart", "Tap to flip!"));
    SetLabel(t_title, FlipText("Text_label_FlipModeName", "Bottle Flip"));
    int level = PlayerData::Read<int>(std::string(Global::Key_flipCurrentLevel), 0);
    // The saved level counts from 0, so a new player sees level 1.
    SetLabel(t_level, FlipText("Text_label_ChallengeLv", "Lv.") + " " + std::to_string(level + 1));
}

void Menu::MenuButtonClicked() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (FlipUI* ui = FlipUI::Instance()) {
        FlipUI::Show(ui->menu, false);
        FlipUI::Show(ui->inGame, true);
    }
}

// Needs the world, the bottle and at least two rooms. Otherwise it returns with _ready still
// false, and Update does nothing while player and target are unset.
void InGame::Setup() {
    WorldControl* world = WorldControl::Instance();
    BottleControl* bottle = BottleControl::Instance();
    if (!world || !bottle || world->Rooms.size() < 2) return;
    player = bottle->transform();
    target = world->Rooms.back()->transform();
    const auto& rooms = world->Rooms;
    // The first and last rooms are only padding, so the length runs from the spawn point in room 1
    // to the end of the room before the last.
    float endX = rooms[rooms.size() - 2]->EndPointPos().x;
    DistanceRequired = endX - rooms[1]->SpawnPointPos().x;
    CurrentProgressNormalized = 0;
    int level = world->currentLevel;
    SetLabel(currentLevel, std::to_string(level + 1));
    SetLabel(nextLevel, std::to_string(level + 2));
    _ready = true;
}

void InGame::Start() {
    if (!_ready) Setup();
    SetLabel(t_hint, FlipText("Text_flip_hint", "Tap to throw, tap again in the air!"));
}

void InGame::Update() {
    if (!player || !target) return;
    // Progress fills from the start towards the end of the level.
    float ratio = DistanceRequired > 0.001f ? Vector3::Distance(target->position(), player->position()) / DistanceRequired : 0;
    // With 40 units required and 10 left to the target, the ratio is 0.25 and the bar shows 0.75.
    // The distance includes height, so a throw can move the bar slightly; the clamp holds it
    // within 0 and 1. A required length near zero shows a full bar.
    CurrentProgressNormalized = std::clamp(1.0f - ratio, 0.0f, 1.0f);
    if (fillImage) fillImage->fillAmount = CurrentProgressNormalized;
    if (t_gems) t_gems->SetText(std::to_string(FlipGameData::Instance().Gems));
}

// The factors are widened first, so the product cannot overflow an int: 10 unlocked and level 3
// give 10 * 10 * 3 * 10000 = 3,000,000.
double LevelComplete::Reward(int lastLevelUnlocked, int levelNumber) {
    return double(lastLevelUnlocked) * double(lastLevelUnlocked) * double(levelNumber) * 10000.0;
}

void LevelComplete::OnEnable() {
    // This method raises the level and stores coins, so showing the panel again must not run it
    // twice.
    if (_shown) return;
    _shown = true;
    WorldControl* world = WorldControl::Instance();
    int level = world ? world->currentLevel : 0;
    // Levels count from 0, so finishing index 4 saves 5, which is both the next index and the
    // number of the level just won, as the reward needs. At the int maximum the level stays put.
    level = level < INT32_MAX ? level + 1 : level;
    if (world) world->currentLevel = level;
    PlayerData::Save<int>(std::string(Global::Key_flipCurrentLevel), level);
    currentLevel = level;
    ShowInterstitial();
    SetLabel(t_title, ApplicationLanguage::Text_label_flipComplete);
    SetLabel(t_btnBack, ApplicationLanguage::Text_label_back);
    SetLabel(t_btnTitle, ApplicationLanguage::Text_label_get_double_reward);
    SetLabel(t_btnWatchAds, ApplicationLanguage::Text_label_watch_ads);
    curCoins = Reward(PlayerData::LastLevelUnlocked, currentLevel);
    curCoinsUnit = 0;
    Helper::FixUnit(curCoins, curCoinsUnit);
    // A reward still waiting from an earlier round is kept, not overwritten.
    _pendingValue = PlayerData::Read<float>(std::string(Global::Key_flipRewardCoins), 0.0f);
    // This snapshot of the waiting reward must be taken before the first StoreReward, which
    // overwrites the same keys.
    _pendingUnit = PlayerData::Read<int>(std::string(Global::Key_flipRewardCoinsUnit), 0);
    // A stored amount that is not finite, is negative or has a unit outside 0 to 200 counts as no
    // waiting reward; value and unit are dropped together.
    if (!std::isfinite(_pendingValue) || _pendingValue < 0 || _pendingUnit < 0 || _pendingUnit > 200) {
        _pendingValue = 0;
        _pendingUnit = 0;
    }
    if (ApplicationManager* app = ApplicationManager::Instance())
        SetLabel(t_Coins, app->AppendFromUnit(curCoins, curCoinsUnit, true));
    // Stored at once: a kill on this screen keeps the coins.
    StoreReward(curCoins, curCoinsUnit);
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::MergeCompleted);
}

// Adds to the snapshot taken in OnEnable, not to what is stored now, so repeated calls replace
// this round's share instead of adding it again. With 5 waiting and 3 won, in the same unit, it
// stores 8; after doubling it stores 5 + 6 = 11, not 14.
void LevelComplete::StoreReward(double value, int unit) {
    double v = _pendingValue;
    int u = _pendingUnit;
    if (v > 0)
        Helper::AddValue(v, u, value, unit);
    else {
        v = value;
        u = unit;
    }
    PlayerData::Save<float>(std::string(Global::Key_flipRewardCoins), float(v));
    PlayerData::Save<int>(std::string(Global::Key_flipRewardCoinsUnit), u);
}

void LevelComplete::loadNextScene() {
    if (_leaving) return;
    // Set before the fade starts, so a second tap, or a video reward arriving during the fade,
    // changes nothing.
    _leaving = true;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    Ref<LevelComplete> self(this);
    BackToMeadow(this, true, [self] {
        if (LevelComplete* c = self.Get()) c->StoreReward(c->curCoins, c->curCoinsUnit);
    });
}

// _leaving is set only once the video has paid out, so the back button keeps working if it does
// not. The callback tests the flag again because the player may have left in the meantime.
void LevelComplete::GetDoubleAndBack() {
    if (_leaving) return;
    Ref<LevelComplete> self(this);
    auto done = [self] {
        LevelComplete* c = self.Get();
        if (!c || c->_leaving) return;
        c->_leaving = true;
        c->curCoins *= 2;
        // Doubling can push the amount past its unit's range, so value and unit are normalised
        // again before they are stored.
        Helper::FixUnit(c->curCoins, c->curCoinsUnit);
        c->StoreReward(c->curCoins, c->curCoinsUnit);
        BackToMeadow(c, false, nullptr);
    };
    if (VoboAdManager* ads = VoboAdManager::Instance())
        ads->ShowRewardedAd(this, AdPlacements::FlipCompleteGetDouble, done);
}

void LevelFail::OnEnable() {
    // Keeps the advert and the sound to one showing. The saved level is not touched here, so a
    // loss costs no progress.
    if (_shown) return;
    _shown = true;
    ShowInterstitial();
    SetLabel(t_title, ApplicationLanguage::Text_label_flipFailed);
    SetLabel(t_btnBack, ApplicationLanguage::Text_label_back);
    SetLabel(t_des, ApplicationLanguage::Text_des_opps);
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::gameOver);
}

void LevelFail::SameScene() {
    if (_leaving) return;
    _leaving = true;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    BackToMeadow(this, true, nullptr);
}

void FlipRelifeDialog::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    isEnable = true;
    if (_transHud) _transHud->SetActive(true);
    SetLabel(t_description, ApplicationLanguage::Text_label_relifeDes);
    SetLabel(t_continue, ApplicationLanguage::Text_label_continueRelife);
    SetLabel(t_watchads, ApplicationLanguage::Text_label_watch_ads);
    SetLabel(t_nothanks, FlipText("Text_flip_noThanks", "No, thanks"));
    // Both times start equal, so the circle begins full. beginCal is set last and lets Update
    // start counting.
    maxTime = currentTime = 3;
    if (relifeCircle) relifeCircle->SetRadialFill(1);
    SetLabel(t_num, "3");
    beginCal = true;
}

// Stops the countdown without deciding the outcome; the caller has to report a revive or a loss.
void FlipRelifeDialog::DisableHud() {
    isEnable = false;
    beginCal = false;
    if (_transHud) _transHud->SetActive(false);
}

void FlipRelifeDialog::Close() {
    Log::Info("RelifeManager.Instance.DisableHud(); close");
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    DisableHud();
}

// Shared end of the timeout and the refusal. The dialog is closed and unregistered before the loss
// is reported, so it is gone when the game reacts.
void FlipRelifeDialog::Expire() {
    if (relifeCircle) relifeCircle->SetRadialFill(0);
    Close();
    SetLabel(t_num, "0");
    if (FlipRelifePosManager* relife = FlipRelifePosManager::Instance()) relife->SkipRelifeAds();
}

void FlipRelifeDialog::Update() {
    if (!beginCal) return;
    if (currentTime > 0) {
        currentTime -= Time::deltaTime();
        // With 2.4 of 3 seconds left the circle is at 0.8 and the label, rounded up, says 3.
        // Clamping hides the overshoot of the last frame.
        if (relifeCircle) relifeCircle->SetRadialFill(std::max(0.0f, currentTime / maxTime));
        SetLabel(t_num, std::to_string(int(std::ceil(std::max(0.0f, currentTime)))));
    }
    // Tested apart from the block above, so the frame that reaches zero also ends the offer.
    // Clearing beginCal first keeps it from ending twice.
    if (currentTime <= 0) {
        beginCal = false;
        Expire();
    }
}

void FlipRelifeDialog::RelfeFlipJump() {
    // Ignores taps on an offer that is already closed, so one offer cannot start two videos.
    if (!isEnable) return;
    VoboAdManager* ads = VoboAdManager::Instance();
    // Without a video the offer stays, with its countdown, as in the jump challenge.
    if (!ads || !ads->IsRewardedAdReady()) {
        MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_description_no_more_ads);
        return;
    }
    // The countdown has to stop before the video, or it could run out meanwhile and report a loss.
    beginCal = false;
    Ref<FlipRelifeDialog> self(this);
    // The callbacks look the manager up when they run and use nothing of the dialog, which is
    // closed right after the video is requested.
    auto done = [] {
        if (FlipRelifePosManager* relife = FlipRelifePosManager::Instance()) relife->RelifeAdsComplete();
    };
    auto skip = [] {
        if (FlipRelifePosManager* relife = FlipRelifePosManager::Instance()) relife->SkipRelifeAds();
    };
    // Skipping the video counts as a loss, unlike having no video ready, which leaves the offer
    // open.
    ads->ShowRewardedAd(this, AdPlacements::FlipJumpRelife, done, skip);
    Close();
}

void FlipRelifeDialog::Decline() {
    // A refusal after the dialog has closed would report a second outcome, so it is ignored.
    if (!isEnable) return;
    beginCal = false;
    Expire();
}

}  // namespace meadow
