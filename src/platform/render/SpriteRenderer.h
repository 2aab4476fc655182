#pragma once
// SpriteRenderer: a textured picture standing in the world (a sign, an item
// icon over a block): a quad on the object's x-y plane facing -z, sized from
// the texture at `pixelsPerUnit`, drawn unlit and alpha blended in `color`.
// It is a MeshRenderer, so enabling, layers and material copies work the same.
#include <memory>

#include "platform/render/MeshRenderer.h"

namespace meadow {

class Texture;

class SpriteRenderer : public MeshRenderer {
public:
    SpriteRenderer();

    // The picture; null shows a plain quad of `color` and one unit square.
    void SetTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);
    std::shared_ptr<Texture> texture() const;
    Color color() const;
    void SetColor(Color c);
    // Which point of the picture sits at the object's position, 0..1 (0,0 = lower-left).
    void SetPivot(Vector2 pivot);
    Vector2 size() const { return _size; }

private:
    void Rebuild();
    float _pixelsPerUnit = 100.0f;
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _size{1, 1};
};

}  // namespace meadow
