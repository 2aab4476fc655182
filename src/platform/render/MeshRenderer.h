#pragma once
// MeshRenderer: draws a mesh with a material at its object's transform (see
// Renderer for the shared material and the renderer's own copy).
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace meadow {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : Renderer(std::move(material)), _mesh(std::move(mesh)) {}
    ~MeshRenderer() override;

    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    // World-space box of the mesh (empty at the object's position without a mesh).
    Bounds bounds() const override;

    // Renderers of the loaded scenes that are active and enabled (what the renderer draws).
    static const std::vector<MeshRenderer*>& enabledRenderers();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace meadow
