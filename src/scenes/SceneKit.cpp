/*
 * Builds the common pieces of a scene in code: each call makes one object, sets it up and returns
 * it, so a scene builder can go on adjusting it. The calls keep no state between them.
 */
#include "scenes/SceneKit.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

Camera* SceneKit::CreateCamera(Vector3 position, Vector3 lookAt, float fieldOfView) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    // The position comes first, because LookAt turns the camera from where it stands at that
    // moment.
    go->transform()->SetPosition(position);
    go->transform()->LookAt(lookAt);
    Camera* cam = go->AddComponent<Camera>();
    cam->fieldOfView = fieldOfView;
    return cam;
}

GameObject* SceneKit::CreateGround(Vector2 size, Color color, float y) {
    GameObject* go = GameObject::Create("Ground");
    go->transform()->SetPosition({0, y, 0});
    // The colour goes into the plane's mesh, while the material stays white so that it adds no
    // tint of its own.
    go->AddComponent<MeshRenderer>(Primitives::Plane(size.x, size.y, 8, 8, color),
                                   Material::Create(ShaderKind::Lit, Color::White()));
    return go;
}

Canvas* SceneKit::CreateHud(const std::string& name) { return UIFactory::CreateCanvas(name); }

Button* SceneKit::CreateLabelButton(GameObject* parent, const std::string& label, Vector2 pos,
                                    std::function<void()> onClick, Vector2 size) {
    Button* b = UIFactory::CreateButton(label, parent, size, label, Color::Bytes(98, 193, 114), pos);
    b->onClick.AddListener(std::move(onClick));
    return b;
}

}  // namespace meadow
