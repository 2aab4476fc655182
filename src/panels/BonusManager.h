#pragma once
// BonusManager: the bonus object of the merge world and its panel (a dialog).
// The object shows up 120 s after the last collected bonus (counted on the
// UTC clock, so the wait runs across restarts; a clock set back never makes
// it longer than 120 s). A tap on it opens the panel with a reward drawn by
// weight; a rewarded video grants it, and the object goes for another 120 s.
#include "core/BonusData.h"
#include "core/EventHub.h"
#include "core/IDialog.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class UIBonusManager;

class BonusManager : public Singleton<BonusManager>, public IDialog {
public:
    static inline const char* BonusCarLayerName = "BonusCar";
    static constexpr int BonusCarLayer = 28;

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    // The tap test on release.
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void EnableBonusManager();
    void DisableBonusManager();
    void EnableHud() override { EnableBonusManager(); }
    void DisableHud() override { DisableBonusManager(); }
    Component* DialogComponent() override { return this; }

    // Tests the current pointer against the bonus object; opens the panel on a hit.
    void PostPositionBonusReward();
    void WatchAdsForReward();
    void OnWatchAdsCompleted();
    // Restarts the appearance routine from the saved moment.
    void RefreshAppearBonusReward();
    // Seconds until the object shows, from the saved moment (0..120).
    static int SecondsUntilAppear();

    const BonusData& Data() const;

    UIBonusManager* _UiBonusManager = nullptr;
    const BonusData* _BonusData = nullptr;  // null: the game's table
    Transform* _TransformBonus = nullptr;
    float _BonusScale = 1.2f;
    BonusEnums::BonusId _BonusId = BonusEnums::BonusId::None;
    bool IsEnableBonusReward = false;
    bool IsEnable = false;
    bool IsReady = false;
    Vector3 position_bonus;

private:
    Routine AppearBonusReward();
    void ClosePanel();
    RoutineHandle _HandleAppearBonus;
    EventSubscription HandleStateInteractUI;
};

}  // namespace meadow
