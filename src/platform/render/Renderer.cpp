/*
 * Gives a renderer its private material only on demand, so renderers that are merely drawn keep
 * sharing one object.
 */
#include "platform/render/Renderer.h"

namespace meadow {

Material* Renderer::material() {
    if (!_ownsCopy) {
        _shared = _shared ? _shared->Clone() : Material::Create();
        _shared->name += " (Instance)";
        _ownsCopy = true;
    }
    return _shared.get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _shared = std::move(material);
    _ownsCopy = false;
}

}  // namespace meadow
