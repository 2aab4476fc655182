#pragma once
// RoomDef: one room of a bottle-flip level in the scene, with its anchors:
// the left and right joints (rooms are chained joint to joint), the bottle's
// spawn point (and its marker), the finish place, checkpoints and the revive
// positions (RelifePosList). Rooms are neither rotated nor scaled.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace meadow {

struct RoomTemplate;
class Transform;

// The revive positions of a room, left to right.
class RelifePosList : public Component {
public:
    std::vector<Transform*> l_pos;
};

class RoomDef : public Component {
public:
    Transform* startPoint = nullptr;
    Transform* endPoint = nullptr;
    Transform* spawnPoint = nullptr;
    Transform* finishPos = nullptr;  // none: the level needs a finish room after this one
    std::vector<Transform*> savePoints;
    bool canBeSpawnRoom = true;
    bool canBeLastRoom = true;
    RelifePosList* mRelifePos = nullptr;
    Ref<GameObject> spawnMarker;
    const RoomTemplate* source = nullptr;  // the template it was built from

    void Awake() override;

    Vector3 SpawnPointPos() const;
    Vector3 StartPointLocalPos() const;
    Vector3 EndPointLocalPos() const;
    Vector3 EndPointPos() const;
    // Puts the room so that its left joint lies on `stickPosition`.
    void PlaceOnPosition(Vector3 stickPosition);
    void ShowSpawnPoint();
    // Leaves the marker as it is.
    void HideSpawnPoint() {}
};

}  // namespace meadow
