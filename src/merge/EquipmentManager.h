#pragma once
// EquipmentManager: the equipment abilities of the merge world - a higher earn
// rate, a discount on buying animals, and the timed coin boosts. It keeps the
// level and resulting percent of each ability (levels saved under their key
// strings, clamped to the table at load), answers GetPercents for the earning
// registry and the prices, and runs the two boosts: each is a saved (UTC start,
// length in seconds) pair checked against the clock, so a boost keeps running
// while the game is closed and ends on time after a restart.
#include <vector>

#include "core/EquipmentEnums.h"
#include "core/EquipmentGroupData.h"
#include "core/EventHub.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class EquipmentManager : public Singleton<EquipmentManager> {
public:
    // The earn ability's fixed extra on top of its table value.
    static constexpr float EarnCoinsExtra = 1.0f;

    struct EquipmentProperty {
        EquipmentEnums::AbilityId id = EquipmentEnums::AbilityId::None;
        float percent = 0;
        int level = 0;
    };

    // Builds the properties from the saved levels and plugs the percent hook in.
    void OnSingletonAwake() override;
    // Tells the earning and the prices, then checks both boosts against the clock.
    void Start() override;
    void OnSingletonDestroy() override;

    // MultiRewardCoins: the boost record's Value; FlightMultiRewardCoins: 1.0;
    // otherwise the ability's percent (0 for an id without a property).
    float GetPercents(EquipmentEnums::AbilityId id) const;
    // Sets an ability's level (clamped to 0..its highest level) and percent, saves it and
    // posts UpdateEarningCoins.
    void SetAbility(EquipmentEnums::AbilityId id, int level);
    int GetLevel(EquipmentEnums::AbilityId id) const;
    // The ability is at `level` or above / `level` is at most one above it.
    bool IsBuyCompleted(EquipmentEnums::AbilityId id, int level) const;
    bool IsUnlockedToBuy(EquipmentEnums::AbilityId id, int level) const;
    // The fruit buff: one more level of the earn ability (first kind of fruit) or
    // of the discount; false, posting nothing, at the highest level.
    bool UpgradeEarnCoinBuff(bool firstKindOfFruit);
    const EquipmentGroupData& GetGroupData() const;
    // The percent an ability has at its saved level in the game's table, as a
    // manager made now would answer it (read while the meadow is away).
    static float SavedPercent(EquipmentEnums::AbilityId id);

    // The coin boost: remaining seconds on the UTC clock (0..its length); the
    // status sets Contains::MultiRewardCoins while it runs and ends it on time.
    int RemainingMultiRewardCoins() const;
    bool IsMultiRewardCoinsRunning() const { return _boostRunning; }
    void RefreshStatusEquipments();
    // The second boost (FlightMultiRewardCoins), the same with its own saved pair.
    int RemainingFlightMultiRewardCoins() const;
    bool IsFlightMultiRewardCoinsRunning() const { return _flightRunning; }
    void RefreshStatusFlight();

    // The scene's table; the game's when null.
    const EquipmentGroupData* _EquipmentData = nullptr;
    std::vector<EquipmentProperty> _EquipmentProperties;

private:
    EquipmentProperty* Find(EquipmentEnums::AbilityId id);
    const EquipmentProperty* Find(EquipmentEnums::AbilityId id) const;
    float PercentFor(EquipmentEnums::AbilityId id, int level) const;
    static float PercentIn(const EquipmentGroupData& group, EquipmentEnums::AbilityId id, int level);

    EventSubscription _equipmentsSub, _flightSub;
    bool _boostRunning = false;
    bool _flightRunning = false;
};

}  // namespace meadow
