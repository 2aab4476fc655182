/*
 * Plays the merge economy in simulated seconds and reports how fast levels are reached. Run builds
 * a Player, whose Play loop picks one action per pass; Advance first moves the clock and pays the
 * animals, then the action changes the field or the balance. Amounts are pairs of a mantissa and a
 * unit, meaning value × 1000^unit, and go through Helper so that large balances stay in range.
 * Nothing is random, so the same tables and settings give the same Report, which Describe turns
 * into text.
 */
#include "EconomySimulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "core/Helper.h"

namespace meadow::test {
namespace {

// The cycle timer's rate ramps from 0 to 1 over 0.25 s, which delays every
// step by half of that.
constexpr double kRampDelay = 0.125;

// An animal on the field; its payout is looked up by level at each step, so a new earning bonus
// applies to animals already there.
struct Animal {
    int level;
    double nextPay;  // seconds of game time of the next paying step
};

// An amount worth value × 1000^unit.
struct Price {
    double value;
    int unit;
};

class Player {
public:
    Player(const ItemNodeGroupData& items, const LevelData& levels, const EconomySimulation::Settings& settings)
        : _items(items), _levels(levels), _settings(settings) {
        _coins = settings.startCoins;
        Helper::FixUnit(_coins, _coinUnit);
        // Indexed by level, so slot 0 is unused: 30 levels need 31 entries. -1 marks a level not
        // reached yet.
        _report.firstReached.assign(size_t(items.GetMaxLevel()) + 1, -1.0);
        _report.firstReached[1] = 0;
        _need = levels.GetExpWithLevel(1);
        Add(1);  // the first egg of a fresh save
    }

    // The order of the branches is the strategy: ability, merge, buy, trash, wait. Each branch
    // that restarts the loop has spent its seconds in Advance, which is what brings the loop to
    // its end, so those settings must be above zero. The last action may run past the horizon: a
    // 1.5 s merge begun at 3599 ends at 3600.5.
    EconomySimulation::Report Play() {
        while (_time < _settings.horizonSeconds) {
            if (_settings.equipment && _time >= _nextAbilityCheck) {
                // Set before the attempt, so a refused purchase also waits 20 s for the next try.
                _nextAbilityCheck = _time + 20;
                if (TryAbility()) continue;
            }
            // Merging comes before buying because it turns two animals into one and so frees a
            // place.
            if (std::optional<int> pair = MergeablePair()) {
                Advance(_settings.mergeSeconds);
                Merge(*pair);
                continue;
            }
            std::optional<int> offer = Offer();
            bool fieldFull = int(_animals.size()) >= _levels.GetMaxItemWithLevel(_playerLevel);
            if (offer && !fieldFull) {
                Advance(_settings.buySeconds);
                Buy(*offer);
                continue;
            }
            // With a full field and no pair, a place is freed only for something better. With
            // levels 2, 3, 4, 5 and an offer of 3, the 2 goes, and a bought 3 then makes a pair.
            if (offer && fieldFull && LowestLevel() < *offer) {
                Advance(_settings.trashSeconds);
                TrashLowest();
                continue;
            }
            Advance(_settings.tickSeconds);
        }
        _report.playerLevel = _playerLevel;
        _report.coins = _coins;
        _report.coinUnit = _coinUnit;
        _report.earnLevel = _earnLevel;
        _report.discountLevel = _discountLevel;
        return _report;
    }

private:
    // Dereferences the lookup unchecked, so level must exist in the item table.
    const ItemNodeData& Item(int level) const { return *_items.GetDataItemWithLevel(level); }

    // The first payment comes after one cycle and Advance then adds two cycles each time. With a 4
    // s cycle at normal speed, an animal added at 10 s pays at 14.125 s, 22.125 s and so on.
    void Add(int level) {
        const ItemNodeData& d = Item(level);
        _animals.push_back({level, _time + kRampDelay + d.PerCircleTime / _settings.speedUp});
    }

    // Every animal pays on its first, third, fifth ... step.
    void Advance(double seconds) {
        double end = _time + seconds;
        for (Animal& a : _animals) {
            const ItemNodeData& d = Item(a.level);
            // A loop rather than a single test, because one long action can cover several payments
            // of a fast animal.
            while (a.nextPay <= end) {
                double value = d.ProfitPerSec * d.PerCircleTime;  // single precision as in the game
                int unit = d.ProfitPerSecUnit;
                value = value + value * PercentPlus();
                // Brings the payment to a mantissa of at most 1000: 2500 becomes 2.5 one unit
                // higher, while exactly 1000 stays.
                while (value > 1000) {
                    value /= 1000;
                    ++unit;
                }
                Helper::AddValue(_coins, _coinUnit, value, unit);
                a.nextPay += 2.0 * d.PerCircleTime / _settings.speedUp;
            }
        }
        // Moved only after the payments; the action that follows is then dated at its end,
        // including the next payment set by Add.
        _time = end;
    }

    // The highest level held twice that can still grow.
    std::optional<int> MergeablePair() const {
        std::map<int, int> counts;
        for (const Animal& a : _animals) counts[a.level]++;
        // The map is sorted by level, so walking it backwards finds the highest pair first. The
        // top level is passed over, as there is nothing above it to merge into.
        for (auto it = counts.rbegin(); it != counts.rend(); ++it)
            if (it->second >= 2 && it->first < _items.GetMaxLevel()) return it->first;
        return std::nullopt;
    }

    // Removes a single match, which is why Merge calls it twice; an absent level changes nothing.
    void RemoveOne(int level) {
        auto it = std::find_if(_animals.begin(), _animals.end(), [&](const Animal& a) { return a.level == level; });
        if (it != _animals.end()) _animals.erase(it);
    }

    // Expects a level from MergeablePair: held twice and below the top, so that level + 1 exists.
    void Merge(int level) {
        RemoveOne(level);
        RemoveOne(level);
        int made = level + 1;
        Add(made);
        ++_report.merges;
        SetExp(Item(made).Exp);
        // Only a merge can set a new record, since offers stop at ShowLevel, which the table check
        // keeps at or below the item's own level.
        if (made > _highest) {
            _highest = made;
            _report.firstReached[size_t(made)] = _time;
        }
    }

    // One level at most per call; nothing at the last level.
    void SetExp(int exp) {
        if (_playerLevel >= _levels.GetMaxLevel()) return;
        _exp += exp;
        // The surplus carries over. With 8 held, 15 gained and 10 needed, 13 remain after the
        // level-up; even if that covers the next level too, it waits for the next merge.
        if (_exp >= _need) {
            _exp -= _need;
            _playerLevel = std::min(_playerLevel + 1, _levels.GetMaxLevel());
            _need = _levels.GetExpWithLevel(_playerLevel);
        }
    }

    // The quick-buy price of a level: base × growth^purchases, the growth being
    // that of the offered top level, applied five at a time.
    Price PriceOf(int level) const {
        int top = Item(_highest).ShowLevel;
        double growth = Item(top).PricesCoefficient;
        const ItemNodeData& d = Item(level);
        double value = double(d.Prices) * (1.0 - Discount());
        int unit = d.PricesUnit;
        auto bought = _purchases.find(level);
        int n = bought == _purchases.end() ? 0 : bought->second;
        // Normalising between steps keeps the mantissa small however many purchases there are. For
        // n = 12 the loop runs twice and leaves 2 for the final power; n = 5 skips the loop.
        while (n > 5) {
            value *= std::pow(growth, 5);
            Helper::FixUnit(value, unit);
            n -= 5;
        }
        value *= std::pow(growth, n);
        Helper::FixUnit(value, unit);
        return {value, unit};
    }

    // The most expensive level up to the top level's ShowLevel the balance covers.
    std::optional<int> Offer() const {
        for (int level = Item(_highest).ShowLevel; level >= 1; --level) {
            Price p = PriceOf(level);
            // A balance equal to the price is enough.
            if (!Helper::IsSmaller(_coins, _coinUnit, p.value, p.unit)) return level;
        }
        return std::nullopt;
    }

    // Play advances the clock between the offer and this call, so the price is worked out again;
    // the balance can only have grown meanwhile.
    void Buy(int level) {
        Price p = PriceOf(level);
        if (Helper::IsSmaller(_coins, _coinUnit, p.value, p.unit)) return;
        // The balance is passed both as input and as the place for the result.
        Helper::MinusValue(_coins, _coinUnit, p.value, p.unit, _coins, _coinUnit);
        _purchases[level]++;
        ++_report.purchases;
        Add(level);
    }

    // Needs _settings.equipment to be set, which its callers ensure. A level without a row counts
    // as 0.
    double Value(EquipmentEnums::AbilityId id, int level) const {
        const EquipmentData* d = _settings.equipment->GetDataItemWithLevelAndID(level, id);
        return d ? d->Value : 0.0;
    }
    // The ability adds to the base bonus instead of multiplying it: 2.0 plus a Value of 0.5 pays
    // 3.5 times the plain profit.
    double PercentPlus() const {
        return _settings.percentPlus +
               (_settings.equipment ? Value(EquipmentEnums::AbilityId::IncreaseEarnCoins, _earnLevel) : 0.0);
    }
    double Discount() const {
        return _settings.equipment ? Value(EquipmentEnums::AbilityId::DiscountBuy, _discountLevel) : 0.0;
    }
    // Plain coins a second the field earns now.
    double Income() const {
        double total = 0;
        for (const Animal& a : _animals) {
            const ItemNodeData& d = Item(a.level);
            // Halved because a payment covers one cycle but comes every second cycle: a profit of
            // 10 a second with a bonus of 2 counts as 15.
            total += double(d.ProfitPerSec) * std::pow(1000.0, d.ProfitPerSecUnit) * (1.0 + PercentPlus()) / 2.0;
        }
        return total;
    }

    // The next level of either ability, when it pays back in time (or costs a video).
    bool TryAbility() {
        using A = EquipmentEnums::AbilityId;
        double income = Income();
        double coins = _coins * std::pow(1000.0, _coinUnit);
        for (A id : {A::IncreaseEarnCoins, A::DiscountBuy}) {
            // A reference, so the increment below raises the counter of whichever ability is
            // bought.
            int& level = id == A::IncreaseEarnCoins ? _earnLevel : _discountLevel;
            const EquipmentData* next = _settings.equipment->GetDataItemWithLevelAndID(level + 1, id);
            if (!next) continue;
            double now = Value(id, level);
            // Income already contains the factor 3 + now (1, the default bonus of 2, and the
            // ability), so dividing by it gives the share added. With income 300, going from 0 to
            // 0.3 gains 30 a second. A discount from 0 to 0.1 makes coins go 1/0.9 as far, worth
            // about 33 a second.
            double gain = id == A::IncreaseEarnCoins ? income * (next->Value - now) / (3.0 + now)
                                                     : income * ((1.0 - now) / (1.0 - next->Value) - 1.0);
            if (next->CurrencyId == CurrencyEnums::CurrencyId::Ads) {
                // A level for a video costs no coins and skips the payback test.
                if (!_settings.videos) continue;
            } else {
                // The price is rounded up to whole units of the exchange currency: 1.5 becomes 2
                // units, or 20000 coins. The small subtraction keeps rounding noise just above a
                // whole number from adding a unit.
                double cost = std::ceil(double(next->Price) * std::pow(1000.0, next->PriceUnit) - 1e-9) * 10000.0;
                // Testing the gain first avoids a division by zero. A cost of 20000 with a gain of
                // 100 takes 200 s to return and is refused at the default 180.
                if (gain <= 0 || cost / gain > _settings.abilityPayback || cost > coins) continue;
                double value = cost;
                int unit = 0;
                Helper::FixUnit(value, unit);
                Helper::MinusValue(_coins, _coinUnit, value, unit, _coins, _coinUnit);
            }
            // The level rises only after the trip, so payments made during it still use the old
            // bonus.
            Advance(_settings.abilitySeconds);
            ++level;
            _report.abilityBought.emplace_back(
                std::string(id == A::IncreaseEarnCoins ? "earn " : "discount ") + std::to_string(level), _time);
            return true;
        }
        return false;
    }

    int LowestLevel() const {
        // Larger than any level in the tables; an empty field would return it, but Play asks only
        // when the field is full.
        int lowest = 1 << 30;
        for (const Animal& a : _animals) lowest = std::min(lowest, a.level);
        return lowest;
    }

    void TrashLowest() {
        RemoveOne(LowestLevel());
        ++_report.trashed;
    }

    const ItemNodeGroupData& _items;
    const LevelData& _levels;
    // These three are references, so the tables and settings must outlive the Player; Run finishes
    // with it before returning.
    const EconomySimulation::Settings& _settings;
    EconomySimulation::Report _report;
    std::vector<Animal> _animals;
    std::map<int, int> _purchases;
    double _time = 0;
    double _coins = 0;
    int _coinUnit = 0;
    int _highest = 1;
    int _playerLevel = 1;
    int _exp = 0;
    int _need = 0;
    int _earnLevel = 0, _discountLevel = 0;
    double _nextAbilityCheck = 30;
};

}  // namespace

EconomySimulation::Report EconomySimulation::Run(const ItemNodeGroupData& items, const LevelData& levels,
                                                 const Settings& settings) {
    // The Player needs a first item and a first level. The empty report given here has no
    // firstReached entries, so ReachedAt answers -1.
    if (items.GetSize() == 0 || levels.GetSize() == 0) return {};
    return Player(items, levels, settings).Play();
}

std::string EconomySimulation::Report::Describe() const {
    std::string text = "first reached (minutes of play):";
    // Shared by the pieces below; snprintf cuts a longer piece short instead of writing past the
    // end.
    char line[64];
    for (size_t level = 2; level < firstReached.size(); ++level) {
        // Records rise one level at a time, so the first gap ends the list.
        if (firstReached[level] < 0) break;
        // Starts a new row at levels 2, 7, 12 and so on.
        std::snprintf(line, sizeof line, "%s level %zu: %.1f", level % 5 == 2 ? "\n " : "", level,
                      firstReached[level] / 60.0);
        text += line;
    }
    std::snprintf(line, sizeof line, "\nplayer level %d, ", playerLevel);
    text += line;
    std::snprintf(line, sizeof line, "%d purchases, %d merges, %d trashed, ", purchases, merges, trashed);
    text += line;
    std::snprintf(line, sizeof line, "balance %.3g x 1000^%d", coins, coinUnit);
    text += line;
    if (!abilityBought.empty()) {
        text += "\nabilities (minute bought):";
        for (size_t i = 0; i < abilityBought.size(); ++i) {
            std::snprintf(line, sizeof line, "%s %s: %.1f", i % 6 == 0 ? "\n " : "", abilityBought[i].first.c_str(),
                          abilityBought[i].second / 60.0);
            text += line;
        }
    }
    return text;
}

}  // namespace meadow::test
