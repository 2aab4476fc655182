/*
 * Creates and removes the field's animals while keeping three records in step: the used points,
 * the layer each pool id owns and the list of live animals. CreateAnimal checks the limit, the
 * template and the layers before it reserves anything, then takes an object from the pool, places
 * it and appends it to l_animals. RemoveAnimal gives the point and the layer back and returns the
 * object to the pool. GetLayerID records who owns a layer, while its users are counted separately
 * through UsedLayer and RemoveLayer.
 */
#include "merge/PointManager.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/BaseAnimalComponent.h"
#include "merge/EarningManager.h"
#include "merge/GameManager.h"
#include "merge/MergeLayers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"

namespace meadow {

PoolEnums::PoolId PointManager::GetPoolId(int level) { return PoolEnums::AnimalPool(level); }

void PointManager::OnSingletonAwake() {
    MergeLayers::ApplyCollisionTable();
    // The hook captures this, so OnSingletonDestroy has to clear it before the manager goes away.
    PlayerData::CollectAnimalLevels = [this](std::vector<int>& out) { CollectLevels(out); };
}

void PointManager::OnSingletonDestroy() { PlayerData::CollectAnimalLevels = nullptr; }

int PointManager::MaxCreatableLevel() const {
    // An empty item table still gives 1, which keeps the upper bound of the clamps in CanCreate
    // and CreateAnimal from falling below their lower bound.
    int top = std::min(GameTables::MaxItemLevel, GameManager::Items().GetMaxLevel());
    return std::max(top, 1);
}

void PointManager::LoadData() {
    // A copy, so changes to the saved list while animals are being created cannot disturb the
    // loop.
    const std::vector<int> levels = PlayerData::animalData.l_animalData;
    size_t cap = animalTrans.size() + 1;
    if (levels.size() > cap)
        Log::Warning("[PointManager] the animal list holds " + std::to_string(levels.size()) +
                     " entries; only " + std::to_string(cap) + " are read");
    for (size_t i = 0; i < levels.size() && i < cap; ++i) CreateAnimal(levels[i], -1);
}

bool PointManager::LayerAvailableFor(PoolEnums::PoolId id) const {
    // A level that already owns a layer shares it and needs no free one; only a new level has to
    // find a number that no slot holds.
    if (LayerOf(id) >= 0) return true;
    for (int i = 0; i < MergeLayers::AnimalLayerCount; ++i) {
        int number = MergeLayers::FirstAnimalLayer + i;
        bool owned = false;
        for (const auto& slot : dic_userLayer)
            if (slot && slot->layer == number) owned = true;
        if (!owned) return true;
    }
    return false;
}

bool PointManager::CanCreate(int level) const {
    // Uses the same clamp, template test and layer test as CreateAnimal. The field limit and the
    // free points are not looked at, so CreateAnimal can still return null after a true here.
    level = std::clamp(level, 1, MaxCreatableLevel());
    PoolEnums::PoolId pool = GetPoolId(level);
    return Pool::IsRegistered(int(pool)) && LayerAvailableFor(pool);
}

AnimalBehavior* PointManager::CreateAnimal(int level, int focusPoint) {
    GameManager* game = GameManager::Instance();
    int limit = game ? game->GetMaxAnimalActive() : GameTables::MaxFieldItems;
    // The comparison is strict: with a limit of 12, a call made with 12 live animals passes and
    // one made with 13 is refused.
    if (int(l_animals.size()) > limit) return nullptr;

    level = std::clamp(level, 1, MaxCreatableLevel());
    PoolEnums::PoolId pool = GetPoolId(level);
    // Refuse before taking a point, so a refusal changes nothing.
    if (!Pool::IsRegistered(int(pool))) {
        Log::Error("[PointManager] no animal template for level " + std::to_string(level));
        return nullptr;
    }
    if (!LayerAvailableFor(pool)) {
        Log::Warning("[PointManager] every animal layer is taken; level " + std::to_string(level) + " not created");
        return nullptr;
    }

    int point = focusPoint;
    if (point < 0) {
        point = GetUnusedPoint();
        if (point < 0) return nullptr;
    } else if (point >= int(animalTrans.size())) {
        Log::Error("[PointManager] no point " + std::to_string(point));
        return nullptr;
    } else {
        // A point named by the caller is marked without asking whether it was free; marking it
        // twice leaves a single entry.
        UsedPoint(point);
    }
    int layerNumber = GetLayerID(pool);

    GameObject* go = Pool::Get(int(pool), true);
    AnimalBehavior* animal = go ? go->GetComponent<AnimalBehavior>() : nullptr;
    if (!animal) {
        Log::Error("[PointManager] the template of level " + std::to_string(level) + " has no AnimalBehavior");
        if (go) Pool::Put(int(pool), go);
        // Undoes both reservations. The layer loses its owner only when nobody is counted on it,
        // so a layer shared with live animals of the same level stays theirs.
        keysUsedPoint.erase(point);
        if (LayerUseCount(layerNumber) == 0) ReleaseLayerOwner(layerNumber);
        return nullptr;
    }
    Transform* focus = animalTrans[size_t(point)];
    go->transform()->SetPosition(focus ? focus->position() : Vector3::Zero());
    int c = Random::Range(0, 10);
    int d = Random::Range(0, 360);
    go->transform()->SetEulerAngles(Vector3{0, float(c < 6 ? -d : d), 0});
    animal->Init(focus, layerNumber);

    l_animals.emplace_back(go);
    PlayerData::MarkFieldChanged();
    if (game) {
        game->_NumberBaseActive += 1;
        game->UpdateBaseActiveForEarning();
    }
    return animal;
}

bool PointManager::IsLive(const GameObject* animal) const {
    if (!animal) return false;
    for (const auto& r : l_animals)
        if (r.Get() == animal) return true;
    return false;
}

void PointManager::RemoveAnimal(GameObject* animalObject) {
    auto it = std::find_if(l_animals.begin(), l_animals.end(), [animalObject](const Ref<GameObject>& r) {
        return animalObject && r.Get() == animalObject;
    });
    // Only live animals: a stale object may already serve as another animal.
    if (it == l_animals.end()) return;
    // Taken off the list first, so the calls below already see the object as not live and a
    // repeated removal ends at the search above.
    l_animals.erase(it);
    PlayerData::MarkFieldChanged();
    AnimalBehavior* animal = animalObject->GetComponent<AnimalBehavior>();
    if (!animal) {
        Log::Error("AnimalBehavior not found!");
        return;
    }
    // The point, the layer and the pool id are all read from the animal, so they must be used
    // before Pool::Put, after which the object may serve as another animal.
    RemovePoint(animal->focusTrans);
    animal->SetHighlight(false);
    animal->SetState(PlayerState::IdleStand);
    // A tween left running would go on changing the object after it is back in the pool.
    Tweens::Kill(animalObject->transform());
    animal->StopAnimation();
    RemoveLayer(animal->layer);
    if (EarningManager* earning = EarningManager::Instance())
        if (animal->bac) earning->UnRegisterData(animal->bac->GetItemData());
    Pool::Put(int(animal->mPoolID), animalObject);
    if (GameManager* game = GameManager::Instance()) {
        game->_NumberBaseActive -= 1;
        game->UpdateBaseActiveForEarning();
    }
}

int PointManager::GetFocusTransIndex(const Transform* focus) const {
    if (!focus) return -1;
    for (size_t i = 0; i < animalTrans.size(); ++i)
        if (animalTrans[i] == focus) return int(i);
    return -1;
}

int PointManager::GetUnusedPoint() {
    int count = int(animalTrans.size());
    if (count == 0) return -1;
    // Random draws scatter the animals, but on a crowded field they can all miss: with 3 of 4
    // points used that happens about 24% of the time (0.75 to the fifth power). The ordered scan
    // below then finds the free one.
    for (int draw = 0; draw < 5; ++draw) {
        int index = Random::Range(0, count);
        if (!keysUsedPoint.count(index)) {
            UsedPoint(index);
            return index;
        }
    }
    for (int index = 0; index < count; ++index) {
        if (!keysUsedPoint.count(index)) {
            UsedPoint(index);
            return index;
        }
    }
    return -1;
}

bool PointManager::HasFreePoint() const { return int(keysUsedPoint.size()) < int(animalTrans.size()); }

// The key alone marks a point as used; the stored value is not read. Freeing a point erases its
// key, so the map's size is the number of used points, which HasFreePoint relies on.
void PointManager::UsedPoint(int index) { keysUsedPoint[index] = true; }

void PointManager::RemovePoint(const Transform* point) {
    // A null transform or one that is not a focus point gives -1 and frees nothing.
    int index = GetFocusTransIndex(point);
    if (index >= 0) keysUsedPoint.erase(index);
}

int PointManager::LayerOf(PoolEnums::PoolId id) const {
    for (const auto& slot : dic_userLayer)
        if (slot && slot->pool == id) return slot->layer;
    return -1;
}

int PointManager::GetLayerID(PoolEnums::PoolId id) {
    int owned = LayerOf(id);
    if (owned >= 0) return owned;
    for (const std::string& name : MergeLayers::LayerMasks()) {
        int number = Layers::NameToLayer(name);
        bool taken = false;
        for (const auto& slot : dic_userLayer)
            if (slot && slot->layer == number) taken = true;
        if (taken) continue;
        LayerSlot entry{id, number};
        // Refills the slot freed last before growing the vector, so its length stays at the
        // largest number of layers owned at one time.
        if (!_freeLayerSlots.empty()) {
            dic_userLayer[_freeLayerSlots.back()] = entry;
            _freeLayerSlots.pop_back();
        } else {
            dic_userLayer.emplace_back(entry);
        }
        return number;
    }
    // Reached when every named layer has an owner. No entry is recorded, so this pool id would
    // share the last layer with another level; CreateAnimal asks LayerAvailableFor first to refuse
    // that case.
    return Layers::NameToLayer(MergeLayers::LayerMasks().back());
}

void PointManager::UsedLayer(int layer) { dic_layerUseCount[layer] += 1; }

void PointManager::RemoveLayer(int layer) {
    auto it = dic_layerUseCount.find(layer);
    if (it == dic_layerUseCount.end()) return;
    // With three animals on a layer the count goes 2, 1, 0, and only the third removal gives the
    // layer up. Releasing it earlier would let another level take a layer still in use.
    if (--it->second > 0) return;
    dic_layerUseCount.erase(it);
    ReleaseLayerOwner(layer);
}

void PointManager::ReleaseLayerOwner(int layer) {
    // The layer is free again: the next new level may take it.
    for (size_t i = 0; i < dic_userLayer.size(); ++i) {
        if (dic_userLayer[i] && dic_userLayer[i]->layer == layer) {
            // The slot is emptied, not erased, because erasing would shift the indexes kept in
            // _freeLayerSlots.
            dic_userLayer[i].reset();
            _freeLayerSlots.push_back(i);
            break;
        }
    }
}

int PointManager::LayerUseCount(int layer) const {
    auto it = dic_layerUseCount.find(layer);
    return it == dic_layerUseCount.end() ? 0 : it->second;
}

std::vector<AnimalBehavior*> PointManager::GetRandomFreeToUseItem() const {
    std::vector<AnimalBehavior*> result;
    for (const auto& slot : dic_userLayer) {
        // The use count rules a level out before the animal list is walked. With counts 1 and 3 in
        // the first two slots, the first is skipped and the pair comes from the second.
        if (!slot || LayerUseCount(slot->layer) < 2) continue;
        for (const auto& r : l_animals) {
            GameObject* go = r.Get();
            AnimalBehavior* a = go ? go->GetComponent<AnimalBehavior>() : nullptr;
            if (!a || a->mPoolID != slot->pool) continue;
            result.push_back(a);
            if (result.size() == 2) return result;
        }
    }
    return result;
}

void PointManager::CollectLevels(std::vector<int>& out) const {
    // Appends to the caller's vector without clearing it, and skips references whose object is
    // gone.
    for (const auto& r : l_animals)
        if (GameObject* go = r.Get())
            if (AnimalBehavior* a = go->GetComponent<AnimalBehavior>()) out.push_back(a->level);
}

std::vector<AnimalBehavior*> PointManager::Animals() const {
    std::vector<AnimalBehavior*> out;
    out.reserve(l_animals.size());
    for (const auto& r : l_animals)
        if (GameObject* go = r.Get())
            if (AnimalBehavior* a = go->GetComponent<AnimalBehavior>()) out.push_back(a);
    return out;
}

int PointManager::HighestLevel() const {
    // An empty field gives 0, below the lowest level an animal is created with.
    int top = 0;
    for (AnimalBehavior* a : Animals()) top = std::max(top, a->level);
    return top;
}

}  // namespace meadow
