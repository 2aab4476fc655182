/*
 * Tracks the enabled mesh renderers in one shared registry, filled by OnEnable and emptied by
 * OnDisable, and derives each renderer's world box from its mesh and transform.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Transform.h"

namespace meadow {

namespace {
ObjectRegistry<MeshRenderer>& Enabled() {
    static ObjectRegistry<MeshRenderer> renderers;
    return renderers;
}
}  // namespace

// Leaves the registry on destruction too, so that no pointer to a dead renderer stays listed.
MeshRenderer::~MeshRenderer() { OnDisable(); }

void MeshRenderer::OnEnable() { Enabled().Add(this); }

void MeshRenderer::OnDisable() { Enabled().Remove(this); }

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return Enabled().items(); }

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
