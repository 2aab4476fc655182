#pragma once
// EarningManager: the registry of the field's earning animals. It keeps the
// sum of their rates (plain, and with every bonus: the earn-coins ability,
// the fixed extra 1.0 and the two timed coin boosts), pays earning ticks into
// the coin balance and keeps the HUD's profit text current. The sum is
// rebuilt from the registered records on every change, so small rates never
// vanish next to big ones.
#include <string>
#include <vector>

#include "core/EventHub.h"
#include "core/ItemNodeData.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class EarningManager : public Singleton<EarningManager> {
public:
    // The earn ability's percent when no equipment manager answers: no level
    // bought, only the ability's fixed extra 1.0.
    static constexpr float EarnAbilityWithoutEquipment = 1.0f;

    void OnSingletonAwake() override;

    // Records of the live animals, one per registration.
    void RegisterData(const ItemNodeData* data);
    // Removes the first record of the same level; nothing when none is registered.
    void UnRegisterData(const ItemNodeData* data);

    // Plain sum of the rates (value × 1000^unit per second).
    double ProfitPerSec() const { return _ProfitPerSec; }
    int ProfitUnit() const { return _ProfitUnit; }
    // With the bonuses.
    double RealProfitPerSec() const { return _RealProfitPerSec; }
    int RealProfitUnit() const { return _RealProfitUnit; }
    // The bonus-applied rate as display text.
    std::string GetProfitPerSec() const;
    // Applies the bonuses to an amount (normalised below 1000 per unit).
    void GetRealEarning(double& value, int& unit) const;
    // The same with a given percentPlus (the timed coin boosts as they stand).
    static void ApplyBonuses(float percentPlus, double& value, int& unit);
    // The bonus-applied rate of a field of these levels, counted as the
    // registry counts it, with the earn ability at its saved level: the
    // meadow's rate while it is away.
    static std::string SavedFieldProfitPerSec(const std::vector<int>& levels);
    // Coins += amount, saved, the coin text refreshed.
    void UpdateEarning(double value, int unit);
    // Recomputes percentPlus (ability percent + 1.0, so 2.0 with no level
    // bought: every payout is three times its record) and the real rate, refreshes the HUD.
    void RecomputeBonus();
    void RefreshHudProfit();

    int RegisteredCount() const { return int(_DataInMining.size()); }

    float percentPlus = 2.0f;

private:
    void RecomputeSum();

    std::vector<const ItemNodeData*> _DataInMining;
    double _ProfitPerSec = 0;
    int _ProfitUnit = 0;
    double _RealProfitPerSec = 0;
    int _RealProfitUnit = 0;
    EventSubscription _earningSub;
};

}  // namespace meadow
