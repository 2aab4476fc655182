#pragma once
// MeshRenderer: draws a mesh with a material at its object's transform. The
// material is shared (sharedMaterial) until material() is first called, which
// gives this renderer its own copy from then on (so a per-object colour or
// squash does not leak to every object using the template material).
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace meadow {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : _mesh(std::move(mesh)), _shared(std::move(material)) {}
    ~MeshRenderer() override;

    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    // The renderer's own material: copied from the shared one on first access (a default
    // Lit white material when none is set), the same copy afterwards.
    Material* material();
    const std::shared_ptr<Material>& sharedMaterial() const { return _shared; }
    // Swaps the material (a template or an own one); material() copies again on next access.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    bool hasOwnMaterial() const { return _ownsCopy; }

    // World-space box of the mesh (empty at the object's position without a mesh).
    Bounds bounds() const;

    // Renderers of the loaded scenes that are active and enabled (what the renderer draws).
    static const std::vector<MeshRenderer*>& enabledRenderers();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _shared;
    bool _ownsCopy = false;
};

}  // namespace meadow
