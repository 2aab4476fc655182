/*
 * Turns a room's optional anchors into positions; an anchor that is not set counts as the room's
 * own origin, so a bare room can still be chained.
 */
#include "FlipJump/RoomDef.h"

#include "platform/engine/GameObject.h"

namespace meadow {

void RoomDef::Awake() {
    if (!mRelifePos) mRelifePos = gameObject()->GetComponentInChildren<RelifePosList>(true);
}

Vector3 RoomDef::SpawnPointPos() const { return spawnPoint ? spawnPoint->position() : transform()->position(); }
Vector3 RoomDef::StartPointLocalPos() const { return startPoint ? startPoint->localPosition() : Vector3::Zero(); }
Vector3 RoomDef::EndPointLocalPos() const { return endPoint ? endPoint->localPosition() : Vector3::Zero(); }
// Adding the local offset to the room's position is exact only while the room is unrotated and
// unscaled.
Vector3 RoomDef::EndPointPos() const { return transform()->position() + EndPointLocalPos(); }

void RoomDef::PlaceOnPosition(Vector3 stickPosition) { transform()->SetPosition(stickPosition - StartPointLocalPos()); }

void RoomDef::ShowSpawnPoint() {
    if (GameObject* m = spawnMarker.Get()) m->SetActive(true);
}

}  // namespace meadow
