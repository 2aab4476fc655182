#pragma once
// FlipCamera: follows the bottle from the front, a little ahead of it to the
// right, easing after it so landings read calmly.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class FlipCamera : public Component {
public:
    Transform* target = nullptr;
    Vector3 offset{1.3f, 1.6f, -11.5f};
    float lookDown = 0.8f;  // the camera looks this far below its own height
    float minY = 3.2f;
    float follow = 4.0f;    // 1/s

    // Straight to the target (a new level, a revive).
    void Snap();
    void LateUpdate() override;

private:
    Vector3 Wanted() const;
};

}  // namespace meadow
