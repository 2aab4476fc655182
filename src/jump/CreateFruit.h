#pragma once
// CreateFruit: drops the bonus fruit beside new blocks of the jump course.
// Whenever a block has settled (from stage 2 on, never the finish) it draws
// from the fruit table: at its chance a fruit carrying a boost drawn by weight
// falls from above onto the block's top within `reach` of the centre, unless
// that boost's ability is already at its highest level. At most one fruit
// lies on the course; a new one replaces it. Its draws are its own, seeded
// from the game's generator, so a seed repeats every fruit.
#include "core/EquipmentEnums.h"
#include "jump/FruitData.h"
#include "jump/JumpRandom.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class GameObject;

class CreateFruit : public Singleton<CreateFruit> {
public:
    FruitData data;
    JumpRandom rng;
    Ref<GameObject> curFruit;
    EquipmentEnums::AbilityId curAddBuff = EquipmentEnums::AbilityId::IncreaseEarnCoins;
    // Where the fruit comes to rest (valid while curFruit lives).
    Vector3 restPosition;
    // Fruits dropped this visit (tests, the built-in player).
    int dropped = 0;

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    // A block has settled with its top-face centre at `pos`: maybe a fruit beside it.
    void AddFruit(Vector3 pos);
    // The fruit lying on the course and not yet taken, or null.
    GameObject* WaitingFruit() const;

    // The saved level of an ability, within 0..its highest level.
    static int SavedLevel(EquipmentEnums::AbilityId id);
    // A fruit model of `kind` with its bottom at the origin (for the course and for pictures).
    static GameObject* BuildModel(const FruitData::Kind& kind, GameObject* parent);

private:
    int _hookSlot = -1;
};

}  // namespace meadow
