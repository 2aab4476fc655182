/*
 * Maps pool ids to their text keys and item levels to animal pool ids, and passes components' take
 * and return calls to Pool under the id's number. Both mappings are arithmetic on fixed ranges of
 * PoolId, so the enum can't be renumbered without changing the numbers here as well.
 */
#include "core/PoolEnums.h"

#include <array>
#include <string_view>

#include "platform/engine/Pool.h"

namespace meadow {

std::string PoolEnums::GetPoolKey(PoolId id) {
    static constexpr auto keys = std::to_array<std::string_view>(
        {"none", "base_item_moving", "base_item_grid", "base_item_box", "fx_raise_gold", "fx_explose_firework",
         "fx_sunshine", "fx_item_diamonds", "fx_star_exp", "fx_item_coins", "fx_ui_display_speed_up", "mission_layout",
         "reward_layout", "Trash", "Fx_item_coins", "Fx_item_diamonds"});
    static constexpr auto named =
        std::to_array<std::string_view>({"Particle_Boom", "Particle_Move", "Particle_GoldFlash", "Particle_Merge",
                                         "Particle_CircleEffect", "Score_Text"});
    // Holds the table to the enum values 0 to 15: a key added on one side alone stops the build.
    static_assert(keys.size() == size_t(PoolId::Particle_Boom));
    static_assert(named.size() == size_t(PoolId::A1) - size_t(PoolId::Particle_Boom));
    int v = int(id);
    if (v >= 0 && v < int(keys.size())) return std::string(keys[size_t(v)]);
    if (v >= int(PoolId::Particle_Boom) && v < int(PoolId::A1))
        return std::string(named[size_t(v) - size_t(PoolId::Particle_Boom)]);
    // 22 gives "A1" and 51 gives "A30".
    if (v >= 22 && v <= 51) return "A" + std::to_string(v - 21);
    switch (id) {
        case PoolId::Boxapple: return "Boxapple";
        case PoolId::BoxEggplant: return "BoxEggplant";
        case PoolId::Flower1: return "Flower1";
        case PoolId::Flower2: return "Flower2";
        case PoolId::Sunflower: return "Sunflower";
        default: break;
    }
    // The animals go on after the five named values: 57 gives "A31", 70 gives "A44".
    if (v >= 57 && v <= 70) return "A" + std::to_string(v - 57 + 31);
    return "none";
}

PoolEnums::PoolId PoolEnums::AnimalPool(int level) {
    // The two runs don't touch: level 30 gives 51, level 31 gives 57.
    if (level >= 1 && level <= 30) return PoolId(21 + level);
    if (level >= 31 && level <= 44) return PoolId(57 + level - 31);
    return PoolId::None;
}

GameObject* PoolExtension::GetPool(Component*, PoolEnums::PoolId id, bool enable) { return Pool::Get(int(id), enable); }

void PoolExtension::SetPool(Component*, PoolEnums::PoolId id, GameObject* object) { Pool::Put(int(id), object); }

}  // namespace meadow
