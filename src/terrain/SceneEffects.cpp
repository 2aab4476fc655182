/*
 * Turns a transform by elapsed time but steps a material parameter by a fixed amount per update,
 * so only the first keeps its pace when the frame rate changes.
 */
#include "terrain/SceneEffects.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "terrain/CalcMesh.h"

namespace meadow {

void RotateEarth::Update() {
    Vector3 up = m_RotateSpace == Space::Self ? Vector3::Up() : Vector3::Up();
    transform()->Rotate(up, m_RotateSpeed * Time::deltaTime(), m_RotateSpace);
}

void RotateLutLight::Awake() {
    // A material set beforehand wins; with no renderer either it stays null and Update skips the
    // write.
    if (!material)
        if (auto* r = gameObject()->GetComponent<Renderer>()) material = r->material();
}

void RotateLutLight::Update() {
    rotate += rotateInter;
    // Restarts just short of a full turn, dropping the overshoot; steps of 0.04 take about 157
    // updates.
    if (rotate > 6.28f) rotate = 0;
    if (material) material->SetFloat("_RotateParam", rotate);
}

void ReflectMap::Awake() {
    mapTrans = transform();
    ms_calcMesh = gameObject()->GetComponent<CalcMesh>();
}

// Scaled ground-plane offset from buildPos to mapPos; height drops out: a difference of (3, 5, 4)
// at scale 2 gives (6, 8, 0, 0).
Vector4 ReflectMap::CalDot(Vector3 mapPos, Vector3 buildPos, Vector3, float scale) {
    Vector3 d = mapPos - buildPos;
    return {Vector3::Dot(d, {scale, 0, 0}), Vector3::Dot(d, {0, 0, scale}), 0, 0};
}

}  // namespace meadow
