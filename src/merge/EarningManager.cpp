/*
 * Turns the records of registered animals into one coin rate per second and shows it on the HUD.
 * Each registration change rebuilds the plain sum, derives the bonus-applied rate from it and
 * refreshes the text, while an UpdateEarningCoins event first reads the earn ability again and
 * then takes the same path. Amounts travel as a value with a unit of 1000, and the timed boosts
 * are read from shared Contains fields that the equipment code sets.
 */
#include "merge/EarningManager.h"

#include <algorithm>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/GameHooks.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/EquipmentManager.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"

namespace meadow {

void EarningManager::OnSingletonAwake() {
    _earningSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::UpdateEarningCoins,
                                                               [this](const std::any&) { RecomputeBonus(); });
    RecomputeBonus();
}

void EarningManager::RegisterData(const ItemNodeData* data) {
    if (!data) return;
    _DataInMining.push_back(data);
    RecomputeSum();
}

void EarningManager::UnRegisterData(const ItemNodeData* data) {
    if (!data) return;
    // Matches by level rather than by pointer, so one of several equal animals goes and the others
    // keep earning.
    auto it = std::find_if(_DataInMining.begin(), _DataInMining.end(),
                           [data](const ItemNodeData* d) { return d->Level == data->Level; });
    if (it == _DataInMining.end()) return;
    _DataInMining.erase(it);
    RecomputeSum();
}

void EarningManager::RecomputeSum() {
    double value = 0;
    int unit = 0;
    for (const ItemNodeData* d : _DataInMining) Helper::AddValue(value, unit, d->ProfitPerSec, d->ProfitPerSecUnit);
    _ProfitPerSec = value;
    _ProfitUnit = unit;
    _RealProfitPerSec = value;
    _RealProfitUnit = unit;
    // Works in place on the copies, so the plain sum stays free of bonuses.
    GetRealEarning(_RealProfitPerSec, _RealProfitUnit);
    RefreshHudProfit();
}

void EarningManager::RecomputeBonus() {
    // The earn ability answers its table value plus its own fixed 1.0; with no
    // equipment manager running that is the level-0 answer, 1.0.
    float ability = GameHooks::equipmentPercent ? GameHooks::EquipmentPercent("increase_earn_coins")
                                                : EarnAbilityWithoutEquipment;
    percentPlus = ability + 1.0f;
    RecomputeSum();
}

std::string EarningManager::GetProfitPerSec() const {
    return MergeText::Amount(_RealProfitPerSec, _RealProfitUnit, true);
}

void EarningManager::GetRealEarning(double& value, int& unit) const { ApplyBonuses(percentPlus, value, unit); }

void EarningManager::ApplyBonuses(float percentPlus, double& value, int& unit) {
    // The two steps multiply: a rate of 10 with percentPlus 2.0 becomes 30, and a flight boost of
    // 1.0 then doubles that to 60. The boosts add to each other, not compound.
    value = value + value * double(percentPlus);
    double base = value;
    value = base + base * double(Contains::MultiRewardCoins) + base * double(Contains::FlightMultiRewardCoins);
    Helper::FixUnit(value, unit);
}

// Needs no instance: it reads the saved ability level, and levels without a record add nothing.
std::string EarningManager::SavedFieldProfitPerSec(const std::vector<int>& levels) {
    const ItemNodeGroupData& items = GameTables::Items();
    double value = 0;
    int unit = 0;
    for (int level : levels)
        if (const ItemNodeData* d = items.GetDataItemWithLevel(level))
            Helper::AddValue(value, unit, d->ProfitPerSec, d->ProfitPerSecUnit);
    float ability = EquipmentManager::SavedPercent(EquipmentEnums::AbilityId::IncreaseEarnCoins);
    ApplyBonuses(ability + 1.0f, value, unit);
    return MergeText::Amount(value, unit, true);
}

// Adds the amount as given; bonuses must already be in it.
void EarningManager::UpdateEarning(double value, int unit) {
    Helper::AddValue(PlayerData::Coins, PlayerData::CoinUnit, value, unit);
    PlayerData::SaveCoins();
    if (IMainHud* hud = MergeViews::Hud()) hud->UpdateTextCoins(false);
}

void EarningManager::RefreshHudProfit() {
    IMainHud* hud = MergeViews::Hud();
    if (!hud) return;
    const std::string& format = ApplicationLanguage::Text_description_earning_each_sec;
    std::string amount = GetProfitPerSec();
    hud->SetProfitText(format.empty() ? amount + "/s" : MergeText::Format(format, amount));
}

}  // namespace meadow
