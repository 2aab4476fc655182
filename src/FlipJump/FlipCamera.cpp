/*
 * Eases the camera towards a point offset from the target and kept at or above minY, with its
 * depth set by offset alone.
 */
#include "FlipJump/FlipCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace meadow {

Vector3 FlipCamera::Wanted() const {
    Vector3 t = target ? target->position() : Vector3::Zero();
    return {t.x + offset.x, std::max(minY, t.y + offset.y), offset.z};
}

void FlipCamera::Snap() {
    Vector3 p = Wanted();
    transform()->SetPosition(p);
    transform()->LookAt({p.x, p.y - lookDown, 0});
}

void FlipCamera::LateUpdate() {
    Vector3 want = Wanted();
    Vector3 p = transform()->position();
    // The exponential evens out differing frame times: follow 4 over 0.02 s closes about 7.7% of
    // the gap.
    float k = 1.0f - std::exp(-follow * Time::deltaTime());
    p = p + (want - p) * k;
    transform()->SetPosition(p);
    transform()->LookAt({p.x, p.y - lookDown, 0});
}

}  // namespace meadow
