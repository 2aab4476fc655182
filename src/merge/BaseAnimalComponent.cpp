/*
 * Turns a looping timer into an animal's income: RegisterEarning stores the record and starts the
 * timer, and each completed step calls OnStep, which decides whether to pay. A speed-up changes
 * the timer's playback rate, not the amount OnStep computes. The rate is kept in _Speed, which a
 * new timer picks up at its start, so OnSpeedUp may come before any timer exists.
 */
#include "merge/BaseAnimalComponent.h"

#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/SoundManager.h"
#include "merge/EarningManager.h"
#include "merge/GameManager.h"
#include "merge/SpeedUpManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"

namespace meadow {

void BaseAnimalComponent::Awake() {
    NodeComponent::Awake();
    if (SpeedUpManager* speedUp = SpeedUpManager::Instance()) OnSpeedUp(speedUp->IsEnableSpeedUp());
}

NodeComponent* BaseAnimalComponent::Init(const ItemNodeData* item_node_data) {
    if (EarningManager* earning = EarningManager::Instance()) earning->RegisterData(item_node_data);
    // One subscription per object: a pooled animal is initialised again on every reuse.
    if (!_speedUpSub)
        _speedUpSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::SpeedUp,
                                                                   [this](const std::any& p) {
                                                                       // The pointer form of any_cast gives null for a
                                                                       // payload that is not a bool, so such an event is
                                                                       // ignored instead of throwing.
                                                                       if (const bool* on = std::any_cast<bool>(&p))
                                                                           OnSpeedUp(*on);
                                                                   });
    return NodeComponent::Init(item_node_data);
}

void BaseAnimalComponent::RegisterEarning(const ItemNodeData* item_node_data) {
    _ItemNodeData = item_node_data;
    StartNodeAnimation();
}

void BaseAnimalComponent::StartNodeAnimation() {
    if (!_ItemNodeData) return;
    // Makes the first completed step of a new timer a paying one; the skipped step follows it.
    _needCal = true;
    if (mTween) mTween->Kill();
    float step = _ItemNodeData->PerCircleTime > 0 ? _ItemNodeData->PerCircleTime : 1.0f;
    mTween = MakeCycleTimer(step);
    mTween->SetTimeScale(0)->OnStepComplete([this] { OnStep(); });
    Tweens::TimeScale(mTween, _Speed, 0.25f);
    if (EarningManager* earning = EarningManager::Instance()) earning->RefreshHudProfit();
}

TweenHandle BaseAnimalComponent::MakeCycleTimer(float stepSeconds) {
    return Tweens::To([this] { return curTime; }, [this](float v) { curTime = v; }, 1.0f, stepSeconds)
        ->SetEase(Ease::Linear)
        ->SetLoops(-1, LoopType::Restart)
        ->SetTarget(this);  // not the transform's: a drag stops the walk, never the earning
}

Vector3 BaseAnimalComponent::FloatingTextPosition() {
    // Above the level badge, so the amount never hides the level a player scans for.
    if (Transform* badge = transform()->Find("Badge")) {
        Vector3 at = badge->position();
        at.y += 0.42f + Random::Range(0.0f, 0.2f);
        return at;
    }
    Vector3 at = transform()->position();
    at.y += Random::Range(1.0f, 2.0f);
    return at;
}

void BaseAnimalComponent::StopNodeAnimation() {
    if (mTween) mTween->Kill();
    // Without a handle, later OnSpeedUp calls only store the rate. The kill by transform is
    // separate because the timer's target is this component.
    mTween.reset();
    Tweens::Kill(transform());
}

void BaseAnimalComponent::OnSpeedUp(bool on) {
    _IsSpeedUp = on;
    _Speed = on ? SpeedUpSpeed : NormalSpeed;
    if (mTween && mTween->IsActive()) Tweens::TimeScale(mTween, _Speed, 0.25f);
}

// _needCal alternates the steps: one pays and clears it, the next only sets it again. With
// ProfitPerSec 10 and PerCircleTime 3 at rate 1, steps 1, 3 and 5 pay 30 each before bonuses, one
// payout per 6 s; at rate 4.5 a step lasts about 0.67 s.
void BaseAnimalComponent::OnStep() {
    if (!_needCal) {
        _needCal = true;
        return;
    }
    if (!_ItemNodeData) return;
    double value = double(_ItemNodeData->ProfitPerSec) * double(_ItemNodeData->PerCircleTime);
    int unit = _ItemNodeData->ProfitPerSecUnit;
    EarningManager* earning = EarningManager::Instance();
    // Runs before the display and UpdateEarning, which take the same value and unit variables.
    if (earning) earning->GetRealEarning(value, unit);
    if (GameManager* game = GameManager::Instance()) {
        game->ShakeCoins();
        game->FxExploseGold();
        game->FxDisplayGold(FloatingTextPosition(), value, unit);
    }
    if (earning) earning->UpdateEarning(value, unit);
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::ExploseGold);
    _needCal = false;
}

}  // namespace meadow
