#pragma once
// JumpTerrain: the ground and sky of the jump scene under the moving camera.
namespace meadow {

class Transform;

struct JumpTerrain {
    static void Build(Transform* camera);
};

}  // namespace meadow
