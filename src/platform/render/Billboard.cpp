/*
 * Copies a camera's direction onto the object's rotation and leaves its position alone.
 */
#include "platform/render/Billboard.h"

#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace meadow {

void Billboard::LateUpdate() { Face(); }

void Billboard::Face() {
    Camera* cam = camera ? camera : Camera::main();
    if (!cam) return;
    Transform* ct = cam->transform();
    if (upright) {
        Vector3 f = ct->forward();
        f.y = 0;
        // A camera looking straight up or down has no horizontal direction, so the current
        // rotation is kept.
        if (f.SqrMagnitude() < 1e-8f) return;
        transform()->SetRotation(Quaternion::LookRotation(f.Normalized(), Vector3::Up()));
    } else {
        // Screen-aligned: the same rotation as the camera.
        transform()->SetRotation(ct->rotation());
    }
}

}  // namespace meadow
