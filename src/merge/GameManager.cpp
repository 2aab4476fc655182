/*
 * Drives the merge world: start-up, merging, the animal limit, pending payouts and the quick-buy
 * button. A contact stores a pair through SetMergeObj; NormalMerge or SuperMerge later resolves it
 * again, removes both animals and lets PointManager create the result, and AfterMerge hands out
 * experience and unlocks. InitShowCar is the one place that computes the quick-buy offer, so
 * whatever changes the unlock level, the purchase count or the free state calls it. Links to
 * panels and the HUD go through hooks and interfaces that may be absent, and the code carries on
 * without them.
 */
#include "merge/GameManager.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameHooks.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/AnimalBehavior.h"
#include "merge/BaseAnimalComponent.h"
#include "merge/EarningManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"
#include "merge/OfflineManager.h"
#include "merge/Payouts.h"
#include "merge/PointManager.h"
#include "merge/RewardedAds.h"
#include "platform/audio/Haptics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "services/AdsManager.h"

namespace meadow {
namespace {

constexpr Color PriceTint = Color::Bytes(98, 193, 114);
constexpr Color FreeTint = Color::Bytes(226, 135, 214);
// Pending coin amounts come from other scenes through the store: anything
// outside these bounds is damage or tampering, never a real payout.
constexpr double MaxPendingMantissa = 1e6;
constexpr int MaxPendingUnit = 200;
constexpr int MaxJumpDiamonds = 6;

}  // namespace

// Works without an instance: the manager's own table is used when one is set, otherwise the shared
// one from GameTables. Levels does the same.
const ItemNodeGroupData& GameManager::Items() {
    GameManager* g = Instance();
    return g && g->_ItemNodeGroupData ? *g->_ItemNodeGroupData : GameTables::Items();
}

const LevelData& GameManager::Levels() {
    GameManager* g = Instance();
    return g && g->_LevelData ? *g->_LevelData : GameTables::Levels();
}

void GameManager::OnSingletonAwake() {
    // A level-up can raise the animal limit, so both stored limits are read again before the
    // counter is redrawn. The hooks capture this and are cleared in OnSingletonDestroy.
    GameHooks::onPlayerLevelUp = [this] {
        InstanceBaseActive();
        InstanceBase();
        UpdateBaseActiveForEarning();
    };
    GameHooks::setWorldTouch = [this](bool enabled) { enabled ? EnableTouch() : DisableTouch(); };
}

void GameManager::Start() {
    InitConfig();
    InstanceBase();
    InitBaseActive();
    // The saved field is loaded before InitFirstEgg, so the first animal joins a field that is
    // already set up.
    if (PointManager* points = PointManager::Instance()) points->LoadData();
    InitFirstEgg();
    LoadRevenueOffline();
    SoundManagerExtension::PlayAudioMusic(this, AudioEnums::MusicId::Background, true, false);
    RegisterAction();
    AdManagerExtension::ExecuteBanner(this);
    if (PlayerData::IsTutorialCompleted(MergeHooks::TutorialHowToPlayGame)) {
        AdManagerExtension::ExecuteBanner(this);
    } else if (MergeHooks::executeTutorial) {
        MergeHooks::executeTutorial(MergeHooks::TutorialHowToPlayGame);
    }
    if (IMainHud* hud = MergeViews::Hud()) hud->HideChallengeBtn();
    // Comes after LoadRevenueOffline, which credits pending coins at once, so the search for an
    // affordable animal sees the new balance.
    InitShowCar();
    if (MergeHooks::randomRewardInit) MergeHooks::randomRewardInit();
    DailyDiamondGift();
}

void GameManager::InitConfig() {
    if (_TransformStartPosition) _DefaultPosition = _TransformStartPosition->position();
    _IsReady = _IsTouchReady = _IsInteractGame = true;
}

void GameManager::InitBaseActive() {
    _NumberBaseActive = 0;
    InstanceBaseActive();
    UpdateBaseActiveForEarning();
}

void GameManager::InitFirstEgg() {
    // The stored flag limits this to one level 1 animal per save. The -1 stands where a merge
    // passes the index of the point to fill.
    if (PlayerData::Read<int>(std::string(Global::s_firstEgg), 0) != 0) return;
    if (PointManager* points = PointManager::Instance()) points->CreateAnimal(1, -1);
    PlayerData::Save<int>(std::string(Global::s_firstEgg), 1);
}

void GameManager::RegisterAction() {
    _interactSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::SetStateInteractGame,
                                                                [this](const std::any& p) {
                                                                    // The pointer form of any_cast gives null for
                                                                    // another type, so a payload that is not a bool
                                                                    // leaves the state as it was.
                                                                    if (const bool* on = std::any_cast<bool>(&p))
                                                                        _IsInteractGame = *on;
                                                                });
}

void GameManager::Update() {
    if (_IsReady && _IsTouchReady && Input::GetMouseButtonDown(0)) MergeHooks::PostTapAnyWhere();
    // Time counts only while no free offer stands. If InitShowCar finds that the offer cannot be
    // shown, it sets isFree back to false and a full new wait begins from 0.
    if (!isFree) {
        freeTime += Time::deltaTime();
        if (int(freeTime) >= FreeOfferEverySeconds) {
            isFree = true;
            freeTime = 0;
            InitShowCar();
        }
    }
}

void GameManager::OnSingletonDestroy() {
    GameHooks::onPlayerLevelUp = nullptr;
    GameHooks::setWorldTouch = nullptr;
    PlayerData::SaveTotalTimeMultiRewardCoins();
    PlayerData::SaveTotalTimeFlightMultiRewardCoins();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused)
        PlayerData::SaveCoins3f();
    else
        GameHooks::ShowBanner();
}

void GameManager::OnApplicationFocus(bool focused) {
    if (!focused) PlayerData::SaveCoins3f();
}

// ---- merges ----

void GameManager::SetMergeObj(GameObject* dragMerge, GameObject* targetMerge) {
    // The pair is kept as references together with the levels at the moment of contact.
    // ResolvePair compares these later, because a merge may wait for a video while the field
    // changes. An object without AnimalBehavior is recorded as level 0.
    mergeDrag = dragMerge;
    mergeTarget = targetMerge;
    auto levelOf = [](GameObject* go) {
        AnimalBehavior* a = go ? go->GetComponent<AnimalBehavior>() : nullptr;
        return a ? a->level : 0;
    };
    _mergeDragLevel = levelOf(dragMerge);
    _mergeTargetLevel = levelOf(targetMerge);
}

bool GameManager::CanMerge(const AnimalBehavior* drag, const AnimalBehavior* target) const {
    // While the super merge panel is open no other contact counts as a merge, so the stored pair
    // is not replaced under it by a caller that asks here first.
    if (_superMergeOpen || !drag || !target || drag == target) return false;
    if (drag->level != target->level) return false;
    PointManager* points = PointManager::Instance();
    if (!points) return false;
    if (!points->IsLive(drag->gameObject()) || !points->IsLive(target->gameObject())) return false;
    // The top level has nothing to merge into: the drag just snaps back.
    if (drag->level >= points->TopLevel()) return false;
    // Asks about the level a normal merge would make: two animals of level 4 need level 5 to be
    // creatable.
    return points->CanCreate(drag->level + 1);
}

bool GameManager::ResolvePair(AnimalBehavior*& drag, AnimalBehavior*& target) const {
    // Both output pointers are written even when the result is false, and may then be null or
    // point to the wrong animal. Use them only after a true result.
    GameObject* d = mergeDrag.Get();
    GameObject* t = mergeTarget.Get();
    drag = d ? d->GetComponent<AnimalBehavior>() : nullptr;
    target = t ? t->GetComponent<AnimalBehavior>() : nullptr;
    // Both must be the very animals of the contact (the pool reuses objects).
    if (!drag || !target || drag->level != _mergeDragLevel || target->level != _mergeTargetLevel) return false;
    PointManager* points = PointManager::Instance();
    if (!points || !points->IsLive(d) || !points->IsLive(t)) return false;
    if (drag->level != target->level || drag->level >= points->TopLevel()) return false;
    return true;
}

void GameManager::NormalMerge() {
    // Cleared before anything can fail, so an early return does not leave CanMerge blocked.
    _superMergeOpen = false;
    AnimalBehavior* drag = nullptr;
    AnimalBehavior* target = nullptr;
    if (!ResolvePair(drag, target)) {
        Log::Warning("[GameManager] merge pair is no longer on the field; nothing merged");
        return;
    }
    PointManager* points = PointManager::Instance();
    int level = drag->level;
    // Tested before anything is removed: a refusal must leave both animals on the field.
    if (!points->CanCreate(level + 1)) {
        Log::Warning("[GameManager] level " + std::to_string(level + 1) + " cannot be made; the pair stays");
        return;
    }
    // The point is read while the target is still in place, and the new animal takes that spot.
    // After RemoveAnimal the target may already be back in the pool.
    int point = points->GetFocusTransIndex(target->focusTrans);
    ClearHighlights();
    points->RemoveAnimal(drag->gameObject());
    points->RemoveAnimal(target->gameObject());
    // The references are dropped so that a repeated call finds no pair and merges nothing.
    mergeDrag.Reset();
    mergeTarget.Reset();
    AfterMerge(points->CreateAnimal(level + 1, point));
    MergeHooks::PostCompletedTutorial(MergeHooks::TutorialHowToPlayGame);
    Haptics::Vibrate(MergeVibrationMs);
}

void GameManager::AfterMerge(AnimalBehavior* made) {
    // Accepts null from a failed creation, in which case no mission progress, experience or unlock
    // is given.
    if (!made) return;
    MissionManagerExtension::PostMissionEvent(this, MissionEnums::MissionId::Merge, 1);
    Vector3 at = made->transform()->position();
    FXSunshine(at + Vector3{0, 1.5f, 0});
    int exp = made->bac ? made->bac->GetExp() : 0;
    // The experience is the player's at once; the star only shows it travelling.
    if (GameActionManager* actions = GameActionManager::Instance()) actions->SetExp(exp);
    // Without a HUD the star has no goal, so it ends where it started.
    Vector3 hudExp = at;
    if (IMainHud* hud = MergeViews::Hud()) hudExp = hud->GetPositionHubExp();
    // The star can land after this manager is gone; the Ref then just leaves out the sound.
    Ref<GameManager> self(this);
    FxStarsExp(at, hudExp, [self] {
        if (GameManager* g = self.Get()) SoundManagerExtension::PlayAudioSound(g, AudioEnums::SoundId::Stars);
    });
    // Only a new highest level unlocks: with level 7 unlocked, making a 7 changes nothing and
    // making an 8 moves the limit to 8.
    if (made->level > PlayerData::LastLevelUnlocked) SetUnlockHighItem(made->level);
}

void GameManager::OpenSuperMerge() {
    AnimalBehavior* drag = nullptr;
    AnimalBehavior* target = nullptr;
    if (!ResolvePair(drag, target)) return;
    // The flag is set only when the hook reports an open panel. It stays set until SuperMerge or
    // NormalMerge ends the offer.
    if (MergeHooks::openSuperMerge && MergeHooks::openSuperMerge(drag->level)) {
        _superMergeOpen = true;
        return;
    }
    // No offer panel in this scene: the contact merges as usual instead of being lost.
    NormalMerge();
}

void GameManager::WatchAdsForSuperMerge() {
    // The video may end after the scene has changed, so the callback checks that the manager still
    // exists.
    Ref<GameManager> self(this);
    RewardedAds::ShowRewardedAd(this, "SuperMerge", [self] {
        if (GameManager* g = self.Get()) g->SuperMerge();
    });
}

void GameManager::SuperMerge() {
    if (!Instance()) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::MergeCompleted);
    AnimalBehavior* drag = nullptr;
    AnimalBehavior* target = nullptr;
    PointManager* points = PointManager::Instance();
    // The pair is resolved again, since animals may have left the field while the video played.
    if (ResolvePair(drag, target) && points) {
        int level = drag->level;
        int r = Random::Range(0, 100);
        // A roll in the top SuperMergeTwoLevelsPercent of the range gives two levels, otherwise
        // one. The result is capped: with a top level of 50, a pair of 49s that rolls two levels
        // makes a 50, not a 51.
        int next = std::min(r >= 100 - SuperMergeTwoLevelsPercent ? level + 2 : level + 1, points->TopLevel());
        // If that level cannot be created the pair stays, and the panel still closes below.
        if (points->CanCreate(next)) {
            int point = points->GetFocusTransIndex(target->focusTrans);
            points->RemoveAnimal(drag->gameObject());
            points->RemoveAnimal(target->gameObject());
            mergeDrag.Reset();
            mergeTarget.Reset();
            AnimalBehavior* made = points->CreateAnimal(next, point);
            AfterMerge(made);
            if (made) FXSunshine(made->transform()->position());
        }
    } else {
        Log::Warning("[GameManager] super merge pair is no longer on the field; nothing merged");
    }
    // Reached on success and failure alike, so merging is possible again before the panel is told
    // to close.
    _superMergeOpen = false;
    if (MergeHooks::closeSuperMerge) MergeHooks::closeSuperMerge();
}

bool GameManager::IsBeginDrag() const {
    PointManager* points = PointManager::Instance();
    if (!points) return false;
    for (AnimalBehavior* a : points->Animals())
        if (a->GetPlayerState() == PlayerState::InDrag) return true;
    return false;
}

void GameManager::HighlightSameLevel(const AnimalBehavior* dragged) {
    PointManager* points = PointManager::Instance();
    if (!points || !dragged) return;
    // Sets the highlight both ways, so marks left from an earlier drag of another level are
    // switched off in the same pass.
    for (AnimalBehavior* a : points->Animals()) a->SetHighlight(a != dragged && a->level == dragged->level);
}

void GameManager::ClearHighlights() {
    if (PointManager* points = PointManager::Instance())
        for (AnimalBehavior* a : points->Animals())
            if (a->IsHighlighted()) a->SetHighlight(false);
}

void GameManager::SetUnlockHighItem(int level) {
    // Without a PointManager the table's highest level serves as the cap.
    int top = PointManager::Instance() ? PointManager::Instance()->TopLevel() : GameTables::MaxItemLevel;
    PlayerData::LastLevelUnlocked = std::clamp(level, 1, top);
    PlayerData::SaveUnlockItemLevel();
    // Drops the old offer before InitShowCar works out a new one. If the item table is empty it
    // stays 0, which the buying code reads as level 1.
    PlayerData::ShowCarLv = 0;
    InitShowCar();
    // The flip challenge opens at an item level: its label follows.
    if (IMainHud* hud = MergeViews::Hud()) hud->UpdateBestScore();
    if (MergeHooks::unlockItemLevel) MergeHooks::unlockItemLevel(PlayerData::LastLevelUnlocked);
}

// ---- field ----

bool GameManager::IsFreeIndexGrid() const {
    PointManager* points = PointManager::Instance();
    if (!points) return false;
    // Two separate limits: the number allowed at the player's level, and an actual free point.
    // Either can be the one that refuses.
    return points->AnimalCount() < _MaxNodeActive && points->HasFreePoint();
}

// This limit decides whether another animal fits. InstanceBaseActive reads the same table entry
// into the number that the HUD counter shows.
void GameManager::InstanceBase() { _MaxNodeActive = Levels().GetMaxItemWithLevel(PlayerData::Level); }

void GameManager::InstanceBaseActive() { _MaxBaseActive = Levels().GetMaxItemWithLevel(PlayerData::Level); }

void GameManager::UpdateBaseActiveForEarning() {
    IMainHud* hud = MergeViews::Hud();
    if (!hud) return;
    hud->SetFieldCounter(std::to_string(_NumberBaseActive) + "/" + std::to_string(_MaxBaseActive), Color::White());
}

AnimalBehavior* GameManager::SetBoxReward(int item_level) {
    PointManager* points = PointManager::Instance();
    // Gives null when there is no PointManager or nothing was created. The other reward methods
    // pass this result on, so their callers must expect null too.
    return points ? points->CreateAnimal(item_level, -1) : nullptr;
}

AnimalBehavior* GameManager::SetRandomReward() {
    return SetBoxReward(GameTables::RandomRewards().GetRandomItemLevel(PlayerData::Level));
}

AnimalBehavior* GameManager::SetRandomTouchBoxReward() {
    return SetBoxReward(GameTables::RandomTouchBox().GetRandomItemLevel(PlayerData::Level));
}

Vector3 GameManager::ConvertScreenTouchToPosition() const {
    Camera* camera = Camera::main();
    if (!camera) return Vector3::Zero();
    Vector2 p = Input::mousePosition();
    // The touch has no depth of its own, so a fixed 10 is used. Without a camera the result is the
    // origin, which callers cannot tell from a real touch there.
    return camera->ScreenToWorldPoint(Vector3{p.x, p.y, 10.0f});
}

// ---- effects ----

void GameManager::FXSunshine(Vector3 position) {
    GameObject* fx = Pool::Get(int(PoolEnums::PoolId::FxSunshine), false);
    if (!fx) return;
    fx->transform()->SetPosition(position);
    fx->SetActive(true);
}

void GameManager::FxStarsExp(Vector3 start, Vector3 end, std::function<void()> OnCompleted) {
    const int pool = int(PoolEnums::PoolId::FxStarExp);
    GameObject* star = Pool::Get(pool, false);
    if (!star) {
        // With no star to fly the completion still runs, at once, so a caller may rely on it for
        // more than the effect.
        if (OnCompleted) OnCompleted();
        return;
    }
    // Ends a tween that may be left from the star's last use. It must come before SetPosition, or
    // finishing the old move could carry the star away from the start.
    Tweens::Complete(star->transform());
    star->transform()->SetPosition(start);
    star->SetActive(true);
    Ref<GameObject> ref(star);
    // The star goes back to its pool before the firework starts at the end point.
    Tweens::Move(star->transform(), end, 0.5f)->OnComplete([ref, pool, end, OnCompleted] {
        if (OnCompleted) OnCompleted();
        if (GameObject* go = ref.Get()) Pool::Put(pool, go);
        if (GameActionManager* actions = GameActionManager::Instance()) actions->InstanceFxFireWork(end);
    });
}

void GameManager::FxExploseGold() {
    if (IMainHud* hud = MergeViews::Hud()) hud->PlayGoldBurst();
}

void GameManager::FxDisplayGold(Vector3 position, const std::string& value) {
    GameObject* fx = Pool::Get(int(PoolEnums::PoolId::FxRaiseGold), true);
    if (!fx) return;
    // Begin receives the position and the text, so neither is set here. An object without
    // IFloatingText shows nothing new.
    if (IFloatingText* text = fx->GetComponent<IFloatingText>()) text->Begin(position, value);
}

void GameManager::FxDisplayGold(Vector3 position, double value, int unit) {
    // The text is only rendered when there is something to show it on.
    if (!Pool::IsRegistered(int(PoolEnums::PoolId::FxRaiseGold))) return;
    FxDisplayGold(position, MergeText::Amount(value, unit, false));
}

void GameManager::ShakeCoins() {
    if (IMainHud* hud = MergeViews::Hud()) hud->ShakeCoins();
}

// ---- payouts ----

Vector3 GameManager::HudCoins() const {
    IMainHud* hud = MergeViews::Hud();
    // Without a HUD the coins fly to the same point PayCoinKeys starts them from.
    return hud ? hud->GetPositionHubCoins() : WholeDefine::fx_itemBeginPos;
}

void GameManager::LoadRevenueOffline() {
    // Challenge winnings are paid on every start, before the check below, so coming back from a
    // challenge skips the offline profit but not the winnings.
    AddRacingCoin();
    AddMode3Coin();
    // GameManager::LeaveFor stores 1 here when leaving for a challenge, and time spent there does
    // not count as being away.
    if (PlayerData::Read<int>("Quit", 0) != 0) return;
    OfflineManager* offline = OfflineManager::Instance();
    EarningManager* earning = EarningManager::Instance();
    if (!offline || !earning) return;
    GameHooks::HideBanner();
    offline->EnableOfflineProfit(earning->ProfitPerSec(), earning->ProfitUnit());
}

void GameManager::AddRacingCoin() {
    std::string jumpKey(Global::reward_jumpx3);
    // A missing key reads as 2, so a save that never held it is paid 2 diamonds once; the 0 stored
    // below stops a repeat.
    int q = PlayerData::Read<int>(jumpKey, 2);
    // Too large a number is cut down and paid, unlike pending coins, which are discarded when out
    // of bounds.
    if (q > MaxJumpDiamonds) {
        Log::Warning("[GameManager] JumpRewardx3 " + std::to_string(q) + " is out of range; paying " +
                     std::to_string(MaxJumpDiamonds));
        q = MaxJumpDiamonds;
    }
    if (q > 0) {
        PayDiamonds(this, q);
        PlayerData::Save<int>(jumpKey, 0);
    }
    PayCoinKeys(std::string(Global::s_endlessCoins), std::string(Global::s_endlessCoinUnits), true);
    PayCoinKeys("RacingCoin", "RacingUnit", false);
    PayCoinKeys(std::string(Global::Key_flipRewardCoins), std::string(Global::Key_flipRewardCoinsUnit), false);
}

void GameManager::AddMode3Coin() { PayCoinKeys(str_mode3Coin, str_mode3Unit, false); }

bool GameManager::PayCoinKeys(const std::string& valueKey, const std::string& unitKey, bool logEndless) {
    // The amount is value × 1000^unit, so 2.5 with unit 3 credits 2.5 billion. True means that
    // coins were credited.
    float c = PlayerData::Read<float>(valueKey, 0.0f);
    // Nothing due (an amount below the threshold waits); a NaN or negative amount is damage.
    if (c >= 0.0f && c < 0.0001f) return false;
    int u = PlayerData::Read<int>(unitKey, 0);
    auto reset = [&] {
        PlayerData::Save<float>(valueKey, 0.0f);
        PlayerData::Save<int>(unitKey, 0);
    };
    // NaN fails both comparisons above and so gets here, where isfinite catches it. A damaged pair
    // is reset, or the same error would come back at every start.
    if (!std::isfinite(c) || c < 0.0f || double(c) > MaxPendingMantissa || u < 0 || u > MaxPendingUnit) {
        Log::Error("[GameManager] pending coins " + valueKey + " are damaged; discarded");
        reset();
        return false;
    }
    // Credited and cleared now; the flight only shows it.
    Helper::AddValue(PlayerData::Coins, PlayerData::CoinUnit, double(c), u);
    if (logEndless)
        Log::Info("add endlessCoin:" + PlayerData::DoubleToText(double(c)) + ",units:" + std::to_string(u));
    PlayerData::SaveCoins();
    reset();
    Ref<GameManager> self(this);
    // Only the counter refresh and the interstitial wait for the coins to land; the balance has
    // been saved by then.
    auto landed = [self] {
        if (GameManager* g = self.Get()) {
            ActionManagerExtension::PostActionEvent(g, ActionEnums::ActionID::RefreshUICoins);
            g->ShowInter();
        }
    };
    // Without the effects manager there is no flight, so the follow-up runs directly and the
    // counter still gets refreshed.
    if (GameActionManager* actions = GameActionManager::Instance())
        actions->InstanceFxCoins(WholeDefine::fx_itemBeginPos, HudCoins(), 10, landed);
    else
        landed();
    return true;
}

void GameManager::DailyDiamondGift() {
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateEarningCoins);
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIEquipments,
                                            std::string("increase_earn_coins"));
    if (IMainHud* hud = MergeViews::Hud()) hud->UpdateBestScore();

    // A day (24 hours) after the last gift, once per UTC day: a clock set back
    // counts from now and never pays the same day twice.
    bool newDay = PlayerData::TakeNewDay("Key_VIPCoins", "Key_VIPCoinsDay", true);
    // The very first start pays whatever the day check says. Both conditions share one branch, so
    // a first start that is also a new day pays once.
    bool first = PlayerData::Read<int>("Key_firstVIPCoin", 0) == 0;
    if (newDay || first) {
        PayDiamonds(this, DailyGiftDiamonds);
        PlayerData::Save<std::string>("Key_VIPCoins", Helper::GetUtcTimeString());
    }
    PlayerData::Save<int>("Key_firstVIPCoin", 1);
}

void GameManager::ShowInter() {
    // Cancelling first joins payouts that land close together: two flights ending within half a
    // second lead to one interstitial, half a second after the later one.
    CancelInvoke("ShowInter");
    Invoke("ShowInter", [] { MergeHooks::ShowInterstitial(); }, 0.5f);
}

// ---- quick buy ----

void GameManager::QuickBuyPrice(const ItemNodeData& item, float growth, float discount, int purchases, double& value,
                                int& unit) {
    // The discount is a fraction: 0.2 leaves 80% of the table price.
    value = double(item.Prices) * (1.0 - double(discount));
    unit = item.PricesUnit;
    // A growth that is not finite or not above 0 counts as 1, which leaves the price flat.
    // Purchases are held between 0 and 10000, so a damaged count cannot push the unit without
    // limit.
    double g = std::isfinite(growth) && growth > 0 ? double(growth) : 1.0;
    int n = std::clamp(purchases, 0, 10000);
    if (n > 0 && g > 1.0) {
        // g^n in closed form: whole powers of 1000 go to the unit, the rest to the mantissa.
        double thousands = double(n) * std::log(g) / std::log(1000.0);
        // Example: price 100, growth 1.1, 100 purchases. The exponent is about 1.38, so 1 goes to
        // the unit and 1000^0.38 ≈ 13.78 to the value, giving about 1378 with unit 1. Working out
        // g^n directly could overflow a double for large counts.
        double whole = std::floor(thousands);
        value *= std::pow(1000.0, thousands - whole);
        unit += int(whole);
    } else if (n > 0 && g < 1.0) {
        // Shrinking prices cannot overflow, so the plain power is enough here.
        value *= std::pow(g, double(n));
    }
    Helper::FixUnit(value, unit);
}

void GameManager::InitShowCar() {
    const ItemNodeGroupData& items = Items();
    const ItemNodeData* top = items.GetDataItemWithLevel(PlayerData::LastLevelUnlocked);
    if (!top) {
        Log::Error("[GameManager] the item table is empty; no quick-buy offer");
        return;
    }
    // The offer starts at the show level of the top unlocked animal, held between 1 and the
    // unlocked level. The max keeps the bounds in order when the unlocked level is below 1.
    int b = std::clamp(top->ShowLevel, 1, std::max(1, PlayerData::LastLevelUnlocked));
    const ItemNodeData* showItem = items.GetDataItemWithLevel(b);
    // The growth of the show level's item is used for every level tried below, together with that
    // level's own price and purchase count.
    float g = showItem ? showItem->PricesCoefficient : 1.0f;
    // The cap of 0.95 keeps at least a twentieth of the price, whatever the equipment adds up to.
    float d = std::clamp(GameHooks::EquipmentPercent("discount_buy"), 0.0f, 0.95f);

    int offered = b;
    double price = 0;
    int unit = 0;
    bool found = false;
    // Walks down to the highest animal the player can pay for. Starting at 5 with coins enough
    // only for level 3, it offers 3; if nothing is affordable, level 5 stays on the button at its
    // full current price.
    for (int level = b; level >= 1 && !found; --level) {
        const ItemNodeData* item = items.GetDataItemWithLevel(level);
        if (!item) continue;
        double v;
        int u;
        QuickBuyPrice(*item, g, d, PlayerData::GetNumberBuyItemProfitCoefficient(level), v, u);
        if (!Helper::IsSmaller(PlayerData::Coins, PlayerData::CoinUnit, v, u)) {
            offered = level;
            price = v;
            unit = u;
            found = true;
        }
    }
    if (!found && showItem)
        QuickBuyPrice(*showItem, g, d, PlayerData::GetNumberBuyItemProfitCoefficient(b), price, unit);
    // Saved because it is more than display: buying, the purchase count and the free egg all read
    // their level from here.
    PlayerData::ShowCarLv = offered;
    PlayerData::SaveShowCarLv();
    _ShowBuyCarPrices = price;
    _ShowBuyCarPriceUnit = unit;

    QuickBuyState state;
    state.level = offered;
    state.priceText = MergeText::Amount(price, unit, true);
    // The free state needs the free-egg panel that hands the animal out, and it
    // ends FreeOfferSeconds after it began however often the offer is refreshed.
    if (isFree && MergeHooks::openFreeEgg && RewardedAds::IsReady()) {
        state.isFree = true;
        state.tint = FreeTint;
        // The timer starts only on the change into the free state. Later refreshes find
        // _ShowBuyCarAd already set and leave the running timer alone.
        if (!_ShowBuyCarAd) Invoke("EndFreeOffer", [this] { EndFreeOffer(); }, FreeOfferSeconds);
        _ShowBuyCarAd = true;
    } else {
        CancelInvoke("EndFreeOffer");
        state.tint = PriceTint;
        // Also reached when isFree was set but no video or panel is ready. Clearing it lets Update
        // start counting towards the next free offer.
        isFree = false;
        _ShowBuyCarAd = false;
    }
    if (IMainHud* hud = MergeViews::Hud()) hud->SetQuickBuy(state);
}

void GameManager::EndFreeOffer() {
    // Both flags drop before the refresh; with isFree still set InitShowCar would start the free
    // state over again.
    isFree = false;
    _ShowBuyCarAd = false;
    InitShowCar();
}

void GameManager::MainBuyCar() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // A full field refuses both ways of buying, so the free panel does not open for an animal that
    // has no place.
    if (!IsFreeIndexGrid()) {
        if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertNoMorePark();
        return;
    }
    if (_ShowBuyCarAd) {
        if (!MergeHooks::openFreeEgg || !MergeHooks::openFreeEgg()) {
            Log::Info("[GameManager] no free-egg panel in this scene");
            return;
        }
    } else {
        // The balance is compared again, because the button also shows animals the player cannot
        // afford and coins may have changed since the last refresh.
        if (Helper::IsSmaller(PlayerData::Coins, PlayerData::CoinUnit, _ShowBuyCarPrices, _ShowBuyCarPriceUnit)) return;
        // Copied before OnBuyCompleted, whose hooks may refresh the offer and so change the stored
        // price.
        double price = _ShowBuyCarPrices;
        int unit = _ShowBuyCarPriceUnit;
        // The animal first: a price is only taken for an animal that was placed.
        if (!OnBuyCompleted()) {
            Log::Warning("[GameManager] the bought animal could not be placed; nothing charged");
            return;
        }
        Helper::MinusValue(PlayerData::Coins, PlayerData::CoinUnit, price, unit, PlayerData::Coins,
                           PlayerData::CoinUnit);
        PlayerData::SaveCoins();
        if (IMainHud* hud = MergeViews::Hud()) hud->UpdateTextCoins(false);
        // Must come before InitShowCar: it counts the purchase for the level in ShowCarLv, which
        // the refresh may change. The refresh then needs the new count for the next price.
        OnIncreaseNumberTimeBuy();
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUICoins);
        InitShowCar();
    }
    // Reached after a paid purchase and after opening the free panel; every refusal above returns
    // first.
    MergeHooks::PostCompletedTutorial(MergeHooks::TutorialHowToPlayGame);
}

bool GameManager::OnBuyCompleted() {
    PointManager* points = PointManager::Instance();
    // The level is held at 1 or more, since ShowCarLv can be 0 when no offer could be computed.
    AnimalBehavior* made = points ? points->CreateAnimal(std::max(1, PlayerData::ShowCarLv), -1) : nullptr;
    // Runs before the price is taken, so MainBuyCar updates the coin text again after charging.
    if (IMainHud* hud = MergeViews::Hud()) hud->UpdateTextCoins(false);
    if (MergeHooks::refreshShop) MergeHooks::refreshShop();
    return made != nullptr;
}

void GameManager::OnIncreaseNumberTimeBuy() {
    int level = std::max(1, PlayerData::ShowCarLv);
    // This count is the exponent in QuickBuyPrice: with a growth of 1.1, an undiscounted price of
    // 100 becomes 110 after one purchase and 121 after two.
    PlayerData::SaveItemProfitCoefficient(level, PlayerData::GetNumberBuyItemProfitCoefficient(level) + 1);
}

}  // namespace meadow
