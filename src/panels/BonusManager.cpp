/*
 * Runs a repeating cycle around one world object. A coroutine hides the object, sits out what is
 * left of the saved wait and shows it again; a tap that hits it opens a dialog with a random
 * reward, and a completed video pays that reward, stamps the time and restarts the coroutine.
 * IsEnableBonusReward tells that the object is up, IsEnable that the panel is open, and IsReady
 * lets an event switch taps off. Closing the panel unpaid leaves both the stamp and the object
 * alone, so it can be tapped again.
 */
#include "panels/BonusManager.h"

#include <algorithm>
#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/DateTime.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeViews.h"
#include "merge/OfferTimer.h"
#include "merge/Payouts.h"
#include "merge/RewardedAds.h"
#include "panels/UIBonusManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"

namespace meadow {

const BonusData& BonusManager::Data() const { return _BonusData ? *_BonusData : GameTables::Bonus(); }

// An empty or unreadable stamp counts as no wait, so the object comes up at once.
int BonusManager::SecondsUntilAppear() {
    DateTime last;
    if (PlayerData::_LastTimeAppearBonusReward.empty() || !Helper::ParseUtcTime(PlayerData::_LastTimeAppearBonusReward, last))
        return 0;
    // A stamp later than the present clock gives a negative span; it is held at 0, which means a
    // full wait.
    double elapsed = std::max(0.0, DateTime::SecondsBetween(last, Helper::GetUtcTime()));
    // Cutting off the fraction rounds the wait up: 45.7 s gone out of 120 leaves 75. After 500 s
    // the result is -380, which the clamp below turns into 0.
    int w = GameConfig::MaxTimeWaitingAppearBonus - int(elapsed);
    return std::clamp(w, 0, GameConfig::MaxTimeWaitingAppearBonus);
}

void BonusManager::OnSingletonAwake() {
    if (Layers::LayerToName(BonusCarLayer) != BonusCarLayerName) Layers::SetName(BonusCarLayer, BonusCarLayerName);
    // The pointer form of any_cast yields null for a payload that is not a bool, so such an event
    // leaves IsReady unchanged instead of throwing.
    HandleStateInteractUI = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::SetStateInteractUI, [this](const std::any& p) {
            if (const bool* on = std::any_cast<bool>(&p)) IsReady = *on;
        });
    IsReady = true;
    // The hook captures this object, so it must not outlive it; OnSingletonDestroy clears it.
    MergeHooks::openBonus = [this] {
        EnableBonusManager();
        return true;
    };
    _HandleAppearBonus = StartCoroutine(AppearBonusReward());
}

void BonusManager::OnSingletonDestroy() { MergeHooks::openBonus = nullptr; }

// On return the wait is worked out afresh from the UTC stamp, so time spent paused counts. With
// the panel open this is skipped, because the routine would take the object away behind it.
void BonusManager::OnApplicationPause(bool paused) {
    if (!paused && !IsEnable) RefreshAppearBonusReward();
}

// The old routine is stopped first; two running together would hide and show the same object
// against each other.
void BonusManager::RefreshAppearBonusReward() {
    if (_HandleAppearBonus) StopCoroutine(_HandleAppearBonus);
    _HandleAppearBonus = StartCoroutine(AppearBonusReward());
}

// The wait is read from the stamp when the routine starts, so a new stamp has to be written before
// that. The flag drops before the shrink begins, which makes the object ignore taps while it is
// leaving.
Routine BonusManager::AppearBonusReward() {
    int w = SecondsUntilAppear();
    IsEnableBonusReward = false;
    if (Transform* t = _TransformBonus) {
        Tweens::Kill(t);
        if (t->gameObject()->activeSelf()) Tweens::Scale(t, 0.0f, 0.2f)->SetEase(Ease::InBack);
    }
    // Matches the length of the shrink, so the object is not switched off halfway through it.
    co_await WaitForSeconds(0.2f);
    if (_TransformBonus) _TransformBonus->gameObject()->SetActive(false);
    if (w > 0) co_await WaitForSeconds(float(w));
    if (Transform* t = _TransformBonus) {
        t->gameObject()->SetActive(true);
        // A tween still attached is finished before the scale is zeroed; otherwise it could
        // overwrite the start of the pop.
        Tweens::Complete(t);
        t->SetLocalScale(Vector3::Zero());
        Tweens::Scale(t, _BonusScale, 0.2f);
        SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::BoxAppear);
    }
    // Set without waiting for the pop to end, so a tap counts while the object is still growing.
    IsEnableBonusReward = true;
    _HandleAppearBonus = {};
}

void BonusManager::Update() {
    if (!IsEnableBonusReward || IsEnable || !IsReady || !Input::GetMouseButtonUp(0)) return;
    if (ApplicationManager* app = ApplicationManager::Instance(); app && app->IsDialogEnable) return;
    // A release over a widget belongs to that widget, even with the object behind it.
    if (Input::IsPointerOverUI()) return;
    PostPositionBonusReward();
}

// Repeats part of Update's checks because it can also be called directly. position_bonus is
// updated before the ray is cast, so it changes on a miss too.
void BonusManager::PostPositionBonusReward() {
    if (!IsEnableBonusReward || IsEnable || !_TransformBonus) return;
    if (GameManager* game = GameManager::Instance()) position_bonus = game->ConvertScreenTouchToPosition();
    Camera* camera = Camera::main();
    if (!camera) return;
    // The mask holds only the bonus layer, so colliders on other layers cannot block the tap.
    auto hit = Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), Physics::Infinity,
                                1u << BonusCarLayer);
    if (!hit || !hit->transform) return;
    // The bonus object or one of its parts.
    for (Transform* t = hit->transform; t; t = t->parent())
        if (t == _TransformBonus) {
            Log::Info("hit:" + hit->gameObject->name());
            EnableBonusManager();
            return;
        }
}

// ---- the panel ----

void BonusManager::EnableBonusManager() {
    // Random offers are held off while the panel is up; ClosePanel starts them again.
    if (OfferTimer* offers = OfferTimer::Instance()) offers->CancelInvokeRandomOpen();
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    if (UIBonusManager* view = _UiBonusManager) view->Show();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
    IsEnable = true;
    // Drawn on every opening, so closing and tapping again may show another reward. The payout
    // later reads this same field and thus matches what was shown.
    _BonusId = Data().GetRandomBonus();
    if (UIBonusManager* view = _UiBonusManager) {
        int q = Data().GetQuantity(_BonusId);
        // For the coin boost the quantity is a duration and is shown as a time; for the others it
        // is a count, so 3 reads "x3".
        std::string amount = _BonusId == BonusEnums::BonusId::X5RewardCoins ? Helper::ConvertToTime(q)
                                                                             : "x" + std::to_string(q);
        view->SetReward(Data().GetIcon(_BonusId), amount);
    }
}

// Undoes EnableBonusManager step by step, for a refusal and for a paid reward alike, and asks for
// an interstitial in both cases.
void BonusManager::ClosePanel() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (UIBonusManager* view = _UiBonusManager) view->Hide();
    MergeHooks::ShowInterstitial();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    IsEnable = false;
    if (OfferTimer* offers = OfferTimer::Instance()) offers->InvokeRandomOpen();
}

void BonusManager::DisableBonusManager() {
    // Without this check a repeated close would ask for another interstitial and switch touch back
    // on under some other dialog.
    if (!IsEnable) return;
    ClosePanel();
}

void BonusManager::WatchAdsForReward() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (!IsEnable) return;
    GameManager* game = GameManager::Instance();
    // Checked before the video starts, so the player does not watch one for a box that has no free
    // cell to land in.
    if (_BonusId == BonusEnums::BonusId::RandomBox && (!game || !game->IsFreeIndexGrid())) {
        MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_description_no_more_park);
        return;
    }
    RewardedAds::ShowRewardedAd(this, "BonusWatchAdsForReward", [this] { OnWatchAdsCompleted(); });
}

void BonusManager::OnWatchAdsCompleted() {
    // The video ends some time after it was asked for. If the panel has closed meanwhile nothing
    // is paid, and since ClosePanel clears the flag, a second callback pays nothing either.
    if (!IsEnable) return;
    int q = Data().GetQuantity(_BonusId);
    switch (_BonusId) {
        case BonusEnums::BonusId::X5RewardCoins:
            if (GameActionManager* actions = GameActionManager::Instance()) actions->SetMultiRewardCoins(q);
            break;
        case BonusEnums::BonusId::RandomBox:
            if (GameManager* game = GameManager::Instance())
                for (int i = 0; i < q; ++i) game->SetRandomReward();
            break;
        case BonusEnums::BonusId::FreeDiamonds: PayDiamonds(this, q); break;
        default: break;
    }
    MissionManagerExtension::PostMissionEvent(this, MissionEnums::MissionId::GetBonus, 1);
    // The stamp goes first: the routine restarted below reads it, and with the old one the object
    // would come straight back.
    PlayerData::_LastTimeAppearBonusReward = Helper::GetUtcTimeString();
    PlayerData::SaveLastTimeAppearBonusReward();
    RefreshAppearBonusReward();
    ClosePanel();
}

}  // namespace meadow
