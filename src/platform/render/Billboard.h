#pragma once
// Billboard: turns its object to face the main camera after every update
// (a quad facing -z, such as Primitives::Quad or a text mesh, then faces the
// viewer). `upright` keeps the object vertical and only turns it about y.
#include "platform/engine/Component.h"

namespace meadow {

class Camera;

class Billboard : public Component {
public:
    bool upright = false;
    // Faces this camera instead of Camera::main() when set.
    Camera* camera = nullptr;

    void LateUpdate() override;
    // Turns now (LateUpdate does it each frame).
    void Face();
};

}  // namespace meadow
