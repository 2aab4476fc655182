#pragma once
// ShapeTextures: procedural sprites for UI made in code: rounded rectangles
// (9-sliced, so any size keeps its corner radius), circles, rings and a small
// set of icons. They are white with grey shading and antialiased edges, so
// an Image's colour tints them; the plain white shapes (rectangles, discs and
// rings) keep only their coverage (TextureFormat::Alpha8). Each is made once and cached; its pixels are
// painted when first drawn or read (see Texture::CreatePainted).
#include <memory>

namespace meadow {

struct Sprite;
class Texture;

enum class Icon { Coin, Diamond, Star, Heart, Lock, Plus, Arrow, Gear, Cart, Play, Close, Count };

class ShapeTextures {
public:
    // A 9-sliced rounded rectangle of this corner radius in canvas pixels (0..128).
    static std::shared_ptr<Sprite> RoundedRect(float radius);
    // A filled disc, and a ring whose width is `thickness` of the radius (0..1).
    static std::shared_ptr<Sprite> Circle();
    static std::shared_ptr<Sprite> Ring(float thickness);
    // An icon on a square texture (128 px).
    static std::shared_ptr<Sprite> IconSprite(Icon icon);
    static const char* IconName(Icon icon);

    // The icon drawn at `size` pixels (not cached).
    static std::shared_ptr<Texture> DrawIcon(Icon icon, int size);
};

}  // namespace meadow
