#pragma once
// Sprite: a region of a texture drawn by an Image, with an optional 9-slice
// border (corners kept at their size, edges and centre stretched).
// `pixelsPerUnit` is how many texture pixels make one canvas pixel of border,
// so a 2x supersampled rounded corner still shows at its radius.
#include <memory>

#include "platform/engine/Math.h"

namespace meadow {

class Texture;

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;       // texture pixels, y down from the top-left
    Vector4 border;  // left, bottom, right, top, texture pixels
    float pixelsPerUnit = 1;
    // The centre slice of a bordered sprite draws fully opaque (every texel it
    // samples has alpha one), as a solid rounded rectangle's does.
    bool opaqueCentre = false;

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // A sprite of the whole texture (null texture: null sprite).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector4 border = {},
                                          float pixelsPerUnit = 1);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector4 border = {},
                                          float pixelsPerUnit = 1);
};

}  // namespace meadow
