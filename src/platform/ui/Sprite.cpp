/*
 * Builds shared sprites over a whole texture or a given rectangle of it; the first overload
 * delegates to the second.
 */
#include "platform/ui/Sprite.h"

#include "platform/render/Texture.h"

namespace meadow {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector4 border, float pixelsPerUnit) {
    if (!texture) return nullptr;
    // The size is read before the move below empties `texture`.
    Rect r{0, 0, float(texture->width()), float(texture->height())};
    return Create(std::move(texture), r, border, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector4 border,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->border = border;
    // Zero or negative becomes 1, so the stored scale is always positive.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    return s;
}

}  // namespace meadow
