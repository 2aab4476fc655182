#pragma once
// GameManager: the controller of the merge world ("Scene-Dev"). It starts the
// scene in a fixed order, holds the animal limit and the field counter,
// resolves merges (normal and rewarded super merge), records a new highest
// level, hands out reward animals, plays the merge and reward effects, gates
// taps while panels are open, pays the challenge winnings and the daily
// diamond gift, and runs the quick-buy button with its free offer.
//
// Rewards are credited when they are decided; coin, diamond and star flights
// are decoration whose arrival only refreshes the HUD, so leaving the scene or
// a killed game never loses a reward.
#include <functional>
#include <string>

#include "core/EventHub.h"
#include "core/ItemNodeGroupData.h"
#include "core/LevelData.h"
#include "platform/engine/Math.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class AnimalBehavior;
class IFloatingText;

class GameManager : public Singleton<GameManager> {
public:
    static constexpr int FreeOfferEverySeconds = 90;  // game time in the price state
    static constexpr float FreeOfferSeconds = 10.0f;  // how long the free state lasts
    static constexpr int DailyGiftDiamonds = 30;
    static constexpr int MergeVibrationMs = 50;

    // The tables in use: the scene's when it set them, else the game's.
    static const ItemNodeGroupData& Items();
    static const LevelData& Levels();

    void OnSingletonAwake() override;
    // The scene start, in order (see the .cpp).
    void Start() override;
    // Taps for the tutorial and the free-offer timer.
    void Update() override;
    void OnSingletonDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    // Merges. The drag stores the pair, then asks for one of the merges; a pair
    // is merged only while both are live animals of one level below the top level.
    void SetMergeObj(GameObject* dragMerge, GameObject* targetMerge);
    void NormalMerge();
    void OpenSuperMerge();
    void WatchAdsForSuperMerge();
    void SuperMerge();
    // The share of super merges (after their video) that jump two levels; the others jump one.
    static constexpr int SuperMergeTwoLevelsPercent = 60;
    // Whether a contact between these two may merge now (no offer open, equal
    // levels below the top level, the next level can be made).
    bool CanMerge(const AnimalBehavior* drag, const AnimalBehavior* target) const;
    bool IsSuperMergeOpen() const { return _superMergeOpen; }
    // The offer closed without a merge (the panel calls it when it hides).
    void OnSuperMergeClosed() { _superMergeOpen = false; }
    bool IsBeginDrag() const;
    // While an animal is dragged the other live animals of its level are highlighted.
    void HighlightSameLevel(const AnimalBehavior* dragged);
    void ClearHighlights();

    void SetUnlockHighItem(int level);
    // Room for one more animal: under the limit and a point free.
    bool IsFreeIndexGrid() const;
    int GetMaxAnimalActive() const { return _MaxNodeActive; }
    void InstanceBase();
    void InstanceBaseActive();
    void UpdateBaseActiveForEarning();

    // Reward animals (null when nothing could be made).
    AnimalBehavior* SetBoxReward(int item_level);
    AnimalBehavior* SetRandomReward();
    AnimalBehavior* SetRandomTouchBoxReward();
    const ItemNodeGroupData& GetNodeGroupData() const { return Items(); }

    void DisableTouch() { _IsTouchReady = false; }
    void EnableTouch() { _IsTouchReady = true; }
    // The pointer as a world point 10 units in front of the main camera.
    Vector3 ConvertScreenTouchToPosition() const;

    // Effects (skipped when their pool or view is missing).
    void FXSunshine(Vector3 position);
    void FxStarsExp(Vector3 start_position, Vector3 end_position, std::function<void()> OnCompleted);
    void FxExploseGold();
    void FxDisplayGold(Vector3 position, const std::string& value);
    void FxDisplayGold(Vector3 position, double value, int unit);
    void ShakeCoins();

    // The doors to the challenges (the HUD's fold-out). A locked door shows the
    // lock alert and stays. The endless door opens from jump stage 15 and spends
    // one of the day's runs; with none left today it opens the extra-run offer
    // instead (MergeHooks::openAddEndless). A departure fades out, then saves the
    // field, marks the visit ("Quit" = 1), spends the endless run, writes
    // "JumpMode" and loads the challenge; a second tap meanwhile does nothing.
    void OpenLimited();
    void OpenInfinite();
    void OpenFlipJump();
    bool IsLeaving() const { return _leaving; }

    // Scene start payouts: the challenge winnings, then offline profit on a cold start.
    void LoadRevenueOffline();
    void AddRacingCoin();
    void AddMode3Coin();
    // 30 diamonds on the first start and once per whole day after.
    void DailyDiamondGift();
    void ShowInter();

    // Quick buy: the most expensive affordable animal (or the top one at its price).
    void InitShowCar();
    void MainBuyCar();
    // Creates the offered animal; false when it could not be placed.
    bool OnBuyCompleted();
    void OnIncreaseNumberTimeBuy();
    // The price of a level after `purchases` earlier purchases: base × (1 − discount) × g^purchases.
    static void QuickBuyPrice(const ItemNodeData& item, float growth, float discount, int purchases, double& value,
                              int& unit);

    // Scene objects and tables (set by the scene; the tables default to the game's).
    Transform* _TransformStartPosition = nullptr;
    const ItemNodeGroupData* _ItemNodeGroupData = nullptr;
    const LevelData* _LevelData = nullptr;

    Vector3 _DefaultPosition;
    bool _IsReady = false;
    bool _IsTouchReady = false;
    bool _IsInteractGame = false;
    int _NumberBaseActive = 0;
    int _MaxBaseActive = 0;
    int _MaxNodeActive = 0;

    // Quick buy.
    bool _ShowBuyCarAd = false;
    double _ShowBuyCarPrices = 0;
    int _ShowBuyCarPriceUnit = 0;
    bool isFree = false;
    float freeTime = 0;
    static inline const std::string str_mode3Coin = "Mode3Coin";
    static inline const std::string str_mode3Unit = "Mode3Unit";

private:
    void InitConfig();
    void InitBaseActive();
    void InitFirstEgg();
    void RegisterAction();
    void EndFreeOffer();
    void AfterMerge(AnimalBehavior* made);
    bool ResolvePair(AnimalBehavior*& drag, AnimalBehavior*& target) const;
    // Pays a pending coin amount stored under two keys; false when nothing was due.
    bool PayCoinKeys(const std::string& valueKey, const std::string& unitKey, bool logEndless);
    Vector3 HudCoins() const;
    void LeaveFor(const std::string& scene, int jumpMode, bool endless);

    Ref<GameObject> mergeDrag;
    Ref<GameObject> mergeTarget;
    int _mergeDragLevel = 0;
    int _mergeTargetLevel = 0;
    bool _superMergeOpen = false;
    bool _leaving = false;
    EventSubscription _interactSub;
};

}  // namespace meadow
