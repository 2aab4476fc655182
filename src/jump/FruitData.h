#pragma once
// FruitData: the bonus fruit of the jump challenge, read from
// data/jump/fruit.json: how often a fruit drops beside a new block (percent of
// the blocks that may get one), how far from the centre it may land, the fruit
// kinds (their look), and the boosts on offer with their draw weights and the
// fruit that carries each. CreateFruit draws from it.
#include <string>
#include <vector>

#include "core/EquipmentEnums.h"
#include "platform/engine/Math.h"

namespace meadow {

class JumpRandom;

class FruitData {
public:
    struct Kind {
        std::string name;
        // "apple", "pear" or "berry".
        std::string shape = "apple";
        Color body = Color::White();
        Color leaf = Color::Bytes(91, 191, 74);
        float size = 0.5f;  // height in world units
    };
    struct Buff {
        EquipmentEnums::AbilityId ability = EquipmentEnums::AbilityId::IncreaseEarnCoins;
        int weight = 0;  // zero never draws it
        int fruit = 0;   // index into kinds
    };

    // Percent (0..100) of the blocks that get a fruit.
    int chance = 5;
    // The farthest a fruit lands from the block's centre on x and on z, in world units.
    float reach = 14.0f / 15.0f;
    std::vector<Kind> kinds;
    std::vector<Buff> buffs;

    // The boost drawn by weight: an integer r in [0, total) picks the first entry whose running
    // total exceeds r. Null, drawing nothing, when there is no entry of positive weight.
    const Buff* DrawBuff(JumpRandom& rng) const;
    const Kind* KindOf(const Buff& buff) const;

    // Reads the JSON text; false with a message naming the field.
    bool LoadJson(const std::string& text, std::string& error);
    // The problems of the file (empty when sound), each "jump/fruit.json: ...".
    static std::vector<std::string> Check(const std::string& text);
    static constexpr const char* File = "jump/fruit.json";
};

}  // namespace meadow
