/*
 * Holds three independent scene behaviours: a board tilting with the camera, a follower moving at
 * limited speed, and a sign that can rise for a short time. Each works from its own fields on its
 * frame update.
 */
#include "jump/SceneComponents.h"

#include <algorithm>

#include "jump/JumpText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextMesh.h"

namespace meadow {

void BoardLookat::Awake() { mainCamera = Camera::main(); }

void BoardLookat::Update() {
    if (!mainCamera) mainCamera = Camera::main();
    if (!mainCamera) return;
    Vector3 p = transform()->position();
    Vector3 c = mainCamera->transform()->position();
    // Mirrors the camera's y and z through the board but keeps the board's x, so it only tilts. A
    // board at y 2, z 0 with the camera at y 6, z -8 looks at y -2, z 8.
    transform()->LookAt({p.x, 2 * p.y - c.y, 2 * p.z - c.z});
}

void CameraFollow::Start() { _first = true; }

void CameraFollow::LateUpdate() {
    if (!trackingObject) return;
    Vector3 target = trackingObject->position() + offset;
    float step = (_first ? 50.0f : speed) * Time::deltaTime();
    _first = false;
    transform()->SetPosition(Vector3::MoveTowards(transform()->position(), target, step));
}

void EndPlatformController::SetNextLevelText(int nextLevel) {
    if (nextLevelText)
        nextLevelText->SetText(JumpText::Format(JumpText::Get("Text_jump_levelSign", "LEVEL {0}"), nextLevel));
}

void EndPlatformController::HandlePlayHitEndWall() { _rise = 0.7f; }

void EndPlatformController::Update() {
    if (_rise <= 0 || !nextLevelText) return;
    // Capping the step at the time left makes the whole rise 10 units at any frame rate.
    float dt = std::min(Time::deltaTime(), _rise);
    _rise -= dt;
    Transform* t = nextLevelText->transform();
    t->SetPosition(t->position() + Vector3{0, 10.0f * dt / 0.7f, 0});
}

}  // namespace meadow
