/*
 * Holds the level and percent of each equipment ability and runs two timed coin boosts. Waking
 * loads the levels, installs the hook through which other code asks for percents, and subscribes
 * to the refresh events; Start then announces the values and checks the boosts. A level change is
 * saved and announced by event, so listeners read the new percent through the hook. A boost is
 * driven by its saved start and length: a refresh sets the shared Contains multiplier and arms a
 * timer that calls the same refresh again when the time is up.
 */
#include "merge/EquipmentManager.h"

#include <algorithm>
#include <any>
#include <string>

#include "core/ActionEventDispatcher.h"
#include "core/DateTime.h"
#include "core/GameConfig.h"
#include "core/GameHooks.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

using AbilityId = EquipmentEnums::AbilityId;

std::string KeyOf(AbilityId id) { return std::string(EquipmentEnums::GetKey(id)); }

// Seconds left of a boost that started at `start` and lasts `length` seconds,
// within 0..length (a clock set back never makes a boost longer).
int Remaining(const std::string& start, int length) {
    // Whole elapsed seconds are subtracted, so a part second still counts as left: a 600 second
    // boost begun 90.5 seconds ago has 510 left. A start in the future gives the full 600, and a
    // start that cannot be parsed gives 0.
    if (length <= 0) return 0;
    DateTime began;
    if (!DateTime::TryParse(start, began)) return 0;
    int64_t elapsedMs = std::max<int64_t>(0, Helper::GetUtcTime().ms - began.ms);
    int64_t left = int64_t(length) - elapsedMs / 1000;
    return int(std::clamp<int64_t>(left, 0, length));
}

}  // namespace

void EquipmentManager::OnSingletonAwake() {
    const EquipmentGroupData& group = GetGroupData();
    _EquipmentProperties.clear();
    // Index 0 gets no property, so Find answers null for it and the getters fall back to 0.
    for (int i = 1; i < EquipmentEnums::GetLength(); ++i) {
        AbilityId id = AbilityId(i);
        EquipmentProperty p;
        p.id = id;
        int stored = PlayerData::Read<int>(KeyOf(id), 0);
        int top = group.GetMaxLevel(id);
        // Only the level in memory is corrected; the saved number stays until SetAbility next
        // writes it.
        p.level = std::clamp(stored, 0, top);
        if (p.level != stored)
            Log::Warning("[Equipment] " + KeyOf(id) + " level " + std::to_string(stored) + " is outside 0.." +
                         std::to_string(top) + "; using " + std::to_string(p.level));
        p.percent = PercentFor(id, p.level);
        _EquipmentProperties.push_back(p);
    }
    // The hook looks the instance up at each call instead of capturing this, so it answers 0 when
    // there is no manager.
    GameHooks::equipmentPercent = [](const std::string& key) {
        EquipmentManager* m = Instance();
        return m ? m->GetPercents(EquipmentEnums::GetId(key)) : 0.0f;
    };
    _equipmentsSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshUIEquipments, [this](const std::any& p) {
            // The pointer form of any_cast yields null for a payload of another type, so such an
            // event is ignored instead of throwing. Posts that carry another ability's key, as the
            // fruit buff sends, do not touch the boost either.
            const std::string* key = std::any_cast<std::string>(&p);
            if (key && *key == KeyOf(AbilityId::MultiRewardCoins)) RefreshStatusEquipments();
        });
    _flightSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshUIFlight, [this](const std::any& p) {
            const std::string* key = std::any_cast<std::string>(&p);
            if (key && !key->empty()) RefreshStatusFlight();
        });
}

void EquipmentManager::Start() {
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateEarningCoins);
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateDiscountBuy);
    RefreshStatusEquipments();
    RefreshStatusFlight();
}

void EquipmentManager::OnSingletonDestroy() {
    // With the hook empty, EarningManager uses its own fixed answer for the earn ability.
    GameHooks::equipmentPercent = nullptr;
    PlayerData::SaveTotalTimeMultiRewardCoins();
    PlayerData::SaveTotalTimeFlightMultiRewardCoins();
}

const EquipmentGroupData& EquipmentManager::GetGroupData() const {
    return _EquipmentData ? *_EquipmentData : GameTables::Equipment();
}

float EquipmentManager::PercentFor(AbilityId id, int level) const { return PercentIn(GetGroupData(), id, level); }

float EquipmentManager::PercentIn(const EquipmentGroupData& group, AbilityId id, int level) {
    const EquipmentData* d = group.GetDataItemWithLevelAndID(level, id);
    float percent = d ? d->Value : 0.0f;
    // The discount is capped before it reaches a price. The earn extra is added after the lookup,
    // so an earn level without a record still answers 1.0, not 0.
    if (id == AbilityId::DiscountBuy) percent = std::clamp(percent, 0.0f, GameTables::MaxDiscount);
    if (id == AbilityId::IncreaseEarnCoins) percent += EarnCoinsExtra;
    return percent;
}

// Uses the game's table, not a table set on an instance, and clamps the saved level just as waking
// does.
float EquipmentManager::SavedPercent(AbilityId id) {
    const EquipmentGroupData& group = GameTables::Equipment();
    int level = std::clamp(PlayerData::Read<int>(KeyOf(id), 0), 0, group.GetMaxLevel(id));
    return PercentIn(group, id, level);
}

EquipmentManager::EquipmentProperty* EquipmentManager::Find(AbilityId id) {
    for (EquipmentProperty& p : _EquipmentProperties)
        if (p.id == id) return &p;
    return nullptr;
}

const EquipmentManager::EquipmentProperty* EquipmentManager::Find(AbilityId id) const {
    for (const EquipmentProperty& p : _EquipmentProperties)
        if (p.id == id) return &p;
    return nullptr;
}

float EquipmentManager::GetPercents(AbilityId id) const {
    // Both boosts answer here before the property lookup, so their percent does not depend on a
    // level.
    if (id == AbilityId::MultiRewardCoins) return GetGroupData().MultiRewardCoins().Value;
    if (id == AbilityId::FlightMultiRewardCoins) return 1.0f;
    const EquipmentProperty* p = Find(id);
    return p ? p->percent : 0.0f;
}

int EquipmentManager::GetLevel(AbilityId id) const {
    const EquipmentProperty* p = Find(id);
    return p ? p->level : 0;
}

// An id without a property is ignored. The level and percent are updated before the event goes
// out, because listeners read them back while handling it.
void EquipmentManager::SetAbility(AbilityId id, int level) {
    EquipmentProperty* p = Find(id);
    if (!p) return;
    p->level = std::clamp(level, 0, GetGroupData().GetMaxLevel(id));
    p->percent = PercentFor(id, p->level);
    // Level 0 (nothing bought) has no record and is saved all the same, so a reset sticks.
    if (p->level == 0 || GetGroupData().GetDataItemWithLevelAndID(p->level, id))
        PlayerData::Save<int>(KeyOf(id), p->level);
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateEarningCoins);
}

bool EquipmentManager::IsBuyCompleted(AbilityId id, int level) const { return GetLevel(id) >= level; }

// Allows the next level and those already reached: at level 2, levels up to 3 pass and 4 does not.
bool EquipmentManager::IsUnlockedToBuy(AbilityId id, int level) const { return level <= GetLevel(id) + 1; }

bool EquipmentManager::UpgradeEarnCoinBuff(bool firstKindOfFruit) {
    AbilityId id = firstKindOfFruit ? AbilityId::IncreaseEarnCoins : AbilityId::DiscountBuy;
    int level = GetLevel(id);
    // Checked before SetAbility, which would clamp the level and still post its event.
    if (level >= GetGroupData().GetMaxLevel(id)) return false;
    SetAbility(id, level + 1);
    if (firstKindOfFruit) {
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateEarningCoins);
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIEquipments, KeyOf(id));
    } else {
        // SetAbility announces only the earning change, so the discount needs its own event here.
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateDiscountBuy);
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIEquipments, KeyOf(id));
    }
    return true;
}

int EquipmentManager::RemainingMultiRewardCoins() const {
    return Remaining(PlayerData::_LastTimeMultiRewardCoins, PlayerData::TotalTimeMultiRewardCoins);
}

int EquipmentManager::RemainingFlightMultiRewardCoins() const {
    return Remaining(PlayerData::_LastTimeFlightMultiRewardCoins, PlayerData::TotalTimeFlightMultiRewardCoins);
}

void EquipmentManager::RefreshStatusEquipments() {
    int remaining = RemainingMultiRewardCoins();
    bool was = _boostRunning;
    // Drops the timer of an earlier refresh, so an extended boost is not checked by an outdated
    // one as well.
    CancelInvoke("MultiRewardCoinsEnd");
    if (remaining > 0) {
        // The extra second lets the UTC clock pass the end before the check. If time is still left
        // then, the same call arms a new timer.
        Invoke("MultiRewardCoinsEnd", [this] { RefreshStatusEquipments(); }, float(remaining) + 1.0f);
        // The multiplier is added to a base of one in ApplyBonuses: a record Value of 1.0 gives
        // 2.0 here, and so three times the coins.
        Contains::MultiRewardCoins = GetPercents(AbilityId::MultiRewardCoins) + 1.0f;
        _boostRunning = true;
    } else {
        // Clearing the length makes later checks answer 0 even if the clock is set back. The test
        // avoids saving again when it is already zero.
        if (PlayerData::TotalTimeMultiRewardCoins != 0) {
            PlayerData::TotalTimeMultiRewardCoins = 0;
            PlayerData::SaveTotalTimeMultiRewardCoins();
        }
        Contains::MultiRewardCoins = 0;
        _boostRunning = false;
    }
    // The HUD's profit per second follows the boost.
    if (was != _boostRunning) ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateEarningCoins);
}

// Follows the same steps as the coin boost, but the multiplier is the plain 1.0, so this boost
// alone doubles the rate.
void EquipmentManager::RefreshStatusFlight() {
    int remaining = RemainingFlightMultiRewardCoins();
    bool was = _flightRunning;
    CancelInvoke("FlightMultiRewardCoinsEnd");
    if (remaining > 0) {
        Invoke("FlightMultiRewardCoinsEnd", [this] { RefreshStatusFlight(); }, float(remaining) + 1.0f);
        Contains::FlightMultiRewardCoins = GetPercents(AbilityId::FlightMultiRewardCoins);
        _flightRunning = true;
    } else {
        if (PlayerData::TotalTimeFlightMultiRewardCoins != 0) {
            PlayerData::TotalTimeFlightMultiRewardCoins = 0;
            PlayerData::SaveTotalTimeFlightMultiRewardCoins();
        }
        Contains::FlightMultiRewardCoins = 0;
        _flightRunning = false;
    }
    // Posted only when the boost starts or ends, since a refresh in between leaves the multiplier
    // as it was.
    if (was != _flightRunning) ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateEarningCoins);
}

}  // namespace meadow
