/*
 * Keeps a ground plane beneath a followed object and decides what happens to characters that touch
 * it. A contact is traced to its Jump, then split by tag: a player's fall is reported to
 * BlockManager, a rival is destroyed.
 */
#include "jump/PlaneColldier.h"

#include "jump/BlockManager.h"
#include "jump/Jump.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include <cmath>
#include "platform/physics/Collision.h"

namespace meadow {

void PlaneColldier::LateUpdate() {
    if (!follow) return;
    Vector3 p = transform()->position();
    Vector3 f = follow->position();
    // Whole steps only, so the ground does not move on every frame.
    float sx = std::round(f.x / 20.0f) * 20.0f, sz = std::round(f.z / 20.0f) * 20.0f;
    // With the followed object at x = 29 the ground stands at 20; at 31 it moves to 40. Its height
    // is kept.
    if (sx != p.x || sz != p.z) transform()->SetPosition({sx, p.y, sz});
}

void PlaneColldier::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    Log::Info("collider name:" + other->name());
    Jump* jump = other->GetComponentInParent<Jump>();
    if (!jump) return;
    GameObject* role = jump->gameObject();
    if (role->CompareTag("Player")) {
        // The flag is set before the report, so while it stays set further contacts do not report
        // the same fall again.
        if (jump->fallen) return;
        jump->fallen = true;
        if (BlockManager* blocks = BlockManager::Instance()) blocks->OnPlayerFell();
    } else if (role->CompareTag("AIPlayer")) {
        Log::Info("PlaneColldier colldierName:" + role->name());
        GameObject::Destroy(role);
    }
}

}  // namespace meadow
