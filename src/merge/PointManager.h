#pragma once
// PointManager: the only place where animals are born and removed. It owns
// the focus points of the field (an animal lives at one and wanders around
// it), takes animal objects of the right level from the pool, hands every
// level a physics layer "L1".."L15" shared by all its live animals (so only
// equal levels touch), and keeps the live animals in creation order, which is
// the order the save writes them in.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/PoolEnums.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class AnimalBehavior;
class GameObject;
class Transform;

class PointManager : public Singleton<PointManager> {
public:
    // Levels 1..44 to their pool ids (52..56 are not animals).
    static PoolEnums::PoolId GetPoolId(int level);

    // Names the layers, writes the collision table and hooks the animal save.
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    // The saved animals, in list order, on freshly chosen points (at most one more than the points).
    void LoadData();
    // A new animal of that level on the given point (negative: a free point of
    // the manager's choice); null when the field is over the limit, no point or
    // layer is free, or the level's template is missing. Levels are clamped to
    // 1..min(30, highest level of the item table).
    AnimalBehavior* CreateAnimal(int level, int focusPoint);
    // Highest level an animal can have: min(30, highest level of the item table).
    int TopLevel() const { return MaxCreatableLevel(); }
    // Whether CreateAnimal of that level could succeed now (a template exists and a layer is free).
    bool CanCreate(int level) const;
    // Takes a live animal off the field and back to the pool; an object that is
    // not a live animal (already removed, never created) is ignored.
    void RemoveAnimal(GameObject* animal);
    bool IsLive(const GameObject* animal) const;

    // Points.
    int GetFocusTransIndex(const Transform* focus) const;
    // A free point (five random draws, then the first free one), marked used; -1 when none.
    int GetUnusedPoint();
    bool HasFreePoint() const;
    void UsedPoint(int index);
    void RemovePoint(const Transform* point);

    // Layers: the layer of a level's pool id, handed out on first use.
    int GetLayerID(PoolEnums::PoolId id);
    void UsedLayer(int layer);
    void RemoveLayer(int layer);
    int LayerUseCount(int layer) const;
    // The layer a pool id owns now, -1 when none.
    int LayerOf(PoolEnums::PoolId id) const;

    // Two live animals of one level (first qualifying level, first two in
    // creation order), or an empty list.
    std::vector<AnimalBehavior*> GetRandomFreeToUseItem() const;
    // Saving is PlayerData::SaveAnimalData's job (it reads the list through CollectLevels).
    void SaveData() {}
    void CollectLevels(std::vector<int>& out) const;

    // The live animals in creation order.
    std::vector<AnimalBehavior*> Animals() const;
    int AnimalCount() const { return int(l_animals.size()); }
    int HighestLevel() const;

    // Filled by the scene: the focus points, in scene order.
    std::vector<Transform*> animalTrans;

private:
    // Pool ids that own a layer, in slot order; a freed slot is taken by the
    // next new entry, so a walk over the slots is not creation order.
    struct LayerSlot {
        PoolEnums::PoolId pool;
        int layer;
    };
    std::vector<std::optional<LayerSlot>> dic_userLayer;
    std::vector<size_t> _freeLayerSlots;
    std::map<int, bool> keysUsedPoint;
    std::map<int, int> dic_layerUseCount;
    std::vector<Ref<GameObject>> l_animals;

    int MaxCreatableLevel() const;
    void ReleaseLayerOwner(int layer);
    bool LayerAvailableFor(PoolEnums::PoolId id) const;
};

}  // namespace meadow
