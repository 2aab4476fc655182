/*
 * Defines the ids of the two event hubs and the text keys they are posted under. In both structs
 * the numeric value of an id is its index into a string table, so ids must stay consecutive from 0
 * with Count last. A new id needs its string at the same position in the table.
 */
#pragma once
// ActionEnums and MissionEnums: the keys of the two event hubs.
#include <array>
#include <string_view>

namespace meadow {

struct ActionEnums {
    enum class ActionID {
        None = 0,
        SpeedUp = 1,
        UpdateEarningCoins = 2,
        RefreshUICoins = 3,
        RefreshUICoca = 4,
        RefreshUIDiamonds = 5,
        RefreshRunLineOffer = 6,
        AdLoadingCompleted = 7,
        UpdateDiscountBuy = 8,
        UpdateIncreaseRewardCoins = 9,
        SetStateInteractUI = 10,
        SetStateInteractGame = 11,
        RefreshUIEquipments = 12,
        RefreshLanguage = 13,
        RefreshLayoutMission = 14,
        RefreshUIFlight = 15,
        Count = 16,
    };
    static constexpr auto ActionString = std::to_array<std::string_view>({
        "None",
        "speed_up",
        "update_earning_coins",
        "refresh_ui_coins",
        "refresh_ui_coca",
        "refresh_ui_diamonds",
        "refresh_run_line_offer",
        "ad_loading_completed",
        "update_discount_buy",
        "update_increase_reward_coins",
        "set_state_interact_ui",
        "set_state_interact_Game",
        "refresh_ui_equipments",
        "refresh_language",
        "refresh_layout_mission",
        "refresh_ui_flight",
    });
    // Stops the build when a string is missing or extra; two strings in swapped places would still
    // compile.
    static_assert(ActionString.size() == size_t(ActionID::Count));
    static std::string_view GetActionString(ActionID id) {
        size_t i = size_t(id);
        // Count, or a value cast from outside the enum, gives the key at index 0. A negative value
        // becomes a huge size_t and ends there too.
        return i < ActionString.size() ? ActionString[i] : ActionString[0];
    }
};

struct MissionEnums {
    enum class MissionId { None = 0, OwnItem = 1, Merge = 2, GetBonus = 3, Count = 4 };
    static constexpr auto MissionKey = std::to_array<std::string_view>({"none", "own_item", "merge", "get_bonus"});
    static_assert(MissionKey.size() == size_t(MissionId::Count));
    static std::string_view GetKey(MissionId id) {
        size_t i = size_t(id);
        return i < MissionKey.size() ? MissionKey[i] : MissionKey[0];
    }
};

}  // namespace meadow
