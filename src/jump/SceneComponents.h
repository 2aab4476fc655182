#pragma once
// Small components of the jump scene: a label board that tilts to face the
// camera about its x axis (BoardLookat), a follower that eases towards an
// object at an offset (CameraFollow), and the end platform's sign naming the
// next stage ("LEVEL n" in English) that can fly up when the player hits the end wall (EndPlatformController).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class Camera;
class TextMesh;
class Transform;

class BoardLookat : public Component {
public:
    Camera* mainCamera = nullptr;
    void Awake() override;
    void Update() override;
};

class CameraFollow : public Component {
public:
    Transform* trackingObject = nullptr;
    Vector3 offset;
    float speed = 5;
    void Start() override;
    void LateUpdate() override;

private:
    bool _first = true;
};

class EndPlatformController : public Component {
public:
    TextMesh* nextLevelText = nullptr;
    void SetNextLevelText(int nextLevel);
    void HandlePlayHitEndWall();
    void Update() override;

private:
    float _rise = 0;
};

}  // namespace meadow
