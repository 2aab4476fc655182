#pragma once
// PoolEnums: the object pools of the game by id, with their keys; and
// PoolExtension, the calls components use to take and return pooled objects.
#include <string>

namespace meadow {

class Component;
class GameObject;

struct PoolEnums {
    enum class PoolId {
        None = 0,
        BaseItemMoving = 1,
        BaseItemGrid = 2,
        BaseItemBox = 3,
        FxRaiseGold = 4,
        FxExplose_Firework = 5,
        FxSunshine = 6,
        FxItem_Diamond = 7,
        FxStarExp = 8,
        FxItem_Coins = 9,
        FxUIDisplaySpeedUp = 10,
        Mission_Layout = 11,
        Reward_Layout = 12,
        Trash = 13,
        Fx_item_coins = 14,
        Fx_item_diamonds = 15,
        Particle_Boom = 16,
        Particle_Move = 17,
        Particle_GoldFlash = 18,
        Particle_Merge = 19,
        Particle_CircleEffect = 20,
        Score_Text = 21,
        A1 = 22,  // A1 ... A30 = 22 ... 51
        A30 = 51,
        Boxapple = 52,
        BoxEggplant = 53,
        Flower1 = 54,
        Flower2 = 55,
        Sunflower = 56,
        A31 = 57,  // A31 ... A44 = 57 ... 70
        A44 = 70,
        Count = 71,
    };
    // "none", "base_item_moving", ... for 0..15; the value's name from 16 on.
    static std::string GetPoolKey(PoolId id);
    // The animal template of an item level (1..44).
    static PoolId AnimalPool(int level);
};

struct PoolExtension {
    static GameObject* GetPool(Component* self, PoolEnums::PoolId id, bool enable);
    static void SetPool(Component* self, PoolEnums::PoolId id, GameObject* object);
};

}  // namespace meadow
