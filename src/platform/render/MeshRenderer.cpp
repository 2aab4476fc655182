#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace meadow {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}
}  // namespace

MeshRenderer::~MeshRenderer() { OnDisable(); }

void MeshRenderer::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void MeshRenderer::OnDisable() {
    auto& r = Registry();
    auto it = std::find(r.begin(), r.end(), this);
    if (it != r.end()) r.erase(it);
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return Registry(); }

Bounds MeshRenderer::bounds() const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    if (!_mesh) {
        Bounds b;
        b.center = m.MultiplyPoint3x4(Vector3::Zero());
        return b;
    }
    return _mesh->bounds().Transformed(m);
}

}  // namespace meadow
