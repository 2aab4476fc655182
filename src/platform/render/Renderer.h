#pragma once
// Renderer: what every drawn component has in common: a material that is
// shared (sharedMaterial) until material() is first called, which gives this
// renderer its own copy from then on (so a per-object colour, squash or
// texture does not leak to every object using the template), and the
// component's enabled flag. MeshRenderer, SpriteRenderer and ParticleSystem
// are renderers, so GetComponentsInChildren<Renderer> finds them all.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace meadow {

class Renderer : public Component {
public:
    // The renderer's own material: copied from the shared one on first access (a default
    // Lit white material when none is set), the same copy afterwards.
    Material* material();
    const std::shared_ptr<Material>& sharedMaterial() const { return _shared; }
    // Swaps the material (a template or an own one); material() copies again on next access.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    bool hasOwnMaterial() const { return _ownsCopy; }

    // World-space box of what is drawn.
    virtual Bounds bounds() const = 0;

protected:
    Renderer() = default;
    explicit Renderer(std::shared_ptr<Material> material) : _shared(std::move(material)) {}

private:
    std::shared_ptr<Material> _shared;
    bool _ownsCopy = false;
};

}  // namespace meadow
