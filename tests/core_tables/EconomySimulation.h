#pragma once
// EconomySimulation: a greedy player of the merge world's economy, to judge
// the balance of the item and level tables. It follows the game's rules for
// quick-buy prices (per-purchase growth by the offered top level's factor),
// payouts (ProfitPerSec × PerCircleTime every second cycle, ×3 with no
// equipment, more with the earn ability), the discount, experience and field limits, with big-number arithmetic through
// Helper. Each action costs the player some seconds; no ads, gifts or boxes.
#include <string>
#include <vector>

#include "core/EquipmentGroupData.h"
#include "core/ItemNodeGroupData.h"
#include "core/LevelData.h"

namespace meadow::test {

class EconomySimulation {
public:
    struct Settings {
        double startCoins = 20000;   // a fresh save's balance
        double mergeSeconds = 1.5;   // one drag onto another animal
        double buySeconds = 1.0;     // one tap on the quick-buy button
        double trashSeconds = 1.5;   // one drag to the trash
        double tickSeconds = 0.25;   // waiting step when nothing can be done
        double horizonSeconds = 3600;
        double percentPlus = 2.0;    // earning bonus with no equipment bought
        double speedUp = 1.0;        // the rate of every payout cycle (4.5 while the speed-up runs)
        // Ability levels on sale (none when null): the player buys the next level of an
        // ability when its price, exchanged at 10000 coins a unit, comes back in extra
        // income within abilityPayback seconds; levels for a video are taken at once
        // when videos is true.
        const EquipmentGroupData* equipment = nullptr;
        bool videos = true;
        double abilityPayback = 180;
        double abilitySeconds = 4.0;  // to the exchange and the shop and back
    };

    struct Report {
        std::vector<double> firstReached;  // by item level (index = level); -1 when never
        int playerLevel = 1;
        int purchases = 0;
        int merges = 0;
        int trashed = 0;
        double coins = 0;  // final balance, value × 1000^coinUnit
        int coinUnit = 0;
        int earnLevel = 0, discountLevel = 0;
        std::vector<std::pair<std::string, double>> abilityBought;  // "earn 3", seconds of play
        double ReachedAt(int level) const {
            return level >= 0 && level < int(firstReached.size()) ? firstReached[size_t(level)] : -1;
        }
        // A few lines with the time each level was first reached.
        std::string Describe() const;
    };

    static Report Run(const ItemNodeGroupData& items, const LevelData& levels, const Settings& settings);
};

}  // namespace meadow::test
