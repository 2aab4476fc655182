/*
 * Builds a level as a row of rooms from left to right, with lastSpawnedPosition as the joint where
 * the next room is attached. Waking picks the playable level number once; the setup methods then
 * clear the old world, attach the rooms, add the finish, and place title and bottle from Rooms[1],
 * the first room after the opening one. Restarting runs the same setup again. A room must be
 * attached before its finish or spawn point is used, because those are read as world positions.
 */
#include "FlipJump/WorldControl.h"

#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipRelifePosManager.h"
#include "FlipJump/RoomCatalogue.h"
#include "FlipJump/RoomDef.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace meadow {

// With 5 hand-made levels and a list of 20, level 23 becomes 5 + (23 - 5) % 15 = 8, and level 20
// becomes 5. If the list is no longer than the hand-made set, higher numbers stay on the last
// hand-made level, or on 0 when there is none.
int WorldControl::PlayedLevelFor(int currentLevel, int handmadeCount, int listCount) {
    if (currentLevel < 0) return 0;
    if (currentLevel < handmadeCount || currentLevel < listCount) return currentLevel;
    if (listCount > handmadeCount) return handmadeCount + (currentLevel - handmadeCount) % (listCount - handmadeCount);
    return handmadeCount > 0 ? handmadeCount - 1 : 0;
}

void WorldControl::OnSingletonAwake() {
    currentLevel = PlayerData::Read<int>(std::string(Global::Key_flipCurrentLevel), 0);
    if (!catalogue) catalogue = RoomCatalogue::Shared();
    if (loadLevelList) randomLevels = RandomLevelsData::Load();
    int hand = catalogue ? int(catalogue->handmade.size()) : 0;
    // The catalogue and the list must both be in place by now, since their sizes decide how the
    // stored number is mapped.
    _playedLevel = PlayedLevelFor(currentLevel, hand, RandomLevelsCount());
    if (_playedLevel != currentLevel)
        Log::Info("[WorldControl] level " + std::to_string(currentLevel) + " plays as level " +
                  std::to_string(_playedLevel));
    std::string line = "index = " + std::to_string(_playedLevel) + ":";
    if (_playedLevel < RandomLevelsCount())
        for (int r : randomLevels[size_t(_playedLevel)].roomsIndexes) line += std::to_string(r) + ",";
    Log::Info(line);
    SetupScene();
}

void WorldControl::SetupScene() {
    int hand = catalogue ? int(catalogue->handmade.size()) : 0;
    // The list is indexed by the full level number, not counted from the end of the hand-made
    // levels. With no hand-made levels, even level 0 takes the random path.
    CurrentSceneType = _playedLevel >= hand ? SceneType::Random : SceneType::Regular;
    if (CurrentSceneType == SceneType::Random)
        SetupRandomScene();
    else
        SetupRegularScene();
}

// Resets the joint to the origin and empties the revive list too; otherwise a rebuilt level would
// start where the old one ended and keep its revive positions.
void WorldControl::ClearWorld() {
    lastSpawnedPosition = Vector3::Zero();
    // A bottle riding a skateboard is a child of a room: it must not go with it.
    if (GameObject* bottle = trackedObject.Get()) bottle->transform()->SetParent(nullptr);
    for (RoomDef* r : Rooms)
        if (r) GameObject::Destroy(r->gameObject());
    Rooms.clear();
    if (FlipRelifePosManager* relife = FlipRelifePosManager::Instance()) relife->Clear();
}

RoomDef* WorldControl::AddEmptyRoom() {
    if (!catalogue || !roomFactory) return nullptr;
    RoomDef* room = roomFactory(catalogue->emptyRoom);
    AddRoomWithoutPool(room);
    return room;
}

void WorldControl::AddRoomWithoutPool(RoomDef* room) {
    if (!room) return;
    room->PlaceOnPosition(lastSpawnedPosition);
    // The end joint is a world position, so it is read only after the room is placed. A room 10
    // wide starting at 0 moves the joint to 10, where the next one begins.
    lastSpawnedPosition = room->EndPointPos();
    // The count is taken before this room is added: the opening room sees 0, the first level room
    // 1. Markers are therefore switched on from the third room onwards.
    if (Rooms.size() >= 2)
        room->ShowSpawnPoint();
    else if (Rooms.size() == 1)
        room->HideSpawnPoint();
    Rooms.push_back(room);
}

// Expects the level's last room, already attached and before the closing empty room, because a
// room without a finish place gets the finish room chained directly after it.
void WorldControl::AddFinish(RoomDef* room) {
    if (!room) return;
    if (room->finishPos) {
        if (!finishPrefab) return;
        if (GameObject* finish = finishPrefab()) {
            finish->transform()->SetParent(room->transform());
            finish->transform()->SetPosition(room->finishPos->position());
        }
        return;
    }
    AddFinishRoom();
}

void WorldControl::AddFinishRoom() {
    if (!catalogue || !roomFactory) return;
    RoomDef* finishRoom = roomFactory(catalogue->finishRoom);
    if (!finishRoom) return;
    // The finish room is attached first, so its finish lands at its placed position.
    AddRoomWithoutPool(finishRoom);
    if (finishRoom->finishPos && finishPrefab)
        if (GameObject* finish = finishPrefab()) {
            finish->transform()->SetParent(finishRoom->transform());
            finish->transform()->SetPosition(finishRoom->finishPos->position());
        }
}

void WorldControl::RegisterRelife(RoomDef* room) {
    if (!room || !room->mRelifePos) return;
    if (FlipRelifePosManager* relife = FlipRelifePosManager::Instance()) relife->AddRelifePos(room->mRelifePos->l_pos);
}

void WorldControl::SetupRegularScene() {
    ClearWorld();
    AddEmptyRoom();
    if (!catalogue || catalogue->handmade.empty() || !roomFactory) return;
    size_t index = size_t(std::max(0, _playedLevel));
    if (index >= catalogue->handmade.size()) index = catalogue->handmade.size() - 1;
    RoomDef* room = roomFactory(catalogue->handmade[index]);
    if (room) {
        // Needed here because AddRoomWithoutPool does not switch on the marker of the first room
        // after the opening one.
        room->ShowSpawnPoint();
        AddRoomWithoutPool(room);
        AddFinish(room);
    }
    AddEmptyRoom();
    // With fewer than two rooms there is no Rooms[1] to start from, so the bottle is not placed
    // and onLevelBuilt is not called.
    if (Rooms.size() < 2) return;
    _lastCheckpoint = Rooms[1]->SpawnPointPos();
    AddTitle(_lastCheckpoint);
    PlaceBottle(room ? room->SpawnPointPos() : _lastCheckpoint);
    RegisterRelife(room);
    if (onLevelBuilt) onLevelBuilt();
}

void WorldControl::SetupRandomScene() {
    ClearWorld();
    AddEmptyRoom();
    std::vector<int> indexes;
    if (_playedLevel >= 0 && _playedLevel < RandomLevelsCount()) indexes = randomLevels[size_t(_playedLevel)].roomsIndexes;
    int catalogueSize = catalogue ? int(catalogue->rooms.size()) : 0;
    // Indices outside the catalogue are skipped, so the last valid room takes the finish.
    std::vector<int> valid;
    for (int i : indexes) {
        if (i < 0 || i >= catalogueSize)
            Log::Error("[WorldControl] level " + std::to_string(_playedLevel) + " names room " + std::to_string(i) +
                       ", which the catalogue of " + std::to_string(catalogueSize) + " rooms does not have; skipped");
        else
            valid.push_back(i);
    }
    for (size_t k = 0; k < valid.size(); ++k) {
        RoomDef* room = roomFactory ? roomFactory(catalogue->rooms[size_t(valid[k])]) : nullptr;
        if (!room) continue;
        AddRoomWithoutPool(room);
        // Compares with the filtered list: for indices 3, 99, 7 and a catalogue of 50, valid is 3,
        // 7 and room 7 takes the finish.
        if (k + 1 == valid.size()) AddFinish(room);
        RegisterRelife(room);
    }
    // An empty level still has a way to win.
    if (valid.empty()) AddFinishRoom();
    AddEmptyRoom();
    if (Rooms.size() < 2) return;
    _lastCheckpoint = Rooms[1]->SpawnPointPos();
    AddTitle(_lastCheckpoint);
    PlaceBottle(_lastCheckpoint);
    // With no valid rooms the loop registered nothing, so the revive positions come from the room
    // that follows the opening one.
    if (valid.empty()) RegisterRelife(Rooms[1]);
    if (onLevelBuilt) onLevelBuilt();
}

// Reuses the level number chosen at waking; a changed stored level has no effect here.
void WorldControl::RestartLevel() {
    if (CurrentSceneType == SceneType::Random)
        SetupRandomScene();
    else
        SetupRegularScene();
}

void WorldControl::AddTitle(Vector3 spawnPosition) {
    // The sign is made once and only moved on later builds. It is not attached to a room, so
    // ClearWorld leaves it standing.
    if (!_title && titlePrefab) _title = titlePrefab();
    if (GameObject* t = _title.Get()) {
        Vector3 p = t->transform()->position();
        t->transform()->SetPosition({spawnPosition.x + 1.0f, p.y, p.z});
    }
}

// Without a BottleControl the tracked object is simply moved to the spot.
void WorldControl::PlaceBottle(Vector3 at) {
    if (BottleControl* bottle = BottleControl::Instance()) {
        bottle->SpawnAtPosition(at);
        return;
    }
    if (GameObject* b = trackedObject.Get()) b->transform()->SetPosition(at);
}

}  // namespace meadow
