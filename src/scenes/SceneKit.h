#pragma once
// SceneKit: small builders shared by the scene builders: a camera looking at
// a point, a ground, a HUD canvas, a labelled button.
#include <functional>
#include <string>

#include "platform/engine/Math.h"

namespace meadow {

class Camera;
class Canvas;
class GameObject;
class Button;

struct SceneKit {
    static Camera* CreateCamera(Vector3 position, Vector3 lookAt, float fieldOfView = 50.0f);
    static GameObject* CreateGround(Vector2 size, Color color, float y = 0.0f);
    static Canvas* CreateHud(const std::string& name = "HUD");
    static Button* CreateLabelButton(GameObject* parent, const std::string& label, Vector2 anchoredPosition,
                                     std::function<void()> onClick, Vector2 size = {300, 96});
};

}  // namespace meadow
