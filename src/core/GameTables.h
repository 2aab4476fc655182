#pragma once
// GameTables: the merge world's content tables (animals, player levels,
// offline earning, reward weights, reward icons), read from JSON files under
// the data root and validated as a whole. Load keeps the last good set, so a
// broken edit never leaves half a table in use; every problem is a single
// line "<file>: <record>: <what>" a designer can act on.
#include <string>
#include <vector>

#include "core/BonusData.h"
#include "core/EquipmentGroupData.h"
#include "core/ItemNodeGroupData.h"
#include "core/ItemShopDetail.h"
#include "core/LevelData.h"
#include "core/MissionData.h"
#include "core/OfflineData.h"
#include "core/RandomReward.h"
#include "core/RewardIcon.h"
#include "core/WheelLuckyData.h"

namespace meadow {

class GameTables {
public:
    // Files, relative to the data root (Resources).
    static constexpr const char* ItemsFile = "tables/items.json";
    static constexpr const char* LevelsFile = "tables/levels.json";
    static constexpr const char* OfflineFile = "tables/offline.json";
    static constexpr const char* RandomRewardFile = "tables/random_rewards.json";
    static constexpr const char* TouchBoxFile = "tables/touch_box_rewards.json";
    static constexpr const char* RewardIconFile = "tables/reward_icons.json";
    static constexpr const char* WheelFile = "tables/wheel.json";
    static constexpr const char* BonusFile = "tables/bonus.json";
    static constexpr const char* MissionsFile = "tables/missions.json";
    // The wheel is drawn with room for this many sectors.
    static constexpr int MaxWheelSectors = 12;
    static constexpr const char* EquipmentFile = "tables/equipment.json";
    static constexpr const char* ShopDetailsFile = "tables/shop_details.json";
    static constexpr const char* DiamondPricesFile = "tables/diamond_prices.json";
    // The largest discount an equipment level may give (prices stay positive).
    static constexpr float MaxDiscount = 0.95f;
    // Animal models and pools exist for levels 1..30 only.
    static constexpr int MaxItemLevel = 30;
    // The merge field has at most 15 places.
    static constexpr int MaxFieldItems = 15;
    // What the game's arithmetic can hold: the top unit a stored balance keeps,
    // the experience of one merge and of one player level (their sums stay far
    // from the int range).
    static constexpr int MaxUnit = 200;
    static constexpr int MaxMergeExp = 1000000;
    static constexpr int MaxLevelUpExp = 1000000000;

    // Reads and validates every table. On success the new set replaces the old
    // one; on failure error holds the first problem (also logged) and the
    // tables in use stay as they were (empty before the first good load).
    static bool Load(std::string& error);
    // Every problem of every table, without changing the tables in use.
    static std::vector<std::string> Check();
    // Whether a Load has succeeded; Clear empties the tables (tests).
    static bool IsLoaded();
    static void Clear();

    // The tables in use; empty tables when nothing is loaded.
    static const ItemNodeGroupData& Items();
    static const LevelData& Levels();
    static const OfflineData& Offline();
    static const RandomReward& RandomRewards();   // reward boxes, wheel and bonus boxes
    static const RandomReward& RandomTouchBox();  // the HUD touch box
    static const RewardIcon& RewardIcons();
    static const WheelLuckyData& Wheel();        // the lucky wheel's sectors
    static const BonusData& Bonus();             // the bonus object's rewards
    static const MissionTables& Missions();      // daily and ordinary missions
    static const EquipmentGroupData& Equipment();        // ability levels and the coin boost
    static const ItemShopDetail& ShopDetails();          // names and bars per animal level
    static const ItemDiamondPrices& DiamondPrices();     // diamond prices per animal level
};

}  // namespace meadow
