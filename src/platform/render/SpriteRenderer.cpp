/*
 * Draws a picture as a quad whose mesh is made anew whenever texture, scale or pivot changes. The
 * texture and colour live in the material and are read back from there, while size and pivot go
 * into the vertices. A new texture or pivot therefore ends in Rebuild, but a new colour touches
 * the material alone.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"

namespace meadow {

SpriteRenderer::SpriteRenderer() {
    auto m = Material::Create(ShaderKind::Unlit);
    m->name = "Sprite";
    m->blend = BlendMode::Alpha;
    m->cull = CullMode::Off;
    SetSharedMaterial(std::move(m));
    Rebuild();
}

void SpriteRenderer::SetTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    _pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    material()->SetMainTexture(std::move(texture));
    Rebuild();
}

std::shared_ptr<Texture> SpriteRenderer::texture() const {
    return sharedMaterial() ? sharedMaterial()->mainTexture() : nullptr;
}

Color SpriteRenderer::color() const { return sharedMaterial() ? sharedMaterial()->color() : Color::White(); }

void SpriteRenderer::SetColor(Color c) { material()->SetColor(c); }

void SpriteRenderer::SetPivot(Vector2 pivot) {
    _pivot = pivot;
    Rebuild();
}

void SpriteRenderer::Rebuild() {
    std::shared_ptr<Texture> tex = texture();
    // 200x100 pixels at 100 per unit give 2x1 units.
    _size = tex && tex->width() > 0 ? Vector2{tex->width() / _pixelsPerUnit, tex->height() / _pixelsPerUnit}
                                    : Vector2{1, 1};
    auto quad = Primitives::Quad(_size.x, _size.y);
    // Move the quad so the pivot lands on the origin.
    std::vector<Vector3> v = quad->vertices();
    // With pivot (0,0) and size 2x1 the shift is (1, 0.5), which takes a centred quad's lower-left
    // corner to the origin.
    Vector3 shift{(0.5f - _pivot.x) * _size.x, (0.5f - _pivot.y) * _size.y, 0};
    for (Vector3& p : v) p += shift;
    quad->SetVertices(std::move(v));
    quad->name = "Sprite";
    SetMesh(std::move(quad));
}

}  // namespace meadow
